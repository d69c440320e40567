// The window-state facility: each window's size, place and state, kept as JSON in the
// application-data folder, saved on close and at exit and restored on request.
#include <fstream>

#include <fmt/format.h>

#include "framework/args.h"
#include "framework/facilities/facilities.h"
#include "framework/fsutil.h"
#include "framework/log.h"

namespace fw {
namespace {

Json to_json(const WindowState& s) {
  return Json{{"width", s.width},
              {"height", s.height},
              {"x", s.x},
              {"y", s.y},
              {"maximized", s.maximized},
              {"visible", s.visible},
              {"decorated", s.decorated},
              {"fullscreen", s.fullscreen}};
}

WindowState from_json(const Json& j) {
  WindowState s;
  auto num = [&](const char* k, std::int64_t& out) {
    if (auto it = j.find(k); it != j.end() && it->is_number_integer()) out = it->get<std::int64_t>();
  };
  auto flag = [&](const char* k, bool& out) {
    if (auto it = j.find(k); it != j.end() && it->is_boolean()) out = it->get<bool>();
  };
  num("width", s.width);
  num("height", s.height);
  num("x", s.x);
  num("y", s.y);
  flag("maximized", s.maximized);
  flag("visible", s.visible);
  flag("decorated", s.decorated);
  flag("fullscreen", s.fullscreen);
  return s;
}

// Whether the rectangle lies at least partly on one of the monitors.
bool on_a_monitor(const Window& w, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
  for (const Monitor& m : w.monitors()) {
    const double f = m.scale_factor > 0 ? m.scale_factor : 1.0;
    const double mx = m.position.x / f, my = m.position.y / f;
    const double mw = m.size.width / f, mh = m.size.height / f;
    if (x < mx + mw && x + width > mx && y < my + mh && y + height > my) return true;
  }
  return false;
}

}  // namespace

void WindowStateFacility::setup(AppHandle& app) {
  auto dir = app.app_data_dir();
  if (!dir) return;
  file_ = *dir / settings_.filename;
  std::ifstream in(file_);
  if (!in) return;
  Json j = Json::parse(in, nullptr, false);
  if (!j.is_object()) {
    log::target("framework::window_state")->warn("ignoring unreadable window state {}", file_.string());
    return;
  }
  std::lock_guard lock(mutex_);
  for (auto& [label, value] : j.items()) {
    if (value.is_object()) states_[label] = from_json(value);
  }
}

bool WindowStateFacility::denied(const std::string& label) const {
  return std::find(settings_.denylist.begin(), settings_.denylist.end(), label) != settings_.denylist.end();
}

std::optional<WindowState> WindowStateFacility::state(const std::string& label) const {
  std::lock_guard lock(mutex_);
  auto it = states_.find(label);
  if (it == states_.end()) return std::nullopt;
  return it->second;
}

void WindowStateFacility::track(Window& w) {
  if (denied(w.label())) return;
  std::lock_guard lock(mutex_);
  WindowState& s = states_[w.label()];
  s.maximized = w.is_maximized();
  s.fullscreen = w.is_fullscreen();
  s.decorated = w.is_decorated();
  s.visible = w.is_visible();
  // Size and place are those of the normal window, not of the maximised or full-screen one.
  if (!s.maximized && !s.fullscreen && !w.is_minimized()) {
    Size size = w.logical_size();
    if (size.width > 0 && size.height > 0) {
      s.width = size.width;
      s.height = size.height;
    }
    Position p = w.logical_position();
    s.x = p.x;
    s.y = p.y;
  }
}

void WindowStateFacility::on_window_event(AppHandle& app, Window& w, WindowEvent event) {
  switch (event) {
    case WindowEvent::configured:
    case WindowEvent::state_changed:
      if (w.is_visible()) track(w);
      break;
    case WindowEvent::close_requested:
      track(w);
      save(app, settings_.flags);
      break;
    case WindowEvent::destroyed:
      break;
  }
}

void WindowStateFacility::on_exit(AppHandle& app) { save(app, settings_.flags); }

Expected<void> WindowStateFacility::save(AppHandle& app, unsigned flags) {
  for (auto& w : app.windows()) {
    if (w->is_visible()) track(*w);
  }
  if (file_.empty()) {
    auto dir = app.app_data_dir();
    if (!dir) return dir.error();
    file_ = *dir / settings_.filename;
  }
  Json out = Json::object();
  {
    std::lock_guard lock(mutex_);
    for (const auto& [label, s] : states_) {
      Json j = to_json(s);
      if (!(flags & state_flags::size)) j.erase("width"), j.erase("height");
      if (!(flags & state_flags::position)) j.erase("x"), j.erase("y");
      if (!(flags & state_flags::maximized)) j.erase("maximized");
      if (!(flags & state_flags::visible)) j.erase("visible");
      if (!(flags & state_flags::decorations)) j.erase("decorated");
      if (!(flags & state_flags::fullscreen)) j.erase("fullscreen");
      out[label] = std::move(j);
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec) return make_error(ec.message());
  const std::string text = out.dump(2);
  auto written = write_file_replacing(file_, text.data(), text.size());
  if (!written)
    log::target("framework::window_state")->error("failed to save the window state: {}", written.error().message);
  return written;
}

Expected<void> WindowStateFacility::restore(Window& w, unsigned flags) {
  if (denied(w.label())) return {};
  auto saved = state(w.label());
  if (!saved) {
    track(w);
    return {};
  }
  const WindowState& s = *saved;
  auto check = [](Expected<void> e) {
    if (!e) throw std::runtime_error(e.error().message);
  };
  constexpr std::int64_t kMaxSide = 65535;
  if ((flags & state_flags::size) && (s.width < 0 || s.height < 0 || s.width > kMaxSide || s.height > kMaxSide)) {
    return make_error(fmt::format("invalid saved window size {} x {}", s.width, s.height));
  }
  try {
    if (flags & state_flags::decorations) check(w.set_decorated(s.decorated));
    if ((flags & state_flags::size) && s.width > 0 && s.height > 0) check(w.set_logical_size({s.width, s.height}));
    if ((flags & state_flags::position)) {
      Size size = (s.width > 0 && s.height > 0) ? Size{s.width, s.height} : w.logical_size();
      if (on_a_monitor(w, s.x, s.y, size.width, size.height)) check(w.set_logical_position({s.x, s.y}));
    }
    if ((flags & state_flags::maximized) && s.maximized) check(w.set_maximized(true));
    if ((flags & state_flags::fullscreen)) check(w.set_fullscreen(s.fullscreen));
    if ((flags & state_flags::visible) && s.visible) check(w.show());
  } catch (const std::exception& e) {
    return make_error(e.what());
  }
  return {};
}

bool WindowStateFacility::invoke(AppHandle& app, std::string_view op, const Invoke& inv, const ResponderPtr& r) {
  Args a(inv.command, inv.args);
  if (op == "filename") return r->resolve(settings_.filename), true;
  if (op == "save_window_state") {
    std::int64_t flags = a.integer("flags");
    resolve_or_reject(r, save(app, static_cast<unsigned>(flags) & state_flags::all));
    return true;
  }
  if (op == "restore_state") {
    std::string label = a.string("label");
    std::int64_t flags = a.integer("flags");
    auto w = app.get_webview_window(label);
    if (!w) return r->reject("window not found: " + label), true;
    resolve_or_reject(r, restore(*w, static_cast<unsigned>(flags) & state_flags::all));
    return true;
  }
  return false;
}

Expected<void> restore_window_state(AppHandle& app, Window& window, unsigned flags) {
  auto* facility = dynamic_cast<WindowStateFacility*>(app.plugin("window-state"));
  if (!facility) return make_error("the window-state facility is not registered");
  return facility->restore(window, flags);
}

}  // namespace fw
