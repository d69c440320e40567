/*
 * Passes the window's native handle and the product colour to the platform layer. Neither failure
 * reaches the caller, so the start-up goes on.
 */
#include "apply_harwick_blue.h"

#include "framework/platform/platform.h"
#include "logging.h"

namespace app {

void apply_harwick_blue(fw::Window& window) {
  auto log = log_target("app_lib::apply_harwick_blue");
  auto handle = window.native_handle();
  // The handle is tested before it is dereferenced, as a failed result holds only an error.
  if (!handle || handle->kind == fw::NativeKind::none) {
    log_failure(*log, spdlog::level::err, "failed to get HWND",
                handle ? "the window has no native handle" : handle.error().message);
    return;
  }
  if (auto painted = fw::platform::set_caption_color(*handle, kHarwickBlue); !painted) {
    log_failure(*log, spdlog::level::err, "DwmSetWindowAttribute failed", painted.error().message);
  }
}

}  // namespace app
