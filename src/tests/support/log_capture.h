// Captures the log lines written while it lives, formatted as in the log file.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

#include "framework/log.h"
#include "logging.h"

namespace test {

class LineSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t buf;
    formatter_->format(msg, buf);
    std::string line(buf.data(), buf.size());
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines_.push_back(std::move(line));
  }
  void flush_() override {}

 private:
  std::vector<std::string> lines_;
};

class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<LineSink>()) {
    sink_->set_formatter(std::make_unique<app::LogLineFormatter>());
    fw::log::set_level(spdlog::level::info);
    fw::log::sinks().add_sink(sink_);
  }
  ~LogCapture() { fw::log::sinks().remove_sink(sink_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() { return sink_->lines(); }
  // The lines whose text after the prefix is "[LEVEL][target] message".
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const std::string& l : lines()) {
      // "[date][time UTC]" is 26 characters.
      out.push_back(l.size() > 26 ? l.substr(26) : l);
    }
    return out;
  }

 private:
  std::shared_ptr<LineSink> sink_;
};

}  // namespace test
