// Whole-file reads and writes on the module's file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file; false when it is missing, unreadable or larger than maxBytes. The buffer
// is given room for spare bytes more, so that the caller can pad it without a new allocation.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes, size_t spare = 0);
// Writes the whole image: a temporary file beside the target, then renamed over it, so that a
// failed write leaves the old file as it was. False on any failure.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data);

// A file read piece by piece at given offsets; closed with the object.
class CInputFile {
public:
    CInputFile() = default;
    ~CInputFile();
    CInputFile(const CInputFile&) = delete;
    CInputFile& operator=(const CInputFile&) = delete;

    // False when the file is missing, not a regular file, unreadable or larger than maxBytes.
    bool Open(const std::string& path, size_t maxBytes);
    size_t Size() const { return size_; }
    // Reads exactly n bytes at offset; false on an error or when the file ends first.
    bool ReadAt(size_t offset, void* out, size_t n) const;

private:
    int fd_ = -1;
    size_t size_ = 0;
};
