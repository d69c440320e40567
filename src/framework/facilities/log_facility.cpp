// The log facility: standard output and a rotated file, and the page's log lines.
#include <algorithm>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "framework/args.h"
#include "framework/facilities/facilities.h"
#include "framework/log.h"

namespace fw {

void LogFacility::setup(AppHandle& app) {
  auto dir = app.app_log_dir();
  if (!dir) throw std::runtime_error(dir.error().message);
  const std::string file = (*dir / (app.config().product_name + ".log")).string();
  std::vector<spdlog::sink_ptr> made;
  made.push_back(std::make_shared<spdlog::sinks::stdout_sink_mt>());
  made.push_back(
      std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file, settings_.max_file_size, settings_.kept_files));
  for (auto& sink : made) {
    if (settings_.formatter) sink->set_formatter(settings_.formatter());
    sink->set_level(spdlog::level::trace);
    log::sinks().add_sink(sink);
  }
  log::set_level(settings_.level);
}

bool LogFacility::invoke(AppHandle&, std::string_view op, const Invoke& inv, const ResponderPtr& r) {
  if (op != "log") return false;
  Args a(inv.command, inv.args);
  std::int64_t level = a.integer("level");
  std::string message = a.string("message");
  static const spdlog::level::level_enum levels[] = {spdlog::level::trace, spdlog::level::debug, spdlog::level::info,
                                                     spdlog::level::warn, spdlog::level::err};
  auto lvl = levels[std::clamp<std::int64_t>(level, 1, 5) - 1];
  log::target("webview")->log(lvl, "{}", message);
  r->resolve(nullptr);
  return true;
}

}  // namespace fw
