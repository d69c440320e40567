/*
 * Runs blocking GET requests through libcurl and sorts each failure into a network or a body
 * stage. Each get call has its own easy handle and a Transfer on its stack, which the header, body
 * and progress callbacks fill in while curl_easy_perform runs; afterwards get reads those flags to
 * choose the error. What outlives a request is the share handle in Shared, guarded by mutexes.
 * global_init has to run before the share handle is created.
 */
#include "request/request.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

#include "logging.h"

namespace app {

// Connection, DNS and TLS-session caches shared by the client's requests.
struct HttpClient::Shared {
  CURLSH* share = nullptr;
  // One mutex per kind of shared data, indexed by the curl_lock_data value that libcurl passes to
  // the callbacks.
  std::mutex locks[CURL_LOCK_DATA_LAST];

  Shared() {
    share = curl_share_init();
    if (!share) throw std::runtime_error("curl_share_init failed");
    curl_share_setopt(
        share, CURLSHOPT_LOCKFUNC, +[](CURL*, curl_lock_data data, curl_lock_access, void* self) {
          static_cast<Shared*>(self)->locks[data].lock();
        });
    curl_share_setopt(
        share, CURLSHOPT_UNLOCKFUNC,
        +[](CURL*, curl_lock_data data, void* self) { static_cast<Shared*>(self)->locks[data].unlock(); });
    // The callbacks get this pointer back as `self`, so the object must keep its address for as
    // long as the share handle exists.
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  }
  // Cleanup may still call the lock callbacks; the mutexes are alive here because members are
  // destroyed after this body.
  ~Shared() { curl_share_cleanup(share); }
};

namespace {

void global_init() {
  static std::once_flag once;
  // If the initialisation throws, the flag stays unset and the next client tries again.
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("curl_global_init failed");
  });
}

struct Transfer {
  std::string body;
  bool headers_done = false;  // of the final answer
  long status = 0;            // of the answer whose headers come in
  // Tells a refused redirect from a first URL with an unsupported scheme, where no answer has
  // begun.
  int answers = 0;            // answers begun, redirects included
  bool too_long = false;
  bool past_deadline = false;
  std::chrono::steady_clock::time_point deadline;
  const std::function<bool()>* cancelled = nullptr;
};

// Once set, the flag stays set, so get can still see after the transfer that our deadline ended
// it.
bool past(Transfer& t) {
  if (std::chrono::steady_clock::now() >= t.deadline) t.past_deadline = true;
  return t.past_deadline;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  t->headers_done = true;
  const std::size_t n = size * count;
  // The stored body never exceeds the limit, so the subtraction cannot wrap. With 65000 of 65536
  // bytes held, a chunk of 536 is taken and one of 537 ends the transfer.
  if (n > kMaxResponseBody - t->body.size()) {
    t->too_long = true;
    return 0;  // ends the transfer
  }
  if (past(*t)) return 0;
  t->body.append(data, n);
  return n;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    // "HTTP/1.1 302 Found": a new answer (after a redirect the headers start over).
    t->headers_done = false;
    ++t->answers;
    const std::size_t space = line.find(' ');
    // In "HTTP/1.1 302 Found" the space is at index 8, so the number is read from index 9 and
    // stops after 302.
    t->status = space == std::string_view::npos ? 0 : std::strtol(line.data() + space + 1, nullptr, 10);
  } else if (line == "\r\n" || line == "\n") {
    // The blank line after the headers; those of a redirect that is followed are not the final ones.
    const bool redirect =
        t->status == 301 || t->status == 302 || t->status == 303 || t->status == 307 || t->status == 308;
    if (!redirect) t->headers_done = true;
  }
  // Any other count would make libcurl fail the transfer.
  return size * count;
}

// A nonzero result aborts the transfer with CURLE_ABORTED_BY_CALLBACK; the deadline is tested
// before the caller's function, which may be empty.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (past(*t)) return 1;
  return t->cancelled && *t->cancelled && (*t->cancelled)() ? 1 : 0;
}

}  // namespace

HttpClient::HttpClient(std::string user_agent) : user_agent_(std::move(user_agent)) {
  global_init();
  shared_ = std::make_unique<Shared>();
}

// Defined here because Shared is an incomplete type in the header and unique_ptr needs the full
// type to delete it.
HttpClient::~HttpClient() = default;

std::variant<HttpResponse, HttpError> HttpClient::get(const std::string& url, std::chrono::milliseconds timeout,
                                                      const std::function<bool()>& cancelled) const {
  CURL* curl = curl_easy_init();
  if (!curl) return HttpError{HttpError::Stage::network, "cannot create a request"};
  Transfer transfer;
  transfer.cancelled = &cancelled;
  // The library's own limit as well as ours: its checks come between reads, ours with each one.
  transfer.deadline = std::chrono::steady_clock::now() + timeout;
  // Zeroed so that an empty first character later means libcurl wrote no message of its own.
  char error[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_SHARE, shared_->share);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // The first address may be http, but a redirect may lead to https only.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // No CURLOPT_ACCEPT_ENCODING: no compression asked for, and a compressed body is not inflated.
  if (!user_agent_.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent_.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // Progress calls are off by default; without this neither cancellation nor the deadline would be
  // checked while no data arrives.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (code != CURLE_OK) {
    std::string message = error[0] ? error : curl_easy_strerror(code);
    if (!message.empty() && message.back() == '\n') message.pop_back();
    // Tested first, since libcurl itself reports only a general write error when on_body returns
    // 0.
    if (transfer.too_long) {
      return HttpError{HttpError::Stage::body, fmt::format("the body is longer than {} bytes", kMaxResponseBody)};
    }
    if (code == CURLE_UNSUPPORTED_PROTOCOL && transfer.answers > 0) {
      return HttpError{HttpError::Stage::network, "a redirect to an address other than https is not followed"};
    }
    // Our deadline shows up as a write error or a callback abort, so the message is replaced to
    // read like a timeout; libcurl's own timeout keeps its text.
    const bool our_timeout = transfer.past_deadline && code != CURLE_OPERATION_TIMEDOUT;
    if (our_timeout) message = fmt::format("Operation timed out after {} milliseconds", timeout.count());
    // A cancelled request counts as a network failure even in mid-body, whereas a timeout after
    // the final headers is a body failure.
    const bool body =
        transfer.headers_done && (code != CURLE_ABORTED_BY_CALLBACK || our_timeout) && code != CURLE_TOO_MANY_REDIRECTS;
    return HttpError{body ? HttpError::Stage::body : HttpError::Stage::network, message};
  }
  return HttpResponse{status, std::move(transfer.body)};
}

std::unique_ptr<HttpClient> build_http_client() {
  try {
    return std::make_unique<HttpClient>(kUserAgent);
  } catch (const std::exception& e) {
    log_target("app_lib::request")->error("failed to build HTTP client with custom User-Agent: {}", e.what());
  }
  // Outside the try block: a second failure reaches the caller.
  return std::make_unique<HttpClient>("");
}

const HttpClient& http_client() {
  // Initialised once even with concurrent first calls; if building throws, the next call tries
  // again.
  static const std::unique_ptr<HttpClient> client = build_http_client();
  return *client;
}

}  // namespace app
