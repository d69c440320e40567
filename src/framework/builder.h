// Assembly of the application from facilities, the command handler and the setup hook.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/app.h"

namespace fw {

using SetupHook = std::function<void(AppHandle& app)>;

class Builder {
 public:
  // The framework's defaults: no facilities beyond its own, no command handler, no hook.
  static Builder defaults() { return Builder(); }

  Builder& plugin(std::unique_ptr<Plugin> plugin) {
    plugins_.push_back(std::move(plugin));
    return *this;
  }
  Builder& invoke_handler(CommandHandler handler) {
    handler_ = std::move(handler);
    return *this;
  }
  Builder& setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
  }

  // Creates the windows of the configuration, calls the setup hook once and runs the event
  // loop until the last window is gone or the page exits. Gives the process's exit code, or
  // an error when the window, the web view or the loop cannot be made.
  Expected<int> run(Context context);

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandHandler handler_;
  SetupHook setup_;
};

// Command-line arguments after the program name, as text.
std::vector<std::string> process_args();

}  // namespace fw
