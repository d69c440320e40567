// Text scanning of ASCII DXF: trimmed lines, group codes and number values. No allocations.
#pragma once

#include <cstddef>
#include <string_view>

namespace dxf {

// Removes leading spaces and trailing spaces, CR and LF characters; tabs are kept.
inline std::string_view TrimLine(std::string_view s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

// A group code line: an optional sign and 1 to 9 decimal digits, nothing else.
inline bool ParseGroupCode(std::string_view s, int& code) {
    size_t i = 0;
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        i = 1;
    }
    const size_t digits = s.size() - i;
    if (digits == 0 || digits > 9) return false;
    int v = 0;
    for (; i < s.size(); ++i) {
        const unsigned d = static_cast<unsigned>(s[i]) - static_cast<unsigned>('0');
        if (d > 9) return false;
        v = v * 10 + static_cast<int>(d);
    }
    code = negative ? -v : v;
    return true;
}

// Decimal floating-point or integer text, read as far as it forms a number (the rest ignored);
// 0 when the text does not start with one. Locale-independent and correctly rounded; a
// magnitude beyond the double range gives an infinity.
double ParseReal(std::string_view s);

// Integer text: an optional sign and digits (the rest ignored), saturated to the int range;
// 0 when the text does not start with one.
int ParseInt(std::string_view s);

// ParseReal through the C library rather than fast_float (a reference for the tests).
double ParseRealWithStrtod(std::string_view s);

}  // namespace dxf
