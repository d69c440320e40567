/*
 * Asks the update server for its version, compares it with the built-in one, and turns the outcome
 * into a log line or an event for the app. The address is resolved afresh on each run, and
 * failures end in the log without reaching the caller.
 */
#include "update_check.h"

#include <cstdlib>

#include "app_config.h"
#include "framework/runtime.h"
#include "logging.h"
#include "request/app_version.h"

namespace app {

std::string update_server_address() {
  std::string address = kUpdateServerAddress;
  // A variable set to an empty string counts as unset.
  if (const char* v = std::getenv("VELMORA_UPDATE_URL"); v && *v) address = v;
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

void run_update_check(fw::AppHandle& app) {
  auto log = log_target("app_lib::update_check");
  const AppVersionCheck result =
      check_app_version(update_server_address(), kVersion, [] { return fw::Runtime::stopping(); });
  switch (result.outcome) {
    case AppVersionCheck::Outcome::failed:
      log->warn("app version check failed: {}", result.text);
      break;
    case AppVersionCheck::Outcome::up_to_date:
      log->debug("app version is up to date");
      break;
    case AppVersionCheck::Outcome::newer:
      // The text holds the newer version here, but the error message in the failed case.
      if (auto emitted = app.emit("update-available", fw::Json{{"latestVersion", result.text}}); !emitted) {
        log->error("failed to emit app version update event: {}", emitted.error().message);
      }
      break;
  }
}

}  // namespace app
