#include "framework/runtime.h"

#include <cstdio>
#include <exception>

namespace fw {
namespace {
thread_local const std::atomic<bool>* t_stopping = nullptr;
}

Runtime::Runtime(unsigned threads) {
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

Runtime::~Runtime() { shutdown(); }

bool Runtime::stopping() { return t_stopping && t_stopping->load(std::memory_order_relaxed); }

void Runtime::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    queue_.push_back(std::move(task));
  }
  cv_.notify_one();
}

void Runtime::shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (closed_ && workers_.empty()) return;
    closed_ = true;
    queue_.clear();
  }
  stopping_ = true;
  cv_.notify_all();
  for (std::thread& t : workers_) {
    if (t.joinable()) t.join();
  }
  workers_.clear();
}

void Runtime::work() {
  t_stopping = &stopping_;
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return closed_ || !queue_.empty(); });
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      task();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "task failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "task failed\n");
    }
  }
}

}  // namespace fw
