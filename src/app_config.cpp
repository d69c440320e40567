/*
 * Builds the three values the host starts from: the window and security settings, the page's
 * permissions and the icon pixels. Each function fills a fresh object from constants and reads no
 * outside state. The label "main" ties the parts together: the window carries it, the capability
 * is granted to it, and the setup code looks the window up by it.
 */
#include "app_config.h"

#include <cmath>

namespace app {

fw::Config make_config() {
  fw::Config c;
  c.product_name = kProductName;
  c.version = kVersion;
  c.identifier = kIdentifier;

  fw::WindowConfig w;
  // Must stay equal to the label in make_acl and in the setup lookups; otherwise the page loses
  // its permissions and the window is not found.
  w.label = "main";
  w.url = "index.html";
  w.title = kProductName;
  w.width = 800;
  w.height = 600;
  w.visible = false;    // shown by the host after the saved state is restored
  w.drag_drop = false;  // dropped files reach the page as document events
  w.zoom_hotkeys = true;
  c.windows.push_back(w);

  c.security.csp = false;
  c.security.freeze_prototype = false;
  c.security.asset_protocol = false;
  c.security.with_global = false;
  // Browsers need both headers together to treat a page as cross-origin isolated, which features
  // such as SharedArrayBuffer depend on.
  c.security.headers = {
      {"Cross-Origin-Embedder-Policy", "require-corp"},
      {"Cross-Origin-Opener-Policy", "same-origin"},
  };
  return c;
}

fw::Acl make_acl() {
  fw::Capability main;
  main.identifier = "main-capability";
  main.windows = {"main"};
  // Acl::allows skips this capability for an invocation that does not come from the page's own
  // content.
  main.local = true;

  // Joins facility and operation into the full command name that Acl::allows looks up: "store" and
  // "get" give "plugin:store|get". An operation left out of these lists is refused.
  auto add = [&](const char* facility, std::initializer_list<const char*> ops) {
    for (const char* op : ops) main.commands.insert(std::string("plugin:") + facility + "|" + op);
  };
  // clang-format off
  add("app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
              "supports_multiple_windows", "version", "framework_version"});
  add("dialog", {"message", "open", "save"});
  add("event", {"emit", "emit_to", "listen", "unlisten"});
  add("image", {"from_bytes", "from_path", "new", "rgba", "size"});
  add("menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
               "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
               "set_as_windows_menu_for_nsapp", "set_as_window_menu", "set_checked", "set_enabled", "set_icon",
               "set_text", "text"});
  add("opener", {"open_url"});
  add("path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"});
  add("process", {"exit", "restart"});
  add("resources", {"close"});
  add("store", {"clear", "delete", "entries", "get", "get_store", "has", "keys", "length", "load", "reload", "reset",
                "save", "set", "values"});
  add("tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
               "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
               "set_visible"});
  add("webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"});
  add("window", {"activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
                 "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
                 "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
                 "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point",
                 "outer_position", "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "theme",
                 "title", "close", "destroy", "set_title"});
  add("window-state", {"filename", "restore_state", "save_window_state"});
  // clang-format on

  main.open_url_patterns = {kPrivacyPolicyJa, kPrivacyPolicyEn, kCodeHostingPattern, kSupportSitePattern};
  return fw::Acl({main});
}

fw::Icon make_icon() {
  // 32 x 32: a rounded square in the product blue with a white stitched diagonal.
  fw::Icon icon;
  icon.width = 32;
  icon.height = 32;
  // Four bytes per pixel in the order red, green, blue, alpha, row by row from the top: 4096
  // bytes.
  icon.rgba.resize(32 * 32 * 4);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      std::uint8_t* p = &icon.rgba[static_cast<std::size_t>((y * 32 + x) * 4)];
      // Distance beyond the straight part of each edge, zero in the middle. Together with the
      // limit 16 this rounds the corners to radius 4: pixel (0,0) gives 4 and 4, sum 32, outside;
      // pixel (2,1) gives 2 and 3, sum 13, inside.
      const double cx = std::max(std::abs(x - 15.5) - 11.5, 0.0), cy = std::max(std::abs(y - 15.5) - 11.5, 0.0);
      const bool inside = cx * cx + cy * cy <= 16.0;
      // A band three pixels wide around x + y = 31, from bottom left to top right. The division
      // cuts it into dashes: x 6 to 8 is drawn since 6/3 = 2 is even, 9 to 11 is left blue, 12 to
      // 14 is drawn again.
      const bool stitch = std::abs(x - (31 - y)) <= 1 && x >= 6 && x <= 25 && ((x / 3) % 2 == 0);
      if (!inside) {
        p[0] = p[1] = p[2] = p[3] = 0;
      } else if (stitch) {
        p[0] = p[1] = p[2] = p[3] = 255;
      } else {
        // The same colour as kHarwickBlue, written red first here and blue first there.
        p[0] = 0x0D, p[1] = 0x2E, p[2] = 0xA0, p[3] = 255;
      }
    }
  }
  return icon;
}

}  // namespace app
