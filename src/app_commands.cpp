/*
 * Resolves the application's folders through the app handle, then either hands an image to
 * save_image_file or deletes the stored data. Clearing runs in two steps, the data folder and then
 * the logs, and the first failure ends it.
 */
#include "app_commands.h"

#include <sys/stat.h>

#include <cerrno>

#include <fmt/format.h>

#include "framework/fsutil.h"
#include "logging.h"

namespace app {

CommandResult<std::string> save_image_to_app_data(fw::AppHandle& app, const std::string& file_name,
                                                  const std::vector<std::uint8_t>& data) {
  auto folder = app.app_data_dir();
  if (!folder) {
    log_target("app_lib::app_commands")->error("failed to resolve app_data_dir: {}", folder.error().message);
    return CommandError{CommandErrorCode::internal_error};
  }
  return save_image_file(*folder, file_name, data);
}

fw::Expected<void> remove_dir_if_exists(const std::filesystem::path& path) {
  // lstat does not follow links, so a symbolic link to a folder fails here with ENOTDIR and its
  // target stays untouched.
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};
  auto failed = [&](const std::string& reason) {
    return fw::make_error(fmt::format("failed to remove directory {}: {}", path.string(), reason));
  };
  if (!S_ISDIR(info.st_mode)) return failed(fw::os_error_message(ENOTDIR));
  std::error_code ec;
  // The error_code overload turns a failed deletion into a returned message instead of an
  // exception.
  std::filesystem::remove_all(path, ec);
  if (ec) return failed(fw::os_error_message(ec.value()));
  return {};
}

fw::Expected<void> clear_app_data(fw::AppHandle& app) {
  auto data = app.app_data_dir();
  if (!data) return fw::make_error(fmt::format("failed to resolve app_data_dir: {}", data.error().message));
  if (auto removed = remove_dir_if_exists(*data); !removed) return removed;
  auto local = app.app_local_data_dir();
  if (!local) return fw::make_error(fmt::format("failed to resolve app_local_data_dir: {}", local.error().message));
  // Only "logs" goes from the local data folder. If the first removal already took it, the missing
  // folder counts as success.
  return remove_dir_if_exists(*local / "logs");
}

}  // namespace app
