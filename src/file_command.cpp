/*
 * Carries out the page's file commands and reports trouble in two forms: the detailed reason goes
 * to the log, while the caller gets only a code. Paths are checked for NUL bytes first, since the
 * system calls would stop at one and act on a shorter name. Reading checks the file type before
 * and after opening, and image saving reduces the given name to its last component before writing.
 */
#include "file_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "framework/fsutil.h"
#include "framework/text.h"
#include "logging.h"

namespace app {
namespace {

constexpr const char* kTarget = "app_lib::file_command";

bool has_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

const char* const kNulMessage = "file name contained an unexpected NUL byte";
const char* const kNotRegularMessage = "not a regular file";

}  // namespace

nlohmann::json CommandError::to_json() const {
  return {{"code", code == CommandErrorCode::io_error ? "IO_ERROR" : "INTERNAL_ERROR"}};
}

CommandError io_error_code(const std::string& message) {
  log_target(kTarget)->error("file I/O error: {}", message);
  return {CommandErrorCode::io_error};
}

// Takes errno by value at the call, before logging or closing can change it.
CommandError io_error_code(int error_number) { return io_error_code(fw::os_error_message(error_number)); }

namespace {

// The metadata of a path that must name a regular file; errno-style failures as the command's.
CommandResult<struct stat> regular_file_info(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return io_error_code(errno);
  // A folder gets its own errno text; the other non-regular types share one message.
  if (S_ISDIR(info.st_mode)) return io_error_code(EISDIR);
  if (!S_ISREG(info.st_mode)) return io_error_code(kNotRegularMessage);
  return info;
}

// read(2), again as long as a signal interrupts it.
ssize_t read_some(int fd, void* to, std::size_t size) {
  ssize_t n = 0;
  do {
    n = ::read(fd, to, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace

CommandResult<std::vector<std::uint8_t>> read_file(const std::string& path) {
  if (has_nul(path)) return io_error_code(kNulMessage);
  // Looked at before opening: opening a FIFO or a device can block or act.
  auto before = regular_file_info(path);
  if (!before) return before.error();
  // The path may have changed since the check. O_NONBLOCK keeps a FIFO from waiting for a writer,
  // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
  // descriptor out of programs started meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return io_error_code(errno);
  // Every error return after the open goes through here, or the descriptor would leak. The error
  // argument is built before close runs, so it still shows the original errno.
  auto fail = [fd](CommandError e) {
    ::close(fd);
    return e;
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0) return fail(io_error_code(errno));
  if (!S_ISREG(info.st_mode)) return fail(io_error_code(kNotRegularMessage));  // replaced meanwhile
  // Checked before the buffer is allocated. A file of exactly 268435456 bytes passes, one byte
  // more is EFBIG.
  if (static_cast<std::uint64_t>(info.st_size) > kReadFileLimit) return fail(io_error_code(EFBIG));

  // Read straight into the result, as long as the metadata says.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t n = read_some(fd, out.data() + filled, out.size() - filled);
    if (n < 0) return fail(io_error_code(errno));
    // End of file before the expected size: the file shrank, and the resize below drops the
    // unfilled tail.
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  out.resize(filled);
  // A file that grew meanwhile, or whose metadata gives no size, is read on up to the limit.
  if (filled == static_cast<std::size_t>(info.st_size)) {
    std::uint8_t chunk[1 << 16];
    for (;;) {
      const ssize_t n = read_some(fd, chunk, sizeof chunk);
      if (n < 0) return fail(io_error_code(errno));
      if (n == 0) break;
      // Tested before the insert, so the result does not grow past the limit even if the file
      // keeps growing.
      if (out.size() + static_cast<std::size_t>(n) > kReadFileLimit) return fail(io_error_code(EFBIG));
      out.insert(out.end(), chunk, chunk + n);
    }
  }
  ::close(fd);
  return out;
}

CommandResult<std::uint64_t> file_size(const std::string& path) {
  if (has_nul(path)) return io_error_code(kNulMessage);
  auto info = regular_file_info(path);
  if (!info) return info.error();
  return static_cast<std::uint64_t>(info.value().st_size);
}

bool file_exists(const std::string& path) {
  struct stat info {};
  return !has_nul(path) && ::stat(path.c_str(), &info) == 0;
}

CommandResult<Unit> save_file(const std::string& path, const std::vector<std::uint8_t>& data) {
  if (has_nul(path)) return io_error_code(kNulMessage);
  // The same error that stat gives the reading commands for an empty path.
  if (path.empty()) return io_error_code(ENOENT);
  if (auto written = fw::write_file_replacing(path, data.data(), data.size()); !written) {
    return io_error_code(written.error().message);
  }
  return Unit{};
}

std::string last_name_component(const std::string& file_name) {
  std::string last;
  std::size_t start = 0;
  bool first = true;
  // The bound includes the size itself, so a trailing separator yields one last empty part, which
  // is skipped: "a/b/" gives "b".
  while (start <= file_name.size()) {
    std::size_t end = file_name.find_first_of("/\\", start);
    if (end == std::string::npos) end = file_name.size();
    std::string part = file_name.substr(start, end - start);
    // A drive ("C:") in front of the first component is no part of the name.
    if (first && part.size() >= 2 && part[1] == ':' && std::isalpha(static_cast<unsigned char>(part[0]))) {
      part.erase(0, 2);
    }
    first = false;
    if (!part.empty() && part != ".") last = part;
    start = end + 1;
  }
  // A final ".." counts as no name, so "x/.." gives an empty string instead of falling back to
  // "x".
  return last == ".." ? std::string() : last;
}

CommandResult<std::string> save_image_file(const std::filesystem::path& folder, const std::string& file_name,
                                           const std::vector<std::uint8_t>& data) {
  const std::string name = last_name_component(file_name);
  // A rejected name is INTERNAL_ERROR, whereas folder and write failures below are IO_ERROR.
  if (name.empty() || !fw::is_valid_utf8(name) || has_nul(name)) {
    log_target(kTarget)->error("invalid image file name: {}", fw::utf8_lossy(file_name));
    return CommandError{CommandErrorCode::internal_error};
  }
  const std::filesystem::path images = folder / "images";
  std::error_code ec;
  // Creates missing parents too; folders that already exist are no error.
  std::filesystem::create_directories(images, ec);
  if (ec) return io_error_code(fw::os_error_message(ec.value()));
  const std::filesystem::path target = images / name;
  if (auto written = fw::write_file_replacing(target, data.data(), data.size()); !written) {
    return io_error_code(written.error().message);
  }
  // The folder part may hold bytes that are not UTF-8, which the JSON library refuses to serialize
  // by default.
  return fw::utf8_lossy(target.string());
}

}  // namespace app
