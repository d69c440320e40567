/*
 * Asks the update server for its latest version and reduces the reply to newer, up to date or
 * failed. check_app_version does the network part and hands status and body to
 * evaluate_app_version_answer, which needs no connection. Failures of the transfer, the status,
 * the JSON or either version string come back as text in the result.
 */
#include "request/app_version.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "framework/text.h"
#include "logging.h"
#include "request/request.h"
#include "request/semver.h"

namespace app {

AppVersionCheck evaluate_app_version_answer(long status, const std::string& raw_body,
                                            const std::string& current_version) {
  if (status != 200) return AppVersionCheck::failed(fmt::format("unexpected status code: {}", status));
  // The JSON parser throws on ill-formed UTF-8, so the raw bytes pass through fw::utf8_lossy
  // first.
  const std::string body = fw::utf8_lossy(raw_body);

  std::string latest_text;
  try {
    const nlohmann::json answer = nlohmann::json::parse(body);
    // On a JSON value that is not an object find returns end(), so without this test an array
    // would be reported as a missing field.
    if (!answer.is_object()) {
      return AppVersionCheck::failed(
          fmt::format("failed to parse response: invalid type: {}, expected an object", answer.type_name()));
    }
    auto it = answer.find("latestVersion");
    if (it == answer.end()) return AppVersionCheck::failed("failed to parse response: missing field `latestVersion`");
    if (!it->is_string()) {
      return AppVersionCheck::failed(fmt::format(
          "failed to parse response: invalid type: {} for `latestVersion`, expected a string", it->type_name()));
    }
    latest_text = it->get<std::string>();
  } catch (const nlohmann::json::exception& e) {
    return AppVersionCheck::failed(fmt::format("failed to parse response: {}", e.what()));
  }

  auto latest = parse_semver(latest_text);
  if (!latest) return AppVersionCheck::failed(fmt::format("invalid latest version: {}", latest.error().message));
  auto current = parse_semver(current_version);
  if (!current) return AppVersionCheck::failed(fmt::format("invalid current version: {}", current.error().message));
  // Only a strictly greater version counts: with 1.0.0 running, 1.0.1 is newer, while 1.0.0 and
  // 1.0.0-rc.1 both give up to date.
  if (compare(*latest, *current) > 0) return AppVersionCheck::newer(latest_text);
  return AppVersionCheck::up_to_date();
}

AppVersionCheck check_app_version(const std::string& server, const std::string& current_version,
                                  const std::function<bool()>& cancelled) {
  const std::string url = server + "/app-version";
  log_target("app_lib::request::app_version")->debug("URL: {}", url);
  std::variant<HttpResponse, HttpError> answer;
  // The first http_client() call builds the client and can throw; that is reported like a failed
  // connection.
  try {
    answer = http_client().get(url, kAppVersionTimeout, cancelled);
  } catch (const std::exception& e) {
    return AppVersionCheck::failed(fmt::format("network error: {}", e.what()));
  }
  if (auto* error = std::get_if<HttpError>(&answer)) {
    if (error->stage == HttpError::Stage::body) {
      return AppVersionCheck::failed(fmt::format("failed to read response body: {}", error->message));
    }
    return AppVersionCheck::failed(fmt::format("network error: {}", error->message));
  }
  const HttpResponse& response = std::get<HttpResponse>(answer);
  return evaluate_app_version_answer(response.status, response.body, current_version);
}

}  // namespace app
