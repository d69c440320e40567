// Key-value stores kept as pretty-printed JSON files in the application-data folder. A changed
// store is written by itself 100 ms after the last change.
#include <fstream>
#include <set>

#include <fmt/format.h>

#include "framework/args.h"
#include "framework/facilities/facilities.h"
#include "framework/fsutil.h"
#include "framework/log.h"

namespace fw {
namespace fs = std::filesystem;
namespace {

using Ordered = nlohmann::ordered_json;

class Store : public Resource {
 public:
  Store(AppHandle& app, fs::path path, Ordered defaults, std::optional<unsigned> auto_save_ms)
      : app_(app), path_(std::move(path)), defaults_(std::move(defaults)), auto_save_ms_(auto_save_ms) {}

  ~Store() override { flush(); }

  Expected<void> load() {
    std::error_code ec;
    if (!fs::exists(path_, ec)) {
      data_ = defaults_;
      return {};
    }
    std::ifstream in(path_, std::ios::binary);
    if (!in) return make_error(fmt::format("failed to read store {}", path_.string()));
    Ordered j = Ordered::parse(in, nullptr, false);
    in.close();
    data_ = defaults_;
    if (j.is_discarded() || !j.is_object()) {
      // Kept beside under another name, so that the store can be written again and nothing is lost.
      fs::path aside = path_;
      aside += ".corrupt";
      fs::rename(path_, aside, ec);
      if (ec) return make_error(fmt::format("store {} is not a JSON object", path_.string()));
      log::target("framework::store")
          ->warn("store {} is not a JSON object; kept as {}, starting from the defaults", path_.string(),
                 aside.string());
      return {};
    }
    for (auto& [k, v] : j.items()) data_[k] = v;
    return {};
  }

  Expected<void> save() {
    dirty_ = false;
    ++generation_;
    std::error_code ec;
    fs::create_directories(path_.parent_path(), ec);
    if (ec) return make_error(ec.message());
    const std::string text = data_.dump(2);
    return write_file_replacing(path_, text.data(), text.size());
  }

  void changed() {
    if (!auto_save_ms_) return;
    dirty_ = true;
    const std::uint64_t generation = ++generation_;
    std::weak_ptr<Store> self = std::static_pointer_cast<Store>(shared_from_this_());
    app_.run_on_main_after(*auto_save_ms_, [self, generation] {
      if (auto s = self.lock(); s && s->dirty_ && s->generation_ == generation) s->save_logged();
    });
  }

  void flush() {
    if (dirty_) save_logged();
  }

  void close() override { flush(); }

  void save_logged() {
    if (auto e = save(); !e) {
      log::target("framework::store")->error("failed to save store {}: {}", path_.string(), e.error().message);
    }
  }

  Ordered& data() { return data_; }
  const Ordered& defaults() const { return defaults_; }
  const fs::path& path() const { return path_; }
  void bind(std::weak_ptr<Store> self) { self_ = std::move(self); }

 private:
  std::shared_ptr<Resource> shared_from_this_() { return self_.lock(); }

  AppHandle& app_;
  fs::path path_;
  Ordered defaults_;
  Ordered data_ = Ordered::object();
  std::optional<unsigned> auto_save_ms_;
  bool dirty_ = false;
  std::uint64_t generation_ = 0;
  std::weak_ptr<Store> self_;
};

Expected<fs::path> store_path(AppHandle& app, const std::string& name) {
  fs::path p(name);
  if (name.empty() || p.is_absolute()) return make_error("store path must be a relative file name");
  for (const auto& part : p) {
    if (part == "..") return make_error("store path must stay inside the application data folder");
  }
  auto dir = app.app_data_dir();
  if (!dir) return dir.error();
  return *dir / p;
}

}  // namespace

bool StoreFacility::invoke(AppHandle& app, std::string_view op, const Invoke& inv, const ResponderPtr& r) {
  Args a(inv.command, inv.args);
  auto reject = [&](const std::string& text) { r->reject(text); };

  if (op == "load" || op == "get_store") {
    auto path = store_path(app, a.string("path"));
    if (!path) return reject(path.error().message), true;
    if (auto it = by_path_.find(*path); it != by_path_.end()) {
      if (app.resources().get(it->second)) return r->resolve(it->second), true;
      by_path_.erase(it);
    }
    if (op == "get_store") return r->resolve(nullptr), true;

    Ordered defaults = Ordered::object();
    const Json& d = a.optional_value("defaults");
    if (d.is_object()) defaults = Ordered::parse(d.dump());
    std::optional<unsigned> auto_save = kAutoSaveDelayMs;
    const Json& as = a.optional_value("autoSave");
    if (as.is_boolean() && !as.get<bool>()) auto_save.reset();
    if (as.is_number_unsigned())
      auto_save = static_cast<unsigned>(std::min<std::uint64_t>(as.get<std::uint64_t>(), 600000));

    auto store = std::make_shared<Store>(app, *path, std::move(defaults), auto_save);
    store->bind(store);
    if (auto e = store->load(); !e) return reject(e.error().message), true;
    std::uint32_t rid = app.resources().add(store);
    by_path_[*path] = rid;
    return r->resolve(rid), true;
  }

  static const std::set<std::string, std::less<>> ops = {"set",  "get",    "has",     "delete", "clear",  "reset",
                                                         "keys", "values", "entries", "length", "reload", "save"};
  if (ops.find(op) == ops.end()) return false;

  std::int64_t rid = a.integer("rid");
  auto store = rid > 0 && rid <= UINT32_MAX ? app.resources().get_as<Store>(static_cast<std::uint32_t>(rid)) : nullptr;
  if (!store) return reject(fmt::format("resource id {} is invalid", rid)), true;
  Ordered& data = store->data();

  if (op == "set") {
    std::string key = a.string("key");
    data[key] = Ordered::parse(a.value("value").dump());
    store->changed();
    r->resolve(nullptr);
  } else if (op == "get") {
    std::string key = a.string("key");
    auto it = data.find(key);
    r->resolve(it == data.end() ? Json::array({nullptr, false}) : Json::array({Json::parse(it->dump()), true}));
  } else if (op == "has") {
    r->resolve(data.contains(a.string("key")));
  } else if (op == "delete") {
    bool removed = data.erase(a.string("key")) > 0;
    if (removed) store->changed();
    r->resolve(removed);
  } else if (op == "clear") {
    data = Ordered::object();
    store->changed();
    r->resolve(nullptr);
  } else if (op == "reset") {
    data = store->defaults();
    store->changed();
    r->resolve(nullptr);
  } else if (op == "keys" || op == "values" || op == "entries") {
    Json out = Json::array();
    for (auto& [k, v] : data.items()) {
      if (op == "keys") out.push_back(k);
      else if (op == "values") out.push_back(Json::parse(v.dump()));
      else out.push_back(Json::array({k, Json::parse(v.dump())}));
    }
    r->resolve(out);
  } else if (op == "length") {
    r->resolve(data.size());
  } else if (op == "reload") {
    resolve_or_reject(r, store->load());
  } else if (op == "save") {
    resolve_or_reject(r, store->save());
  }
  return true;
}

void StoreFacility::on_exit(AppHandle& app) {
  (void)app;
  by_path_.clear();
}

}  // namespace fw
