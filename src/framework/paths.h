// Per-user folders of the application, named by its identifier.
#pragma once

#include <filesystem>
#include <string>

#include "framework/expected.h"

namespace fw {

// Linux: $XDG_CONFIG_HOME/<id> (default ~/.config/<id>).
Expected<std::filesystem::path> app_data_dir(const std::string& identifier);
// Linux: $XDG_DATA_HOME/<id> (default ~/.local/share/<id>).
Expected<std::filesystem::path> app_local_data_dir(const std::string& identifier);
// Linux: $XDG_CACHE_HOME/<id> (default ~/.cache/<id>).
Expected<std::filesystem::path> app_cache_dir(const std::string& identifier);
Expected<std::filesystem::path> home_dir();
// A folder of the user's folders by name (Home, Desktop, Document, Download, Picture, Temp, ...).
Expected<std::filesystem::path> user_dir(const std::string& name);

}  // namespace fw
