#include "file/dxf/dxf_text.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fast_float/fast_float.h>

#if defined(__GLIBC__)
#include <locale.h>
#endif

namespace dxf {

namespace {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the decimal number at the start of s: [sign] digits [. digits] [e [sign] digits],
// with at least one mantissa digit; 0 when there is none.
size_t NumberPrefix(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && IsDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && IsDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < n && IsDigit(s[j])) {
            while (j < n && IsDigit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

#if defined(__GLIBC__)
locale_t CLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}
#endif

double StrtodPrefix(const char* first, size_t len) {
    char small[128];
    std::string large;
    const char* text;
    if (len < sizeof(small)) {
        std::memcpy(small, first, len);
        small[len] = '\0';
        text = small;
    } else {
        large.assign(first, len);
        text = large.c_str();
    }
#if defined(__GLIBC__)
    const locale_t loc = CLocale();
    if (loc != static_cast<locale_t>(nullptr)) return strtod_l(text, nullptr, loc);
#endif
    // Without glibc (musl in the WebAssembly build) strtod reads the C decimal point.
    return std::strtod(text, nullptr);
}

}  // namespace

// One scan: fast_float reads the longest number at the start of the text, given that the text
// starts with a digit or a point after its sign (which keeps out "inf", "nan" and "+-1").
double ParseReal(std::string_view s) {
    const char* first = s.data();
    const char* const last = first + s.size();
    const char* mantissa = first;
    if (first != last && *first == '+') mantissa = ++first;
    else if (first != last && *first == '-') ++mantissa;
    if (mantissa == last || !(IsDigit(*mantissa) || *mantissa == '.')) return 0.0;
    double v = 0.0;
    const auto r = fast_float::from_chars(first, last, v);
    if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range) return 0.0;
    return v;
}

double ParseRealWithStrtod(std::string_view s) {
    const size_t len = NumberPrefix(s);
    if (len == 0) return 0.0;
    return StrtodPrefix(s.data(), len);
}

int ParseInt(std::string_view s) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    long long v = 0;
    bool any = false;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        any = true;
        if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (s[i] - '0');
    }
    if (!any) return 0;
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace dxf
