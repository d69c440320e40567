/*
 * Supplies the shared, platform-independent parts behind the application handle: default answers,
 * geometry as JSON, numbered resources, the file scope and the event-name check. The registry and
 * the scope each guard their own container with a mutex, held only while that container is used.
 */
#include "framework/app.h"

#include <algorithm>

namespace fw {

// The fallback for a responder without a byte channel; it ends in that responder's own resolve.
void Responder::resolve_bytes(std::vector<std::uint8_t> bytes) { resolve(bytes_to_json(bytes)); }

void resolve_or_reject(const ResponderPtr& responder, const Expected<void>& result) {
  if (result) responder->resolve(nullptr);
  else responder->reject(result.error().message);
}

Json to_json(const Size& s) { return Json{{"width", s.width}, {"height", s.height}}; }
Json to_json(const Position& p) { return Json{{"x", p.x}, {"y", p.y}}; }
Json to_json(const Monitor& m) {
  return Json{{"name", m.name},
              {"position", to_json(m.position)},
              {"size", to_json(m.size)},
              {"workArea", Json{{"position", to_json(m.work_position)}, {"size", to_json(m.work_size)}}},
              {"scaleFactor", m.scale_factor}};
}

std::uint32_t ResourceRegistry::add(std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  // Numbers start at 1 and are not reused after a close until the 32-bit counter wraps, so a stale
  // number finds nothing.
  std::uint32_t rid = next_++;
  items_[rid] = std::move(resource);
  return rid;
}

std::shared_ptr<Resource> ResourceRegistry::get(std::uint32_t rid) const {
  std::lock_guard lock(mutex_);
  auto it = items_.find(rid);
  return it == items_.end() ? nullptr : it->second;
}

bool ResourceRegistry::close(std::uint32_t rid) {
  std::shared_ptr<Resource> r;
  {
    std::lock_guard lock(mutex_);
    auto it = items_.find(rid);
    if (it == items_.end()) return false;
    // Moved out under the lock and closed after it, so that a close() that calls the registry
    // again does not deadlock. Holders of a pointer from get keep the object alive.
    r = std::move(it->second);
    items_.erase(it);
  }
  r->close();
  return true;
}

void ResourceRegistry::close_all() {
  std::map<std::uint32_t, std::shared_ptr<Resource>> items;
  {
    std::lock_guard lock(mutex_);
    // Empties the registry in one step; the objects are then closed without the lock, in ascending
    // order of their numbers.
    items.swap(items_);
  }
  for (auto& [rid, r] : items) r->close();
}

namespace {

// A path as the scope keeps it: absolute, and canonical as far as it exists.
std::filesystem::path scope_form(const std::filesystem::path& path, std::error_code& ec) {
  return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
}

}  // namespace

Expected<void> FsScope::allow_file(const std::filesystem::path& path) {
  std::error_code ec;
  // is_allowed converts its path the same way, so a relative path or a link matches the entry of
  // the file it leads to.
  std::filesystem::path absolute = scope_form(path, ec);
  if (ec) return make_error(ec.message());
  std::lock_guard lock(mutex_);
  if (std::find(files_.begin(), files_.end(), absolute) == files_.end()) files_.push_back(absolute);
  return {};
}

bool FsScope::is_allowed(const std::filesystem::path& path) const {
  std::error_code ec;
  std::filesystem::path absolute = scope_form(path, ec);
  if (ec) return false;
  std::lock_guard lock(mutex_);
  // Whole paths are compared, so an entry for a folder does not cover the files in it.
  return std::find(files_.begin(), files_.end(), absolute) != files_.end();
}

std::vector<std::filesystem::path> FsScope::allowed() const {
  std::lock_guard lock(mutex_);
  return files_;
}

bool is_valid_event_name(std::string_view name) {
  // The empty name is refused separately because all_of is true for an empty range. The unsigned
  // parameter keeps bytes above 127 valid for isalnum.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

}  // namespace fw
