// Restore and show of the main window.
#pragma once

#include "framework/app.h"

namespace app {

// Restores the saved size, place, maximised, visible, decorated and full-screen state of the
// window "main" and shows it, whether or not the restore succeeded.
void restore_main_window(fw::AppHandle& app);

}  // namespace app
