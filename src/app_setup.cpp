/*
 * Prepares a run and delivers the start-up arguments to the page. setup_app stores the arguments
 * in a shared PendingPaths and registers a listener; when the page emits "frontend-ready",
 * on_frontend_ready takes them out, widens the file scope and emits "association-file-open". The
 * mutex guards that hand-over.
 */
#include "app_setup.h"

#include <sys/stat.h>

#include "apply_harwick_blue.h"
#include "logging.h"
#include "restore_main_window.h"

namespace app {
namespace {
constexpr const char* kTarget = "app_lib::app_setup";

std::string folder_text(const fw::Expected<std::filesystem::path>& dir) {
  return dir ? dir->string() : "unavailable (" + dir.error().message + ")";
}

// The first line of a run's log: what runs, and where its data and its log are.
void log_start(fw::AppHandle& app) {
  log_target(kTarget)->info("{} {} starting; application data in {}, log in {}", app.config().product_name,
                            app.config().version, folder_text(app.app_data_dir()), folder_text(app.app_log_dir()));
}
}  // namespace

std::optional<std::vector<std::string>> collect_pending_paths(const std::vector<std::string>& args) {
  // Absent rather than an empty list, so that on_frontend_ready returns early and emits no event.
  if (args.empty()) return std::nullopt;
  return args;
}

void on_frontend_ready(fw::AppHandle& app, const std::shared_ptr<PendingPaths>& pending) {
  std::optional<std::vector<std::string>> paths;
  {
    std::lock_guard lock(pending->mutex);
    // Swapping leaves the shared value empty, so a second "frontend-ready", as after a page
    // reload, finds nothing. The lock ends before the file and event calls.
    paths.swap(pending->paths);
  }
  if (!paths) return;

  auto log = log_target(kTarget);
  for (const std::string& path : *paths) {
    struct stat info {};
    // Arguments that name nothing on disk get no scope entry, but they remain in the list emitted
    // below.
    if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0) continue;
    if (auto allowed = app.fs_scope().allow_file(path); !allowed) {
      log->error("Failed to allow file access for path {}", path);
      log->debug("Failed to allow file access details: {}", allowed.error().message);
    }
  }

  if (!app.get_webview_window("main")) return;
  if (auto emitted = app.emit("association-file-open", fw::Json(*paths)); !emitted) {
    log_failure(*log, spdlog::level::err, "failed to emit \"association-file-open\" event", emitted.error().message);
  }
}

void setup_app(fw::AppHandle& app) {
  // Comes first because the following steps write to the log.
  setup_logging(app);
  log_start(app);

  auto pending = std::make_shared<PendingPaths>();
  pending->paths = collect_pending_paths(app.args());

  fw::AppHandle* handle = &app;
  // The closure shares ownership of the pending paths, while the handle is a plain pointer and
  // must outlive the listener.
  app.listen_any("frontend-ready", [handle, pending](const fw::Event&) { on_frontend_ready(*handle, pending); });

  if (auto main = app.get_webview_window("main")) apply_harwick_blue(*main);
  restore_main_window(app);
}

}  // namespace app
