// Log records by target. Every target writes into one shared sink list, which stays empty
// (records are dropped) until the log facility is installed.
#pragma once

#include <memory>
#include <string_view>

#include <spdlog/logger.h>
#include <spdlog/sinks/dist_sink.h>

namespace fw::log {

std::shared_ptr<spdlog::logger> target(std::string_view name);
spdlog::sinks::dist_sink_mt& sinks();
// The threshold of every target, present and future.
void set_level(spdlog::level::level_enum level);

}  // namespace fw::log
