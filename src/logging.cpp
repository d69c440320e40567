#include "logging.h"

#include <cstdio>
#include <ctime>

#include <fmt/format.h>

#include "framework/facilities/facilities.h"
#include "framework/log.h"

namespace app {
namespace {

const char* level_name(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::critical:
    case spdlog::level::err:
      return "ERROR";
    case spdlog::level::warn:
      return "WARN";
    case spdlog::level::info:
      return "INFO";
    case spdlog::level::debug:
      return "DEBUG";
    default:
      return "TRACE";
  }
}

}  // namespace

std::string format_log_line(const spdlog::details::log_msg& record) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char date[16], time[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &utc);
  std::strftime(time, sizeof time, "%H:%M:%S", &utc);
  return fmt::format("[{}][{} UTC][{}][{}] {}", date, time, level_name(record.level),
                     std::string_view(record.logger_name.data(), record.logger_name.size()),
                     std::string_view(record.payload.data(), record.payload.size()));
}

void LogLineFormatter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) {
  const std::string line = format_log_line(msg);
  dest.append(line.data(), line.data() + line.size());
  dest.push_back('\n');
}

std::shared_ptr<spdlog::logger> log_target(std::string_view target) { return fw::log::target(target); }

void log_failure(spdlog::logger& log, spdlog::level::level_enum level, std::string_view message,
                 std::string_view details) {
  log.log(level, "{}", message);
  log.debug("{} details: {}", message, details);
}

void setup_logging(fw::AppHandle& app) {
  fw::LogFacility::Settings settings;
  settings.level = spdlog::level::info;
  settings.formatter = [] { return std::make_unique<LogLineFormatter>(); };
  try {
    app.add_plugin(std::make_unique<fw::LogFacility>(std::move(settings)));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Failed to setup logging plugin: %s\n", e.what());
  }
}

}  // namespace app
