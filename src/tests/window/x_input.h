// What the window manager and the user do to a window on the X display of $DISPLAY, from
// outside the process that owns it. Each returns an empty string or what went wrong.
#pragma once

#include <string>

namespace test::x {

// The window manager's close (the caption's close button of a server-drawn frame, Alt+F4): a
// WM_PROTOCOLS client message with WM_DELETE_WINDOW to the toplevel.
std::string send_delete_window(unsigned long xid);

// A click of the first button at a position on the screen, through the XTEST extension.
std::string click(int x, int y);

}  // namespace test::x
