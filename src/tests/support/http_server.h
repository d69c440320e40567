// A small HTTP/1.1 server on 127.0.0.1 for the update-check tests: one answer per request, as
// the test's handler decides, or none at all.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

// Listens on a loopback port and serves each connection on a thread of its own: it reads up to the
// blank line, records the request, asks the handler for an answer, and then sends it or holds the
// connection open. A request is recorded before its handler runs, so a client that has its answer
// is already counted. The handler is called without the lock, and from several threads at once if
// connections overlap. The destructor sets the stop flag, wakes the waiting threads and joins
// them.
struct HttpRequest {
  std::string request_line;  // "GET /app-version HTTP/1.1"
  std::string path;
  std::string headers;  // the raw header block
  std::string header(const std::string& name) const {
    std::string lower_block;
    for (char c : headers) lower_block += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string key;
    for (char c : name) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The leading line break makes the name match only at the start of a line, so "Agent" does not
    // match inside "User-Agent". Lowering the case keeps the length, so the offset also fits
    // `headers`.
    const std::size_t at = lower_block.find("\r\n" + key + ":");
    if (at == std::string::npos) return {};
    // Skips the line break, the name and the colon: for "User-Agent" found at 0 the value starts
    // at 2 + 10 + 1 = 13.
    std::size_t start = at + 2 + key.size() + 1;
    std::size_t end = headers.find("\r\n", start);
    std::string value = headers.substr(start, end - start);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    return value;
  }
};

// Tests fill this by position, as in {"", true} for `raw` and `silent`, so the order of the fields
// matters.
struct HttpAnswer {
  std::string raw;      // the whole answer as sent; empty with `silent`
  bool silent = false;  // never answer, keep the connection open
  std::chrono::milliseconds delay{0};
  // After `raw`, up to this many more bytes of '0', in pieces of `piece` bytes with `pause`
  // between them, for as long as the client takes them.
  std::uint64_t then_bytes = 0;
  // Must be above zero when `then_bytes` is used, since the count left goes down by the size of
  // each piece.
  std::size_t piece = 1 << 16;
  std::chrono::milliseconds pause{0};

  // Each line in `extra_headers` must end with its own "\r\n", because the next header is appended
  // directly after it.
  static HttpAnswer make(int status, const std::string& body, const std::string& extra_headers = "") {
    const char* reason = status == 200 ? "OK" : status == 302 ? "Found" : status == 503 ? "Service Unavailable" : "X";
    return {"HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: application/json\r\n" +
            extra_headers + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body};
  }
};

class HttpServer {
 public:
  using Handler = std::function<HttpAnswer(const HttpRequest&)>;

  explicit HttpServer(Handler handler) : handler_(std::move(handler)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname() below reads the number back.
    addr.sin_port = 0;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, in the body: serve() and the threads it starts use members declared after
    // thread_, which must exist first.
    thread_ = std::thread([this] { serve(); });
  }

  ~HttpServer() {
    // Set before the socket is shut down, so that when accept4() fails, serve() sees the flag and
    // returns instead of trying again.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    {
      // Taking the lock means a waiter has either seen stop_ or is already asleep; otherwise the
      // wake-up could fall between its test and its sleep.
      std::lock_guard lock(mutex_);
      cv_.notify_all();
    }
    // The accept thread goes first because it appends to clients_; after this join the list no
    // longer changes.
    thread_.join();
    for (auto& t : clients_) t.join();
  }

  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

  std::vector<HttpRequest> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    while (!stop_) {
      int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        if (stop_) return;
        continue;
      }
      clients_.emplace_back([this, client] { answer(client); });
    }
  }

  void answer(int client) {
    std::string in;
    char buf[4096];
    while (in.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::recv(client, buf, sizeof buf, 0);
      if (n <= 0) break;
      in.append(buf, static_cast<std::size_t>(n));
    }
    HttpRequest request;
    const std::size_t line_end = in.find("\r\n");
    request.request_line = in.substr(0, line_end);
    const std::size_t sp1 = request.request_line.find(' ');
    const std::size_t sp2 = request.request_line.find(' ', sp1 + 1);
    // For "GET /app-version HTTP/1.1" the spaces are at 3 and 16, which gives the 12 characters of
    // "/app-version".
    if (sp1 != std::string::npos && sp2 != std::string::npos)
      request.path = request.request_line.substr(sp1 + 1, sp2 - sp1 - 1);
    // Keeps the line break before the first header and the one after the last, which header()
    // relies on. "GET / HTTP/1.1\r\nA: b\r\n\r\n" has them at 14 and 20, so 20 - 14 + 2 = 8
    // characters are taken.
    request.headers = line_end == std::string::npos ? "" : in.substr(line_end, in.find("\r\n\r\n") - line_end + 2);
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    HttpAnswer a = handler_(request);
    std::unique_lock lock(mutex_);
    if (a.silent) {
      // Holds the connection open without a byte until the server is destroyed.
      cv_.wait(lock, [this] { return stop_.load(); });
    } else {
      cv_.wait_for(lock, a.delay, [this] { return stop_.load(); });
      // Released before sending, so a slow client does not block requests() or the other
      // connections.
      lock.unlock();
      // With MSG_NOSIGNAL a client that has hung up causes an error here and not a SIGPIPE, which
      // would end the test process.
      bool open = ::send(client, a.raw.data(), a.raw.size(), MSG_NOSIGNAL) >= 0;
      const std::string piece(a.piece, '0');
      for (std::uint64_t left = a.then_bytes; open && left > 0 && !stop_;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size()));
        open = ::send(client, piece.data(), n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
        left -= n;
        if (a.pause.count() > 0) {
          std::unique_lock wait(mutex_);
          cv_.wait_for(wait, a.pause, [this] { return stop_.load(); });
        }
      }
    }
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
  }

  Handler handler_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<std::thread> clients_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<HttpRequest> requests_;
};

}  // namespace test
