// An application without windowing: the framework's routing, permissions, events and facilities
// over a context of the test's choosing, for tests that need no display.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/app_core.h"

namespace test {

// Stands in for the framework's window and application, so that code written against fw::Window
// and fw::AppCore runs without a display. A test builds the application from a context, adds
// windows, runs the code under test, and then reads what it left behind: the exit code, the
// restart flag, the scripts and the window's title and geometry. Tasks handed to the application
// run at once on the calling thread, so a test has no event loop to pump. The responder at the end
// keeps the first answer it is given.
class FakeWindow final : public fw::Window {
 public:
  explicit FakeWindow(std::string label) : label_(std::move(label)) {}
  const std::string& label() const override { return label_; }
  fw::Expected<fw::NativeHandle> native_handle() const override { return fw::NativeHandle{}; }
  // The comma expression stores the new state and then yields an empty Expected, which stands for
  // success.
  fw::Expected<void> show() override { return visible_ = true, fw::Expected<void>(); }
  fw::Expected<void> hide() override { return visible_ = false, fw::Expected<void>(); }
  fw::Expected<void> close() override { return {}; }
  fw::Expected<void> destroy() override { return {}; }
  std::string title() const override { return title_; }
  fw::Expected<void> set_title(const std::string& t) override { return title_ = t, fw::Expected<void>(); }
  fw::Size logical_size() const override { return size_; }
  fw::Position logical_position() const override { return position_; }
  fw::Expected<void> set_logical_size(fw::Size s) override { return size_ = s, fw::Expected<void>(); }
  fw::Expected<void> set_logical_position(fw::Position p) override { return position_ = p, fw::Expected<void>(); }
  // Reports success but stores nothing: after set_maximized(true), is_maximized() still returns
  // false, so the getters cannot show that the call was made.
  fw::Expected<void> set_maximized(bool) override { return {}; }
  fw::Expected<void> set_fullscreen(bool) override { return {}; }
  fw::Expected<void> set_decorated(bool) override { return {}; }
  fw::Expected<void> toggle_maximize() override { return {}; }
  bool is_visible() const override { return visible_; }
  bool is_maximized() const override { return false; }
  bool is_minimized() const override { return false; }
  bool is_fullscreen() const override { return false; }
  bool is_decorated() const override { return true; }
  bool is_resizable() const override { return true; }
  bool is_focused() const override { return false; }
  bool is_enabled() const override { return true; }
  bool is_closable() const override { return true; }
  bool is_minimizable() const override { return true; }
  bool is_maximizable() const override { return true; }
  bool is_always_on_top() const override { return false; }
  double scale_factor() const override { return 1.0; }
  // Inner, outer, logical and webview sizes all come from one field, as if the window had no
  // frame; set_logical_size() changes them together.
  fw::Size inner_size() const override { return size_; }
  fw::Size outer_size() const override { return size_; }
  fw::Position inner_position() const override { return position_; }
  fw::Position outer_position() const override { return position_; }
  std::string theme() const override { return "light"; }
  std::vector<fw::Monitor> monitors() const override { return {}; }
  std::optional<fw::Monitor> current_monitor() const override { return std::nullopt; }
  std::optional<fw::Monitor> primary_monitor() const override { return std::nullopt; }
  fw::Position cursor_position() const override { return {}; }
  fw::Size webview_size() const override { return size_; }
  fw::Position webview_position() const override { return {}; }
  void toggle_devtools() override {}
  // Keeps the script in call order and does not run it; tests read `scripts` to see what the page
  // would have been given.
  fw::Expected<void> eval(const std::string& script) override {
    scripts.push_back(script);
    return {};
  }

  std::vector<std::string> scripts;

 private:
  std::string label_;
  std::string title_;
  bool visible_ = false;
  fw::Size size_{800, 600};
  fw::Position position_{};
};

class FakeApp final : public fw::AppCore {
 public:
  FakeApp(fw::Context context, std::vector<std::string> args = {}, fw::CommandHandler handler = {},
          std::vector<std::unique_ptr<fw::Plugin>> plugins = {})
      : AppCore(std::move(context), std::move(args), std::move(handler), std::move(plugins)) {
    // Called from this constructor's body because the overrides below and windows_ are in place
    // only once AppCore has been built.
    setup_plugins();
  }
  // Must happen here and not in ~AppCore: by then windows_ is destroyed and virtual calls no
  // longer reach this class.
  ~FakeApp() override { shutdown(); }

  // Returns the first window with the label, or null. add_window() does not check for duplicates,
  // so of two windows with one label the earlier is found.
  std::shared_ptr<fw::Window> get_webview_window(std::string_view label) override {
    for (auto& w : windows_) {
      if (w->label() == label) return w;
    }
    return nullptr;
  }
  std::vector<std::shared_ptr<fw::Window>> windows() override { return {windows_.begin(), windows_.end()}; }
  // The task finishes before this returns, so a caller must not hold a lock that the task also
  // takes.
  void run_on_main(std::function<void()> task) override { task(); }
  // The delay is ignored; a task that schedules itself again would therefore recurse instead of
  // waiting.
  void run_on_main_after(unsigned, std::function<void()> task) override { task(); }
  // Only records the code and returns, so code after the call still runs, unlike with a real exit.
  void exit(int code) override { exit_code = code; }
  void restart() override { restarted = true; }

  // Ownership is shared with the application. The concrete type is returned so that a test can
  // reach `scripts`, which fw::Window does not offer here.
  std::shared_ptr<FakeWindow> add_window(const std::string& label) {
    auto w = std::make_shared<FakeWindow>(label);
    windows_.push_back(w);
    return w;
  }

  // Stays -1 until exit() is called, which tells "not called" from exit(0).
  int exit_code = -1;
  bool restarted = false;

 protected:
  // Agrees with run_on_main(), which runs its task on whichever thread calls it.
  bool on_main_thread() const override { return true; }

 private:
  std::vector<std::shared_ptr<FakeWindow>> windows_;
};

// Records one answer.
struct Answer : fw::Responder {
  bool answered = false;
  bool ok = false;
  fw::Json value;
  void resolve(fw::Json v) override { set(true, std::move(v)); }
  void reject(fw::Json v) override { set(false, std::move(v)); }
  // The first answer wins: resolve(a) followed by reject(b) leaves `ok` true and `value` equal to
  // a.
  void set(bool o, fw::Json v) {
    if (answered) return;
    answered = true;
    ok = o;
    value = std::move(v);
  }
};

}  // namespace test
