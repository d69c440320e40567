#include "framework/fsutil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include <fmt/format.h>

namespace fw {
namespace fs = std::filesystem;

std::string os_error_message(int error_number) {
  return fmt::format("{} (os error {})", std::strerror(error_number), error_number);
}

namespace {

Expected<void> os_error(int error_number) { return make_error(os_error_message(error_number)); }

// Writes all bytes; returns 0 or an errno value.
int write_all(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

Expected<void> write_in_place(const fs::path& target, const void* data, std::size_t size) {
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return os_error(errno);
  int err = write_all(fd, data, size);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err) return os_error(err);
  return {};
}

std::string random_suffix() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  return fmt::format("{:012x}", rng() & 0xffffffffffffULL);
}

}  // namespace

Expected<void> write_file_replacing(const fs::path& target_in, const void* data, std::size_t size) {
  fs::path target = target_in;
  struct stat link_info {};
  if (::lstat(target.c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode)) {
    std::error_code ec;
    fs::path real = fs::canonical(target, ec);
    if (!ec) target = real;
  }

  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists) {
    if (S_ISDIR(info.st_mode)) return os_error(EISDIR);
    if (::access(target.c_str(), W_OK) != 0) return os_error(errno);
  }

  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string name = target.filename().string();
  if (name.empty()) return os_error(EISDIR);

  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = folder / fmt::format(".{}.{}.tmp", name, random_suffix());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int err = errno;
    if (exists && (err == EACCES || err == EPERM)) return write_in_place(target, data, size);
    return os_error(err);
  }

  if (exists) (void)::fchmod(fd, info.st_mode & 07777);  // best effort
  int err = write_all(fd, data, size);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return os_error(err);
  }
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace fw
