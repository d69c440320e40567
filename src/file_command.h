// The file commands of the page: read, size, existence, whole-file write, background images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

enum class CommandErrorCode { io_error, internal_error };

// The rejection value of the file commands: {"code": "IO_ERROR"} or {"code": "INTERNAL_ERROR"}.
struct CommandError {
  CommandErrorCode code;
  nlohmann::json to_json() const;
  bool operator==(const CommandError&) const = default;
};

// A value or the command error.
template <class T>
class CommandResult {
 public:
  CommandResult(T value) : v_(std::move(value)) {}
  CommandResult(CommandError error) : v_(error) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const { return std::get<0>(v_); }
  T& value() { return std::get<0>(v_); }
  const CommandError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, CommandError> v_;
};

struct Unit {
  bool operator==(const Unit&) const = default;
};

// Logs "file I/O error: {}" and gives IO_ERROR.
CommandError io_error_code(int error_number);
CommandError io_error_code(const std::string& message);

// The largest file `read_file` reads, well above what the page opens (20 MiB).
inline constexpr std::size_t kReadFileLimit = std::size_t{256} << 20;

// Regular files only (following links): a folder, a FIFO, a device or a socket is IO_ERROR, as is
// a file beyond kReadFileLimit for `read_file`.
CommandResult<std::vector<std::uint8_t>> read_file(const std::string& path);
CommandResult<std::uint64_t> file_size(const std::string& path);
bool file_exists(const std::string& path);
// Replaces the whole file; an existing file keeps its old content when the write fails.
CommandResult<Unit> save_file(const std::string& path, const std::vector<std::uint8_t>& data);
// Writes the bytes as "images/<last component of file_name>" under the folder; gives the full path.
CommandResult<std::string> save_image_file(const std::filesystem::path& folder, const std::string& file_name,
                                           const std::vector<std::uint8_t>& data);

// The last normal component of a file name, with "/" and "\" as separators; empty when none.
std::string last_name_component(const std::string& file_name);

}  // namespace app
