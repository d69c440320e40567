// The embedded resource table: page resources fixed at build time, each brotli-compressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/expected.h"

namespace fw {

// Layout written by the resource generator (tools/embed_resources.cpp).
struct EmbeddedResource {
  const char* path;    // "/index.html"
  std::size_t offset;  // into the blob
  std::size_t compressed_size;
  std::size_t size;  // decompressed
};

struct EmbeddedTable {
  const unsigned char* blob;
  const EmbeddedResource* entries;
  std::size_t count;
  const char* const* script_hashes;  // "'sha256-...'" per script
  std::size_t script_hash_count;
};

using Header = std::pair<std::string, std::string>;
using Headers = std::vector<Header>;

class ResourceTable {
 public:
  struct Entry {
    const unsigned char* data;
    std::size_t compressed_size;
    std::size_t size;
  };

  ResourceTable() = default;
  explicit ResourceTable(const EmbeddedTable& table);

  // Adds an entry whose bytes are already compressed (the bytes must outlive the table).
  void add(std::string key, const unsigned char* data, std::size_t compressed_size, std::size_t size);

  const Entry* find(std::string_view key) const;
  // Lookup of a request path with the fallbacks ".html", "/index.html" and "/index.html".
  // Gives the key that was served, or an empty string when nothing matched.
  std::string resolve(std::string_view request_path) const;
  Expected<std::vector<std::uint8_t>> read(std::string_view key) const;

  std::size_t size() const { return entries_.size(); }
  std::vector<std::string> keys() const;
  const std::vector<std::string>& script_hashes() const { return script_hashes_; }
  // Per-page hashes of inline content; the build keeps none.
  const std::map<std::string, std::vector<std::string>>& page_hashes() const { return page_hashes_; }

 private:
  std::map<std::string, Entry, std::less<>> entries_;
  std::vector<std::string> script_hashes_;
  std::map<std::string, std::vector<std::string>> page_hashes_;
};

// Request path to table key: cut at "?" or "#", drop one trailing "/", percent-decode,
// drop the leading "/", empty -> "index.html", then "/" + path with "\" read as "/".
std::string resource_key(std::string_view request_path);

// MIME type by extension, else by content.
std::string mime_type(std::string_view key, const std::vector<std::uint8_t>& body);

struct ResourceResponse {
  int status = 200;
  std::string key;  // resource served, empty when none
  Headers headers;  // including Content-Type
  std::vector<std::uint8_t> body;
};

// The full answer to one page-resource request.
ResourceResponse serve_resource(const ResourceTable& table, std::string_view request_path, std::string_view origin,
                                const Headers& configured_headers);

// Brotli helpers.
Expected<std::vector<std::uint8_t>> brotli_decompress(const unsigned char* data, std::size_t size,
                                                      std::size_t expected_size);

}  // namespace fw
