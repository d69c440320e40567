/*
 * Acts on a window from outside the host over a short-lived X connection of its own, by a close
 * message or an XTEST click, and returns an error text that is empty on success.
 */
#include "window/x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace test::x {
namespace {

struct DisplayRef {
  Display* d = XOpenDisplay(nullptr);
  ~DisplayRef() {
    if (d) XCloseDisplay(d);
  }
};

}  // namespace

std::string send_delete_window(unsigned long xid) {
  DisplayRef display;
  if (!display.d) return "cannot open the display";
  if (xid == 0) return "no X window";
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xid;
  e.xclient.message_type = XInternAtom(display.d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display.d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  if (!XSendEvent(display.d, xid, False, NoEventMask, &e)) return "XSendEvent failed";
  // XSync waits until the server has handled the request, before DisplayRef closes the connection.
  XSync(display.d, False);
  return {};
}

std::string click(int x, int y) {
  DisplayRef display;
  if (!display.d) return "cannot open the display";
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display.d, &event, &error, &major, &minor)) return "no XTEST extension";
  XTestFakeMotionEvent(display.d, -1, x, y, CurrentTime);
  XSync(display.d, False);
  XTestFakeButtonEvent(display.d, 1, True, CurrentTime);
  // The last argument delays the release by 50 ms after the press.
  XTestFakeButtonEvent(display.d, 1, False, 50);
  XSync(display.d, False);
  return {};
}

}  // namespace test::x
