// Log lines: format, UTC, level names, the Info threshold, and the file of the log facility.
#include <gtest/gtest.h>

#include <ctime>
#include <regex>

#include "app_config.h"
#include "framework/log.h"
#include "logging.h"
#include "support/fake_app.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// The source location is filled in so that a formatter which printed it would be caught: the
// expected lines contain no file name. The record only refers to its texts, so callers pass
// literals, which outlive it.
spdlog::details::log_msg record(spdlog::level::level_enum level, const char* target, const char* text) {
  return spdlog::details::log_msg(spdlog::source_loc{"file_command.cpp", 42, "fn"}, target, level, text);
}

std::string utc_now(const char* format) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, format, &tm);
  return buf;
}

TEST(LogLine, HasTheFormatWithDateAndTimeInUtc) {
  test::ScopedEnv tz("TZ", "Asia/Tokyo");  // far from UTC: a local-time line would show it
  // The C library takes over the changed TZ at this call.
  tzset();
  // The clock may tick while the line is formatted, so the time is taken before and after; the
  // line's stamp must equal one of the two.
  const std::string before = utc_now("[%Y-%m-%d][%H:%M:%S UTC]");
  const std::string line = app::format_log_line(
      record(spdlog::level::err, "app_lib::file_command", "file I/O error: No such file or directory (os error 2)"));
  const std::string after = utc_now("[%Y-%m-%d][%H:%M:%S UTC]");
  tzset();

  EXPECT_TRUE(std::regex_match(
      line, std::regex(R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2} UTC\]\[ERROR\])"
                       R"(\[app_lib::file_command\] file I/O error: No such file or directory \(os error 2\))")))
      << line;
  // The date part "[YYYY-MM-DD]" has 12 characters and the time part "[HH:MM:SS UTC]" has 14, 26
  // together.
  const std::string stamp = line.substr(0, 26);
  EXPECT_TRUE(stamp == before || stamp == after) << stamp << " vs " << before;
}

TEST(LogLine, LevelNamesInUpperCase) {
  // Six levels map to five names: critical has none of its own and is written as ERROR.
  const std::pair<spdlog::level::level_enum, const char*> cases[] = {
      {spdlog::level::critical, "ERROR"}, {spdlog::level::err, "ERROR"},   {spdlog::level::warn, "WARN"},
      {spdlog::level::info, "INFO"},      {spdlog::level::debug, "DEBUG"}, {spdlog::level::trace, "TRACE"},
  };
  for (const auto& [level, name] : cases) {
    const std::string line = app::format_log_line(record(level, "app_lib::request", "m"));
    EXPECT_EQ(line.substr(26), std::string("[") + name + "][app_lib::request] m");
  }
}

TEST(LogThreshold, DebugAndTraceAreDroppedForEveryTarget) {
  test::LogCapture capture;
  auto existing = app::log_target("app_lib::request::app_version");
  existing->trace("t");
  existing->debug("URL: {}", "https://x/app-version");
  existing->info("i");
  auto later = app::log_target("some::new::target");
  later->debug("d");
  later->warn("w");
  later->error("e");
  EXPECT_EQ(capture.messages(),
            (std::vector<std::string>{"[INFO][app_lib::request::app_version] i", "[WARN][some::new::target] w",
                                      "[ERROR][some::new::target] e"}));
}

// The installed facility writes the same lines into "logs" under the local application-data
// folder and rotates the file at 40,000 bytes.
TEST(LogFacility, WritesTheLogFileAndRotatesIt) {
  test::TempDir dir;
  // The log folder is found through this variable, so it must be set before setup_logging runs.
  test::ScopedEnv data("XDG_DATA_HOME", dir.path().string());
  test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
  fw::Context context;
  context.config = app::make_config();
  {
    test::FakeApp fake(std::move(context));
    app::setup_logging(fake);
    auto log = app::log_target("app_lib::file_command");
    log->debug("hidden");
    log->error("file I/O error: {}", "first");
    const std::filesystem::path logs = dir / app::kIdentifier / "logs";
    // The file is read without any flush from the test, so a record has to be on its way to the
    // file as soon as the log call returns.
    const std::string text = test::read_text(logs / "Velmora.log");
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    // regex_match has to cover the whole text, so the file holds this one line and nothing else.
    EXPECT_TRUE(std::regex_match(
        text,
        std::regex(R"(\[[-0-9]{10}\]\[[:0-9]{8} UTC\]\[ERROR\]\[app_lib::file_command\] file I/O error: first\n)")))
        << text;

    // A line takes about 84 bytes, so 800 of them make some 67,000 bytes, enough to pass 40,000
    // and force a rotation.
    for (int i = 0; i < 800; ++i) log->warn("line {} of a rotation test", i);
    EXPECT_LE(std::filesystem::file_size(logs / "Velmora.log"), 40000u);
    EXPECT_TRUE(std::filesystem::exists(logs / "Velmora.1.log"));
  }
  // The sinks outlast the fake app. Clearing them keeps later tests from logging into this folder,
  // which is about to be removed.
  fw::log::sinks().set_sinks({});
}

// A log folder that cannot be made: one line on standard error, the start goes on, records are
// dropped.
TEST(LogFacility, AFailedSetupIsReportedAndLeavesNoSinks) {
  test::TempDir dir;
  // A regular file stands where the data folder should be, so no folder can be made below it, not
  // even by root.
  test::write_text(dir / "file", "in the way");
  test::ScopedEnv data("XDG_DATA_HOME", (dir / "file").string());
  fw::Context context;
  context.config = app::make_config();
  test::FakeApp fake(std::move(context));
  // Starting without sinks means that any found at the end were added by the failed setup.
  fw::log::sinks().set_sinks({});
  ::testing::internal::CaptureStderr();
  app::setup_logging(fake);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Searching backwards from position 0 can only match at the start, so this is a "begins with"
  // check.
  EXPECT_EQ(err.rfind("Failed to setup logging plugin: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_TRUE(fw::log::sinks().sinks().empty());
  EXPECT_EQ(fake.plugin("log"), nullptr);
}

}  // namespace
