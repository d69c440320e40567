// The configuration compiled into the executable: package, window, headers and page permissions.
#pragma once

#include <string>

#include "framework/context.h"

namespace app {

inline constexpr const char* kProductName = "Velmora";
inline constexpr const char* kVersion = "1.0.0";
inline constexpr const char* kIdentifier = "com.harwick.velmora";
// The update service (scheme and host, no trailing slash); VELMORA_UPDATE_URL overrides it.
inline constexpr const char* kUpdateServerAddress = "https://update.harwick.example";

fw::Config make_config();
fw::Acl make_acl();
fw::Icon make_icon();

// The four addresses the page may open in the user's browser.
inline constexpr const char* kPrivacyPolicyJa = "https://www.harwick.example/ja/privacy-policy/";
inline constexpr const char* kPrivacyPolicyEn = "https://www.harwick.example/en/privacy-policy/";
inline constexpr const char* kCodeHostingPattern = "https://github.com/*";
inline constexpr const char* kSupportSitePattern = "https://support.harwick.example/*";

}  // namespace app
