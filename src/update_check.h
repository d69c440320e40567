// The once-per-run background check for a newer version.
#pragma once

#include <string>

#include "framework/app.h"

namespace app {

// The update-server address: VELMORA_UPDATE_URL when set, else the maker's service; without a
// trailing slash.
std::string update_server_address();

// Runs the check with the server address and our version and reports the outcome: a Warn line on
// failure, the event `update-available` {"latestVersion": V} when V is newer.
void run_update_check(fw::AppHandle& app);

}  // namespace app
