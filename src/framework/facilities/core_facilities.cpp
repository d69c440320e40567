// The framework's own facilities: application information, events, paths, windows, web views
// and resources.
#include <filesystem>
#include <map>
#include <type_traits>

#include <fmt/format.h>

#include "framework/app_core.h"
#include "framework/args.h"

namespace fw {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFrameworkVersion = "1.0.0";

std::string path_text(const fs::path& p) { return p.generic_string(); }

class AppInfoFacility : public Plugin {
 public:
  std::string name() const override { return "app"; }
  bool invoke(AppHandle& app, std::string_view op, const Invoke&, const ResponderPtr& r) override {
    if (op == "version") return r->resolve(app.config().version), true;
    if (op == "name") return r->resolve(app.config().product_name), true;
    if (op == "identifier") return r->resolve(app.config().identifier), true;
    if (op == "framework_version") return r->resolve(kFrameworkVersion), true;
    if (op == "bundle_type") return r->resolve(nullptr), true;
    if (op == "supports_multiple_windows") return r->resolve(false), true;
    if (op == "register_listener" || op == "remove_listener") return r->resolve(nullptr), true;
    return false;
  }
};

}  // namespace

class EventFacility : public Plugin {
 public:
  explicit EventFacility(AppCore& core) : core_(core) {}
  std::string name() const override { return "event"; }
  bool invoke(AppHandle&, std::string_view op, const Invoke& inv, const ResponderPtr& r) override {
    Args a(inv.command, inv.args);
    if (op == "listen") {
      std::string event = a.string("event");
      std::int64_t handler = a.integer("handler");
      if (!is_valid_event_name(event)) return r->reject(fmt::format("invalid event name {}", event)), true;
      r->resolve(core_.listen_page(std::move(event), inv.webview_label, static_cast<std::uint64_t>(handler)));
      return true;
    }
    if (op == "unlisten") {
      a.string("event");
      core_.unlisten(static_cast<std::uint64_t>(a.integer("eventId")));
      r->resolve(nullptr);
      return true;
    }
    if (op == "emit" || op == "emit_to") {
      std::optional<std::string> target;
      if (op == "emit_to") target = a.string("target");
      std::string event = a.string("event");
      if (!is_valid_event_name(event)) return r->reject(fmt::format("invalid event name {}", event)), true;
      Json payload = a.optional_value("payload");
      core_.deliver(event, payload, target ? &*target : nullptr, inv.webview_label);
      r->resolve(nullptr);
      return true;
    }
    return false;
  }

 private:
  AppCore& core_;
};

namespace {

class PathFacility : public Plugin {
 public:
  std::string name() const override { return "path"; }
  bool invoke(AppHandle& app, std::string_view op, const Invoke& inv, const ResponderPtr& r) override {
    Args a(inv.command, inv.args);
    if (op == "basename") {
      fs::path p(a.string("path"));
      std::string base = p.filename().string();
      if (base.empty() || base == "." || base == "..") base = p.parent_path().filename().string();
      if (auto ext = a.optional_string("ext");
          ext && base.size() > ext->size() && base.compare(base.size() - ext->size(), ext->size(), *ext) == 0) {
        base.erase(base.size() - ext->size());
      }
      if (base.empty()) return r->reject("path has no base name"), true;
      return r->resolve(base), true;
    }
    if (op == "dirname") {
      fs::path p(a.string("path"));
      if (!p.has_parent_path() || p.parent_path() == p) return r->reject("path has no parent"), true;
      return r->resolve(path_text(p.parent_path())), true;
    }
    if (op == "extname") {
      fs::path p(a.string("path"));
      std::string ext = p.extension().string();
      if (ext.size() < 2) return r->reject("path has no extension"), true;
      return r->resolve(ext.substr(1)), true;
    }
    if (op == "is_absolute") return r->resolve(fs::path(a.string("path")).is_absolute()), true;
    if (op == "join") {
      fs::path out;
      for (const std::string& part : a.strings("paths")) out /= part;
      return r->resolve(path_text(out)), true;
    }
    if (op == "normalize") {
      std::string s = a.string("path");
      if (s.empty()) return r->resolve("."), true;
      return r->resolve(path_text(fs::path(s).lexically_normal())), true;
    }
    if (op == "resolve") {
      fs::path out = fs::current_path();
      for (const std::string& part : a.strings("paths")) out /= part;
      return r->resolve(path_text(out.lexically_normal())), true;
    }
    if (op == "resolve_directory") {
      std::string directory = a.string("directory");
      auto base = directory_of(app, directory);
      if (!base) return r->reject(base.error().message), true;
      fs::path out = *base;
      if (auto sub = a.optional_string("path"); sub && !sub->empty()) out /= *sub;
      return r->resolve(path_text(out)), true;
    }
    return false;
  }

 private:
  static Expected<fs::path> directory_of(AppHandle& app, const std::string& name) {
    if (name == "AppData" || name == "AppConfig") return app.app_data_dir();
    if (name == "AppLocalData") return app.app_local_data_dir();
    if (name == "AppLog") return app.app_log_dir();
    if (name == "AppCache") return app_cache_dir(app.config().identifier);
    return user_dir(name);
  }
};

class WindowFacility : public Plugin {
 public:
  std::string name() const override { return "window"; }
  bool invoke(AppHandle& app, std::string_view op, const Invoke& inv, const ResponderPtr& r) override {
    if (op == "get_all_windows") {
      Json labels = Json::array();
      for (auto& w : app.windows()) labels.push_back(w->label());
      return r->resolve(labels), true;
    }
    Args a(inv.command, inv.args);
    std::string label = a.optional_string("label").value_or(inv.webview_label);
    std::shared_ptr<Window> w = app.get_webview_window(label);
    auto known = handlers();
    auto it = known.find(std::string(op));
    if (it == known.end()) return false;
    if (!w) return r->reject(fmt::format("window not found: {}", label)), true;
    it->second(*w, a, r);
    return true;
  }

 private:
  using Handler = std::function<void(Window&, const Args&, const ResponderPtr&)>;
  // A handler that answers with what one of the window's queries gives.
  template <auto query>
  static Handler answer_with() {
    return [](Window& w, const Args&, const ResponderPtr& r) {
      using T = decltype((w.*query)());
      if constexpr (std::is_same_v<T, Size> || std::is_same_v<T, Position>) r->resolve(to_json((w.*query)()));
      else r->resolve((w.*query)());
    };
  }
  // A handler that runs one of the window's actions and answers with its outcome.
  template <auto action>
  static Handler run() {
    return [](Window& w, const Args&, const ResponderPtr& r) { resolve_or_reject(r, (w.*action)()); };
  }
  static const std::map<std::string, Handler>& handlers() {
    static const std::map<std::string, Handler> h = {
        {"activity_name", [](Window&, const Args&, const ResponderPtr& r) { r->resolve(nullptr); }},
        {"scene_identifier", [](Window&, const Args&, const ResponderPtr& r) { r->resolve(nullptr); }},
        {"available_monitors",
         [](Window& w, const Args&, const ResponderPtr& r) {
           Json out = Json::array();
           for (const Monitor& m : w.monitors()) out.push_back(to_json(m));
           r->resolve(out);
         }},
        {"current_monitor",
         [](Window& w, const Args&, const ResponderPtr& r) {
           auto m = w.current_monitor();
           r->resolve(m ? to_json(*m) : Json(nullptr));
         }},
        {"primary_monitor",
         [](Window& w, const Args&, const ResponderPtr& r) {
           auto m = w.primary_monitor();
           r->resolve(m ? to_json(*m) : Json(nullptr));
         }},
        {"monitor_from_point",
         [](Window& w, const Args& a, const ResponderPtr& r) {
           const Json& xv = a.value("x");
           const Json& yv = a.value("y");
           if (!xv.is_number() || !yv.is_number()) return r->reject("x and y must be numbers");
           double x = xv.get<double>(), y = yv.get<double>();
           for (const Monitor& m : w.monitors()) {
             if (x >= m.position.x && y >= m.position.y && x < m.position.x + m.size.width &&
                 y < m.position.y + m.size.height) {
               return r->resolve(to_json(m));
             }
           }
           r->resolve(nullptr);
         }},
        {"cursor_position", answer_with<&Window::cursor_position>()},
        {"inner_position", answer_with<&Window::inner_position>()},
        {"outer_position", answer_with<&Window::outer_position>()},
        {"inner_size", answer_with<&Window::inner_size>()},
        {"outer_size", answer_with<&Window::outer_size>()},
        {"internal_toggle_maximize", run<&Window::toggle_maximize>()},
        {"is_always_on_top", answer_with<&Window::is_always_on_top>()},
        {"is_closable", answer_with<&Window::is_closable>()},
        {"is_decorated", answer_with<&Window::is_decorated>()},
        {"is_enabled", answer_with<&Window::is_enabled>()},
        {"is_focused", answer_with<&Window::is_focused>()},
        {"is_fullscreen", answer_with<&Window::is_fullscreen>()},
        {"is_maximizable", answer_with<&Window::is_maximizable>()},
        {"is_maximized", answer_with<&Window::is_maximized>()},
        {"is_minimizable", answer_with<&Window::is_minimizable>()},
        {"is_minimized", answer_with<&Window::is_minimized>()},
        {"is_resizable", answer_with<&Window::is_resizable>()},
        {"is_visible", answer_with<&Window::is_visible>()},
        {"scale_factor", answer_with<&Window::scale_factor>()},
        {"theme", answer_with<&Window::theme>()},
        {"title", answer_with<&Window::title>()},
        {"set_title",
         [](Window& w, const Args& a, const ResponderPtr& r) { resolve_or_reject(r, w.set_title(a.string("value"))); }},
        {"close", run<&Window::close>()},
        {"destroy", run<&Window::destroy>()},
    };
    return h;
  }
};

class WebviewFacility : public Plugin {
 public:
  std::string name() const override { return "webview"; }
  bool invoke(AppHandle& app, std::string_view op, const Invoke& inv, const ResponderPtr& r) override {
    if (op == "get_all_webviews") {
      Json out = Json::array();
      for (auto& w : app.windows()) out.push_back(Json{{"label", w->label()}, {"windowLabel", w->label()}});
      return r->resolve(out), true;
    }
    if (op != "internal_toggle_devtools" && op != "webview_position" && op != "webview_size") return false;
    Args a(inv.command, inv.args);
    std::string label = a.optional_string("label").value_or(inv.webview_label);
    auto w = app.get_webview_window(label);
    if (!w) return r->reject(fmt::format("webview not found: {}", label)), true;
    if (op == "internal_toggle_devtools") {
      w->toggle_devtools();
      r->resolve(nullptr);
    } else if (op == "webview_position") {
      r->resolve(to_json(w->webview_position()));
    } else {
      r->resolve(to_json(w->webview_size()));
    }
    return true;
  }
};

class ResourcesFacility : public Plugin {
 public:
  std::string name() const override { return "resources"; }
  bool invoke(AppHandle& app, std::string_view op, const Invoke& inv, const ResponderPtr& r) override {
    if (op != "close") return false;
    Args a(inv.command, inv.args);
    std::int64_t rid = a.integer("rid");
    if (rid <= 0 || rid > UINT32_MAX || !app.resources().close(static_cast<std::uint32_t>(rid))) {
      return r->reject(fmt::format("resource id {} is invalid", rid)), true;
    }
    r->resolve(nullptr);
    return true;
  }
};

}  // namespace

std::vector<std::unique_ptr<Plugin>> make_core_plugins(AppCore& app) {
  std::vector<std::unique_ptr<Plugin>> out;
  out.push_back(std::make_unique<AppInfoFacility>());
  out.push_back(std::make_unique<EventFacility>(app));
  out.push_back(std::make_unique<PathFacility>());
  out.push_back(std::make_unique<WindowFacility>());
  out.push_back(std::make_unique<WebviewFacility>());
  out.push_back(std::make_unique<ResourcesFacility>());
  return out;
}

}  // namespace fw
