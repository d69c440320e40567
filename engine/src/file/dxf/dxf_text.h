// Text scanning of ASCII DXF: trimmed lines, group codes and number values. No allocations.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dxf {

// The first LF in [p, end), or end. Eight bytes at a time: the lines of DXF text are short, and
// this beats a call of memchr for each of them (most of all in the WebAssembly build).
inline const char* FindLineEnd(const char* p, const char* end) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            w ^= kOnes * '\n';
            // The high bit of each byte that was LF; the lowest one is exact (bits above it may
            // be false hits), and on a little-endian machine it marks the first LF.
            const uint64_t hit = (w - kOnes) & ~w & kHighs;
            if (hit) return p + (std::countr_zero(hit) >> 3);
            p += 8;
        }
    }
    while (p < end && *p != '\n') ++p;
    return p;
}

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
