// The application configuration and context handed to the framework.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/acl.h"
#include "framework/resources.h"

namespace fw {

struct WindowConfig {
  std::string label = "main";
  std::string url = "index.html";
  std::string title;
  int width = 800;
  int height = 600;
  bool visible = true;
  bool drag_drop = true;  // the web view's own handling of dropped files
  bool zoom_hotkeys = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool focus = true;
  bool shadow = true;
  bool center = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
};

struct SecurityConfig {
  bool csp = false;
  bool freeze_prototype = false;
  bool asset_protocol = false;
  bool with_global = false;
  Headers headers;  // added to every page resource response
};

struct Config {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  SecurityConfig security;
};

struct Icon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct Context {
  Config config;
  Acl acl;
  ResourceTable assets;
  Icon icon;
};

// The page's origin on the framework's custom scheme.
inline constexpr const char* kScheme = "velmora";
inline constexpr const char* kOrigin = "velmora://localhost";

}  // namespace fw
