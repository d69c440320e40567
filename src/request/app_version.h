// The update service's question: is there a newer version than ours?
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace app {

inline constexpr std::chrono::seconds kAppVersionTimeout{5};

struct AppVersionCheck {
  enum class Outcome { up_to_date, newer, failed } outcome = Outcome::failed;
  std::string text;  // the newer version as the service wrote it, or the failure message

  static AppVersionCheck up_to_date() { return {Outcome::up_to_date, {}}; }
  static AppVersionCheck newer(std::string v) { return {Outcome::newer, std::move(v)}; }
  static AppVersionCheck failed(std::string m) { return {Outcome::failed, std::move(m)}; }
};

// GET <server>/app-version on the shared client; the answer must be 200 with a JSON object whose
// string `latestVersion` is compared with `current_version` by semantic-version order.
AppVersionCheck check_app_version(const std::string& server, const std::string& current_version,
                                  const std::function<bool()>& cancelled = {});

// Only the answer's handling (status, body), for a given status and body.
AppVersionCheck evaluate_app_version_answer(long status, const std::string& body, const std::string& current_version);

}  // namespace app
