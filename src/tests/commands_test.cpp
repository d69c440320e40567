// The dispatcher and the six commands: argument decoding, results, rejections and log lines.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app_commands.h"
#include "app_config.h"
#include "commands.h"
#include "file_command.h"
#include "framework/args.h"
#include "support/fake_app.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fw::Json;

// An empty identifier is allowed here: the tests pass one to make the application-data folder
// impossible to resolve.
fw::Context context_with(std::string identifier) {
  fw::Context c;
  c.config = app::make_config();
  c.config.identifier = std::move(identifier);
  c.acl = app::make_acl();
  return c;
}

class CommandsTest : public ::testing::Test {
 protected:
  CommandsTest()
      : config_home_("XDG_CONFIG_HOME", (dir_ / "config").string()),
        data_home_("XDG_DATA_HOME", (dir_ / "data").string()),
        app_(context_with(app::kIdentifier), {}, app::handle_command) {
    app_.add_window("main");
  }

  // Sends the command as the page "main" does, to `app_` unless `on` names another application.
  // The answer must have arrived when handle_invoke returns; a command that answered later would
  // fail the check here.
  test::Answer call(const std::string& command, const Json& args, fw::AppCore* on = nullptr) {
    auto answer = std::make_shared<test::Answer>();
    fw::Invoke invoke{command, args, "main", true};
    (on ? on : &app_)->handle_invoke(invoke, answer);
    EXPECT_TRUE(answer->answered) << command;
    return *answer;
  }

  fs::path app_data() const { return dir_ / "config" / app::kIdentifier; }
  fs::path local_data() const { return dir_ / "data" / app::kIdentifier; }

  // Order matters: members are built from top to bottom, so the folder exists before the variables
  // point into it, and the variables are set before the application is built. Destruction runs the
  // other way round, which takes the application down before its folder.
  test::TempDir dir_;
  test::ScopedEnv config_home_;
  test::ScopedEnv data_home_;
  test::FakeApp app_;
  test::LogCapture log_;
};

// The page gets just a code for these failures; the tests look for the cause in the log line.
const Json kIoError = {{"code", "IO_ERROR"}};
const Json kInternalError = {{"code", "INTERNAL_ERROR"}};

TEST_F(CommandsTest, UnknownOrMiscasedNamesAreNotFound) {
  // Names must match exactly, in case and in spaces, and the refused name comes back unchanged,
  // trailing space included.
  for (const char* name : {"nope", "Read_File", "read_file ", "plugin"}) {
    test::Answer a = call(name, Json::object());
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, Json(std::string("Command ") + name + " not found"));
  }
}

TEST_F(CommandsTest, ArgumentErrorsRejectWithTheDecodingTextAndRunNothing) {
  const fs::path target = dir_ / "out.sew";
  struct Case {
    const char* command;
    Json args;
    std::string text;
  };
  // Arguments are decoded in order and the first failure is reported: with no arguments at all
  // save_file names `path`, not `data`. Numbers must fit a byte, so 256 and -1 are the nearest
  // values refused on either side, and text is not taken for bytes. The json.exception parts are
  // the JSON library's own wording and change with it.
  const Case cases[] = {
      {"save_file",
       {{"path", target.string()}},
       "invalid args `data` for command `save_file`: command save_file missing required key data"},
      {"save_file", Json::object(),
       "invalid args `path` for command `save_file`: command save_file missing required key path"},
      {"save_file",
       {{"path", 5}, {"data", Json::array()}},
       "invalid args `path` for command `save_file`: [json.exception.type_error.302] type must be string, but is number"},
      {"save_file",
       {{"path", target.string()}, {"data", {1, 256}}},
       "invalid args `data` for command `save_file`: invalid value: integer `256`, expected u8"},
      {"save_file",
       {{"path", target.string()}, {"data", {1, -1}}},
       "invalid args `data` for command `save_file`: invalid value: integer `-1`, expected u8"},
      {"save_file",
       {{"path", target.string()}, {"data", "AAE="}},
       "invalid args `data` for command `save_file`: [json.exception.type_error.302] type must be array, but is string"},
      {"read_file", Json::object(),
       "invalid args `path` for command `read_file`: command read_file missing required key path"},
      {"file_exists",
       {{"path", nullptr}},
       "invalid args `path` for command `file_exists`: [json.exception.type_error.302] type must be string, but is null"},
      {"save_image_to_app_data",
       {{"data", Json::array()}},
       "invalid args `fileName` for command `save_image_to_app_data`: command save_image_to_app_data missing "
       "required key fileName"},
  };
  for (const Case& c : cases) {
    test::Answer a = call(c.command, c.args);
    EXPECT_FALSE(a.ok) << c.text;
    EXPECT_EQ(a.value, Json(c.text));
  }
  // Several cases had a good path and failed on `data`, so this shows that decoding is complete
  // before the command touches the target.
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(app_data()));
}

TEST_F(CommandsTest, UnknownKeysAreIgnored) {
  test::write_text(dir_ / "a.emb", "xy");
  test::Answer a = call("file_size", {{"path", (dir_ / "a.emb").string()}, {"extra", true}});
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.value, Json(2));
}

TEST_F(CommandsTest, ReadFileGivesTheBytesOrIoErrorWithOneLogLine) {
  test::write_text(dir_ / "empty.emb", "");
  // The explicit length keeps the leading zero byte, at which a plain literal would end.
  test::write_text(dir_ / "data.sew", std::string("\x00\x7f\xff", 3));
  fs::create_directory(dir_ / "folder");

  test::Answer empty = call("read_file", {{"path", (dir_ / "empty.emb").string()}});
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.value, Json::array());
  test::Answer data = call("read_file", {{"path", (dir_ / "data.sew").string()}});
  EXPECT_EQ(data.value, Json({0, 127, 255}));
  EXPECT_TRUE(log_.lines().empty());

  // Linux lets a folder be opened for reading and fails the read with EISDIR (21), so a check of
  // the open alone would miss this case.
  test::Answer folder = call("read_file", {{"path", (dir_ / "folder").string()}});
  EXPECT_FALSE(folder.ok);
  EXPECT_EQ(folder.value, kIoError);
  test::Answer missing = call("read_file", {{"path", (dir_ / "missing").string()}});
  EXPECT_EQ(missing.value, kIoError);
  EXPECT_EQ(log_.messages(),
            (std::vector<std::string>{
                "[ERROR][app_lib::file_command] file I/O error: Is a directory (os error 21)",
                "[ERROR][app_lib::file_command] file I/O error: No such file or directory (os error 2)",
            }));
}

TEST_F(CommandsTest, FileSizeFollowsLinksAndReportsMissingPaths) {
  test::write_text(dir_ / "a.dxf", std::string(1234, 'x'));
  fs::create_symlink(dir_ / "a.dxf", dir_ / "link.dxf");
  EXPECT_EQ(call("file_size", {{"path", (dir_ / "a.dxf").string()}}).value, Json(1234));
  // A link's own size is the length of the path it holds, so 1234 shows that the target was
  // measured.
  EXPECT_EQ(call("file_size", {{"path", (dir_ / "link.dxf").string()}}).value, Json(1234));
  test::Answer missing = call("file_size", {{"path", (dir_ / "nope").string()}});
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.value, kIoError);
  EXPECT_EQ(log_.lines().size(), 1u);
}

TEST_F(CommandsTest, FileExistsNeverRejectsAndLogsNothing) {
  test::write_text(dir_ / "a.emb", "x");
  fs::create_directory(dir_ / "folder");
  fs::create_symlink(dir_ / "gone", dir_ / "dangling");
  // The dangling link is there as an entry, but its target is not, so the answer is false. The
  // last path holds a zero byte, which no Linux path can contain; it gives false too and not an
  // error.
  const std::pair<std::string, bool> cases[] = {
      {(dir_ / "a.emb").string(), true},
      {(dir_ / "folder").string(), true},
      {(dir_ / "missing").string(), false},
      {(dir_ / "dangling").string(), false},
      {"", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& [path, exists] : cases) {
    test::Answer a = call("file_exists", {{"path", path}});
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.value, Json(exists)) << path;
  }
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(CommandsTest, SaveFileCreatesTruncatesAndWritesEmptyFiles) {
  const fs::path target = dir_ / "QORS0001.sew";
  test::Answer created = call("save_file", {{"path", target.string()}, {"data", {1, 2, 3, 4, 5}}});
  EXPECT_TRUE(created.ok);
  EXPECT_EQ(created.value, Json(nullptr));
  EXPECT_EQ(test::read_text(target), "\x01\x02\x03\x04\x05");

  // One byte over five: without truncation the old bytes 02 to 05 would remain after the new one.
  EXPECT_TRUE(call("save_file", {{"path", target.string()}, {"data", {9}}}).ok);
  EXPECT_EQ(test::read_text(target), "\x09");

  EXPECT_TRUE(call("save_file", {{"path", target.string()}, {"data", Json::array()}}).ok);
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(fs::file_size(target), 0u);
  // Nothing but the target is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(CommandsTest, SaveFileRefusesMissingFoldersAndFolderTargets) {
  const fs::path nested = dir_ / "no" / "such" / "a.emb";
  test::Answer a = call("save_file", {{"path", nested.string()}, {"data", {1}}});
  EXPECT_EQ(a.value, kIoError);
  EXPECT_FALSE(fs::exists(dir_ / "no"));

  fs::create_directory(dir_ / "folder");
  EXPECT_EQ(call("save_file", {{"path", (dir_ / "folder").string()}, {"data", {1}}}).value, kIoError);
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  EXPECT_EQ(call("save_file", {{"path", ""}, {"data", {1}}}).value, kIoError);
  EXPECT_EQ(log_.messages(),
            (std::vector<std::string>{
                "[ERROR][app_lib::file_command] file I/O error: No such file or directory (os error 2)",
                "[ERROR][app_lib::file_command] file I/O error: Is a directory (os error 21)",
                "[ERROR][app_lib::file_command] file I/O error: No such file or directory (os error 2)",
            }));
}

TEST_F(CommandsTest, SaveFileKeepsLinksAndPermissions) {
  const fs::path real = dir_ / "real.emb";
  test::write_text(real, "old");
  ::chmod(real.c_str(), 0640);
  fs::create_symlink(real, dir_ / "link.emb");
  // The bytes 0x6e 0x65 0x77 are "new". Renaming a new file onto the given path would replace the
  // link, and a new file would get default permissions, so the save has to work on the link's
  // target and carry its mode over.
  EXPECT_TRUE(call("save_file", {{"path", (dir_ / "link.emb").string()}, {"data", {0x6e, 0x65, 0x77}}}).ok);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.emb"));
  EXPECT_EQ(test::read_text(real), "new");
  struct stat info {};
  ::stat(real.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A write that fails part-way (here: the file-size limit of the process) must leave the existing
// file as it was, not truncated or half-written.
TEST_F(CommandsTest, SaveFileFailingMidwayKeepsTheExistingFile) {
  // The original has 3000 bytes, below the limit of 4096 set later; the new 10000 bytes go past
  // it, so the write fails after part of the data is out.
  const fs::path target = dir_ / "QORS0002.emb";
  const std::string original(3000, 'o');
  test::write_text(target, original);

  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG (27), which
  // the command can report.
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Just the soft limit is lowered, so an ordinary process may raise it again. It holds for the
  // whole test process and is therefore put back before the checks.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::vector<std::uint8_t> data(10000, 'n');
  test::Answer a = call("save_file", {{"path", target.string()}, {"data", fw::bytes_to_json(data)}});
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, kIoError);
  EXPECT_EQ(test::read_text(target), original);
  // The count is 1 for the target alone, so a temporary file made for the save must be removed on
  // failure.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1) << "temporary file left";
  ASSERT_EQ(log_.messages().size(), 1u);
  EXPECT_EQ(log_.messages()[0], "[ERROR][app_lib::file_command] file I/O error: File too large (os error 27)");
}

TEST_F(CommandsTest, SaveImageWritesOnlyTheLastNameComponentIntoImages) {
  // Both slashes and backslashes separate, on Linux as well, so a Windows path yields its last
  // name. Empty and "." components at the end are skipped: "folder/./e.png/." loses the final "."
  // and gives "e.png".
  const std::pair<const char*, const char*> cases[] = {
      {"a.png", "a.png"},
      {"../../b.png", "b.png"},
      {"C:\\Users\\me\\Pictures\\c.jpg", "c.jpg"},
      {"C:/Users/me/d.bmp", "d.bmp"},
      {"folder/./e.png/.", "e.png"},
      {"f.png/", "f.png"},
  };
  for (const auto& [name, written] : cases) {
    test::Answer a = call("save_image_to_app_data", {{"fileName", name}, {"data", {7, 8}}});
    ASSERT_TRUE(a.ok) << name << ": " << a.value.dump();
    const fs::path expected = app_data() / "images" / written;
    EXPECT_EQ(a.value, Json(expected.string()));
    EXPECT_EQ(test::read_text(expected), "\x07\x08");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(app_data() / "images"), fs::directory_iterator()), 6);
  EXPECT_FALSE(fs::exists(dir_ / "b.png"));

  // A second image of the same name replaces the first.
  EXPECT_TRUE(call("save_image_to_app_data", {{"fileName", "a.png"}, {"data", {1}}}).ok);
  EXPECT_EQ(test::read_text(app_data() / "images" / "a.png"), "\x01");
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(CommandsTest, SaveImageRejectsNamesWithoutAFileComponent) {
  // Nothing usable is left of these names: a final ".." is not resolved, and "C:" is a drive
  // prefix without a name. The code is INTERNAL_ERROR, as no file operation has failed.
  for (const char* name : {"", "..", "/", "a/..", "\\\\", "C:", "./"}) {
    test::Answer a = call("save_image_to_app_data", {{"fileName", name}, {"data", {1}}});
    EXPECT_FALSE(a.ok) << name;
    EXPECT_EQ(a.value, kInternalError) << name;
    ASSERT_FALSE(log_.messages().empty());
    EXPECT_EQ(log_.messages().back(), std::string("[ERROR][app_lib::file_command] invalid image file name: ") + name);
  }
  EXPECT_FALSE(fs::exists(app_data() / "images"));
}

TEST_F(CommandsTest, SaveImageFailuresOfTheFolder) {
  // The application-data folder cannot be determined.
  test::FakeApp nameless(context_with(""), {}, app::handle_command);
  test::Answer a = call("save_image_to_app_data", {{"fileName", "a.png"}, {"data", {1}}}, &nameless);
  EXPECT_EQ(a.value, kInternalError);
  EXPECT_EQ(log_.messages().back(),
            "[ERROR][app_lib::app_commands] failed to resolve app_data_dir: the application identifier is empty");

  // The folder "images" cannot be made.
  fs::create_directories(app_data());
  test::write_text(app_data() / "images", "a file");
  EXPECT_EQ(call("save_image_to_app_data", {{"fileName", "a.png"}, {"data", {1}}}).value, kIoError);
  EXPECT_EQ(log_.messages().back(), "[ERROR][app_lib::file_command] file I/O error: Not a directory (os error 20)");
}

TEST_F(CommandsTest, ClearAppDataRemovesTheDataAndTheLogsOnly) {
  // Nothing to remove counts as success.
  EXPECT_EQ(call("clear_app_data", Json::object()).value, Json(nullptr));  // neither exists

  fs::create_directories(app_data() / "images");
  test::write_text(app_data() / "settings.json", "{}");
  test::write_text(app_data() / "images" / "a.png", "x");
  fs::create_directories(local_data() / "logs");
  // A neighbour of "logs", put there to show that the local data folder itself is kept.
  fs::create_directories(local_data() / "webview");
  test::write_text(local_data() / "logs" / "Velmora.log", "line\n");

  test::Answer a = call("clear_app_data", Json::object());
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.value, Json(nullptr));
  EXPECT_FALSE(fs::exists(app_data()));
  EXPECT_FALSE(fs::exists(local_data() / "logs"));
  EXPECT_TRUE(fs::exists(local_data() / "webview"));
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(CommandsTest, ClearAppDataReportsTheFirstFailureAsTextAndKeepsTheLogs) {
  fs::create_directories(app_data().parent_path());
  // A plain file in the folder's place makes the removal fail with ENOTDIR (20). The application
  // data comes first and its failure ends the command, so the logs are still there afterwards.
  test::write_text(app_data(), "not a folder");
  fs::create_directories(local_data() / "logs");

  test::Answer a = call("clear_app_data", Json::object());
  EXPECT_FALSE(a.ok);
  // Unlike the file commands, this one hands the page the whole text with path and reason, and
  // logs nothing.
  EXPECT_EQ(a.value, Json("failed to remove directory " + app_data().string() + ": Not a directory (os error 20)"));
  EXPECT_TRUE(fs::exists(local_data() / "logs"));
  EXPECT_TRUE(log_.lines().empty());

  test::FakeApp nameless(context_with(""), {}, app::handle_command);
  EXPECT_EQ(call("clear_app_data", Json::object(), &nameless).value,
            Json("failed to resolve app_data_dir: the application identifier is empty"));
}

TEST(LastNameComponent, TakesTheLastNormalComponent) {
  // In "C:a.png" the drive prefix is cut off although no separator follows it. "x/.." yields an
  // empty name and not "x", while "..." is an ordinary file name.
  const std::pair<const char*, const char*> cases[] = {
      {"a.png", "a.png"},
      {"x/y/a.png", "a.png"},
      {"x\\y\\a.png", "a.png"},
      {"C:a.png", "a.png"},
      {"D:\\a.png", "a.png"},
      {"a.png/.", "a.png"},
      {"..", ""},
      {"x/..", ""},
      {"", ""},
      {"///", ""},
      {".", ""},
      {"...", "..."},
  };
  for (const auto& [name, last] : cases) EXPECT_EQ(app::last_name_component(name), last) << name;
}

}  // namespace
