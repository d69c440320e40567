#include "framework/resources.h"

#include <algorithm>
#include <cstring>

#include <brotli/decode.h>

#include "framework/text.h"

namespace fw {

ResourceTable::ResourceTable(const EmbeddedTable& table) {
  for (std::size_t i = 0; i < table.count; ++i) {
    const EmbeddedResource& r = table.entries[i];
    add(r.path, table.blob + r.offset, r.compressed_size, r.size);
  }
  for (std::size_t i = 0; i < table.script_hash_count; ++i) script_hashes_.emplace_back(table.script_hashes[i]);
}

void ResourceTable::add(std::string key, const unsigned char* data, std::size_t compressed_size, std::size_t size) {
  entries_[std::move(key)] = Entry{data, compressed_size, size};
}

const ResourceTable::Entry* ResourceTable::find(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> ResourceTable::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [k, v] : entries_) out.push_back(k);
  return out;
}

std::string resource_key(std::string_view request_path) {
  std::string_view p = request_path;
  std::size_t cut = p.find_first_of("?#");
  if (cut != std::string_view::npos) p = p.substr(0, cut);
  if (!p.empty() && p.back() == '/') p.remove_suffix(1);
  std::string path = percent_decode_lossy(p);
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (path.empty()) path = "index.html";
  std::replace(path.begin(), path.end(), '\\', '/');
  return "/" + path;
}

std::string ResourceTable::resolve(std::string_view request_path) const {
  const std::string key = resource_key(request_path);
  for (const std::string& candidate : {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
    if (find(candidate)) return candidate;
  }
  return {};
}

Expected<std::vector<std::uint8_t>> brotli_decompress(const unsigned char* data, std::size_t size,
                                                      std::size_t expected_size) {
  std::vector<std::uint8_t> out(expected_size);
  std::size_t decoded = expected_size;
  // An empty buffer still needs a valid pointer for the decoder.
  std::uint8_t dummy = 0;
  BrotliDecoderResult r = BrotliDecoderDecompress(size, data, &decoded, out.empty() ? &dummy : out.data());
  if (r != BROTLI_DECODER_RESULT_SUCCESS) return make_error("brotli stream is corrupt");
  if (decoded != expected_size) return make_error("brotli stream has an unexpected length");
  return out;
}

Expected<std::vector<std::uint8_t>> ResourceTable::read(std::string_view key) const {
  const Entry* e = find(key);
  if (!e) return make_error("no such resource");
  return brotli_decompress(e->data, e->compressed_size, e->size);
}

namespace {

std::string lower_extension(std::string_view key) {
  std::size_t slash = key.rfind('/');
  std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string ext(name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

bool starts_with(const std::vector<std::uint8_t>& body, std::string_view magic) {
  return body.size() >= magic.size() && std::memcmp(body.data(), magic.data(), magic.size()) == 0;
}

}  // namespace

std::string mime_type(std::string_view key, const std::vector<std::uint8_t>& body) {
  // clang-format off
  static const std::map<std::string, std::string, std::less<>> by_extension = {
      {"html", "text/html"},         {"htm", "text/html"},
      {"js", "text/javascript"},     {"mjs", "text/javascript"},
      {"cjs", "text/javascript"},    {"css", "text/css"},
      {"json", "application/json"},  {"map", "application/json"},
      {"webmanifest", "application/manifest+json"},
      {"wasm", "application/wasm"},  {"svg", "image/svg+xml"},
      {"png", "image/png"},          {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},        {"gif", "image/gif"},
      {"webp", "image/webp"},        {"bmp", "image/bmp"},
      {"ico", "image/vnd.microsoft.icon"},
      {"woff", "font/woff"},         {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},           {"otf", "font/otf"},
      {"eot", "application/vnd.ms-fontobject"},
      {"txt", "text/plain"},         {"md", "text/markdown"},
      {"xml", "application/xml"},    {"csv", "text/csv"},
      {"pdf", "application/pdf"},
  };
  // clang-format on
  auto it = by_extension.find(lower_extension(key));
  if (it != by_extension.end()) return it->second;

  if (starts_with(body, std::string_view("\0asm", 4))) return "application/wasm";
  if (starts_with(body, "\x89PNG\r\n\x1a\n")) return "image/png";
  if (starts_with(body, "\xFF\xD8\xFF")) return "image/jpeg";
  if (starts_with(body, "GIF8")) return "image/gif";
  if (starts_with(body, "wOF2")) return "font/woff2";
  if (starts_with(body, "wOFF")) return "font/woff";
  if (starts_with(body, "%PDF-")) return "application/pdf";
  std::string head(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(body.size(), 64)));
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  std::size_t first = head.find_first_not_of(" \t\r\n");
  if (first != std::string::npos &&
      (head.compare(first, 9, "<!doctype") == 0 || head.compare(first, 5, "<html") == 0)) {
    return "text/html";
  }
  if (first != std::string::npos && head.compare(first, 4, "<svg") == 0) return "image/svg+xml";
  return "application/octet-stream";
}

ResourceResponse serve_resource(const ResourceTable& table, std::string_view request_path, std::string_view origin,
                                const Headers& configured_headers) {
  ResourceResponse response;
  response.key = table.resolve(request_path);
  std::string content_type = "text/plain";
  if (response.key.empty()) {
    response.status = 404;
    const std::string_view text = "not found";
    response.body.assign(text.begin(), text.end());
  } else if (auto body = table.read(response.key)) {
    response.body = std::move(*body);
    content_type = mime_type(response.key, response.body);
  } else {
    response.status = 500;
    const std::string text = "cannot read resource " + response.key + ": " + body.error().message;
    response.body.assign(text.begin(), text.end());
  }
  response.headers.emplace_back("Content-Type", content_type);
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
  for (const Header& h : configured_headers) response.headers.push_back(h);
  return response;
}

}  // namespace fw
