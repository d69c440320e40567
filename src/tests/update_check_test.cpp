// The update check against a server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include "app_config.h"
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

// Runs the update check against prepared HTTP answers and compares the outcome, the text and the
// requests the server saw. Each server picks its own free port and lives for one check or one
// test, as here, where it is gone once the result is returned. Tables cover ordinary and hostile
// answers, while helpers record the first bytes of a TLS client, measure peak memory and build
// compressed bodies. The fixture near the end works one level up: it passes the server's address
// through the environment and watches the event and the log lines.
AppVersionCheck check_with(const HttpAnswer& answer, const std::string& current = "1.0.0") {
  test::HttpServer server([answer](const test::HttpRequest&) { return answer; });
  return app::check_app_version(server.address(), current);
}

TEST(CheckAppVersion, SendsOneGetWithTheUserAgent) {
  test::HttpServer server(
      [](const test::HttpRequest&) { return HttpAnswer::make(200, R"({"latestVersion":"1.0.1"})"); });
  AppVersionCheck r = app::check_app_version(server.address(), "1.0.0");
  EXPECT_EQ(r.outcome, Outcome::newer);
  EXPECT_EQ(r.text, "1.0.1");
  // A copy taken under the server's lock. The size is asserted before indexing, so a check that
  // sent nothing fails the test instead of reading past the end.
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
  // The current version is 1.0.0 throughout. 1.0.0-rc.1 sorts below it and is no update, while
  // 1.0.0+1 counts as newer, although Semantic Versioning gives build metadata no weight in
  // ordering. The 503 answer carries 9.9.9 to show that a version in an error answer is not used.
  // The body cut short promises 100 bytes and sends 6.
  const Case cases[] = {
      {"newer", HttpAnswer::make(200, R"({"latestVersion":"1.0.1"})"), Outcome::newer, "1.0.1"},
      {"newer with other keys", HttpAnswer::make(200, R"({"notes":"x","latestVersion":"2.0.0-beta+7"})"),
       Outcome::newer, "2.0.0-beta+7"},
      {"equal", HttpAnswer::make(200, R"({"latestVersion":"1.0.0"})"), Outcome::up_to_date, ""},
      {"older", HttpAnswer::make(200, R"({"latestVersion":"0.9.9"})"), Outcome::up_to_date, ""},
      {"pre-release of ours", HttpAnswer::make(200, R"({"latestVersion":"1.0.0-rc.1"})"), Outcome::up_to_date, ""},
      {"same with build metadata", HttpAnswer::make(200, R"({"latestVersion":"1.0.0+1"})"), Outcome::newer, "1.0.0+1"},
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
      {"body cut short",
       {"HTTP/1.1 503 X\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"late"},
       Outcome::failed,
       "failed to read response body: "},
  };
  for (const Case& c : cases) {
    AppVersionCheck r = check_with(c.answer);
    EXPECT_EQ(r.outcome, c.outcome) << c.name << ": " << r.text;
    if (c.outcome == Outcome::failed) {
      // rfind() from position 0 can only match at the start, so this tests a prefix. The rest of
      // some messages is the JSON parser's or the HTTP client's own wording.
      EXPECT_EQ(r.text.rfind(c.text, 0), 0u) << c.name << ": " << r.text;
    } else {
      EXPECT_EQ(r.text, c.text) << c.name;
    }
  }
}

// Accepts one connection and keeps its first bytes; for a client that speaks TLS to it.
class FirstBytesRecorder {
 public:
  FirstBytesRecorder() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero from the initialisation, so bind() takes a free one.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The order matters: each call runs only if the one before succeeded, and getsockname() has
    // the chosen port only after bind().
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      pollfd p{fd_, POLLIN, 0};
      // The time limits here and on the client below let the thread finish even when nobody
      // connects or nothing is sent, so the joins do not hang.
      if (::poll(&p, 1, 10000) <= 0) return;
      const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      // A short buffer and a single recv() are enough, as the test looks only at the first byte.
      char buf[16];
      pollfd c{client, POLLIN, 0};
      if (::poll(&c, 1, 5000) > 0) {
        const ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n > 0) first_.assign(buf, static_cast<std::size_t>(n));
      }
      ::close(client);
    });
  }
  ~FirstBytesRecorder() {
    // first_bytes() may have joined the thread already, and joining twice is an error. The socket
    // is closed only afterwards, because the thread uses it.
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  std::string first_bytes() {
    // The join is what makes reading first_ valid without a lock: the thread writes it and has
    // ended by then. It can block until the thread's time limits run out.
    if (thread_.joinable()) thread_.join();
    return first_;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::string first_;
};

TEST(CheckAppVersion, RedirectsAreFollowedOverHttpsOnly) {
  const char* refused = "network error: a redirect to an address other than https is not followed";
  // The first location is relative and so keeps the http scheme of the server; the second names
  // another host.
  const std::pair<const char*, std::string> not_followed[] = {
      {"same server over http", "/v2/app-version"},
      {"another host over http", "http://127.0.0.2:9/app-version"},
  };
  for (const auto& [name, location] : not_followed) {
    test::HttpServer server([location = location](const test::HttpRequest& r) {
      if (r.path == "/app-version") return HttpAnswer::make(302, "", "Location: " + location + "\r\n");
      // Reached only if the redirect is followed. The outcome would then be `newer` and not
      // `failed`, so the test would notice.
      return HttpAnswer::make(200, R"({"latestVersion":"1.1.0"})");
    });
    AppVersionCheck r = app::check_app_version(server.address(), "1.0.0");
    EXPECT_EQ(r.outcome, Outcome::failed) << name;
    EXPECT_EQ(r.text, refused) << name;
    // One request means the server was not asked for the second path. For the other host, it is
    // the refusal text above that shows the redirect was not taken.
    EXPECT_EQ(server.requests().size(), 1u) << name;
  }

  // To https it goes on: the next server is spoken to in TLS (whose handshake then fails here).
  FirstBytesRecorder tls;
  // The port is captured by value, and the recorder is already listening when this server gives
  // out its address.
  test::HttpServer server([port = tls.port()](const test::HttpRequest&) {
    return HttpAnswer::make(302, "", "Location: https://127.0.0.1:" + std::to_string(port) + "/app-version\r\n");
  });
  AppVersionCheck r = app::check_app_version(server.address(), "1.0.0");
  EXPECT_EQ(r.outcome, Outcome::failed);
  EXPECT_EQ(r.text.rfind("network error: ", 0), 0u) << r.text;
  const std::string hello = tls.first_bytes();
  ASSERT_FALSE(hello.empty()) << "the https address was not reached";
  // A TLS connection opens with a handshake record, whose type byte is 0x16; a plain HTTP request
  // would begin with 'G'.
  EXPECT_EQ(hello[0], '\x16') << "not a TLS handshake";
}

// The growth of the process's resident memory at its peak while `f` runs, in bytes.
long peak_growth(const std::function<void()>& f) {
  // Reads one field of /proc/self/status in bytes, or -1 if it is missing. The kernel gives kB,
  // and strtol() skips the blanks and stops at the unit: "VmRSS:  2048 kB" becomes 2048 * 1024 =
  // 2097152.
  auto status = [](const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + std::strlen(key), nullptr, 10) * 1024;
    }
    return -1L;
  };
  // On Linux, writing 5 here resets the peak (VmHWM) to the current resident size. Without it an
  // earlier peak, such as one from building the compressed bodies, would count as growth. The
  // temporary stream is closed at the end of the statement, so the reset takes effect before
  // `before` is read.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = status("VmRSS:");
  f();
  // This covers the whole process, so the memory used by the test server's threads during `f` is
  // included.
  return status("VmHWM:") - before;
}

// Compressed zeros that inflate to `size` bytes.
std::string gzip_of_zeros(std::size_t size) {
  z_stream z{};
  // Adding 16 to the window size of 15 makes zlib write a gzip header and trailer instead of its
  // own.
  if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("zlib");
  // One block of zeros is fed again and again, so the input never has to be in memory at its full
  // size.
  std::vector<unsigned char> zeros(1 << 20, 0), out(1 << 20);
  std::string gz;
  // Has no condition of its own: the round that brings `left` to 0 passes Z_FINISH, and the loop
  // ends at Z_STREAM_END. For 16 MiB that is the 16th round; for size 0 it is the first.
  for (std::size_t left = size;;) {
    const std::size_t n = std::min(left, zeros.size());
    left -= n;
    z.next_in = zeros.data();
    z.avail_in = static_cast<uInt>(n);
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc;
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      rc = deflate(&z, flush);
      gz.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
    if (rc == Z_STREAM_END) break;
  }
  deflateEnd(&z);
  return gz;
}

// Answers no update service would give: the check ends within its limits of size and time, and
// nothing is inflated.
TEST(CheckAppVersion, HostileAnswersStayWithinTheLimits) {
  // The limit is 64 KiB, and the text must match the message for a body that goes past it.
  const std::string too_long = "failed to read response body: the body is longer than 65536 bytes";
  const std::string gzip = "Content-Encoding: gzip\r\n";
  HttpAnswer endless = HttpAnswer::make(200, "");
  // The length announced, 1073741824, equals the 1 << 30 bytes of then_bytes, so the answer is
  // well formed and only its size is wrong. make() is not used for the text because it would
  // announce the length of the empty body.
  endless.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1073741824\r\n\r\n";
  endless.then_bytes = 1u << 30;
  HttpAnswer drip = HttpAnswer::make(200, "");
  drip.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 200\r\n\r\n";
  drip.then_bytes = 200;
  drip.piece = 1;
  // One byte every 100 ms makes 200 bytes last about 20 seconds. Data keeps arriving all the
  // while, so only a limit on the total time can end this check within its 5.6 seconds.
  drip.pause = std::chrono::milliseconds(100);
  struct Case {
    const char* name;
    HttpAnswer answer;
    std::string text;  // the start of the failure
    long max_growth;   // bytes
    std::chrono::milliseconds max_time;
  };
  // Deflate shrinks data by at most about 1032 to 1. The 256 MiB of zeros therefore still take
  // some 260 KB, over the limit as sent. The 16 MiB take some 16 KB and pass it, and the parse
  // failure then shows that the compressed bytes reached the parser as they were. Inflated, they
  // would have failed as too long.
  const Case cases[] = {
      {"a 1 GiB body", endless, too_long, 16 << 20, std::chrono::milliseconds(2000)},
      {"gzip inflating to 256 MiB", HttpAnswer::make(200, gzip_of_zeros(256u << 20), gzip), too_long, 16 << 20,
       std::chrono::milliseconds(2000)},
      {"gzip inflating to 16 MiB", HttpAnswer::make(200, gzip_of_zeros(16u << 20), gzip),
       "failed to parse response: ", 8 << 20, std::chrono::milliseconds(2000)},
      {"a body that trickles in", drip, "failed to read response body: Operation timed out after ", 8 << 20,
       std::chrono::milliseconds(5600)},
  };
  for (const Case& c : cases) {
    test::HttpServer server([answer = c.answer](const test::HttpRequest&) { return answer; });
    AppVersionCheck r;
    std::chrono::steady_clock::duration elapsed{};
    const long growth = peak_growth([&] {
      // The clock runs inside the measured function, so reading /proc and starting the server are
      // not part of the time.
      const auto start = std::chrono::steady_clock::now();
      r = app::check_app_version(server.address(), "1.0.0");
      elapsed = std::chrono::steady_clock::now() - start;
    });
    EXPECT_EQ(r.outcome, Outcome::failed) << c.name;
    EXPECT_EQ(r.text.rfind(c.text, 0), 0u) << c.name << ": " << r.text;
    EXPECT_LT(growth, c.max_growth) << c.name;
    EXPECT_LT(elapsed, c.max_time) << c.name;
    ASSERT_EQ(server.requests().size(), 1u) << c.name;
    // header() gives an empty string for a header that is absent, so this holds when the client
    // offers no compression.
    EXPECT_EQ(server.requests()[0].header("Accept-Encoding"), "") << c.name << ": compression asked for";
  }
}

TEST(CheckAppVersion, TheLatestVersionIsCheckedBeforeOurs) {
  // Both versions are invalid here, and the message names the latest one, which shows the order.
  // The second check repairs only the latest version, and then ours is reported.
  EXPECT_EQ(check_with(HttpAnswer::make(200, R"({"latestVersion":"x"})"), "1.0").text,
            "invalid latest version: unexpected character 'x' while parsing major version number");
  EXPECT_EQ(check_with(HttpAnswer::make(200, R"({"latestVersion":"1.0.1"})"), "1.0").text,
            "invalid current version: unexpected end of input while parsing minor version number");
}

TEST(CheckAppVersion, AnUnreachableServerIsANetworkError) {
  int port;
  {
    // Used only to obtain a port on which nothing listens any more: the server is gone at the end
    // of this block, before the check connects. Its handler is not called.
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
  // The lower bound shows that the check really waited instead of failing early; the upper one
  // leaves room for a slow machine.
  EXPECT_GE(elapsed, std::chrono::milliseconds(4900));
  EXPECT_LT(elapsed, std::chrono::milliseconds(8000));
}

TEST(CheckAppVersion, ACancelledCheckEndsAtOnce) {
  test::HttpServer server([](const test::HttpRequest&) { return HttpAnswer{"", true}; });
  const auto start = std::chrono::steady_clock::now();
  // The callback asks for cancellation from its first call. The server stays silent, so an end
  // within 3 seconds cannot come from the five-second timeout.
  AppVersionCheck r = app::check_app_version(server.address(), "1.0.0", [] { return true; });
  EXPECT_EQ(r.outcome, Outcome::failed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(HttpClient, IsSharedAndCarriesTheUserAgent) {
  // Compares addresses: both calls must return the same object, not two equal ones.
  EXPECT_EQ(&app::http_client(), &app::http_client());
  EXPECT_EQ(app::http_client().user_agent(), "velmora/1.0.0");
}

// Runs the whole check inside a FakeApp. log_ is a member, so capture begins before the test body
// and lines from several runs in one test add up.
class RunUpdateCheck : public ::testing::Test {
 protected:
  std::vector<fw::Json> run_against(const HttpAnswer& answer) {
    test::HttpServer server([answer](const test::HttpRequest&) { return answer; });
    // The slash is added on purpose, as the address is expected to work with or without one. The
    // variable is restored before the server stops, because it is declared later.
    test::ScopedEnv url("VELMORA_UPDATE_URL", server.address() + "/");
    fw::Context context;
    context.config = app::make_config();
    test::FakeApp fake(std::move(context));
    std::vector<fw::Json> events;
    // Registered before the check runs. The events are returned as soon as run_update_check() is
    // done, with no waiting, so delivery must happen within that call; FakeApp helps by running
    // posted tasks inline.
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
  // Compares the whole payload, so an additional key would fail the test too.
  EXPECT_EQ(events[0], fw::Json({{"latestVersion", "1.0.1"}}));
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(RunUpdateCheck, UpToDateLeavesNoLineAboveTheThreshold) {
  EXPECT_TRUE(run_against(HttpAnswer::make(200, R"({"latestVersion":"1.0.0"})")).empty());
  EXPECT_TRUE(log_.lines().empty());  // neither "URL: {}" nor "app version is up to date"
}

TEST_F(RunUpdateCheck, FailuresAreOneWarnLine) {
  // A failed check sends no event; the page is not told and only the log shows it.
  EXPECT_TRUE(run_against(HttpAnswer::make(503, "")).empty());
  EXPECT_TRUE(run_against(HttpAnswer::make(200, R"({"latestVersion":"v1.1"})")).empty());
  // Both runs write to the same capture, so the two lines are expected in this order and with
  // nothing between them. messages() removes the date and time, which differ from run to run.
  EXPECT_EQ(log_.messages(),
            (std::vector<std::string>{
                "[WARN][app_lib::update_check] app version check failed: unexpected status code: 503",
                "[WARN][app_lib::update_check] app version check failed: invalid latest version: unexpected character "
                "'v' while parsing major version number",
            }));
}

TEST(UpdateServerAddress, IsASettingWithoutTrailingSlash) {
  {
    // The enclosing block restores the variable before the next ScopedEnv saves it, so the two
    // settings do not overlap.
    test::ScopedEnv url("VELMORA_UPDATE_URL", "http://127.0.0.1:9/");
    EXPECT_EQ(app::update_server_address(), "http://127.0.0.1:9");
  }
  test::ScopedEnv none("VELMORA_UPDATE_URL", "");
  EXPECT_EQ(app::update_server_address(), app::kUpdateServerAddress);
}

}  // namespace
