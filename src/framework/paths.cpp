#include "framework/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace fw {
namespace fs = std::filesystem;

Expected<fs::path> home_dir() {
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return fs::path(pw->pw_dir);
  return make_error("could not determine the home folder");
}

namespace {

Expected<fs::path> xdg_base(const char* variable, const char* fallback) {
  if (const char* v = std::getenv(variable); v && *v && fs::path(v).is_absolute()) return fs::path(v);
  auto home = home_dir();
  if (!home) return home.error();
  return *home / fallback;
}

Expected<fs::path> named(const char* variable, const char* fallback, const std::string& identifier) {
  if (identifier.empty()) return make_error("the application identifier is empty");
  auto base = xdg_base(variable, fallback);
  if (!base) return base.error();
  return *base / identifier;
}

// XDG user folder from user-dirs.dirs, e.g. XDG_DOWNLOAD_DIR="$HOME/Downloads".
Expected<fs::path> xdg_user_dir(const std::string& key, const char* fallback) {
  auto home = home_dir();
  if (!home) return home.error();
  auto config = xdg_base("XDG_CONFIG_HOME", ".config");
  if (config) {
    std::ifstream in(*config / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind(key + "=\"", 0) != 0 || line.back() != '"') continue;
      std::string value = line.substr(key.size() + 2, line.size() - key.size() - 3);
      if (value.rfind("$HOME", 0) == 0) return *home / value.substr(value.size() > 5 && value[5] == '/' ? 6 : 5);
      if (!value.empty() && value.front() == '/') return fs::path(value);
    }
  }
  return *home / fallback;
}

}  // namespace

Expected<fs::path> app_data_dir(const std::string& identifier) {
  return named("XDG_CONFIG_HOME", ".config", identifier);
}

Expected<fs::path> app_local_data_dir(const std::string& identifier) {
  return named("XDG_DATA_HOME", ".local/share", identifier);
}

Expected<fs::path> app_cache_dir(const std::string& identifier) {
  return named("XDG_CACHE_HOME", ".cache", identifier);
}

Expected<fs::path> user_dir(const std::string& name) {
  if (name == "Home") return home_dir();
  if (name == "Temp") {
    std::error_code ec;
    fs::path t = fs::temp_directory_path(ec);
    if (ec) return make_error(ec.message());
    return t;
  }
  if (name == "Config") return xdg_base("XDG_CONFIG_HOME", ".config");
  if (name == "Data" || name == "LocalData") return xdg_base("XDG_DATA_HOME", ".local/share");
  if (name == "Cache") return xdg_base("XDG_CACHE_HOME", ".cache");
  static const std::map<std::string, std::pair<std::string, const char*>> user = {
      {"Desktop", {"XDG_DESKTOP_DIR", "Desktop"}},     {"Document", {"XDG_DOCUMENTS_DIR", "Documents"}},
      {"Download", {"XDG_DOWNLOAD_DIR", "Downloads"}}, {"Picture", {"XDG_PICTURES_DIR", "Pictures"}},
      {"Video", {"XDG_VIDEOS_DIR", "Videos"}},         {"Audio", {"XDG_MUSIC_DIR", "Music"}},
      {"Public", {"XDG_PUBLICSHARE_DIR", "Public"}},   {"Template", {"XDG_TEMPLATES_DIR", "Templates"}},
  };
  auto it = user.find(name);
  if (it == user.end()) return make_error("unknown folder " + name);
  return xdg_user_dir(it->second.first, it->second.second);
}

}  // namespace fw
