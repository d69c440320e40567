// The real host with a test page, in a window on the test's display (the CTest entry runs it
// under xvfb-run): resource headers, a pthreads module, commands and permissions, start-up paths,
// the update notice, the window's one appearance at its configured and at its saved size, and
// every way of closing it. The host runs with G_DEBUG=fatal-criticals: a GLib critical ends it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/http_server.h"
#include "support/temp_dir.h"
#include "window/x_input.h"

// The host's environment is built from the test's own, with the differences laid over it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What one run of the host left behind. A host ended by a signal has 128 plus the signal's number
// as its exit code, so one killed at the timeout shows 137 beside timed_out.
struct HostRun {
  int exit_code = -1;
  bool timed_out = false;
  std::vector<std::string> lines;
  std::string errors;
  // Keyed by the report's name, so a later report of the same name replaces the earlier one.
  std::map<std::string, json> reports;
  // Kept as a list in the order printed, because the tests count how often a kind appears.
  std::vector<std::pair<std::string, json>> window;  // "created", "map", "caption"

  // A report that did not come gives a static null, so a comparison with an expected value fails
  // with a readable message. Otherwise the reference points into `reports` and is good for as long
  // as this run.
  const json& report(const std::string& name) const {
    static const json none;
    auto it = reports.find(name);
    return it == reports.end() ? none : it->second;
  }
  // Several lines of one kind stay separate entries, so the size of the result is the number of
  // times it happened.
  std::vector<json> window_lines(const std::string& kind) const {
    std::vector<json> out;
    for (const auto& [k, v] : window) {
      if (k == kind) out.push_back(v);
    }
    return out;
  }
  // GLib's warnings and criticals ("(prog:pid): Domain-WARNING **: ...") on standard error.
  std::vector<std::string> glib_messages() const {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < errors.size()) {
      std::size_t end = errors.find('\n', start);
      // A last line without a newline still counts: its end becomes the size of the text, and
      // `start`, one past that, ends the loop.
      if (end == std::string::npos) end = errors.size();
      const std::string line = errors.substr(start, end - start);
      if (line.find("-WARNING **") != std::string::npos || line.find("-CRITICAL **") != std::string::npos) {
        out.push_back(line);
      }
      start = end + 1;
    }
    return out;
  }
  std::string diagnostics() const {
    std::string out = "exit " + std::to_string(exit_code) + (timed_out ? " (timed out)" : "") + "\nstdout:\n";
    for (const auto& l : lines) out += "  " + l + "\n";
    return out + "stderr:\n" + errors;
  }
};

// Starts the test host, hands every line of its standard output to `on_line` with the host's
// process id, and waits for its end (killing it after `timeout`).
HostRun run_host(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                 const std::function<void(const std::string&, pid_t)>& on_line = {},
                 std::chrono::seconds timeout = std::chrono::seconds(45)) {
  // O_CLOEXEC closes these four descriptors in the host when it is executed. The copies that dup2
  // makes on 1 and 2 do not carry the flag and stay open.
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // An inherited entry is left out when `env` names it, so that no variable stands twice in the
    // host's environment.
    if (!env.count(name)) env_text.push_back(entry);
  }
  for (const auto& [k, v] : env) {
    // The value "\x01unset" removes a variable: the loop above dropped the inherited entry, and
    // none is added here.
    if (v != "\x01unset") env_text.push_back(k + "=" + v);
  }
  std::vector<std::string> argv_text = {VELMORA_TEST_HOST};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  // These pointers lead into the strings of argv_text and env_text, so both lists must be complete
  // before this point: growing them later could move the strings. Filling them before the fork
  // also leaves the child nothing to allocate, which matters in a process that may have other
  // threads.
  std::vector<char*> argv, envp;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The host leads a process group whose number is its process id, so kill(-pid) also reaches
    // the helper processes that stay in that group.
    setpgid(0, 0);
    execve(argv[0], argv.data(), envp.data());
    // Reached when execve fails; the run then shows exit code 127. _exit leaves the test's copied
    // buffers and exit handlers alone.
    _exit(127);
  }
  // The parent has to give up its write ends, or read would never report the end of the streams
  // and the loop below would run until the timeout.
  close(out[1]);
  close(err[1]);

  HostRun run;
  std::string pending_out, pending_err;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool out_open = true, err_open = true;
  // Both streams are drained in one loop, because a host blocked on a full pipe for one of them
  // would stop writing to the other too. The loop ends when both are closed, which takes the end
  // of every process that holds them, helpers included.
  while (out_open || err_open) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timed_out = true;
      kill(-pid, SIGKILL);
      break;
    }
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    // A wait lasts at most 500 ms before the deadline is looked at again, and an interrupted poll
    // simply starts over.
    if (poll(fds, 2, static_cast<int>(std::min<long>(left.count(), 500))) < 0) continue;
    char buf[8192];
    // POLLHUP leads to a read as well: it first delivers what is still in the pipe and then
    // returns 0, which marks the stream as closed.
    if (out_open && (fds[0].revents & (POLLIN | POLLHUP))) {
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) {
        out_open = false;
      } else {
        pending_out.append(buf, static_cast<std::size_t>(n));
        std::size_t nl;
        // A read may end in the middle of a line or hold several. Complete lines are taken off the
        // front, and the rest waits in pending_out for the next read.
        while ((nl = pending_out.find('\n')) != std::string::npos) {
          std::string line = pending_out.substr(0, nl);
          pending_out.erase(0, nl + 1);
          // Both prefixes are 12 characters long. Parsing does not throw here: text that is no
          // JSON gives a discarded value, which is not an object and is passed over.
          if (line.rfind("TEST-REPORT ", 0) == 0) {
            json r = json::parse(line.substr(12), nullptr, false);
            if (r.is_object()) run.reports[r["name"].get<std::string>()] = r["value"];
          } else if (line.rfind("TEST-WINDOW ", 0) == 0) {
            // For "TEST-WINDOW map {...}" the space is found at 15, so the kind is the 3
            // characters from 12, "map", and the JSON starts at 16.
            const std::size_t sp = line.find(' ', 12);
            run.window.emplace_back(line.substr(12, sp - 12), json::parse(line.substr(sp + 1), nullptr, false));
          }
          // Called on the test's thread while the host is still running, so a callback can act on
          // the host at that moment. Reading pauses until it returns. It must come before the line
          // is moved away below.
          if (on_line) on_line(line, pid);
          run.lines.push_back(std::move(line));
        }
      }
    }
    if (err_open && (fds[1].revents & (POLLIN | POLLHUP))) {
      ssize_t n = read(err[0], buf, sizeof buf);
      if (n <= 0) err_open = false;
      else run.errors.append(buf, static_cast<std::size_t>(n));
    }
  }
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The web view's helper processes of a killed host.
  kill(-pid, SIGKILL);
  return run;
}

// A test has its own temporary folder, so nothing saved by one test reaches another, while several
// runs within one test share their settings, window state and log.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test's body from running.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the CTest entry runs these under xvfb-run)";
  }
  // Points the host's folders into the temporary one and hands the page its instructions, which it
  // gets through `test_config`. Both spellings of no_proxy are set so that requests to the local
  // server do not go through a proxy, and GTK_THEME keeps the desktop's own theme out of the run.
  std::map<std::string, std::string> env(const std::string& update_url, const json& config) const {
    return {
        {"XDG_CONFIG_HOME", (dir_ / "config").string()},
        {"XDG_DATA_HOME", (dir_ / "data").string()},
        {"XDG_CACHE_HOME", (dir_ / "cache").string()},
        {"VELMORA_UPDATE_URL", update_url},
        {"VELMORA_TEST_CONFIG", config.dump()},
        {"no_proxy", "127.0.0.1"},
        {"NO_PROXY", "127.0.0.1"},
        {"GTK_THEME", "Adwaita"},
        {"G_DEBUG", "fatal-criticals"},
    };
  }
  // These two paths repeat where the host is expected to put its files; the test of the first
  // start also looks for both folders in the log.
  fs::path app_data() const { return dir_ / "config" / "com.harwick.velmora"; }
  fs::path log_file() const { return dir_ / "data" / "com.harwick.velmora" / "logs" / "Velmora.log"; }

  test::TempDir dir_;
};

// Gives the update answer only once the page listens, so that the notice cannot be missed.
class GatedUpdateServer {
 public:
  // The handler holds the request until open() is called, but for 20 seconds at most, so a page
  // that never listens leads to a failed expectation and not to a handler stuck for good.
  GatedUpdateServer()
      : server_([this](const test::HttpRequest&) {
          std::unique_lock lock(mutex_);
          cv_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
          return test::HttpAnswer::make(200, R"({"latestVersion":"1.0.1"})");
        }) {}
  // The flag changes under the mutex the handler waits with, so the wake-up cannot fall between
  // its check and its sleep. It stays set, so a request that comes after open() is answered at
  // once.
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  std::string address() const { return server_.address(); }
  std::size_t requests() { return server_.requests().size(); }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
  // Declared last, so it is built after the mutex, condition and flag its handler uses, and
  // destroyed before them.
  test::HttpServer server_;
};

// Two runs over the same folders: the first leaves a window state, the test edits it, and the
// second has to start from the edited one.
TEST_F(WindowTest, FirstStartServesThePageAnswersCommandsAndRestoresTheSavedSizeNextTime) {
  const std::string existing = (dir_ / "a.emb").string();
  const std::string missing = (dir_ / "missing.sew").string();
  const std::string save_to = (dir_ / "saved.sew").string();
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  // The five bytes are 69, 77, 66, 0 and 1, as the read command must return them.
  test::write_text(existing, std::string("EMB\x00\x01", 5));

  GatedUpdateServer update;
  const json config = {
      {"existing", existing}, {"missing", missing}, {"saveTo", save_to}, {"close", true}, {"expectUpdate", true}};
  // The page's "listening" report opens the gate. The search relies on the host printing its JSON
  // without spaces after the colons.
  HostRun first = run_host({existing, missing}, env(update.address(), config), [&](const std::string& line, pid_t) {
    if (line.find("\"name\":\"listening\"") != std::string::npos) update.open();
  });
  ASSERT_FALSE(first.timed_out) << first.diagnostics();
  ASSERT_EQ(first.exit_code, 0) << first.diagnostics();
  ASSERT_TRUE(first.reports.count("done")) << first.diagnostics();
  EXPECT_FALSE(first.reports.count("error")) << first.report("error");
  // Compared with an empty list, and not just tested for emptiness, so that a failure prints the
  // messages themselves.
  EXPECT_EQ(first.glib_messages(), std::vector<std::string>()) << first.diagnostics();

  // Created hidden, shown once, at the configured size, with the product colour on the caption.
  ASSERT_EQ(first.window_lines("created").size(), 1u);
  EXPECT_EQ(first.window_lines("created")[0], json({{"visible", false}}));
  ASSERT_EQ(first.window_lines("map").size(), 1u) << first.diagnostics();
  EXPECT_EQ(first.window_lines("map")[0], json({{"width", 800}, {"height", 600}}));
  EXPECT_EQ(first.report("size"), json({{"width", 800}, {"height", 600}}));
  // The caption is reported 300 ms after the window is mapped, and not at all if the window is
  // gone by then, so one line also shows that the window stayed open that long.
  ASSERT_EQ(first.window_lines("caption").size(), 1u);
  EXPECT_EQ(first.window_lines("caption")[0]["headerBar"], true);
  // The host reads this pixel 12 pixels from the caption's left edge at half its height and prints
  // it as red, green, blue.
  EXPECT_EQ(first.window_lines("caption")[0]["pixel"], "#0D2EA0");
  EXPECT_EQ(first.window_lines("caption")[0]["title"], "Velmora");

  // Every resource with both cross-origin headers, by the lookup rules, with its content type.
  const json& headers = first.report("headers");
  ASSERT_TRUE(headers.is_object()) << first.diagnostics();
  for (const auto& [path, h] : headers.items()) {
    EXPECT_EQ(h["status"], 200) << path;
    EXPECT_EQ(h["coep"], "require-corp") << path;
    EXPECT_EQ(h["coop"], "same-origin") << path;
  }
  EXPECT_EQ(headers["/"]["type"], "text/html");
  // A path that names no resource is answered with an HTML page and status 200, not with an error.
  EXPECT_EQ(headers["/no/such/route"]["type"], "text/html");
  EXPECT_EQ(headers["/test.js"]["type"], "text/javascript");
  EXPECT_EQ(headers["/data.json"]["type"], "application/json");
  // %2E is an escaped dot: the path must be decoded before the lookup for the file and its type to
  // be found.
  EXPECT_EQ(headers["/icons/rotate%2Esvg"]["type"], "image/svg+xml");
  EXPECT_EQ(headers["/pthread_probe.wasm"]["type"], "application/wasm");
  // The settings page must come with and without the final slash, and the root must not give it.
  EXPECT_EQ(headers["/settings"]["settings"], true);
  EXPECT_EQ(headers["/settings/"]["settings"], true);
  EXPECT_EQ(headers["/"]["settings"], false);

  // The engine's kind of module: shared memory and a thread that runs.
  const json& pthreads = first.report("pthreads");
  EXPECT_EQ(pthreads["sharedArrayBuffer"], true) << pthreads;
  // 0 is what probe_start returns when the thread was created; a failure gives -1. The result
  // starts as 0, so 42 can only come from the thread.
  EXPECT_EQ(pthreads["started"], 0) << pthreads;
  EXPECT_EQ(pthreads["result"], 42) << pthreads;

  // Commands resolve and reject as the page expects; the permission table refuses the rest.
  const json& c = first.report("commands");
  // The two shapes in which the page reports a command's outcome: resolved or rejected, each with
  // its value.
  auto ok = [](const json& v) { return json({{"ok", true}, {"value", v}}); };
  auto refused = [](const json& v) { return json({{"ok", false}, {"value", v}}); };
  EXPECT_EQ(c["exists"], ok(true));
  EXPECT_EQ(c["missingExists"], ok(false));
  EXPECT_EQ(c["read"], ok(json::array({69, 77, 66, 0, 1})));
  EXPECT_EQ(c["readMissing"], refused({{"code", "IO_ERROR"}}));
  EXPECT_EQ(c["size"], ok(5));
  EXPECT_EQ(c["save"], ok(nullptr));
  // The file itself is read as well, since a resolved command alone would not prove that anything
  // was written.
  EXPECT_EQ(test::read_text(save_to), "hi");
  EXPECT_EQ(c["saveNoData"],
            refused("invalid args `data` for command `save_file`: command save_file missing required key data"));
  // An unknown command and a forbidden one are refused with different texts, so the commands below
  // are known to the host but not permitted to the page.
  EXPECT_EQ(c["unknown"], refused("Command nope not found"));
  EXPECT_EQ(c["frameworkRead"], refused("Command plugin:fs|read_file not allowed by ACL"));
  EXPECT_EQ(c["logCommand"], refused("Command plugin:log|log not allowed by ACL"));
  EXPECT_EQ(c["setSize"], refused("Command plugin:window|set_size not allowed by ACL"));
  EXPECT_EQ(c["version"], ok("1.0.0"));
  EXPECT_EQ(c["openOther"], refused("Not allowed to open url https://example.com/"));

  // Two "frontend-ready": one delivery of both paths, in order.
  EXPECT_EQ(first.report("associations"), json::array({json::array({existing, missing})}));
  // The update notice.
  EXPECT_EQ(first.report("updates"), json::array({{{"latestVersion", "1.0.1"}}}));
  // One start of the application asks for the version once.
  EXPECT_EQ(update.requests(), 1u);

  // The log: the start with the version and the folders, the failed read at Error, nothing below
  // Info.
  const std::string log = test::read_text(log_file());
  EXPECT_NE(log.find("[INFO][app_lib::app_setup] Velmora 1.0.0 starting; application data in " + app_data().string() +
                     ", log in " + log_file().parent_path().string() + "\n"),
            std::string::npos)
      << log;
  // Error 2 is the system's code for a missing file; it comes from the page's attempt to read
  // `missing`.
  EXPECT_NE(log.find("[ERROR][app_lib::file_command] file I/O error: No such file or directory (os error 2)"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("[DEBUG]"), std::string::npos) << log;
  EXPECT_EQ(log.find("[ERROR][app_lib::apply_harwick_blue]"), std::string::npos) << log;

  // The window state was saved when the window closed; the next start restores another size.
  const fs::path state_file = app_data() / ".window-state.json";
  json state = json::parse(test::read_text(state_file), nullptr, false);
  ASSERT_TRUE(state.is_object()) << test::read_text(state_file);
  EXPECT_EQ(state["main"]["width"], 800);
  EXPECT_EQ(state["main"]["height"], 600);
  // The new size differs from the configured 800 by 600, so if the second window has it, it was
  // read from this file.
  state["main"]["width"] = 1024;
  state["main"]["height"] = 700;
  test::write_text(state_file, state.dump());

  // No files are passed this time, and the update address is a local port on which nothing is
  // expected to listen, so the version check fails with a network error.
  HostRun second = run_host(
      {},
      env("http://127.0.0.1:1", {{"existing", existing}, {"missing", missing}, {"saveTo", save_to}, {"close", true}}));
  ASSERT_EQ(second.exit_code, 0) << second.diagnostics();
  EXPECT_EQ(second.glib_messages(), std::vector<std::string>()) << second.diagnostics();
  // A single showing at 1024 by 700 means that the size was restored before the window appeared,
  // not by resizing it in view.
  ASSERT_EQ(second.window_lines("map").size(), 1u) << second.diagnostics();
  EXPECT_EQ(second.window_lines("map")[0], json({{"width", 1024}, {"height", 700}}));
  EXPECT_EQ(second.report("size"), json({{"width", 1024}, {"height", 700}}));
  EXPECT_EQ(second.report("associations"), json::array());
  EXPECT_EQ(second.report("updates"), json::array());
  const std::string log2 = test::read_text(log_file());
  // The search stops after "network error: " because the reason that follows depends on the
  // system.
  EXPECT_NE(log2.find("[WARN][app_lib::update_check] app version check failed: network error: "), std::string::npos)
      << log2;
}

// The page's bridge under hostile messages, and byte arrays that cross it as bytes.
TEST_F(WindowTest, TheBridgeRefusesHostileMessagesAndCarriesBytesAsTheyAre) {
  const fs::path fifo = dir_ / "fifo";
  // Opening a pipe without a writer for reading normally blocks. The host has to refuse this path,
  // or it would hang until the timeout.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  test::write_text(dir_ / "a.emb", "EMB");
  test::write_text(dir_ / "empty.emb", "");
  const json config = {{"existing", (dir_ / "a.emb").string()},
                       {"missing", (dir_ / "missing.emb").string()},
                       {"bytesFile", (dir_ / "bytes.sew").string()},
                       {"bytesView", (dir_ / "view.sew").string()},
                       {"emptyFile", (dir_ / "empty.emb").string()},
                       {"fifo", fifo.string()},
                       {"bridge", true},
                       {"close", true}};
  HostRun run = run_host({}, env("http://127.0.0.1:1", config));
  ASSERT_FALSE(run.timed_out) << run.diagnostics();
  ASSERT_EQ(run.exit_code, 0) << run.diagnostics();
  EXPECT_FALSE(run.reports.count("error")) << run.report("error");
  const json& b = run.report("bridge");
  ASSERT_TRUE(b.is_object()) << run.diagnostics();
  auto ok = [](const json& v) { return json({{"ok", true}, {"value", v}}); };
  auto refused = [](const json& v) { return json({{"ok", false}, {"value", v}}); };

  // Refused with a text, and the host goes on answering.
  EXPECT_EQ(b["deep"], refused("invalid message: nested deeper than 64 levels"));
  EXPECT_EQ(b["deepWithBytes"], refused("invalid message: nested deeper than 64 levels"));
  // 16777216 bytes are 16 MiB.
  EXPECT_EQ(b["large"], refused("invalid message: larger than 16777216 bytes"));
  EXPECT_EQ(b["notJson"], refused("invalid message"));
  // An ordinary command sent after the refused messages still gets its answer.
  EXPECT_EQ(b["afterwards"], ok(true));

  // 3 MiB written as they were sent (in parts), and read back as a Uint8Array.
  std::string expected(3 << 20, '\0');
  // The pattern repeats every 256 bytes but shifts by one every 2048: byte 0 is 0, while byte 2048
  // is 14336 + 1, which leaves 1. A lost or swapped stretch between neighbouring blocks therefore
  // shows. The page has to produce the same formula.
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<char>((i * 7 + (i >> 11)) & 255);
  EXPECT_EQ(b["save"], ok(nullptr));
  // Compared inside EXPECT_TRUE, so that a difference does not print 3 MiB of bytes twice.
  EXPECT_TRUE(test::read_text(dir_ / "bytes.sew") == expected) << "the saved bytes differ";
  EXPECT_EQ(b["saveView"], ok(nullptr));
  // The view covers 4 bytes from offset 5 of the pattern, 35, 42, 49 and 56; the rest of its
  // buffer must not be saved.
  EXPECT_EQ(test::read_text(dir_ / "view.sew"), expected.substr(5, 4));
  EXPECT_EQ(b["read"], json({{"ok", true}, {"isUint8Array", true}, {"same", true}}));
  EXPECT_EQ(b["readEmpty"], ok({{"isUint8Array", true}, {"length", 0}}));
  EXPECT_EQ(b["readMissing"], refused({{"code", "IO_ERROR"}}));
  EXPECT_EQ(b["readFifo"], refused({{"code", "IO_ERROR"}}));
  EXPECT_EQ(b["sizeFifo"], refused({{"code", "IO_ERROR"}}));
  EXPECT_EQ(b["twoByteArrays"], refused("TypeError: a command takes one byte array at most"));
}

// Each way the window closes: by the user at the caption, by the window manager (its close and
// Alt+F4 send the same message), by the page's commands, by the system's termination signal.
// Every one ends the run with its exit code, without a word from GLib, with the window's state
// saved.
TEST_F(WindowTest, EveryWayOfClosingTheWindowEndsTheRunCleanly) {
  // Who starts the closing. For `page` the test does nothing from outside, as the page follows its
  // `closeBy` setting.
  enum class From { page, caption_button, window_manager, terminate };
  struct Route {
    const char* name;
    json config;
    From from;
    int exit_code;
  };
  const json outside = {{"closeBy", "outside"}};
  const Route routes[] = {
      {"the caption's close button", outside, From::caption_button, 0},
      {"the window manager's close", outside, From::window_manager, 0},
      {"the page's close command", {{"closeBy", "close"}}, From::page, 0},
      {"the page's destroy command", {{"closeBy", "destroy"}}, From::page, 0},
      {"the page's exit command", {{"closeBy", "exit"}}, From::page, 3},
      {"SIGTERM", outside, From::terminate, 0},
      {"the window manager's close, taken over by the page",
       {{"closeBy", "outside"}, {"pageDecides", true}},
       From::window_manager,
       0},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    const fs::path state_file = app_data() / ".window-state.json";
    // Removed before each route, so that the size checked afterwards must have been saved by this
    // run. Removing a file that does not exist is no error.
    fs::remove(state_file);
    std::string outside_error;
    // The callback waits for the page's "window" report, which carries the X window and the
    // button's position, and only then closes from outside. Each of the seven routes has 30
    // seconds of its own.
    HostRun run = run_host(
        {}, env("http://127.0.0.1:1", route.config),
        [&](const std::string& line, pid_t pid) {
          if (line.rfind("TEST-REPORT ", 0) != 0) return;
          const json r = json::parse(line.substr(12), nullptr, false);
          if (!r.is_object() || r["name"] != "window" || !r["value"].is_object()) return;
          const json& w = r["value"];
          switch (route.from) {
            case From::caption_button:
              // The position is missing when the host found no mapped close button. Otherwise it
              // is the middle of the button in screen coordinates.
              outside_error = w.contains("closeButton")
                                  ? test::x::click(w["closeButton"]["x"].get<int>(), w["closeButton"]["y"].get<int>())
                                  : "the caption has no close button";
              break;
            case From::window_manager:
              outside_error = test::x::send_delete_window(w.value("xid", 0UL));
              break;
            case From::terminate:
              // Sent to the host alone and not to its group, so the host itself has to bring its
              // helpers to an end.
              kill(pid, SIGTERM);
              break;
            case From::page:
              break;
          }
        },
        std::chrono::seconds(30));
    EXPECT_EQ(outside_error, "");
    ASSERT_FALSE(run.timed_out) << run.diagnostics();
    EXPECT_EQ(run.exit_code, route.exit_code) << run.diagnostics();
    EXPECT_EQ(run.glib_messages(), std::vector<std::string>()) << run.diagnostics();
    // Without this report the callback did nothing, and the route would not have been tried from
    // outside.
    ASSERT_TRUE(run.reports.count("window")) << run.diagnostics();
    const json state = json::parse(test::read_text(state_file), nullptr, false);
    EXPECT_EQ(state["main"]["width"], 800) << test::read_text(state_file);
    EXPECT_EQ(state["main"]["height"], 600) << test::read_text(state_file);
    if (route.config.contains("pageDecides")) {
      // The request reached the page, and the window stayed until the page destroyed it.
      EXPECT_EQ(run.report("close-requested"), json({{"requests", 1}, {"open", {{"ok", true}, {"value", true}}}}))
          << run.diagnostics();
    }
  }
}

// The variable makes make_context throw, and the exception's text must appear on standard error. A
// "created" line is printed even for a hidden window, so the empty list shows that none was built.
// The missing log file shows that the failure came before logging began.
TEST_F(WindowTest, AFailedContextEndsWith101BeforeAnyWindow) {
  auto e = env("http://127.0.0.1:1", json::object());
  e["VELMORA_TEST_FAIL_CONTEXT"] = "1";
  HostRun run = run_host({}, e);
  EXPECT_EQ(run.exit_code, 101) << run.diagnostics();
  EXPECT_NE(run.errors.find("building the application context failed: the test asked for a failure"), std::string::npos)
      << run.errors;
  EXPECT_TRUE(run.window.empty());
  EXPECT_FALSE(fs::exists(log_file()));
}

// A plain TEST and not one of the fixture's, whose SetUp would skip it where no display is set.
// WAYLAND_DISPLAY goes too, as GTK could otherwise open its window there.
TEST(NoDisplay, RunningWithoutADisplayEndsWith101) {
  test::TempDir dir;
  HostRun run = run_host({}, {{"DISPLAY", "\x01unset"},
                              {"WAYLAND_DISPLAY", "\x01unset"},
                              {"G_DEBUG", "fatal-criticals"},
                              {"XDG_CONFIG_HOME", (dir / "c").string()},
                              {"XDG_DATA_HOME", (dir / "d").string()},
                              {"XDG_CACHE_HOME", (dir / "k").string()}});
  EXPECT_EQ(run.exit_code, 101) << run.diagnostics();
  EXPECT_NE(run.errors.find("error while running the application: "), std::string::npos) << run.errors;
}

}  // namespace
