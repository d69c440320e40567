// The URL opener facility: addresses the page permissions allow, in the user's browser.
#include <fmt/format.h>

#include "framework/args.h"
#include "framework/facilities/facilities.h"
#include "framework/platform/platform.h"
#include "framework/scripts.h"

namespace fw {

bool OpenerFacility::invoke(AppHandle& app, std::string_view op, const Invoke& inv, const ResponderPtr& r) {
  if (op != "open_url") return false;
  Args a(inv.command, inv.args);
  std::string url = a.string("url");
  if (!app.acl().allows_url(url, inv.webview_label)) {
    r->reject(fmt::format("Not allowed to open url {}", url));
    return true;
  }
  resolve_or_reject(r, platform::open_url(url));
  return true;
}

std::string OpenerFacility::init_script() const { return intercept_links_ ? scripts::opener : std::string(); }

}  // namespace fw
