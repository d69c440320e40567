// The product colour on the main window's caption.
#pragma once

#include "framework/app.h"

namespace app {

// #0D2EA0 as a COLORREF (0x00BBGGRR).
inline constexpr unsigned kHarwickBlue = 0x00A02E0D;

// Colours the caption; a failure is logged and the caption keeps the system colour.
void apply_harwick_blue(fw::Window& window);

}  // namespace app
