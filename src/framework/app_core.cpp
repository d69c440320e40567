#include "framework/app_core.h"

#include <fmt/format.h>

#include "framework/args.h"

namespace fw {

std::string not_allowed_text(std::string_view command) { return fmt::format("Command {} not allowed by ACL", command); }
std::string not_found_text(std::string_view command) { return fmt::format("Command {} not found", command); }

AppCore::AppCore(Context context, std::vector<std::string> args, CommandHandler handler,
                 std::vector<std::unique_ptr<Plugin>> plugins)
    : context_(std::move(context)), args_(std::move(args)), handler_(std::move(handler)), plugins_(std::move(plugins)) {
  core_plugins_ = make_core_plugins(*this);
}

AppCore::~AppCore() { runtime_.shutdown(); }

void AppCore::setup_plugins() {
  for (auto& p : core_plugins_) p->setup(*this);
  for (std::size_t i = 0; i < plugins_.size(); ++i) plugins_[i]->setup(*this);
}

void AppCore::add_plugin(std::unique_ptr<Plugin> plugin) {
  plugin->setup(*this);
  plugins_.push_back(std::move(plugin));
}

Plugin* AppCore::plugin(std::string_view name) {
  for (auto& p : plugins_) {
    if (p->name() == name) return p.get();
  }
  for (auto& p : core_plugins_) {
    if (p->name() == name) return p.get();
  }
  return nullptr;
}

void AppCore::handle_invoke(const Invoke& invoke, const ResponderPtr& responder) {
  const std::string& cmd = invoke.command;
  if (!invoke.local) {
    // No remote page has any permission, for the host's own commands neither.
    responder->reject(not_allowed_text(cmd));
    return;
  }
  try {
    if (cmd.rfind("plugin:", 0) == 0) {
      if (!context_.acl.allows(cmd, invoke.webview_label, invoke.local)) {
        responder->reject(not_allowed_text(cmd));
        return;
      }
      const std::size_t bar = cmd.find('|');
      if (bar != std::string::npos) {
        const std::string name = cmd.substr(7, bar - 7);
        const std::string_view op = std::string_view(cmd).substr(bar + 1);
        if (Plugin* p = plugin(name); p && p->invoke(*this, op, invoke, responder)) return;
      }
      responder->reject(not_found_text(cmd));
      return;
    }
    if (handler_ && handler_(*this, invoke, responder)) return;
    responder->reject(not_found_text(cmd));
  } catch (const ArgError& e) {
    responder->reject(e.what());
  } catch (const std::exception& e) {
    responder->reject(fmt::format("command {} failed: {}", cmd, e.what()));
  }
}

std::uint64_t AppCore::listen_any(std::string event, EventHandler handler) {
  std::lock_guard lock(listeners_mutex_);
  std::uint64_t id = next_listener_++;
  host_listeners_.push_back({id, std::move(event), std::move(handler)});
  return id;
}

std::uint64_t AppCore::listen_page(std::string event, std::string webview, std::uint64_t handler) {
  std::lock_guard lock(listeners_mutex_);
  std::uint64_t id = next_listener_++;
  page_listeners_.push_back({id, std::move(event), std::move(webview), handler});
  return id;
}

void AppCore::unlisten(std::uint64_t id) {
  std::lock_guard lock(listeners_mutex_);
  std::erase_if(host_listeners_, [&](const HostListener& l) { return l.id == id; });
  std::erase_if(page_listeners_, [&](const PageListener& l) { return l.id == id; });
}

bool AppCore::page_listens(std::string_view event, std::string_view webview) const {
  std::lock_guard lock(listeners_mutex_);
  for (const PageListener& l : page_listeners_) {
    if (l.event == event && l.webview == webview) return true;
  }
  return false;
}

void AppCore::forget_page(const std::string& webview) {
  std::lock_guard lock(listeners_mutex_);
  std::erase_if(page_listeners_, [&](const PageListener& l) { return l.webview == webview; });
}

Expected<void> AppCore::emit(std::string_view event, const Json& payload) {
  return emit_from_host(event, payload, std::nullopt);
}

Expected<void> AppCore::emit_to(std::string_view target, std::string_view event, const Json& payload) {
  return emit_from_host(event, payload, std::string(target));
}

Expected<void> AppCore::emit_from_host(std::string_view event, const Json& payload, std::optional<std::string> target) {
  if (!is_valid_event_name(event)) return make_error(fmt::format("invalid event name {}", event));
  std::string name(event);
  if (on_main_thread()) {
    deliver(name, payload, target ? &*target : nullptr, {});
  } else {
    run_on_main([this, name, target, payload] { deliver(name, payload, target ? &*target : nullptr, {}); });
  }
  return {};
}

void AppCore::deliver(const std::string& event, const Json& payload, const std::string* target,
                      const std::string& source) {
  std::vector<EventHandler> host;
  std::vector<PageListener> page;
  {
    std::lock_guard lock(listeners_mutex_);
    for (const HostListener& l : host_listeners_) {
      if (l.event == event) host.push_back(l.handler);
    }
    for (const PageListener& l : page_listeners_) {
      if (l.event == event && (!target || l.webview == *target)) page.push_back(l);
    }
  }
  for (const PageListener& l : page) {
    if (auto w = get_webview_window(l.webview)) {
      Json data{{"event", event}, {"id", l.id}, {"payload", payload}};
      w->eval(fmt::format("window.__VELMORA_INTERNALS__&&window.__VELMORA_INTERNALS__.runCallback({},{})", l.handler,
                          data.dump(-1, ' ', false, Json::error_handler_t::replace)));
    }
  }
  Event e{event, payload, source};
  for (const EventHandler& h : host) h(e);
}

std::vector<std::string> AppCore::init_scripts(const std::string& window_label) const {
  std::vector<std::string> out;
  for (const auto& p : core_plugins_) {
    if (auto s = p->init_script(); !s.empty()) out.push_back(std::move(s));
  }
  for (const auto& p : plugins_) {
    if (auto s = p->init_script(); !s.empty()) out.push_back(std::move(s));
  }
  (void)window_label;
  return out;
}

void AppCore::window_event(Window& window, WindowEvent event) {
  for (auto& p : core_plugins_) p->on_window_event(*this, window, event);
  for (std::size_t i = 0; i < plugins_.size(); ++i) plugins_[i]->on_window_event(*this, window, event);
}

void AppCore::shutdown() {
  if (shut_down_) return;
  shut_down_ = true;
  for (std::size_t i = 0; i < plugins_.size(); ++i) plugins_[i]->on_exit(*this);
  for (auto& p : core_plugins_) p->on_exit(*this);
  resources_.close_all();
  runtime_.shutdown();
}

}  // namespace fw
