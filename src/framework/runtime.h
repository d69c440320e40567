// The framework's asynchronous task runtime: a small pool of worker threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fw {

class Runtime {
 public:
  explicit Runtime(unsigned threads = 2);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  void spawn(std::function<void()> task);
  // Asks running tasks to stop (see stopping()), drops queued ones and joins the workers.
  void shutdown();

  // True inside a task whose runtime has begun to shut down; long tasks poll it.
  static bool stopping();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> workers_;
  bool closed_ = false;
  std::atomic<bool> stopping_{false};
};

}  // namespace fw
