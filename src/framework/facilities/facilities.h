// The registered facilities: window state, store, process, file-system scope, dialogs,
// URL opener and log.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <spdlog/common.h>
#include <spdlog/formatter.h>

#include "framework/app.h"

namespace fw {

namespace state_flags {
inline constexpr unsigned size = 1;
inline constexpr unsigned position = 2;
inline constexpr unsigned maximized = 4;
inline constexpr unsigned visible = 8;
inline constexpr unsigned decorations = 16;
inline constexpr unsigned fullscreen = 32;
inline constexpr unsigned all = 63;
}  // namespace state_flags

struct WindowState {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;
};

class WindowStateFacility : public Plugin {
 public:
  struct Settings {
    unsigned flags = state_flags::all;
    std::vector<std::string> denylist;
    std::string filename = ".window-state.json";
  };
  WindowStateFacility() = default;
  explicit WindowStateFacility(Settings settings) : settings_(std::move(settings)) {}

  std::string name() const override { return "window-state"; }
  void setup(AppHandle& app) override;
  bool invoke(AppHandle& app, std::string_view op, const Invoke& invoke, const ResponderPtr& responder) override;
  void on_window_event(AppHandle& app, Window& window, WindowEvent event) override;
  void on_exit(AppHandle& app) override;

  Expected<void> restore(Window& window, unsigned flags);
  Expected<void> save(AppHandle& app, unsigned flags);
  std::optional<WindowState> state(const std::string& label) const;

 private:
  void track(Window& window);
  bool denied(const std::string& label) const;

  Settings settings_;
  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::map<std::string, WindowState> states_;
};

// Restores a window through the registered window-state facility.
Expected<void> restore_window_state(AppHandle& app, Window& window, unsigned flags);

class StoreFacility : public Plugin {
 public:
  std::string name() const override { return "store"; }
  bool invoke(AppHandle& app, std::string_view op, const Invoke& invoke, const ResponderPtr& responder) override;
  void on_exit(AppHandle& app) override;

  static constexpr unsigned kAutoSaveDelayMs = 100;

 private:
  std::map<std::filesystem::path, std::uint32_t> by_path_;
};

class ProcessFacility : public Plugin {
 public:
  std::string name() const override { return "process"; }
  bool invoke(AppHandle& app, std::string_view op, const Invoke& invoke, const ResponderPtr& responder) override;
};

// The file-system facility: its scope is the application's FsScope; none of its commands is
// open to the page, so it answers none.
class FsFacility : public Plugin {
 public:
  std::string name() const override { return "fs"; }
};

class DialogAnswers;

// Native message, open and save dialogs; with an answer source (a host started for tests) the
// dialogs are not shown and the source answers them.
class DialogFacility : public Plugin {
 public:
  explicit DialogFacility(std::shared_ptr<DialogAnswers> answers = nullptr) : answers_(std::move(answers)) {}
  std::string name() const override { return "dialog"; }
  bool invoke(AppHandle& app, std::string_view op, const Invoke& invoke, const ResponderPtr& responder) override;

 private:
  std::shared_ptr<DialogAnswers> answers_;
};

class OpenerFacility : public Plugin {
 public:
  // With link interception, a page script hands links that leave the page to open_url.
  explicit OpenerFacility(bool intercept_links = true) : intercept_links_(intercept_links) {}
  std::string name() const override { return "opener"; }
  bool invoke(AppHandle& app, std::string_view op, const Invoke& invoke, const ResponderPtr& responder) override;
  std::string init_script() const override;

 private:
  bool intercept_links_;
};

// The log facility: standard output and a file "<product name>.log" in the application's log
// folder, rotated at 40,000 bytes (one previous file kept), with the given threshold and line
// formatter.
class LogFacility : public Plugin {
 public:
  struct Settings {
    spdlog::level::level_enum level = spdlog::level::info;
    std::function<std::unique_ptr<spdlog::formatter>()> formatter;
    std::size_t max_file_size = 40000;
    std::size_t kept_files = 1;
  };
  explicit LogFacility(Settings settings) : settings_(std::move(settings)) {}

  std::string name() const override { return "log"; }
  // Throws when the sinks cannot be built.
  void setup(AppHandle& app) override;
  bool invoke(AppHandle& app, std::string_view op, const Invoke& invoke, const ResponderPtr& responder) override;

 private:
  Settings settings_;
};

}  // namespace fw
