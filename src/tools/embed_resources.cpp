// Build-time generator of the embedded resource table.
//
//   velmora-embed OUT_BASENAME SYMBOL ROOT [ROOT...]
//
// Walks each ROOT (later roots override earlier ones on equal paths), brotli-compresses
// every file and writes OUT_BASENAME.bin (the compressed bytes, one after the other),
// OUT_BASENAME.S (which includes the .bin) and OUT_BASENAME.cpp (the index and the
// SHA-256 source expressions of the scripts).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <brotli/encode.h>
#include <openssl/evp.h>

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<unsigned char> compress(const std::vector<unsigned char>& data) {
  std::size_t out_size = BrotliEncoderMaxCompressedSize(data.size());
  if (out_size == 0) out_size = data.size() + 1024;
  std::vector<unsigned char> out(out_size);
  const unsigned char empty = 0;
  // The best quality costs seconds per megabyte; large files (the engine module) get a little less.
  const int quality = data.size() > (1u << 20) ? 9 : BROTLI_MAX_QUALITY;
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                             data.empty() ? &empty : data.data(), &out_size, out.data())) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(out_size);
  return out;
}

std::string base64(const unsigned char* data, std::size_t n) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < n; i += 3) {
    unsigned v = data[i] << 16;
    if (i + 1 < n) v |= data[i + 1] << 8;
    if (i + 2 < n) v |= data[i + 2];
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += i + 1 < n ? abc[(v >> 6) & 63] : '=';
    out += i + 2 < n ? abc[v & 63] : '=';
  }
  return out;
}

std::string sha256_source(const std::vector<unsigned char>& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!EVP_Digest(data.data(), data.size(), digest, &len, EVP_sha256(), nullptr)) {
    throw std::runtime_error("SHA-256 failed");
  }
  return "'sha256-" + base64(digest, len) + "'";
}

std::string c_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

bool is_script(const std::string& key) {
  auto ends = [&](const char* e) {
    std::string s(e);
    return key.size() >= s.size() && key.compare(key.size() - s.size(), s.size(), s) == 0;
  };
  return ends(".js") || ends(".mjs");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: velmora-embed OUT_BASENAME SYMBOL ROOT [ROOT...]\n";
    return 2;
  }
  try {
    const fs::path out = argv[1];
    const std::string symbol = argv[2];
    std::map<std::string, fs::path> files;
    for (int i = 3; i < argc; ++i) {
      const fs::path root = argv[i];
      if (!fs::is_directory(root)) throw std::runtime_error("not a folder: " + root.string());
      for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string rel = fs::relative(entry.path(), root).generic_string();
        files["/" + rel] = entry.path();
      }
    }
    if (files.find("/index.html") == files.end()) {
      throw std::runtime_error("the page build has no index.html");
    }

    struct Item {
      std::string key;
      std::vector<unsigned char> raw;
      std::vector<unsigned char> packed;
    };
    std::vector<Item> items;
    for (const auto& [key, path] : files) items.push_back({key, read_all(path), {}});
    // A few workers at most: the build runs beside other jobs.
    std::atomic<std::size_t> next{0};
    std::vector<std::future<void>> jobs;
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned w = 0; w < workers; ++w) {
      jobs.push_back(std::async(std::launch::async, [&] {
        for (std::size_t i = next++; i < items.size(); i = next++) items[i].packed = compress(items[i].raw);
      }));
    }
    for (auto& j : jobs) j.get();

    std::ofstream bin(out.string() + ".bin", std::ios::binary);
    std::ostringstream index;
    std::ostringstream hashes;
    std::size_t offset = 0;
    std::size_t script_count = 0;
    for (const Item& item : items) {
      bin.write(reinterpret_cast<const char*>(item.packed.data()), static_cast<std::streamsize>(item.packed.size()));
      index << "    {" << c_string(item.key) << ", " << offset << "u, " << item.packed.size() << "u, "
            << item.raw.size() << "u},\n";
      offset += item.packed.size();
      if (is_script(item.key)) {
        hashes << "    " << c_string(sha256_source(item.raw)) << ",\n";
        ++script_count;
      }
    }
    bin.put('\0');
    bin.close();
    if (!bin) throw std::runtime_error("cannot write " + out.string() + ".bin");

    std::ofstream asm_out(out.string() + ".S");
    asm_out << "    .section .rodata\n"
            << "    .global " << symbol << "_blob\n"
            << "    .balign 16\n"
            << symbol << "_blob:\n"
            << "    .incbin \"" << fs::absolute(out.string() + ".bin").string() << "\"\n"
            << "    .section .note.GNU-stack,\"\",@progbits\n";

    std::ofstream cpp(out.string() + ".cpp");
    cpp << "// Generated by velmora-embed; do not edit.\n"
        << "#include \"framework/resources.h\"\n\n"
        << "extern \"C\" const unsigned char " << symbol << "_blob[];\n\n"
        << "namespace {\n"
        << "const fw::EmbeddedResource kEntries[] = {\n"
        << index.str() << "};\n"
        << "const char* const kScriptHashes[] = {\n"
        << hashes.str() << "    nullptr,\n};\n"
        << "}  // namespace\n\n"
        << "const fw::EmbeddedTable& " << symbol << "() {\n"
        << "  static const fw::EmbeddedTable table{" << symbol << "_blob, kEntries, " << items.size()
        << "u, kScriptHashes, " << script_count << "u};\n"
        << "  return table;\n"
        << "}\n";
    cpp.close();
    if (!cpp || !asm_out) throw std::runtime_error("cannot write the generated sources");
    std::cout << "embedded " << items.size() << " resources, " << offset << " compressed bytes\n";
  } catch (const std::exception& e) {
    std::cerr << "velmora-embed: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
