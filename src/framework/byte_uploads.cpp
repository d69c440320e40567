#include "framework/byte_uploads.h"

#include <fmt/format.h>

#include "framework/message.h"

namespace fw {

Expected<std::uint64_t> ByteUploads::begin(Invoke invoke, std::string key, std::size_t length) {
  if (length > kMaxMessageBytesData) {
    return make_error(fmt::format("invalid message: a byte array larger than {} bytes", kMaxMessageBytesData));
  }
  if (uploads_.size() >= kMaxBytesInTransit) return make_error("invalid message: too many byte arrays in transit");
  auto data = std::make_shared<std::vector<std::uint8_t>>();
  data->reserve(length);
  invoke.bytes = {std::move(key), std::move(data)};
  const std::uint64_t id = next_++;
  uploads_.emplace(id, Upload{std::move(invoke), length});
  return id;
}

Expected<std::optional<Invoke>> ByteUploads::add_part(std::uint64_t id, const std::string& webview, std::size_t offset,
                                                      std::size_t size, const PartReader& read) {
  auto it = uploads_.find(id);
  if (it == uploads_.end() || it->second.invoke.webview_label != webview) {
    return make_error("invalid message: no such byte array in transit");
  }
  Upload& upload = it->second;
  std::vector<std::uint8_t>& data = *upload.invoke.bytes.data;
  auto drop = [&](std::string why) {
    uploads_.erase(it);
    return make_error(std::move(why));
  };
  if (offset != data.size()) return drop("invalid message: a part of a byte array out of order");
  if (size > kMaxBytesPart) return drop(fmt::format("invalid message: a part larger than {} bytes", kMaxBytesPart));
  if (size > upload.length - offset) return drop("invalid message: a byte array longer than declared");
  data.resize(offset + size);  // within the reserved room: no copy
  if (size > 0) {              // an empty part has no room to read into (data() may be null)
    if (auto filled = read(data.data() + offset, size); !filled) return drop(filled.error().message);
  }
  if (data.size() < upload.length) return std::optional<Invoke>();
  Invoke done = std::move(upload.invoke);
  uploads_.erase(it);
  return std::optional<Invoke>(std::move(done));
}

void ByteUploads::forget_page(const std::string& webview) {
  std::erase_if(uploads_, [&](const auto& entry) { return entry.second.invoke.webview_label == webview; });
}

}  // namespace fw
