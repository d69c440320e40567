// The process facility: the page's exit and restart.
#include "framework/args.h"
#include "framework/facilities/facilities.h"

namespace fw {

bool ProcessFacility::invoke(AppHandle& app, std::string_view op, const Invoke& inv, const ResponderPtr& r) {
  Args a(inv.command, inv.args);
  if (op == "exit") {
    std::int64_t code = a.optional_integer("code").value_or(0);
    r->resolve(nullptr);
    app.exit(static_cast<int>(code));
    return true;
  }
  if (op == "restart") {
    r->resolve(nullptr);
    app.restart();
    return true;
  }
  return false;
}

}  // namespace fw
