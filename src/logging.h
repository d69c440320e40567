// The host's log: threshold Info, UTC, one line per record:
// "[date][time UTC][LEVEL][target] message".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <spdlog/formatter.h>
#include <spdlog/logger.h>

#include "framework/app.h"

namespace app {

// Builds the log facility and registers it with the running application.
void setup_logging(fw::AppHandle& app);

// One formatted line, without the line break, the date and time taken now in UTC.
std::string format_log_line(const spdlog::details::log_msg& record);

class LogLineFormatter final : public spdlog::formatter {
 public:
  void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
  std::unique_ptr<spdlog::formatter> clone() const override { return std::make_unique<LogLineFormatter>(); }
};

// The logger of one of the host's targets ("app_lib::file_command", ...).
std::shared_ptr<spdlog::logger> log_target(std::string_view target);

// A failure: `message` at `level`, then "<message> details: <details>" at Debug.
void log_failure(spdlog::logger& log, spdlog::level::level_enum level, std::string_view message,
                 std::string_view details);

}  // namespace app
