// Writing half of CDxfFile: the program's stitch path as open POLYLINE entities in millimetres.
#include <algorithm>
#include <new>

#include "file/dxf/dxf_file.h"
#include "file/file_io.h"

namespace {

// Appends text lines to a byte vector that the caller owns. It holds only a reference, so the
// vector must outlive it.
class CImage {
public:
    explicit CImage(std::vector<uint8_t>& out) : out_(out) {}

    void Line(std::string_view s) {
        out_.insert(out_.end(), s.begin(), s.end());
        out_.push_back('\n');
    }

    // An engine value in millimetres (value x 0.05) with six decimals, as "%f" prints it. Every
    // such value has at most two significant decimals, so integer arithmetic gives it exactly and
    // without depending on the locale.
    void Millimetres(long long units) {
        char buf[32];
        // The text is built backwards from the end of the buffer, because the digits come out
        // lowest first. The longest result, 18 whole digits with sign, point, six decimals and
        // newline, takes 27 bytes.
        char* p = buf + sizeof(buf);
        const bool negative = units < 0;
        // Negating as unsigned stays defined for the smallest long long as well.
        unsigned long long a =
            negative ? 0ull - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
        // One unit is a twentieth of a millimetre, so the remainder times 5 is hundredths: -1234
        // gives 14 * 5 = 70 and 1234 / 20 = 61, printed as -61.700000.
        const unsigned hundredths = static_cast<unsigned>(a % 20) * 5;
        unsigned long long whole = a / 20;
        *--p = '\n';
        for (int i = 0; i < 4; ++i) *--p = '0';
        *--p = static_cast<char>('0' + hundredths % 10);
        *--p = static_cast<char>('0' + hundredths / 10);
        *--p = '.';
        // The body runs at least once, so 0 prints as 0.000000.
        do {
            *--p = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole != 0);
        if (negative) *--p = '-';
        out_.insert(out_.end(), p, buf + sizeof(buf));
    }

private:
    std::vector<uint8_t>& out_;
};

// Writes the points from first up to but not including last; the callers pass at least two. Group
// 66 announces the VERTEX entities that run until SEQEND.
void AppendPolyline(CImage& img, const std::vector<CNeedlePoint>& list, size_t first, size_t last) {
    img.Line("0");
    img.Line("POLYLINE");
    img.Line("8");
    img.Line("0");
    img.Line("66");
    img.Line("1");
    img.Line("10");
    img.Line("0.0");
    img.Line("20");
    img.Line("0.0");
    img.Line("30");
    img.Line("0.0");
    for (size_t i = first; i < last; ++i) {
        img.Line("0");
        img.Line("VERTEX");
        img.Line("8");
        img.Line("0");
        img.Line("10");
        img.Millimetres(list[i].x);
        img.Line("20");
        img.Millimetres(list[i].y);
        img.Line("30");
        img.Line("0.0");
    }
    img.Line("0");
    img.Line("SEQEND");
}

void AppendImage(const std::vector<CNeedlePoint>& list, std::vector<uint8_t>& out) {
    out.clear();
    // Fewer than two points make no line: out stays empty, and BuildImage then returns an empty
    // string.
    if (list.size() < 2) return;
    out.reserve(400 + list.size() * 48);
    CImage img(out);

    // The extent starts at +-60000 units, so it never lies above or below those values.
    long long minX = 60000, minY = 60000, maxX = -60000, maxY = -60000;
    // Feed points count towards the extent as well, so it can be larger than the drawn lines.
    for (const CNeedlePoint& p : list) {
        minX = std::min<long long>(minX, p.x);
        minY = std::min<long long>(minY, p.y);
        maxX = std::max<long long>(maxX, p.x);
        maxY = std::max<long long>(maxY, p.y);
    }
    const long long margin = 100;  // 5 mm

    img.Line("0");
    img.Line("SECTION");
    img.Line("2");
    img.Line("HEADER");
    img.Line("9");
    img.Line("$EXTMIN");
    img.Line("10");
    img.Millimetres(minX);
    img.Line("20");
    img.Millimetres(minY);
    img.Line("30");
    img.Line("0.0");
    img.Line("9");
    img.Line("$EXTMAX");
    img.Line("10");
    img.Millimetres(maxX);
    img.Line("20");
    img.Millimetres(maxY);
    img.Line("30");
    img.Line("0.0");
    img.Line("9");
    img.Line("$LIMMIN");
    img.Line("10");
    img.Millimetres(minX - margin);
    img.Line("20");
    img.Millimetres(minY - margin);
    img.Line("9");
    img.Line("$LIMMAX");
    img.Line("10");
    img.Millimetres(maxX + margin);
    img.Line("20");
    img.Millimetres(maxY + margin);
    img.Line("9");
    img.Line("$DIMSCALE");
    img.Line("40");
    img.Line("1.0");
    img.Line("0");
    img.Line("ENDSEC");

    img.Line("0");
    img.Line("SECTION");
    img.Line("2");
    img.Line("ENTITIES");
    // Runs start at the list's first point and at the end of every feed; feeds are not drawn.
    size_t runStart = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].attr != CNeedlePoint::FEED) continue;
        // With feeds at indices 2 and 3 of six points, the polylines are 0 to 1 and 3 to 5; point
        // 2, alone between the two feeds, makes none.
        if (i - runStart >= 2) AppendPolyline(img, list, runStart, i);
        runStart = i;
    }
    if (list.size() - runStart >= 2) AppendPolyline(img, list, runStart, list.size());
    img.Line("0");
    img.Line("ENDSEC");
    img.Line("0");
    img.Line("EOF");
}

}  // namespace

std::string CDxfFile::BuildImage(const std::vector<CNeedlePoint>& list) {
    std::vector<uint8_t> bytes;
    AppendImage(list, bytes);
    return std::string(bytes.begin(), bytes.end());
}

int CDxfFile::Write(const std::string& path, const std::vector<CNeedlePoint>& list) {
    // Tested before anything else, so that a list too short to draw leaves the file at path
    // untouched.
    if (list.size() < 2) return WRITE_NO_STITCH;
    std::vector<uint8_t> bytes;
    try {
        AppendImage(list, bytes);
    } catch (const std::bad_alloc&) {
        return WRITE_FAIL;
    } catch (const std::length_error&) {
        return WRITE_FAIL;
    }
    return WriteWholeFile(path, bytes) ? 0 : WRITE_FAIL;
}
