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

Error os_error(int error_number) { return make_error(os_error_message(error_number)); }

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

std::string random_suffix() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  return fmt::format("{:012x}", rng() & 0xffffffffffffULL);
}

// The path a chain of symbolic links leads to; that path itself need not exist.
Expected<fs::path> follow_links(fs::path path) {
  constexpr int kMaxHops = 40;  // as the kernel's own limit
  for (int hop = 0; hop < kMaxHops; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::error_code ec;
    const fs::path next = fs::read_symlink(path, ec);
    if (ec) return os_error(ec.value());
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return os_error(ELOOP);
}

}  // namespace

Expected<void> write_file_replacing(const fs::path& target_in, const void* data, std::size_t size) {
  auto followed = follow_links(target_in);
  if (!followed) return followed.error();
  const fs::path target = std::move(*followed);

  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists) {
    if (S_ISDIR(info.st_mode)) return os_error(EISDIR);
    if (!S_ISREG(info.st_mode)) return make_error("not a regular file");
    if (::access(target.c_str(), W_OK) != 0) return os_error(errno);
  } else if (errno != ENOENT) {
    return os_error(errno);
  }

  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  if (target.filename().empty()) return os_error(EISDIR);

  // A short name of its own, so that any name the file system takes for the target can be saved.
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = folder / fmt::format(".velmora-{}.tmp", random_suffix());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return os_error(errno);

  if (exists) {
    // Owner and group where the process may give them (the group alone when only that), then the
    // permission bits, which a change of owner may have cleared.
    if (info.st_uid != ::geteuid() || info.st_gid != ::getegid()) {
      if (::fchown(fd, info.st_uid, info.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
        // Neither may be given: the new file is the process's own.
      }
    }
    ::fchmod(fd, info.st_mode & 07777);
  }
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
