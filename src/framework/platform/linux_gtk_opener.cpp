// The URL opener of the GTK backend: the user's default handler of the address.
#include <gio/gio.h>

#include <string>

#include "framework/platform/platform.h"

namespace fw::platform {

Expected<void> open_url(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    std::string message = error ? error->message : "cannot open the address";
    if (error) g_error_free(error);
    return make_error(message);
  }
  return {};
}

}  // namespace fw::platform
