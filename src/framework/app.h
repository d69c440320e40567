// The framework's core interfaces: application handle, windows, commands, events, facilities.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/args.h"
#include "framework/context.h"
#include "framework/expected.h"
#include "framework/paths.h"

namespace fw {

using Json = nlohmann::json;

struct Size {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

struct Position {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

struct Monitor {
  std::string name;
  Position position;  // physical
  Size size;          // physical
  Position work_position;
  Size work_size;
  double scale_factor = 1.0;
};

Json to_json(const Size& s);
Json to_json(const Position& p);
Json to_json(const Monitor& m);

enum class NativeKind { none, gtk_window };

struct NativeHandle {
  NativeKind kind = NativeKind::none;
  void* pointer = nullptr;
};

enum class WindowEvent { close_requested, destroyed, configured, state_changed };

// A window with its web view. Methods run on the main thread.
class Window {
 public:
  virtual ~Window() = default;

  virtual const std::string& label() const = 0;
  virtual Expected<NativeHandle> native_handle() const = 0;

  virtual Expected<void> show() = 0;
  virtual Expected<void> hide() = 0;
  // A close request, as from the caption's close button.
  virtual Expected<void> close() = 0;
  virtual Expected<void> destroy() = 0;

  virtual std::string title() const = 0;
  virtual Expected<void> set_title(const std::string& title) = 0;

  // Logical geometry (the toolkit's own units), used by the window-state facility.
  virtual Size logical_size() const = 0;
  virtual Position logical_position() const = 0;
  virtual Expected<void> set_logical_size(Size size) = 0;
  virtual Expected<void> set_logical_position(Position position) = 0;
  virtual Expected<void> set_maximized(bool on) = 0;
  virtual Expected<void> set_fullscreen(bool on) = 0;
  virtual Expected<void> set_decorated(bool on) = 0;
  virtual Expected<void> toggle_maximize() = 0;

  virtual bool is_visible() const = 0;
  virtual bool is_maximized() const = 0;
  virtual bool is_minimized() const = 0;
  virtual bool is_fullscreen() const = 0;
  virtual bool is_decorated() const = 0;
  virtual bool is_resizable() const = 0;
  virtual bool is_focused() const = 0;
  virtual bool is_enabled() const = 0;
  virtual bool is_closable() const = 0;
  virtual bool is_minimizable() const = 0;
  virtual bool is_maximizable() const = 0;
  virtual bool is_always_on_top() const = 0;

  virtual double scale_factor() const = 0;
  virtual Size inner_size() const = 0;  // physical
  virtual Size outer_size() const = 0;  // physical
  virtual Position inner_position() const = 0;
  virtual Position outer_position() const = 0;
  virtual std::string theme() const = 0;  // "light" or "dark"
  virtual std::vector<Monitor> monitors() const = 0;
  virtual std::optional<Monitor> current_monitor() const = 0;
  virtual std::optional<Monitor> primary_monitor() const = 0;
  virtual Position cursor_position() const = 0;

  // The web view inside the window.
  virtual Size webview_size() const = 0;
  virtual Position webview_position() const = 0;
  virtual void toggle_devtools() = 0;
  // Runs a script in the page; fails when the web view is gone.
  virtual Expected<void> eval(const std::string& script) = 0;
};

struct Invoke {
  std::string command;
  Json args;
  std::string webview_label;
  bool local = true;   // sent by the page's own content
  ByteArgument bytes;  // an argument that came as bytes, beside `args`
};

// Answers one page invocation; the first answer wins, later ones are ignored.
class Responder {
 public:
  virtual ~Responder() = default;
  virtual void resolve(Json value) = 0;
  virtual void reject(Json value) = 0;
  // Resolves with a byte array: as bytes where the channel carries them, else as a JSON array of
  // numbers 0 to 255.
  virtual void resolve_bytes(std::vector<std::uint8_t> bytes);
};
using ResponderPtr = std::shared_ptr<Responder>;

// Resolves with null on success, else rejects with the error's text.
void resolve_or_reject(const ResponderPtr& responder, const Expected<void>& result);

struct Event {
  std::string name;
  Json payload;
  std::string source;  // web view label, empty for the host
};
using EventHandler = std::function<void(const Event&)>;

class AppHandle;

// A facility: commands under "plugin:<name>|", a page script, window and exit hooks.
class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string name() const = 0;
  // May throw: a facility that cannot be built stops the start.
  virtual void setup(AppHandle& app) { (void)app; }
  // False when the operation does not exist.
  virtual bool invoke(AppHandle& app, std::string_view operation, const Invoke& invoke, const ResponderPtr& responder) {
    (void)app, (void)operation, (void)invoke, (void)responder;
    return false;
  }
  virtual std::string init_script() const { return {}; }
  virtual void on_window_event(AppHandle& app, Window& window, WindowEvent event) {
    (void)app, (void)window, (void)event;
  }
  virtual void on_exit(AppHandle& app) { (void)app; }
};

// Objects handed to the page by number (stores and the like).
class Resource {
 public:
  virtual ~Resource() = default;
  virtual void close() {}
};

class ResourceRegistry {
 public:
  std::uint32_t add(std::shared_ptr<Resource> resource);
  std::shared_ptr<Resource> get(std::uint32_t rid) const;
  template <class T>
  std::shared_ptr<T> get_as(std::uint32_t rid) const {
    return std::dynamic_pointer_cast<T>(get(rid));
  }
  bool close(std::uint32_t rid);
  void close_all();

 private:
  mutable std::mutex mutex_;
  std::map<std::uint32_t, std::shared_ptr<Resource>> items_;
  std::uint32_t next_ = 1;
};

// Paths that the framework's own file commands may reach.
class FsScope {
 public:
  Expected<void> allow_file(const std::filesystem::path& path);
  bool is_allowed(const std::filesystem::path& path) const;
  std::vector<std::filesystem::path> allowed() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> files_;
};

using CommandHandler = std::function<bool(AppHandle& app, const Invoke& invoke, const ResponderPtr& responder)>;

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  virtual const Config& config() const = 0;
  virtual const Acl& acl() const = 0;
  // Command-line arguments after the program name.
  virtual const std::vector<std::string>& args() const = 0;

  virtual std::shared_ptr<Window> get_webview_window(std::string_view label) = 0;
  virtual std::vector<std::shared_ptr<Window>> windows() = 0;

  // Emits to every listener of the page and the host. Callable from any thread.
  virtual Expected<void> emit(std::string_view event, const Json& payload) = 0;
  virtual Expected<void> emit_to(std::string_view target, std::string_view event, const Json& payload) = 0;
  virtual std::uint64_t listen_any(std::string event, EventHandler handler) = 0;
  virtual void unlisten(std::uint64_t id) = 0;

  virtual FsScope& fs_scope() = 0;
  virtual ResourceRegistry& resources() = 0;
  virtual void add_plugin(std::unique_ptr<Plugin> plugin) = 0;
  virtual Plugin* plugin(std::string_view name) = 0;

  // The asynchronous runtime and the main loop.
  virtual void spawn(std::function<void()> task) = 0;
  virtual void run_on_main(std::function<void()> task) = 0;
  virtual void run_on_main_after(unsigned milliseconds, std::function<void()> task) = 0;

  virtual void exit(int code) = 0;
  virtual void restart() = 0;

  Expected<std::filesystem::path> app_data_dir() const { return fw::app_data_dir(config().identifier); }
  Expected<std::filesystem::path> app_local_data_dir() const { return fw::app_local_data_dir(config().identifier); }
  Expected<std::filesystem::path> app_log_dir() const {
    auto d = app_local_data_dir();
    if (!d) return d.error();
    return *d / "logs";
  }
};

// Event names: letters, digits, "-", "/", ":" and "_".
bool is_valid_event_name(std::string_view name);

}  // namespace fw
