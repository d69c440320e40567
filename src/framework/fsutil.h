// File helpers with the operating system's error messages.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "framework/expected.h"

namespace fw {

// "No such file or directory (os error 2)".
std::string os_error_message(int error_number);

// Replaces the file's content without ever leaving it half-written: the bytes go to a new file
// with a short name in the target's folder, which is synced and then renamed over the target.
// Any failure leaves the old file as it was and no new file behind; a folder that does not let a
// file be made in it is a failure too. A chain of symbolic links (a dangling one too) is followed
// and the last link's target is replaced, so the links stay. An existing file keeps its owner and
// group where the process may give them, and its permission bits; a read-only file and a target
// that is not a regular file are refused. Missing parent folders are not created.
Expected<void> write_file_replacing(const std::filesystem::path& target, const void* data, std::size_t size);

}  // namespace fw
