#include "framework/log.h"

#include <map>
#include <mutex>
#include <string>

namespace fw::log {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
  std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks = std::make_shared<spdlog::sinks::dist_sink_mt>();
  spdlog::level::level_enum level = spdlog::level::info;
};

Registry& registry() {
  static Registry* r = new Registry();  // outlives every thread that logs at exit
  return *r;
}

}  // namespace

std::shared_ptr<spdlog::logger> target(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.loggers.find(name);
  if (it != r.loggers.end()) return it->second;
  auto logger = std::make_shared<spdlog::logger>(std::string(name), r.sinks);
  logger->set_level(r.level);
  logger->flush_on(spdlog::level::trace);
  r.loggers.emplace(std::string(name), logger);
  return logger;
}

spdlog::sinks::dist_sink_mt& sinks() { return *registry().sinks; }

void set_level(spdlog::level::level_enum level) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.level = level;
  for (auto& [name, logger] : r.loggers) logger->set_level(level);
}

}  // namespace fw::log
