// Whole-file reads and writes on the module's file system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file; false when it is missing, unreadable or larger than maxBytes. The buffer
// is given room for spare bytes more, so that the caller can pad it without a new allocation.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes, size_t spare = 0);
// Writes the whole image: a temporary file beside the target, then renamed over it, so that a
// failed write leaves the old file as it was. False on any failure.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data);
