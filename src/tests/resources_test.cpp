// Serving page resources: key formation, fallbacks, decompression, headers and MIME types.
#include <gtest/gtest.h>

#include <brotli/encode.h>

#include <filesystem>
#include <fstream>
#include <list>

#include "app_config.h"
#include "framework/resources.h"
#include "support/temp_dir.h"

// Declared outside the unnamed namespace on purpose: inside it, the name would mean a separate
// function local to this file, and the link to the generated table would fail.
const fw::EmbeddedTable& velmora_page_assets();

namespace {

std::vector<unsigned char> brotli(const std::string& text) {
  // size works both ways: it goes in as the room in the buffer and comes back as the number of
  // bytes written, to which the buffer is then cut.
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::vector<unsigned char> out(size);
  // An empty vector or string may give no usable address, so empty text is passed as a pointer to
  // a real byte with length 0.
  const unsigned char empty = 0;
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    text.empty() ? &empty : reinterpret_cast<const uint8_t*>(text.data()), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

class TableFixture : public ::testing::Test {
 protected:
  // The table gets a pointer to the compressed bytes, their length, and the length of the text
  // before compression.
  void add(const std::string& key, const std::string& body) {
    blobs_.push_back(brotli(body));
    table_.add(key, blobs_.back().data(), blobs_.back().size(), body.size());
  }
  void SetUp() override {
    for (const char* key : {"/index.html", "/settings/index.html", "/tos/en.txt", "/icons/light/rotate.svg",
                            "/about.html", "/caf\xC3\xA9.txt", "/assets/index-1a2b.js"}) {
      // Each body names its own key, so a response shows which entry it came from.
      add(key, std::string("body of ") + key);
    }
  }
  fw::ResourceTable table_;
  // Owns the bytes that table_ points to. A list does not move its elements when it grows, so
  // pointers handed out earlier stay good.
  std::list<std::vector<unsigned char>> blobs_;
};

TEST_F(TableFixture, RequestPathsResolveByTheLookupRules) {
  // Both "?" and "#" end the path: for "#a?b", cutting at the "?" alone would leave "#a" in the
  // key. "/settings" has no entry of its own and is found as "/settings/index.html", while
  // "/about" is found by adding ".html". From "/settings//" one slash is removed, the remaining
  // "/settings/" leads to no entry, and the shell is served.
  const std::pair<const char*, const char*> cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"?q=1", "/index.html"},
      {"/settings", "/settings/index.html"},
      {"/settings/", "/settings/index.html"},
      {"/settings?tab=2", "/settings/index.html"},
      {"/about", "/about.html"},
      {"/icons/light/rotate.svg", "/icons/light/rotate.svg"},
      {"/icons/light/rotate.svg?v=3", "/icons/light/rotate.svg"},
      {"/icons/light/rotate.svg#top", "/icons/light/rotate.svg"},
      {"/icons/light/rotate.svg#a?b", "/icons/light/rotate.svg"},
      {"/tos/en%2Etxt", "/tos/en.txt"},
      {"/tos/en%2etxt", "/tos/en.txt"},
      {"/tos%5Cen.txt", "/tos/en.txt"},  // a decoded "\" separator counts as "/"
      {"/caf%C3%A9.txt", "/caf\xC3\xA9.txt"},
      {"/assets/index-1a2b.js", "/assets/index-1a2b.js"},
      {"/no/such/route", "/index.html"},  // the shell, which the page's router resolves
      {"/settings//", "/index.html"},     // only one trailing "/" is removed
      {"/%ZZ", "/index.html"},            // a "%" without two hex digits stays as it is
      {"/%FF", "/index.html"},            // invalid UTF-8 becomes U+FFFD
  };
  for (const auto& [request, served] : cases) {
    EXPECT_EQ(table_.resolve(request), served) << "request " << request;
  }
}

// This is the step before any lookup, so no table is needed. "/a/b/" becomes "/a/b" with no
// index.html added, because the fallbacks belong to resolve; only the bare "/" turns into a file
// name here.
TEST(ResourceKey, FormsTheKeyAsDescribed) {
  EXPECT_EQ(fw::resource_key("/"), "/index.html");
  EXPECT_EQ(fw::resource_key("/a/b/"), "/a/b");
  EXPECT_EQ(fw::resource_key("/a%2Fb"), "/a/b");
  EXPECT_EQ(fw::resource_key("/a\\b"), "/a/b");
  EXPECT_EQ(fw::resource_key("/%FF"), "/\xEF\xBF\xBD");
  EXPECT_EQ(fw::resource_key("/50%"), "/50%");
}

TEST(ResourceTableEmpty, AnswersNotFoundButKeepsTheHeaders) {
  fw::ResourceTable empty;
  const fw::Headers configured = {{"Cross-Origin-Embedder-Policy", "require-corp"}};
  // With no entries even the shell is missing, so the last fallback finds nothing and the key
  // stays empty.
  fw::ResourceResponse r = fw::serve_resource(empty, "/", fw::kOrigin, configured);
  EXPECT_EQ(r.status, 404);
  EXPECT_TRUE(r.key.empty());
  EXPECT_NE(std::find(r.headers.begin(), r.headers.end(), configured[0]), r.headers.end());
}

TEST_F(TableFixture, ResponsesCarryDecompressedBodiesAndTheConfiguredHeaders) {
  const fw::Config config = app::make_config();
  // The requests take different ways to an entry: the root, a folder index, a decoded name, a cut
  // query, and the shell. "/missing" therefore answers 200, not 404.
  for (const char* request : {"/", "/settings", "/tos/en%2Etxt", "/icons/light/rotate.svg?x", "/missing"}) {
    fw::ResourceResponse r = fw::serve_resource(table_, request, fw::kOrigin, config.security.headers);
    ASSERT_EQ(r.status, 200) << request;
    const std::string body(r.body.begin(), r.body.end());
    // Comparing with the key in the response ties the two together: the body must belong to the
    // entry that was reported.
    EXPECT_EQ(body, "body of " + r.key);
    const fw::Headers& h = r.headers;
    // Name and value must both match exactly, including case.
    auto has = [&](const char* name, const std::string& value) {
      return std::find(h.begin(), h.end(), fw::Header{name, value}) != h.end();
    };
    EXPECT_TRUE(has("Cross-Origin-Embedder-Policy", "require-corp")) << request;
    EXPECT_TRUE(has("Cross-Origin-Opener-Policy", "same-origin")) << request;
    EXPECT_TRUE(has("Access-Control-Allow-Origin", fw::kOrigin)) << request;
    for (const auto& [name, value] : h) EXPECT_NE(name, "Content-Security-Policy");
  }
}

TEST_F(TableFixture, ACorruptStoredValueIsAServerErrorWithTheHeaders) {
  // These bytes do not decompress. The array is static, so the pointer stored in the table stays
  // valid. As the key does exist, the request must end in an error and must not fall back to the
  // shell.
  static const unsigned char garbage[] = {0xff, 0xff, 0xff, 0xff};
  table_.add("/broken.js", garbage, sizeof garbage, 10);
  fw::ResourceResponse r = fw::serve_resource(table_, "/broken.js", fw::kOrigin, app::make_config().security.headers);
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(std::count_if(r.headers.begin(), r.headers.end(),
                          [](const fw::Header& h) { return h.first.rfind("Cross-Origin-", 0) == 0; }),
            2);
}

TEST(MimeType, ByExtensionThenByContent) {
  // The content is given as a string_view because the wasm sample starts with a zero byte: built
  // from a plain C string it would be empty, so its length of 8 is passed explicitly.
  auto bytes = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  // The rows with a known extension have an empty body, so the type can come only from the name,
  // and ".SVG" shows that case does not matter. The rows without an extension depend on the
  // content: leading spaces before the doctype are allowed, and unrecognised text ends as
  // application/octet-stream.
  const std::tuple<const char*, std::string_view, const char*> cases[] = {
      {"/index.html", "", "text/html"},
      {"/assets/a.js", "", "text/javascript"},
      {"/assets/a.mjs", "", "text/javascript"},
      {"/assets/a.css", "", "text/css"},
      {"/icons/a.SVG", "", "image/svg+xml"},
      {"/manifest.json", "", "application/json"},
      {"/engine/qorlib.wasm", "", "application/wasm"},
      {"/fonts/i.woff2", "", "font/woff2"},
      {"/tos/en.txt", "", "text/plain"},
      {"/engine/module", std::string_view("\0asm\1\0\0\0", 8), "application/wasm"},
      {"/image", "\x89PNG\r\n\x1a\n....", "image/png"},
      {"/page", "  <!DOCTYPE html><html>", "text/html"},
      {"/LICENSE", "MIT License", "application/octet-stream"},
  };
  for (const auto& [key, body, type] : cases) EXPECT_EQ(fw::mime_type(key, bytes(body)), type) << key;
}

// The generated table of the page holds every file of the page's build, compressed, and each one
// goes out with both cross-origin headers.
TEST(PageTable, HoldsEveryBuiltFileCompressedAndServesItWithTheHeaders) {
  const fw::ResourceTable table(velmora_page_assets());
  const std::filesystem::path dist = VELMORA_UI_DIST;
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // generic_string writes "/" between the parts on every platform, which is the form the keys
    // have.
    const std::string key = "/" + std::filesystem::relative(entry.path(), dist).generic_string();
    const fw::ResourceTable::Entry* e = table.find(key);
    ASSERT_NE(e, nullptr) << key;
    const std::string raw = test::read_text(entry.path());
    ASSERT_EQ(e->size, raw.size()) << key;
    // For an empty file there is no content that could have been stored raw, so the comparison
    // would say nothing.
    if (!raw.empty()) {
      EXPECT_NE(std::string(reinterpret_cast<const char*>(e->data), e->compressed_size), raw) << key << " stored raw";
    }
    fw::ResourceResponse r = fw::serve_resource(table, key, fw::kOrigin, app::make_config().security.headers);
    ASSERT_EQ(r.status, 200) << key;
    EXPECT_EQ(std::string(r.body.begin(), r.body.end()), raw) << key;
    int cross_origin = 0;
    for (const auto& [name, value] : r.headers) {
      if ((name == "Cross-Origin-Embedder-Policy" && value == "require-corp") ||
          (name == "Cross-Origin-Opener-Policy" && value == "same-origin")) {
        ++cross_origin;
      }
    }
    EXPECT_EQ(cross_origin, 2) << key;
  }
  // Each file was found above, so equal counts mean that the table has no entry without a file.
  EXPECT_EQ(table.size(), files);
  // If the build folder were empty, the loop would check nothing and both counts would be 0; this
  // line makes that case fail.
  EXPECT_NE(table.find("/index.html"), nullptr);
}

}  // namespace
