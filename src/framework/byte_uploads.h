// Byte arrays that reach the host in parts, each part the body of a request of its own, so that
// neither the page nor the host ever holds more than one part beside the whole array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "framework/app.h"

namespace fw {

// The largest part of a byte array in one request.
inline constexpr std::size_t kMaxBytesPart = std::size_t{16} << 20;
// The most byte arrays in transit at once, over all pages.
inline constexpr std::size_t kMaxBytesInTransit = 8;

class ByteUploads {
 public:
  // Fills `size` bytes at `to` from a request's body; fails when the body is not of that size.
  using PartReader = std::function<Expected<void>(std::uint8_t* to, std::size_t size)>;

  // Starts the byte array of `length` bytes (at most kMaxMessageBytesData) that `invoke` takes as
  // its argument `key`; gives the array's number for its parts.
  Expected<std::uint64_t> begin(Invoke invoke, std::string key, std::size_t length);

  // Adds the part of `size` bytes (at most kMaxBytesPart) at `offset`, which must be where the
  // parts so far end, from the page `webview` that began the array. Gives the invocation, with
  // its bytes, once the last part is in; the array is then done. Any failure drops the array.
  Expected<std::optional<Invoke>> add_part(std::uint64_t id, const std::string& webview, std::size_t offset,
                                           std::size_t size, const PartReader& read);

  // A new document in the web view: its arrays in transit are dropped.
  void forget_page(const std::string& webview);

  std::size_t in_transit() const { return uploads_.size(); }

 private:
  struct Upload {
    Invoke invoke;
    std::size_t length = 0;
  };
  std::map<std::uint64_t, Upload> uploads_;
  std::uint64_t next_ = 1;
};

}  // namespace fw
