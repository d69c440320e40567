// The backend-independent half of the application: configuration, command routing with the
// page permissions, events, facilities, scope and resources. A platform backend derives from
// it and supplies windows and the main loop.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/runtime.h"

namespace fw {

class AppCore : public AppHandle {
 public:
  AppCore(Context context, std::vector<std::string> args, CommandHandler handler,
          std::vector<std::unique_ptr<Plugin>> plugins);
  ~AppCore() override;

  const Config& config() const override { return context_.config; }
  const Acl& acl() const override { return context_.acl; }
  const std::vector<std::string>& args() const override { return args_; }
  const Context& context() const { return context_; }

  Expected<void> emit(std::string_view event, const Json& payload) override;
  Expected<void> emit_to(std::string_view target, std::string_view event, const Json& payload) override;
  std::uint64_t listen_any(std::string event, EventHandler handler) override;
  void unlisten(std::uint64_t id) override;

  FsScope& fs_scope() override { return scope_; }
  ResourceRegistry& resources() override { return resources_; }
  void add_plugin(std::unique_ptr<Plugin> plugin) override;
  Plugin* plugin(std::string_view name) override;
  void spawn(std::function<void()> task) override { runtime_.spawn(std::move(task)); }

  // Routes one page invocation: permissions, facility or application command, answer.
  void handle_invoke(const Invoke& invoke, const ResponderPtr& responder);

  // Page listeners, registered through the event facility.
  std::uint64_t listen_page(std::string event, std::string webview, std::uint64_t handler);
  bool page_listens(std::string_view event, std::string_view webview) const;
  // A new document in the web view: its listeners are gone.
  void forget_page(const std::string& webview);

  // Scripts injected into every page before its own, in order.
  std::vector<std::string> init_scripts(const std::string& window_label) const;

 protected:
  virtual bool on_main_thread() const = 0;
  void setup_plugins();
  void window_event(Window& window, WindowEvent event);
  // Runs the facilities' exit hooks and stops the runtime; call once, on the main thread.
  void shutdown();

 private:
  struct PageListener {
    std::uint64_t id;
    std::string event;
    std::string webview;
    std::uint64_t handler;
  };
  struct HostListener {
    std::uint64_t id;
    std::string event;
    EventHandler handler;
  };
  // emit (no target) and emit_to: on the main thread now, else from the main loop.
  Expected<void> emit_from_host(std::string_view event, const Json& payload, std::optional<std::string> target);
  void deliver(const std::string& event, const Json& payload, const std::string* target, const std::string& source);

  Context context_;
  std::vector<std::string> args_;
  CommandHandler handler_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  std::vector<std::unique_ptr<Plugin>> core_plugins_;
  FsScope scope_;
  ResourceRegistry resources_;
  Runtime runtime_;
  mutable std::mutex listeners_mutex_;
  std::vector<PageListener> page_listeners_;
  std::vector<HostListener> host_listeners_;
  std::atomic<std::uint64_t> next_listener_{1};
  bool shut_down_ = false;

  friend class EventFacility;
};

// Text of a refused invocation.
std::string not_allowed_text(std::string_view command);
std::string not_found_text(std::string_view command);

// Names of the framework's own facilities, always present.
std::vector<std::unique_ptr<Plugin>> make_core_plugins(AppCore& app);

}  // namespace fw
