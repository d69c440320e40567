// The dispatcher of the host's own commands.
#pragma once

#include "framework/app.h"

namespace app {

// Runs one of the six commands and answers the page; false for any other name, which the
// framework then rejects as not found. Argument errors propagate as fw::ArgError.
bool handle_command(fw::AppHandle& app, const fw::Invoke& invoke, const fw::ResponderPtr& responder);

}  // namespace app
