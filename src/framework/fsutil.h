// File helpers with the operating system's error messages.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "framework/expected.h"

namespace fw {

// "No such file or directory (os error 2)".
std::string os_error_message(int error_number);

// Replaces the file's content without ever leaving it half-written: the bytes go to a new
// file in the same folder, which is then renamed over the target. A symbolic link is followed,
// an existing file keeps its permissions, a read-only file is refused. When no new file can be
// made in the folder but the target itself is writable, the target is written in place.
// Missing parent folders are not created.
Expected<void> write_file_replacing(const std::filesystem::path& target, const void* data, std::size_t size);

}  // namespace fw
