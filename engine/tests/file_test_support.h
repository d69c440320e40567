// Shared helpers of the file tests: byte images, temporary files, editors and program snapshots.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/program_editor.h"
#include "geometry/outline_geometry.h"
#include "model/outline.h"

namespace filetest {

// A byte image written field by field at absolute offsets (grows as needed).
class Image {
public:
    // A size above 0 gives a zero-filled start length; with 0 the image ends at the highest byte
    // written. bigEndian acts in U16 and in I16, U32 and Point, which are built on it.
    explicit Image(size_t size = 0, bool bigEndian = false) : bytes_(size, 0), big_(bigEndian) {}
    Image& U8(size_t at, unsigned v) {
        Fit(at + 1);
        bytes_[at] = static_cast<uint8_t>(v);
        return *this;
    }
    // The casts drop everything above 16 bits. 0x1234 is stored as 12 34 when big_ is set, else as
    // 34 12.
    Image& U16(size_t at, unsigned v) {
        Fit(at + 2);
        if (big_) {
            bytes_[at] = static_cast<uint8_t>(v >> 8);
            bytes_[at + 1] = static_cast<uint8_t>(v);
        } else {
            bytes_[at] = static_cast<uint8_t>(v);
            bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
        }
        return *this;
    }
    // The two casts turn a negative into its 16-bit pattern: -2 becomes 0xFFFE.
    Image& I16(size_t at, int v) { return U16(at, static_cast<uint16_t>(static_cast<int16_t>(v))); }
    // The order of the halves must follow the byte order inside U16: 0x01020304 becomes 01 02 03
    // 04 big-endian and 04 03 02 01 little-endian.
    Image& U32(size_t at, uint32_t v) {
        if (big_) {
            U16(at, v >> 16);
            U16(at + 2, v & 0xFFFF);
        } else {
            U16(at, v & 0xFFFF);
            U16(at + 2, v >> 16);
        }
        return *this;
    }
    // The low byte goes first whatever big_ says: 1.0 puts 0x3F at at + 7. The shifts work on the
    // value, so the byte order of the host plays no part.
    Image& F64(size_t at, double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        for (int i = 0; i < 8; ++i) U8(at + i, static_cast<uint8_t>(bits >> (8 * i)));
        return *this;
    }
    // Writes neither a terminator nor a length; an empty string leaves the image and its size
    // alone.
    Image& Text(size_t at, const std::string& s) {
        for (size_t i = 0; i < s.size(); ++i) U8(at + i, static_cast<uint8_t>(s[i]));
        return *this;
    }
    Image& Raw(size_t at, const std::vector<uint8_t>& b) {
        for (size_t i = 0; i < b.size(); ++i) U8(at + i, b[i]);
        return *this;
    }
    // A 4-byte point (i16 x, i16 y).
    Image& Point(size_t at, int x, int y) { return I16(at, x).I16(at + 2, y); }
    size_t Size() const { return bytes_.size(); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // For patching or cutting the finished image. A later write that grows the image can move the
    // bytes, so keep no element pointers across it.
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    // Only grows, so fields may be written in any order; gaps between them read as 0.
    void Fit(size_t n) {
        if (bytes_.size() < n) bytes_.resize(n, 0);
    }
    std::vector<uint8_t> bytes_;
    bool big_;
};

// First differing offset, for readable failures.
inline std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Content is compared before size: {1, 2} against {1, 2, 3} agrees over the common part and
    // gives "sizes 2 vs 3".
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            std::ostringstream s;
            // Without the int conversion a uint8_t would be printed as a character.
            s << "offset " << i << ": " << int(a[i]) << " vs " << int(b[i]);
            return s.str();
        }
    }
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
    return "equal";
}

// Owns one directory for its lifetime. Pass it by reference, since a copy would hold the same path
// and remove the directory when it ends.
class TempDir {
public:
    TempDir() {
        // The process id keeps test processes running side by side apart, the counter keeps
        // several objects in one process apart.
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("qor_files_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With an error code remove_all doesn't throw for file system errors; an exception leaving
        // a destructor would end the whole test run.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened gives an empty vector, just as an empty file does.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lengths are in units of 0.05 mm with y pointing up, so top is above bottom and the default area
// is 200 mm square. Parameters not set here keep the defaults of CInitParams.
inline std::unique_ptr<CProgramEditor> MakeEditor(int maxStitches = 101000, int left = -2000, int top = 2000,
                                                  int right = 2000, int bottom = -2000) {
    CInitParams p;
    p.left = left;
    p.top = top;
    p.right = right;
    p.bottom = bottom;
    p.maxStitches = maxStitches;
    return std::make_unique<CProgramEditor>(p);
}

inline CNeedlePoint NP(int x, int y, ENeedlePointAttr a = CNeedlePoint::STITCH,
                       std::vector<CNeedlePointCode> codes = {}) {
    CNeedlePoint p(x, y, a);
    for (const auto& c : codes) p.InsertCode(c);
    return p;
}

// A stitch-data outline from hand-set needle points.
inline COutline VirtualOutline(const std::vector<CNeedlePoint>& points, int connection = CONNECT_FEED) {
    COutline o;
    CSewingProperty property;
    property.connectionType = connection;
    // EXPECT is used because ASSERT can't stand in a function that returns a value. After a
    // failure the outline is still returned and the test runs on, marked as failed.
    EXPECT_EQ(o.BuildStitchOutline(points, property, CMachine()), err::SUCCESS);
    return o;
}

// A punch-point outline with hand-set needle points (no generation).
inline COutline ShapeOutline(COutline::ESubType subType, const std::vector<CPunchPoint>& punch,
                             const std::vector<CNeedlePoint>& needles) {
    COutline o;
    o.type = COutline::TYPE_OUTLINE;
    o.subType = subType;
    o.punchPoints = punch;
    EXPECT_EQ(UpdateOutlineMask(o), err::SUCCESS);
    EXPECT_EQ(o.SetNeedlePoints(needles, CMachine(), false), err::SUCCESS);
    return o;
}

// Everything about a program that a failed file operation must leave alone.
inline std::string DescribeOutline(const COutline& o) {
    std::ostringstream s;
    s << "type " << o.type << " sub " << o.subType << " hand " << o.handEdited << " prop";
    for (int i = 0; i < __NUM_SEWING_PROPERTY; ++i) s << " " << o.sewingProperty.Get(i);
    // These fields have no index in the loop above, so they are printed one by one.
    s << " single " << o.sewingProperty.singleWidthFlag << "/" << o.sewingProperty.singleWidth << " u "
      << o.sewingProperty.unindexedValue << " pp";
    for (const auto& p : o.punchPoints)
        s << " (" << p.x << "," << p.y << " " << p.attr << " " << p.tangentX << "," << p.tangentY << ")";
    // The labels keep the point lists apart in the text, even when one of them is empty.
    s << " np";
    for (const auto& p : o.needlePoints) {
        s << " (" << p.x << "," << p.y << " " << p.attr;
        for (const auto& c : p.codes) s << " " << c.id << ":" << c.data << ":" << c.subData;
        s << ")";
    }
    return s.str();
}

// Taken before and after an operation and compared. A new field has to be filled in Snap and
// compared in operator==, or a change in it goes unnoticed.
struct Snapshot {
    std::vector<std::string> outlines;
    int startX = 0, startY = 0, endCode = 0, current = 0, oldest = 0, newest = 0;
    bool dirty = false, valid = false;
    std::string comment;
    bool operator==(const Snapshot& o) const {
        return outlines == o.outlines && startX == o.startX && startY == o.startY && endCode == o.endCode &&
               current == o.current && oldest == o.oldest && newest == o.newest && dirty == o.dirty &&
               valid == o.valid && comment == o.comment;
    }
};

// Outlines are kept as text, so the snapshot doesn't change when the editor is used afterwards.
inline Snapshot Snap(const CProgramEditor& ed) {
    const CProgramHistory& d = ed.History();
    Snapshot s;
    for (const COutline& o : d.GetOutlines()) s.outlines.push_back(DescribeOutline(o));
    s.startX = d.GetStartPoint().x;
    s.startY = d.GetStartPoint().y;
    s.endCode = d.GetEndCode();
    s.current = d.CurrentIndex();
    s.oldest = d.OldestIndex();
    s.newest = d.NewestIndex();
    s.dirty = d.IsDirty();
    s.valid = d.HasData();
    s.comment = d.GetComment();
    return s;
}

// Used by gtest to print a failed comparison. It shows only part of the fields: two equal
// printouts mean that the start point, end code, oldest or newest index, validity or comment
// differs.
inline std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
    os << "cur " << s.current << " dirty " << s.dirty << " outlines " << s.outlines.size();
    for (const auto& o : s.outlines) os << "\n  " << o;
    return os;
}

}  // namespace filetest
