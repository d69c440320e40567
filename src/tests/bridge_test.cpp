// The page bridge's intake: limits on messages, and byte arrays that come in parts.
#include <gtest/gtest.h>

#include <cstring>

#include "app_config.h"
#include "commands.h"
#include "framework/byte_uploads.h"
#include "framework/message.h"
#include "support/fake_app.h"
#include "support/temp_dir.h"

namespace {

using fw::Json;

// Wraps `inner` in `depth` arrays; levels inside `inner` come on top, so nested(62, "{}") is 63
// levels deep. `depth` must not be negative, as the cast would turn it into a huge length.
std::string nested(int depth, const std::string& inner = "1") {
  return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonNestingDepth, CountsArraysAndObjectsOutsideStrings) {
  // The third text opens an object, an array, an object and an array: 4. In the fourth, brackets
  // within strings do not count, which leaves the outer array and `{}`: 2. Closing brackets at
  // level zero are ignored, so "]]]][" gives 1.
  const std::pair<std::string, int> cases[] = {
      {"1", 0},           {"[]", 1}, {R"({"a":[{"b":[]}]})", 4}, {R"(["[[[[", "\"[[", {}])", 2},
      {R"("\\" [)", 1},    // an escaped backslash ends before the quote
      {"]]]][", 1},        // unbalanced text: never below zero
      {nested(1000), 65},  // counted no further than the limit + 1
  };
  for (const auto& [text, depth] : cases) EXPECT_EQ(fw::json_nesting_depth(text, 64), depth) << text;
}

TEST(ParsePageMessage, RefusesDeepLargeAndMalformedMessagesWithATextForThePage) {
  const std::string deep_text = "invalid message: nested deeper than 64 levels";
  // Depth counts from the message itself: 1 for the message object, 63 arrays and 1 for the inner
  // object make 65, one past the limit. The large text passes its limit through the wrapping,
  // since the path alone has kMaxMessageText characters.
  const std::pair<std::string, std::string> refused[] = {
      // The message that overflowed the stack: 100,000 levels in the arguments.
      {R"({"cmd":"file_exists","args":{"path":)" + nested(100000) + "}}", deep_text},
      {R"({"cmd":"x","args":)" + nested(63, "{}") + "}", deep_text},  // 65 with the message and the object
      {R"({"cmd":"x","args":{"path":")" + std::string(fw::kMaxMessageText, 'x') + R"("}})",
       "invalid message: larger than 16777216 bytes"},
      {R"({"cmd":)", "invalid message"},
      {R"(["file_exists"])", "invalid message"},
      {R"({"cmd":5})", "invalid message"},
      {"", "invalid message"},
  };
  for (const auto& [text, error] : refused) {
    auto m = fw::parse_page_message(text);
    ASSERT_FALSE(m) << text.substr(0, 80);
    EXPECT_EQ(m.error().message, error) << text.substr(0, 80);
  }

  // The message object, 62 arrays and the inner object make exactly 64 levels, the deepest that is
  // accepted.
  auto deepest = fw::parse_page_message(R"({"cmd":"x","args":)" + nested(62, "{}") + "}");
  ASSERT_TRUE(deepest) << deepest.error().message;
  Json copy = (*deepest)["args"];  // copying and printing a message within the limit are safe
  EXPECT_FALSE(copy.dump().empty());

  auto bare = fw::parse_page_message(R"({"cmd":"file_exists"})");
  ASSERT_TRUE(bare);
  EXPECT_EQ((*bare)["args"], Json::object());
}

class ByteUploadsTest : public ::testing::Test {
 protected:
  static fw::Invoke save_invoke(const std::string& path) {
    return fw::Invoke{"save_file", {{"path", path}}, "main", true};
  }

  // A reader of the next `size` bytes of `source`.
  static fw::ByteUploads::PartReader from(const std::string& source, std::size_t offset) {
    // The lambda holds its own copy of `source`, so it stays valid when the argument was a
    // temporary. offset + size must lie within `source` whenever the reader is called, as memcpy
    // checks nothing.
    return [source, offset](std::uint8_t* to, std::size_t size) -> fw::Expected<void> {
      std::memcpy(to, source.data() + offset, size);
      return {};
    };
  }

  fw::ByteUploads uploads_;
};

TEST_F(ByteUploadsTest, PartsInOrderGiveTheInvocationWithItsBytes) {
  const std::string bytes = "0123456789";
  auto id = uploads_.begin(save_invoke("/x.emb"), "data", bytes.size());
  ASSERT_TRUE(id);
  // Two parts of 4 bytes fill positions 0 to 7 of 10. The outer result says whether a part was
  // accepted; the inner one stays empty until the declared size is reached.
  for (std::size_t offset : {0u, 4u}) {
    auto part = uploads_.add_part(*id, "main", offset, 4, from(bytes, offset));
    ASSERT_TRUE(part) << part.error().message;
    EXPECT_FALSE(*part) << "done before the last part";
  }
  auto last = uploads_.add_part(*id, "main", 8, 2, from(bytes, 8));
  ASSERT_TRUE(last && *last);
  const fw::Invoke& done = **last;
  EXPECT_EQ(done.command, "save_file");
  EXPECT_EQ(done.bytes.key, "data");
  EXPECT_EQ(std::string(done.bytes.data->begin(), done.bytes.data->end()), bytes);
  EXPECT_EQ(uploads_.in_transit(), 0u);

  // An empty array is one empty part.
  auto empty = uploads_.begin(save_invoke("/e.emb"), "data", 0);
  auto only = uploads_.add_part(*empty, "main", 0, 0, from("", 0));
  ASSERT_TRUE(only && *only);
  EXPECT_TRUE((**only).bytes.data->empty());
}

TEST_F(ByteUploadsTest, AWrongPartDropsTheArray) {
  const std::string bytes(100, 'b');
  struct Case {
    const char* name;
    std::size_t offset, size;
    const char* webview;
    std::string error;
  };
  // Each case follows a good first part of 10 bytes out of 100, so offset 10 is due next. 20
  // leaves a gap, and 10 + 91 = 101 passes the declared 100. The last case passes it too, yet
  // expects the text about the part, so the size of a part is checked first, and before its
  // reader, which holds just 100 bytes, is called.
  const Case cases[] = {
      {"a gap", 20, 10, "main", "invalid message: a part of a byte array out of order"},
      {"longer than declared", 10, 91, "main", "invalid message: a byte array longer than declared"},
      {"a part too large", 10, fw::kMaxBytesPart + 1, "main", "invalid message: a part larger than 16777216 bytes"},
  };
  for (const Case& c : cases) {
    auto id = uploads_.begin(save_invoke("/x.emb"), "data", bytes.size());
    ASSERT_TRUE(uploads_.add_part(*id, "main", 0, 10, from(bytes, 0)));
    auto wrong = uploads_.add_part(*id, c.webview, c.offset, c.size, from(bytes, 0));
    ASSERT_FALSE(wrong) << c.name;
    EXPECT_EQ(wrong.error().message, c.error) << c.name;
    // Dropped: the right part is now refused as well.
    auto after = uploads_.add_part(*id, "main", 10, 10, from(bytes, 10));
    ASSERT_FALSE(after) << c.name;
    EXPECT_EQ(after.error().message, "invalid message: no such byte array in transit") << c.name;
  }
  EXPECT_EQ(uploads_.in_transit(), 0u);

  // Another page cannot add to it, nor can a failed read leave it half-filled.
  auto id = uploads_.begin(save_invoke("/x.emb"), "data", bytes.size());
  // The refusal leaves the array in place for its own page: the next call gets as far as the
  // reader and returns the reader's error, not "no such byte array in transit".
  EXPECT_FALSE(uploads_.add_part(*id, "other", 0, 10, from(bytes, 0)));
  auto failing = uploads_.add_part(*id, "main", 0, 10, [](std::uint8_t*, std::size_t) -> fw::Expected<void> {
    return fw::make_error("invalid message: the bytes are not of the declared length");
  });
  ASSERT_FALSE(failing);
  EXPECT_EQ(failing.error().message, "invalid message: the bytes are not of the declared length");
  EXPECT_EQ(uploads_.in_transit(), 0u);
}

TEST_F(ByteUploadsTest, LimitsOfSizeAndNumberAndANewDocument) {
  auto huge = uploads_.begin(save_invoke("/x.emb"), "data", fw::kMaxMessageBytesData + 1);
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().message, "invalid message: a byte array larger than 268435456 bytes");

  for (std::size_t i = 0; i < fw::kMaxBytesInTransit; ++i) {
    fw::Invoke inv = save_invoke("/x.emb");
    // Even numbers go to "other", odd ones to "main". The limit is shared by both pages, so the
    // next array is refused although neither page holds that many itself.
    inv.webview_label = i % 2 ? "main" : "other";
    ASSERT_TRUE(uploads_.begin(inv, "data", 10));
  }
  auto one_more = uploads_.begin(save_invoke("/x.emb"), "data", 10);
  ASSERT_FALSE(one_more);
  EXPECT_EQ(one_more.error().message, "invalid message: too many byte arrays in transit");

  uploads_.forget_page("main");
  // "main" loses its half and "other" keeps the rest. The sum holds for an even limit; with 5,
  // "other" would keep 3 while 5 / 2 is 2.
  EXPECT_EQ(uploads_.in_transit(), fw::kMaxBytesInTransit / 2);
  EXPECT_TRUE(uploads_.begin(save_invoke("/x.emb"), "data", 10));
}

// The bytes reach the command as its argument, and a byte answer goes to a channel that carries
// bytes as they are; to the others as a JSON array of numbers.
TEST(BytesBesideTheArguments, AreTheCommandsArgumentAndAnswer) {
  test::TempDir dir;
  fw::Context context;
  context.config = app::make_config();
  context.acl = app::make_acl();
  test::FakeApp app(std::move(context), {}, app::handle_command);

  const std::string path = (dir / "a.sew").string();
  fw::Invoke save{"save_file", {{"path", path}}, "main", true};
  // The arguments hold no "data"; the bytes travel beside them under that key, and the command
  // takes them as the argument of that name.
  save.bytes = {"data", std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0, 1, 255})};
  auto saved = std::make_shared<test::Answer>();
  app.handle_invoke(save, saved);
  EXPECT_TRUE(saved->ok) << saved->value;
  EXPECT_EQ(test::read_text(path), std::string("\x00\x01\xff", 3));

  struct BytesAnswer : test::Answer {
    std::vector<std::uint8_t> bytes;
    // Keeps the bytes as they come and settles the answer as a success. The plain test::Answer
    // further down has no such override and receives a JSON array.
    void resolve_bytes(std::vector<std::uint8_t> b) override {
      bytes = std::move(b);
      set(true, nullptr);
    }
  };
  auto as_bytes = std::make_shared<BytesAnswer>();
  app.handle_invoke(fw::Invoke{"read_file", {{"path", path}}, "main", true}, as_bytes);
  EXPECT_TRUE(as_bytes->ok);
  EXPECT_EQ(as_bytes->bytes, (std::vector<std::uint8_t>{0, 1, 255}));

  auto as_json = std::make_shared<test::Answer>();
  app.handle_invoke(fw::Invoke{"read_file", {{"path", path}}, "main", true}, as_json);
  EXPECT_EQ(as_json->value, Json({0, 1, 255}));
}

}  // namespace
