// Decoding of a command's JSON argument object, key by key.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace fw {

using Json = nlohmann::json;

// Thrown when one argument cannot be decoded; `what()` is the full rejection text.
class ArgError : public std::exception {
 public:
  ArgError(std::string_view command, std::string_view key, std::string_view reason);
  const char* what() const noexcept override { return text_.c_str(); }
  const std::string& key() const { return key_; }

 private:
  std::string key_;
  std::string text_;
};

// A byte array that came beside the JSON arguments, as the value of one key.
struct ByteArgument {
  std::string key;
  std::shared_ptr<std::vector<std::uint8_t>> data;
};

class Args {
 public:
  Args(std::string_view command, const Json& object, const ByteArgument* bytes = nullptr)
      : command_(command), object_(object), bytes_(bytes) {}

  std::string string(std::string_view key) const;
  std::optional<std::string> optional_string(std::string_view key) const;
  // The bytes beside the arguments under this key (taken out of them: ask once), else the key's
  // JSON array of numbers 0 to 255.
  std::vector<std::uint8_t> bytes(std::string_view key) const;
  std::int64_t integer(std::string_view key) const;
  std::optional<std::int64_t> optional_integer(std::string_view key) const;
  std::optional<bool> optional_bool(std::string_view key) const;
  std::vector<std::string> strings(std::string_view key) const;
  // The raw value; a missing key is an error.
  const Json& value(std::string_view key) const;
  // The raw value or null when the key is absent.
  const Json& optional_value(std::string_view key) const;

 private:
  const Json* find(std::string_view key) const;
  [[noreturn]] void fail(std::string_view key, std::string_view reason) const;
  [[noreturn]] void missing(std::string_view key) const;

  std::string command_;
  const Json& object_;
  const ByteArgument* bytes_;
};

// Byte arrays in JSON: arrays of numbers 0 to 255.
Json bytes_to_json(const std::vector<std::uint8_t>& bytes);

}  // namespace fw
