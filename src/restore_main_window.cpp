/*
 * Restores the main window's saved state and then shows it, doing nothing if there is no such
 * window.
 */
#include "restore_main_window.h"

#include "framework/facilities/facilities.h"
#include "logging.h"

namespace app {

void restore_main_window(fw::AppHandle& app) {
  auto window = app.get_webview_window("main");
  if (!window) return;
  auto log = log_target("app_lib::window_state");
  if (auto restored = fw::restore_window_state(app, *window, fw::state_flags::all); !restored) {
    log_failure(*log, spdlog::level::warn, "Failed to restore", restored.error().message);
  }
  // Reached after a failed restore too, so that failure alone does not leave the window hidden.
  if (auto shown = window->show(); !shown) {
    log_failure(*log, spdlog::level::warn, "Failed to show window", shown.error().message);
  }
}

}  // namespace app
