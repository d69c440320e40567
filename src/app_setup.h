// The setup hook: logging, the start-up paths, the caption colour and the window restore.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/app.h"

namespace app {

// The paths the program was started with, until the page first says it is ready.
struct PendingPaths {
  std::mutex mutex;
  std::optional<std::vector<std::string>> paths;
};

// Every argument after the program name, in order and as given; absent when there is none.
std::optional<std::vector<std::string>> collect_pending_paths(const std::vector<std::string>& args);

void setup_app(fw::AppHandle& app);

// The listener of "frontend-ready": hands the pending paths to the page once.
void on_frontend_ready(fw::AppHandle& app, const std::shared_ptr<PendingPaths>& pending);

}  // namespace app
