// The application-data commands: background images into the application-data folder, and the
// removal of the application's data.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "file_command.h"
#include "framework/app.h"

namespace app {

CommandResult<std::string> save_image_to_app_data(fw::AppHandle& app, const std::string& file_name,
                                                  const std::vector<std::uint8_t>& data);

// Success, or the rejection text.
fw::Expected<void> clear_app_data(fw::AppHandle& app);

// Removes the folder with its content; nothing to do when its metadata cannot be read.
fw::Expected<void> remove_dir_if_exists(const std::filesystem::path& path);

}  // namespace app
