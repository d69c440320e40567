// The dialog facility: native message, open and save dialogs, or the test answers in their place.
#include <algorithm>

#include "framework/args.h"
#include "framework/facilities/dialog_answers.h"
#include "framework/facilities/facilities.h"
#include "framework/platform/platform.h"

namespace fw {
namespace {

std::vector<platform::FileFilter> filters_of(const Json& options) {
  std::vector<platform::FileFilter> out;
  auto it = options.find("filters");
  if (it == options.end() || !it->is_array()) return out;
  for (const Json& f : *it) {
    platform::FileFilter filter;
    if (auto n = f.find("name"); n != f.end() && n->is_string()) filter.name = n->get<std::string>();
    if (auto e = f.find("extensions"); e != f.end() && e->is_array()) {
      for (const Json& x : *e) {
        if (x.is_string()) filter.extensions.push_back(x.get<std::string>());
      }
    }
    out.push_back(std::move(filter));
  }
  return out;
}

std::string string_of(const Json& options, const char* key) {
  auto it = options.find(key);
  return it != options.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool bool_of(const Json& options, const char* key, bool fallback) {
  auto it = options.find(key);
  return it != options.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

}  // namespace

bool DialogFacility::invoke(AppHandle& app, std::string_view op, const Invoke& inv, const ResponderPtr& r) {
  Args a(inv.command, inv.args);
  auto parent = app.get_webview_window(inv.webview_label);
  if (op == "message") {
    platform::MessageOptions m;
    m.message = a.string("message");
    m.title = a.optional_string("title").value_or(app.config().product_name);
    m.kind = a.optional_string("kind").value_or("info");
    const Json& buttons = a.optional_value("buttons");
    if (buttons.is_string()) {
      m.buttons = buttons.get<std::string>();
    } else if (buttons.is_object()) {
      m.ok_label = string_of(buttons, "ok");
      m.cancel_label = string_of(buttons, "cancel");
      m.yes_label = string_of(buttons, "yes");
      m.no_label = string_of(buttons, "no");
      if (!m.yes_label.empty()) m.buttons = m.cancel_label.empty() ? "YesNo" : "YesNoCancel";
      else m.buttons = m.cancel_label.empty() ? "Ok" : "OkCancel";
    }
    if (auto ok = a.optional_string("okButtonLabel")) m.ok_label = *ok;
    if (answers_) {
      auto answer = answers_->next(
          "message", {{"message", m.message}, {"title", m.title}, {"kind", m.kind}, {"buttons", m.buttons}});
      if (!answer) return r->reject(answer.error().message), true;
      if (!answer->is_string()) return r->reject("a message answer must be a button's result"), true;
      return r->resolve(*answer), true;
    }
    platform::message_dialog(parent.get(), m, [r](std::string result) { r->resolve(result); });
    return true;
  }
  if (op == "open" || op == "save") {
    const Json& o = a.optional_value("options");
    const Json options = o.is_object() ? o : Json::object();
    platform::FileDialogOptions d;
    d.title = string_of(options, "title");
    d.filters = filters_of(options);
    d.default_path = string_of(options, "defaultPath");
    d.multiple = bool_of(options, "multiple", false);
    d.directory = bool_of(options, "directory", false);
    d.can_create_directories = bool_of(options, "canCreateDirectories", true);
    AppHandle* handle = &app;
    auto opened = [r, handle, multiple = d.multiple](std::optional<std::vector<std::string>> paths) {
      if (!paths || paths->empty()) return r->resolve(nullptr);
      for (const std::string& p : *paths) (void)handle->fs_scope().allow_file(p);
      if (multiple) r->resolve(*paths);
      else r->resolve(paths->front());
    };
    auto saved = [r, handle](std::optional<std::string> path) {
      if (!path) return r->resolve(nullptr);
      (void)handle->fs_scope().allow_file(*path);
      r->resolve(*path);
    };
    if (answers_) {
      auto answer = answers_->next(op, options);
      if (!answer) return r->reject(answer.error().message), true;
      const Json& result = *answer;
      if (result.is_null()) return r->resolve(nullptr), true;
      if (op == "save") {
        if (!result.is_string()) return r->reject("a save answer must be null or a path"), true;
        saved(result.get<std::string>());
        return true;
      }
      std::vector<std::string> paths;
      if (result.is_string()) paths.push_back(result.get<std::string>());
      else if (result.is_array() &&
               std::all_of(result.begin(), result.end(), [](const Json& p) { return p.is_string(); }))
        paths = result.get<std::vector<std::string>>();
      else return r->reject("an open answer must be null, a path or a list of paths"), true;
      opened(std::move(paths));
      return true;
    }
    if (op == "open") platform::open_dialog(parent.get(), d, opened);
    else platform::save_dialog(parent.get(), d, saved);
    return true;
  }
  return false;
}

}  // namespace fw
