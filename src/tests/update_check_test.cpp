// The update check against a server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>

#include "config.h"
#include "request/app_version.h"
#include "request/request.h"
#include "support/fake_app.h"
#include "support/http_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "update_check.h"

namespace {

using app::AppVersionCheck;
using Outcome = AppVersionCheck::Outcome;
using test::HttpAnswer;

AppVersionCheck check_with(const HttpAnswer& answer, const std::string& current = "1.0.0") {
  test::HttpServer server([answer](const test::HttpRequest&) { return answer; });
  return app::check_app_version(server.address(), current);
}

TEST(CheckAppVersion, SendsOneGetWithTheUserAgent) {
  test::HttpServer server([](const test::HttpRequest&) { return HttpAnswer::make(200, R"({"latestVersion":"1.0.1"})"); });
  AppVersionCheck r = app::check_app_version(server.address(), "1.0.0");
  EXPECT_EQ(r.outcome, Outcome::newer);
  EXPECT_EQ(r.text, "1.0.1");
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].request_line, "GET /app-version HTTP/1.1");
  EXPECT_EQ(requests[0].header("User-Agent"), "velmora/1.0.0");
}

TEST(CheckAppVersion, AnswersOfTheService) {
  struct Case {
    const char* name;
    HttpAnswer answer;
    Outcome outcome;
    std::string text;  // the newer version, or the start of the failure message
  };
  const Case cases[] = {
      {"newer", HttpAnswer::make(200, R"({"latestVersion":"1.0.1"})"), Outcome::newer, "1.0.1"},
      {"newer with other keys", HttpAnswer::make(200, R"({"notes":"x","latestVersion":"2.0.0-beta+7"})"),
       Outcome::newer, "2.0.0-beta+7"},
      {"equal", HttpAnswer::make(200, R"({"latestVersion":"1.0.0"})"), Outcome::up_to_date, ""},
      {"older", HttpAnswer::make(200, R"({"latestVersion":"0.9.9"})"), Outcome::up_to_date, ""},
      {"pre-release of ours", HttpAnswer::make(200, R"({"latestVersion":"1.0.0-rc.1"})"), Outcome::up_to_date, ""},
      {"same with build metadata", HttpAnswer::make(200, R"({"latestVersion":"1.0.0+1"})"), Outcome::newer,
       "1.0.0+1"},
      {"invalid version", HttpAnswer::make(200, R"({"latestVersion":"v1.1"})"), Outcome::failed,
       "invalid latest version: unexpected character 'v' while parsing major version number"},
      {"503", HttpAnswer::make(503, R"({"latestVersion":"9.9.9"})"), Outcome::failed, "unexpected status code: 503"},
      {"404", HttpAnswer::make(404, "not here"), Outcome::failed, "unexpected status code: 404"},
      {"not JSON", HttpAnswer::make(200, "<html>maintenance</html>"), Outcome::failed,
       "failed to parse response: [json.exception.parse_error.101]"},
      {"no latestVersion", HttpAnswer::make(200, R"({"version":"2.0.0"})"), Outcome::failed,
       "failed to parse response: missing field `latestVersion`"},
      {"latestVersion not a string", HttpAnswer::make(200, R"({"latestVersion":2})"), Outcome::failed,
       "failed to parse response: invalid type: number"},
      {"not an object", HttpAnswer::make(200, R"(["1.0.1"])"), Outcome::failed,
       "failed to parse response: invalid type: array"},
      // The body is read before the status is looked at: a broken body is a body failure.
      {"body cut short", {"HTTP/1.1 503 X\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"late"}, Outcome::failed,
       "failed to read response body: "},
  };
  for (const Case& c : cases) {
    AppVersionCheck r = check_with(c.answer);
    EXPECT_EQ(r.outcome, c.outcome) << c.name << ": " << r.text;
    if (c.outcome == Outcome::failed) {
      EXPECT_EQ(r.text.rfind(c.text, 0), 0u) << c.name << ": " << r.text;
    } else {
      EXPECT_EQ(r.text, c.text) << c.name;
    }
  }
}

TEST(CheckAppVersion, FollowsRedirects) {
  test::HttpServer server([](const test::HttpRequest& r) {
    if (r.path == "/app-version") return HttpAnswer::make(302, "", "Location: /v2/app-version\r\n");
    return HttpAnswer::make(200, R"({"latestVersion":"1.1.0"})");
  });
  AppVersionCheck r = app::check_app_version(server.address(), "1.0.0");
  EXPECT_EQ(r.outcome, Outcome::newer);
  EXPECT_EQ(r.text, "1.1.0");
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST(CheckAppVersion, TheLatestVersionIsCheckedBeforeOurs) {
  EXPECT_EQ(check_with(HttpAnswer::make(200, R"({"latestVersion":"x"})"), "1.0").text,
            "invalid latest version: unexpected character 'x' while parsing major version number");
  EXPECT_EQ(check_with(HttpAnswer::make(200, R"({"latestVersion":"1.0.1"})"), "1.0").text,
            "invalid current version: unexpected end of input while parsing minor version number");
}

TEST(CheckAppVersion, AnUnreachableServerIsANetworkError) {
  int port;
  {
    test::HttpServer closed([](const test::HttpRequest&) { return HttpAnswer{}; });
    port = closed.port();
  }
  AppVersionCheck r = app::check_app_version("http://127.0.0.1:" + std::to_string(port), "1.0.0");
  EXPECT_EQ(r.outcome, Outcome::failed);
  EXPECT_EQ(r.text.rfind("network error: ", 0), 0u) << r.text;
}

TEST(CheckAppVersion, AServerThatNeverAnswersTimesOutAfterFiveSeconds) {
  test::HttpServer server([](const test::HttpRequest&) { return HttpAnswer{"", true}; });
  const auto start = std::chrono::steady_clock::now();
  AppVersionCheck r = app::check_app_version(server.address(), "1.0.0");
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.outcome, Outcome::failed);
  EXPECT_EQ(r.text.rfind("network error: ", 0), 0u) << r.text;
  EXPECT_GE(elapsed, std::chrono::milliseconds(4900));
  EXPECT_LT(elapsed, std::chrono::milliseconds(8000));
}

TEST(CheckAppVersion, ACancelledCheckEndsAtOnce) {
  test::HttpServer server([](const test::HttpRequest&) { return HttpAnswer{"", true}; });
  const auto start = std::chrono::steady_clock::now();
  AppVersionCheck r = app::check_app_version(server.address(), "1.0.0", [] { return true; });
  EXPECT_EQ(r.outcome, Outcome::failed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(HttpClient, IsSharedAndCarriesTheUserAgent) {
  EXPECT_EQ(&app::http_client(), &app::http_client());
  EXPECT_EQ(app::http_client().user_agent(), "velmora/1.0.0");
}

class RunUpdateCheck : public ::testing::Test {
 protected:
  std::vector<fw::Json> run_against(const HttpAnswer& answer) {
    test::HttpServer server([answer](const test::HttpRequest&) { return answer; });
    test::ScopedEnv url("VELMORA_UPDATE_URL", server.address() + "/");
    fw::Context context;
    context.config = app::make_config();
    test::FakeApp fake(std::move(context));
    std::vector<fw::Json> events;
    fake.listen_any("update-available", [&](const fw::Event& e) { events.push_back(e.payload); });
    app::run_update_check(fake);
    EXPECT_EQ(server.requests().size(), 1u);
    return events;
  }
  test::LogCapture log_;
};

TEST_F(RunUpdateCheck, ANewerVersionIsAnnouncedToThePage) {
  auto events = run_against(HttpAnswer::make(200, R"({"latestVersion":"1.0.1"})"));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], fw::Json({{"latestVersion", "1.0.1"}}));
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(RunUpdateCheck, UpToDateLeavesNoLineAboveTheThreshold) {
  EXPECT_TRUE(run_against(HttpAnswer::make(200, R"({"latestVersion":"1.0.0"})")).empty());
  EXPECT_TRUE(log_.lines().empty());  // neither "URL: {}" nor "app version is up to date"
}

TEST_F(RunUpdateCheck, FailuresAreOneWarnLine) {
  EXPECT_TRUE(run_against(HttpAnswer::make(503, "")).empty());
  EXPECT_TRUE(run_against(HttpAnswer::make(200, R"({"latestVersion":"v1.1"})")).empty());
  EXPECT_EQ(log_.messages(),
            (std::vector<std::string>{
                "[WARN][app_lib::update_check] app version check failed: unexpected status code: 503",
                "[WARN][app_lib::update_check] app version check failed: invalid latest version: unexpected character "
                "'v' while parsing major version number",
            }));
}

TEST(UpdateServerAddress, IsASettingWithoutTrailingSlash) {
  {
    test::ScopedEnv url("VELMORA_UPDATE_URL", "http://127.0.0.1:9/");
    EXPECT_EQ(app::update_server_address(), "http://127.0.0.1:9");
  }
  test::ScopedEnv none("VELMORA_UPDATE_URL", "");
  EXPECT_EQ(app::update_server_address(), app::kUpdateServerAddress);
}

}  // namespace
