// Start-up: the application assembled from the framework's facilities, the command dispatcher
// and the setup hook, the context built on a thread of its own, then the event loop.
#pragma once

#include <functional>

#include "framework/builder.h"
#include "framework/context.h"

namespace app {

inline constexpr int kStartFailureExitCode = 101;
inline constexpr std::size_t kContextThreadStack = 8u * 1024u * 1024u;

// The application context: configuration, page permissions, the resource table, the icon.
fw::Context build_context(const fw::EmbeddedTable& assets);

struct RunOptions {
  // Runs on the context thread; an exception is a fatal error.
  std::function<fw::Context()> make_context;
  // Test builds only: commands tried before the dispatcher, and a hook before the setup hook.
  fw::CommandHandler extra_commands;
  std::function<void(fw::AppHandle&)> before_setup;
};

// The run routine: returns the process's exit code when the event loop has ended, or 101 when
// the start failed (with a message on standard error).
int run(const RunOptions& options);

}  // namespace app
