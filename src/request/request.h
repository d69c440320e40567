// The shared HTTP client of the process (libcurl over the system's OpenSSL, certificates checked
// against the system's store).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "framework/expected.h"

namespace app {

inline constexpr const char* kUserAgent = "velmora/1.0.0";
// The largest answer body the client reads; a longer one is a body failure.
inline constexpr std::size_t kMaxResponseBody = 64 * 1024;

struct HttpResponse {
  long status = 0;
  std::string body;  // the raw body bytes
};

// A failed exchange: before the answer's status line and headers arrived (`network`), or while
// its body was read.
struct HttpError {
  enum class Stage { network, body } stage = Stage::network;
  std::string message;
};

class HttpClient {
 public:
  // An empty user agent sends none of the host's own.
  explicit HttpClient(std::string user_agent);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // GET with a timeout over the whole exchange, whatever the server sends. Redirects are followed
  // over https only (5 at most); no compression is asked for and none is undone; a body longer
  // than kMaxResponseBody ends the exchange as a body failure. `cancelled` is polled during the
  // transfer; when it says true the request ends as a network error.
  std::variant<HttpResponse, HttpError> get(const std::string& url, std::chrono::milliseconds timeout,
                                            const std::function<bool()>& cancelled = {}) const;

  const std::string& user_agent() const { return user_agent_; }

 private:
  struct Shared;
  std::string user_agent_;
  std::unique_ptr<Shared> shared_;
};

// Builds the client with the User-Agent "velmora/1.0.0"; on failure logs it and builds one with
// the defaults.
std::unique_ptr<HttpClient> build_http_client();

// The process's one client, built on first use.
const HttpClient& http_client();

}  // namespace app
