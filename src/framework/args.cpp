#include "framework/args.h"

#include <fmt/format.h>

namespace fw {

ArgError::ArgError(std::string_view command, std::string_view key, std::string_view reason)
    : key_(key), text_(fmt::format("invalid args `{}` for command `{}`: {}", key, command, reason)) {}

const Json* Args::find(std::string_view key) const {
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

void Args::fail(std::string_view key, std::string_view reason) const { throw ArgError(command_, key, reason); }

void Args::missing(std::string_view key) const {
  fail(key, fmt::format("command {} missing required key {}", command_, key));
}

const Json& Args::value(std::string_view key) const {
  const Json* v = find(key);
  if (!v) missing(key);
  return *v;
}

const Json& Args::optional_value(std::string_view key) const {
  static const Json null_value;
  const Json* v = find(key);
  return v ? *v : null_value;
}

std::string Args::string(std::string_view key) const {
  const Json& v = value(key);
  try {
    return v.get<std::string>();
  } catch (const Json::exception& e) {
    fail(key, e.what());
  }
}

std::optional<std::string> Args::optional_string(std::string_view key) const {
  const Json* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  return string(key);
}

std::int64_t Args::integer(std::string_view key) const {
  const Json& v = value(key);
  if (!v.is_number_integer()) {
    fail(key, fmt::format("[json.exception.type_error.302] type must be an integer, but is {}", v.type_name()));
  }
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    fail(key, fmt::format("invalid value: {}, expected a 64-bit integer", v.dump()));
  }
  return v.get<std::int64_t>();
}

std::optional<std::int64_t> Args::optional_integer(std::string_view key) const {
  const Json* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  return integer(key);
}

std::optional<bool> Args::optional_bool(std::string_view key) const {
  const Json* v = find(key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_boolean()) {
    fail(key, fmt::format("[json.exception.type_error.302] type must be boolean, but is {}", v->type_name()));
  }
  return v->get<bool>();
}

std::vector<std::string> Args::strings(std::string_view key) const {
  const Json& v = value(key);
  try {
    return v.get<std::vector<std::string>>();
  } catch (const Json::exception& e) {
    fail(key, e.what());
  }
}

std::vector<std::uint8_t> Args::bytes(std::string_view key) const {
  if (bytes_ && bytes_->data && bytes_->key == key) return std::move(*bytes_->data);
  const Json& v = value(key);
  if (!v.is_array()) {
    fail(key, fmt::format("[json.exception.type_error.302] type must be array, but is {}", v.type_name()));
  }
  std::vector<std::uint8_t> out;
  out.reserve(v.size());
  for (const Json& item : v) {
    if (!item.is_number_integer()) {
      fail(key, fmt::format("[json.exception.type_error.302] type must be number, but is {}", item.type_name()));
    }
    if (item.is_number_unsigned() ? item.get<std::uint64_t>() > 255
                                  : (item.get<std::int64_t>() < 0 || item.get<std::int64_t>() > 255)) {
      fail(key, fmt::format("invalid value: integer `{}`, expected u8", item.dump()));
    }
    out.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
  }
  return out;
}

Json bytes_to_json(const std::vector<std::uint8_t>& bytes) {
  Json out = Json::array();
  out.get_ref<Json::array_t&>().reserve(bytes.size());
  for (std::uint8_t b : bytes) out.push_back(b);
  return out;
}

}  // namespace fw
