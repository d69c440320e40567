/*
 * Parses semantic versions strictly and puts them in a total order. parse_semver moves a Parser
 * cursor over the text from left to right, each step consuming what it accepts and returning an
 * error at the first thing it does not. compare then goes through the fields from major to build
 * metadata and stops at the first difference.
 */
#include "request/semver.h"

#include <fmt/format.h>

namespace app {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ident_char(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'; }
// An empty text is not a number.
bool all_digits(std::string_view s) {
  for (char c : s) {
    if (!is_digit(c)) return false;
  }
  return !s.empty();
}

std::string describe(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return "unexpected end of input";
  // Unsigned, so that bytes from 0x80 up are not negative and print as two hex digits.
  const unsigned char c = static_cast<unsigned char>(text[pos]);
  if (c >= 0x20 && c < 0x7f) return fmt::format("unexpected character '{}'", text[pos]);
  return fmt::format("unexpected byte 0x{:02x}", c);
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // Reads a run of digits at the cursor. "0" is accepted, "01" is refused, and a value above the
  // 64-bit range is an error instead of wrapping.
  fw::Expected<std::uint64_t> number(const char* what) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    if (pos_ == start) return fw::make_error(fmt::format("{} while parsing {}", describe(text_, pos_), what));
    const std::string_view digits = text_.substr(start, pos_ - start);
    if (digits.size() > 1 && digits[0] == '0') {
      return fw::make_error(fmt::format("invalid leading zero in {}", what));
    }
    std::uint64_t value = 0;
    for (char c : digits) {
      const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
      // Tests before multiplying. With 1844674407370955161 read so far, a next digit 5 gives
      // exactly UINT64_MAX and passes; for 6 the bound drops to 1844674407370955160 and the number
      // is refused.
      if (value > (UINT64_MAX - d) / 10) return fw::make_error(fmt::format("value of {} exceeds u64::MAX", what));
      value = value * 10 + d;
    }
    return value;
  }

  // Moves the cursor only on a match, so a failed call can be followed by another attempt or by
  // unexpected() at the same place.
  bool take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  fw::Error unexpected(const char* what) const {
    return fw::make_error(fmt::format("{} while parsing {}", describe(text_, pos_), what));
  }

  // Identifiers up to the end or to `stop`.
  fw::Expected<std::vector<std::string>> identifiers(const char* what, bool numeric_rules, char stop) {
    std::vector<std::string> out;
    for (;;) {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && is_ident_char(text_[pos_])) ++pos_;
      const std::string_view id = text_.substr(start, pos_ - start);
      if (id.empty()) {
        // A missing identifier, as in "1.0.0-", "1.0.0-a..b" or "1.0.0-+b", gets its own message;
        // a foreign character is named instead.
        if (pos_ >= text_.size() || text_[pos_] == '.' || text_[pos_] == stop) {
          return fw::make_error(fmt::format("empty identifier segment in {}", what));
        }
        return unexpected(what);
      }
      // Only purely numeric identifiers are affected: "rc.01" is refused, "rc.0" and "rc.0a" pass.
      if (numeric_rules && all_digits(id) && id.size() > 1 && id[0] == '0') {
        return fw::make_error(fmt::format("invalid leading zero in {} identifier", what));
      }
      out.emplace_back(id);
      if (!take('.')) break;
    }
    // On success the cursor is at the end or on `stop`, which is left for the caller to take.
    if (pos_ < text_.size() && text_[pos_] != stop) return unexpected(what);
    return out;
  }

  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Compares digit strings of any length without converting them, so large identifiers cannot
// overflow. After leading zeros are dropped the longer one is greater, and equal lengths compare
// as text: "9" is less than "10". A text of zeros becomes empty and so the smallest.
std::strong_ordering compare_numeric_text(std::string_view a, std::string_view b) {
  std::size_t za = a.find_first_not_of('0'), zb = b.find_first_not_of('0');
  std::string_view ta = za == std::string_view::npos ? "" : a.substr(za);
  std::string_view tb = zb == std::string_view::npos ? "" : b.substr(zb);
  if (ta.size() != tb.size()) return ta.size() <=> tb.size();
  if (auto c = ta.compare(tb); c != 0) return c <=> 0;
  return std::strong_ordering::equal;
}

std::strong_ordering compare_pre(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // The sizes are swapped on purpose: for 1.0.0 against 1.0.0-rc this is 1 <=> 0, so the release
  // is greater. Two empty lists are equal.
  if (a.empty() || b.empty()) return b.size() <=> a.size();  // no pre-release is the greater
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const bool na = all_digits(a[i]), nb = all_digits(b[i]);
    std::strong_ordering c = std::strong_ordering::equal;
    if (na && nb) c = compare_numeric_text(a[i], b[i]);
    else if (na != nb) c = na ? std::strong_ordering::less : std::strong_ordering::greater;
    else c = a[i].compare(b[i]) <=> 0;
    if (c != 0) return c;
  }
  // With all shared identifiers equal the longer list is greater: alpha is less than alpha.1.
  return a.size() <=> b.size();
}

std::strong_ordering compare_build(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const bool na = all_digits(a[i]), nb = all_digits(b[i]);
    std::strong_ordering c = std::strong_ordering::equal;
    if (na && nb) {
      c = compare_numeric_text(a[i], b[i]);
      // Equal numbers that differ in leading zeros: the longer text is the greater.
      if (c == 0) c = a[i].size() <=> b[i].size();
    } else if (na != nb) {
      c = na ? std::strong_ordering::less : std::strong_ordering::greater;
    } else {
      c = a[i].compare(b[i]) <=> 0;
    }
    if (c != 0) return c;
  }
  return a.size() <=> b.size();
}

}  // namespace

fw::Expected<SemVer> parse_semver(std::string_view text) {
  if (text.empty()) return fw::make_error("empty string, expected a semver version");
  Parser p(text);
  SemVer v;
  auto major = p.number("major version number");
  if (!major) return major.error();
  if (!p.take('.')) return p.unexpected("major version number");
  auto minor = p.number("minor version number");
  if (!minor) return minor.error();
  if (!p.take('.')) return p.unexpected("minor version number");
  auto patch = p.number("patch version number");
  if (!patch) return patch.error();
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  if (p.take('-')) {
    // The '+' that starts build metadata ends this list and is consumed by the next step.
    auto pre = p.identifiers("pre-release", true, '+');
    if (!pre) return pre.error();
    v.pre = std::move(*pre);
  }
  if (p.take('+')) {
    auto build = p.identifiers("build metadata", false, '\0');
    if (!build) return build.error();
    v.build = std::move(*build);
  }
  // Catches text straight after the patch number, as in "1.2.3x"; both identifier lists report
  // their own leftovers.
  if (!p.at_end()) return p.unexpected("patch version number");
  return v;
}

std::strong_ordering compare(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  if (auto c = compare_pre(a.pre, b.pre); c != 0) return c;
  return compare_build(a.build, b.build);
}

}  // namespace app
