#include "file/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

// The whole file moves in one read or one write call where the system allows it: the module's
// in-memory file system then copies the bytes once instead of growing the file piece by piece.

namespace {
class CFd {
public:
    explicit CFd(int fd) : fd_(fd) {}
    ~CFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return fd_; }
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};
}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes, size_t spare) {
    out.clear();
    CFd fd(::open(path.c_str(), O_RDONLY));
    if (fd.Get() < 0) return false;
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<unsigned long long>(st.st_size) > maxBytes)
        return false;
    const size_t size = static_cast<size_t>(st.st_size);
    out.reserve(size + spare);
    out.resize(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd.Get(), out.data() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            out.clear();
            return false;  // an error, or the file shrank while it was read
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

CInputFile::~CInputFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool CInputFile::Open(const std::string& path, size_t maxBytes) {
    if (fd_ >= 0) ::close(fd_);
    size_ = 0;
    fd_ = ::open(path.c_str(), O_RDONLY);
    if (fd_ < 0) return false;
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    size_ = static_cast<size_t>(st.st_size);
    return true;
}

bool CInputFile::ReadAt(size_t offset, void* out, size_t n) const {
    if (fd_ < 0) return false;
    auto* dst = static_cast<uint8_t*>(out);
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd_, dst + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;  // an error, or the file shrank while it was read
        done += static_cast<size_t>(r);
    }
    return true;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data) {
    const std::string tmp = path + ".part";
    {
        CFd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
        if (fd.Get() < 0) return false;
        size_t done = 0;
        bool ok = true;
        while (ok && done < data.size()) {
            const ssize_t n = ::write(fd.Get(), data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ok = false;
            else done += static_cast<size_t>(n);
        }
        if (!fd.Close()) ok = false;
        if (!ok) {
            std::remove(tmp.c_str());
            return false;
        }
    }
#ifdef __EMSCRIPTEN__
    // The in-memory file system keeps a file that a rename replaces in its name lookup, where it
    // shows up again once the new file is removed; removing the old file first avoids that.
    std::remove(path.c_str());
#endif
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}
