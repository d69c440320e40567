/*
 * Converts between an EMB stitch file, held as one byte image, and the outlines that the engine
 * works with. Read and ReadImage check the fixed header and keep the bytes; ToOutlines then walks
 * the outline records and fetches the needle data of each from the stitch block. In the other
 * direction MakeImage fills one block with outline records and one with needle data, joins them
 * behind the header, and Write stores the result. The flags imageValid_ and outlinesValid_ carry
 * the state between these steps: ToOutlines refuses to run without the first, MakeImage without
 * the second.
 */
#include "file/emb_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "file/file_io.h"
#include "geometry/outline_geometry.h"
#include "model/outline.h"

namespace {
using Code = CNeedlePointCode;

// File offsets of the header fields.
constexpr size_t kOffVersion = 32;
// Both block offsets count from the start of the file, and each is followed by the block's size;
// all four are 32-bit values.
constexpr size_t kOffOutlineBlockOffset = 34;
constexpr size_t kOffOutlineBlockSize = 38;
constexpr size_t kOffStitchBlockOffset = 50;
constexpr size_t kOffStitchBlockSize = 54;
// The offsets built on this value lie in an inner header: kOffUnit, for example, is 82 + 102 =
// 184.
constexpr size_t kProgramHeader = 82;
constexpr size_t kOffComment = kProgramHeader + 2;
constexpr size_t kOffConstants = kProgramHeader + 54;
constexpr size_t kOffUnit = kProgramHeader + 102;
constexpr size_t kOffAreaWidth = kProgramHeader + 126;
constexpr size_t kOffAreaHeight = kProgramHeader + 128;
constexpr size_t kOffModelName = kProgramHeader + 138;
constexpr size_t kOffOriginX = kProgramHeader + 154;
constexpr size_t kOffOriginY = kProgramHeader + 156;
constexpr size_t kOffMarks = kProgramHeader + 158;
constexpr size_t kOffEndCode = kProgramHeader + 166;
constexpr size_t kOffStartSection = 272;
constexpr size_t kOffStartPoint = 274;

// Size of the header in front of each outline record; the length stored in that header includes
// it.
constexpr size_t kRecordHeader = 32;
constexpr size_t kPropertyRecord = 124;
constexpr size_t kVirtualRecord = 64;
// The length field has 32 bits, but the writer refuses a record longer than this.
constexpr size_t kMaxRecordLength = 65535;
constexpr size_t kRunHeader = 14;
// The record count in a run header is a 16-bit field, so a longer path has to be split into
// several runs.
constexpr size_t kMaxRunRecords = 65535;
// Zero bytes appended to an image that was read. imageSize_ does not count them, so the bounds
// taken from it end at the real data.
constexpr size_t kReadPadding = 512;
// Largest factor from file units to engine units: 65535 file units stay within 2^30.
constexpr double kMaxReadFactor = 16384.0;

// The first byte of a punch-point group. The writer's group functions and the Read functions of
// CImageReader have to agree on these values.
constexpr uint8_t kGroupLine = 0;
constexpr uint8_t kGroupSpline = 3;
constexpr uint8_t kGroupCircle = 4;
constexpr uint8_t kGroupArc = 5;
constexpr uint8_t kGroupEllipse = 6;
constexpr uint8_t kGroupEnd = 255;
// Reading limit for line and spline groups. Written groups stay below it, since a record of 65535
// bytes has room for at most 16383 slots of four bytes.
constexpr size_t kMaxGroupSlots = 32767;

// Run types in byte 3 of a point run's header. The matching marker goes into the second half of
// the run's first record.
constexpr uint8_t kRunFeed = 16;
constexpr uint8_t kRunStitch = 32;
constexpr uint16_t kFeedMarker = 0x6666;
constexpr uint16_t kStitchMarker = 0xFFFF;

// clang-format off
constexpr uint8_t kConstantTable[48] = {
    0x19, 0x19, 0x19, 0x00, 0x00, 0x3f, 0x3f, 0x00, 0x00, 0x3f, 0x00, 0x3f, 0x00, 0x3f, 0x00, 0x00,
    0x32, 0x32, 0x32, 0x32, 0x00, 0x32, 0x32, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2a, 0x2a, 0x00,
    0x00, 0x2a, 0x00, 0x2a, 0x00, 0x2a, 0x00, 0x00, 0x2a, 0x2a, 0x2a, 0x2a, 0x00, 0x11, 0x11, 0x11};
// clang-format on

// ---------------------------------------------------------------- little-endian access

inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The cast takes the 16 bits as two's complement, so 0xFFFF reads as -1.
inline int16_t I16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
inline uint32_t U32(const uint8_t* p) {
    // Each byte is widened before its shift; as a plain int, a high byte shifted by 24 would run
    // into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
// Builds the bit pattern from the highest byte down, so the result depends neither on the
// machine's byte order nor on the alignment of p.
inline double F64(const uint8_t* p) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}
// Keeps the low 16 bits without a check. A negative value cast to uint32_t keeps its two's
// complement form: -2 is stored as FE FF.
inline void PutU16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutF64(uint8_t* p, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Half away from zero, saturated to the int range; NaN gives 0. (std::round without the call:
// inside the int range the truncated value and the fraction are exact.)
inline long long RoundSat(double v) {
    // Only NaN compares unequal to itself.
    if (!(v == v)) return 0;
    // Both limits are tested before the cast, because converting a double that long long cannot
    // hold is undefined.
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    long long t = static_cast<long long>(v);
    const double f = v - static_cast<double>(t);
    // The fraction has the sign of v, so 2.5 becomes 3 and -2.5 becomes -3.
    if (f >= 0.5) ++t;
    else if (f <= -0.5) --t;
    return t;
}
// Half away from zero for finite values well inside the long long range.
inline long long RoundNear(double v) {
    // The cast has no guard here. The reader keeps to the precondition: a 16-bit value times at
    // most 16384 stays within 2^29.
    const long long t = static_cast<long long>(v);
    const double f = v - static_cast<double>(t);
    return t + (f >= 0.5 ? 1 : 0) - (f <= -0.5 ? 1 : 0);
}

// Engine coordinates to file units: round(v * k), saturated. The selected factors are whole
// numbers, for which the product is exact and needs no rounding.
class CScale {
public:
    // The bound of 1024 keeps the product with an int coordinate within about 2^41, so the integer
    // path of operator() cannot overflow.
    explicit CScale(double k)
        : k_(k), whole_(k == std::floor(k) && std::fabs(k) <= 1024.0), ik_(static_cast<long long>(k)) {}
    long long operator()(long long v) const {
        if (!whole_) return RoundSat(static_cast<double>(v) * k_);
        const long long r = v * ik_;
        if (r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        if (r < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        return r;
    }

    // The whole factor, or 0 when the factor is not a whole number.
    long long Whole() const { return whole_ ? ik_ : 0; }

private:
    double k_;
    bool whole_;
    long long ik_;
};

inline int Saturate(long long v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// EMB unit in millimetres for a sewing area (engine units).
double SelectUnit(int width, int height) {
    // Without a sewing area the coarsest unit is used, the same as for the largest areas.
    if (width == 0 && height == 0) return 0.05;
    const int s = width > height ? width : height;
    // The limits keep the larger side within signed 16 bits: 1200 * 20 = 24000, 3000 * 10 = 30000
    // and 8000 * 4 = 32000 file units. Above 8000 the factor is 1.
    if (s <= 1200) return 0.0025;
    if (s <= 3000) return 0.005;
    if (s <= 8000) return 0.0125;
    return 0.05;
}

// ---------------------------------------------------------------- writing

// A fixed buffer that hands out zeroed space and refuses to grow.
class CBlock {
public:
    // The allocation reports failure through Ok() instead of throwing, so Ok() has to be tested
    // before the block is used.
    explicit CBlock(size_t capacity)
        : data_(new (std::nothrow) uint8_t[capacity ? capacity : 1]), capacity_(capacity) {}
    bool Ok() const { return data_ != nullptr; }
    size_t Size() const { return size_; }
    const uint8_t* Data() const { return data_.get(); }
    // The offset is not checked. The buffer never moves, so a pointer into it stays valid while
    // more space is taken.
    uint8_t* At(size_t offset) { return data_.get() + offset; }
    // Zeroed space of n bytes at the end, or null when the buffer is full.
    uint8_t* Take(size_t n) {
        // size_ never exceeds capacity_, so this subtraction cannot wrap, whereas size_ + n could.
        if (n > capacity_ - size_) return nullptr;
        uint8_t* p = data_.get() + size_;
        std::memset(p, 0, n);
        size_ += n;
        return p;
    }

private:
    std::unique_ptr<uint8_t[]> data_;
    size_t capacity_;
    size_t size_ = 0;
};

// Turns outlines into records in one block and runs in another. Both blocks are borrowed and must
// outlive the writer; each call of Write appends behind the previous outline, so the order of
// calls is the order in the file. An error stays set for the life of the writer.
class CRecordWriter {
public:
    CRecordWriter(CBlock& outlines, CBlock& stitches, double factor)
        : outlines_(outlines), stitches_(stitches), scale_(factor) {}

    // The first failure of the writer; once it is set the writing stops and nothing more lands in
    // the blocks (the engine is built without exceptions in the WebAssembly module).
    EErrorCode Write(const COutline& o) {
        WriteOutline(o);
        return error_;
    }

private:
    void Fail(EErrorCode code = err::FAIL) {
        // The first code is kept, since it names the cause that Write reports.
        if (error_ == err::SUCCESS) error_ = code;
    }
    bool Failed() const { return error_ != err::SUCCESS; }

    // Zeroed space at the end of a block; after a failure, space that is thrown away.
    uint8_t* Take(CBlock& block, size_t n) {
        // Handing out scratch space instead of null lets the callers fill in bytes without a test
        // at each step. A later call may overwrite or move scratch_, so a pointer from here has to
        // be used up before the next Take.
        uint8_t* p = Failed() ? nullptr : block.Take(n);
        if (p) return p;
        Fail();
        scratch_.assign(n, 0);
        return scratch_.data();
    }
    uint8_t* TakeOutline(size_t n) { return Take(outlines_, n); }
    uint8_t* TakeStitch(size_t n) { return Take(stitches_, n); }

    // Engine point to the file's 4-byte form; false when it does not fit 16 bits.
    bool Encode(const CPoint& p, uint8_t* out) const {
        const long long x = scale_(p.x);
        // The file's y axis runs against the engine's. Widening comes before the minus sign so
        // that the smallest int can be negated.
        const long long y = scale_(-static_cast<long long>(p.y));
        // Nothing is written unless both coordinates fit, so on failure the slot keeps its zeros.
        if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return false;
        PutU16(out, static_cast<uint32_t>(x));
        PutU16(out + 2, static_cast<uint32_t>(y));
        return true;
    }
    void EncodeOrFail(const CPoint& p, uint8_t* out) {
        if (!Encode(p, out)) Fail(err::FAIL_EMB_COORD_OUT_OF_RANGE);
    }
    void EncodeTangent(const CPunchPoint& p, uint8_t* out) {
        // Tangents are stored without scaling; only y changes its sign, and CImageReader::Tangent
        // turns it back.
        const long long tx = p.tangentX;
        const long long ty = -static_cast<long long>(p.tangentY);
        if (tx < -32768 || tx > 32767 || ty < -32768 || ty > 32767) {
            Fail(err::FAIL_EMB_COORD_OUT_OF_RANGE);
            return;
        }
        PutU16(out, static_cast<uint32_t>(tx));
        PutU16(out + 2, static_cast<uint32_t>(ty));
    }

    void WriteOutline(const COutline& o) {
        if (o.type != COutline::TYPE_OUTLINE && o.type != COutline::TYPE_VIRTUAL) Fail();
        if (Failed()) return;
        const size_t recordStart = outlines_.Size();
        // The header's space is taken first, so that it precedes the record's contents, but it is
        // filled in last, when both lengths are known.
        TakeOutline(kRecordHeader);
        const size_t dataStart = stitches_.Size();
        WriteNeedleData(o);
        const size_t dataLength = stitches_.Size() - dataStart;

        if (o.type == COutline::TYPE_OUTLINE) {
            WriteProperty(o);
            WritePunchPoints(o);
        } else {
            // After its header a virtual record holds 64 - 32 = 32 zero bytes.
            TakeOutline(kVirtualRecord - kRecordHeader);
        }
        // After a failure the header space may never have been taken, so it must not be addressed
        // through At.
        if (Failed()) return;
        const size_t length = outlines_.Size() - recordStart;
        if (length > kMaxRecordLength) {
            Fail();
            return;
        }

        uint8_t* h = outlines_.At(recordStart);
        // Kind 1 stands for TYPE_OUTLINE and 4 for TYPE_VIRTUAL; ToOutlines refuses other kinds.
        PutU16(h, o.type == COutline::TYPE_OUTLINE ? 1 : 4);
        PutU32(h + 2, static_cast<uint32_t>(length));
        // The offset counts from the start of the stitch block; ToOutlines adds the block's own
        // file offset.
        PutU32(h + 6, static_cast<uint32_t>(dataStart));
        PutU32(h + 10, static_cast<uint32_t>(dataLength));
        const int c = o.sewingProperty.connectionType;
        // Stored as the value plus one. A value outside the range is stored as 1, which
        // ConnectionFromCode reads as CONNECT_FEED.
        h[16] = static_cast<uint8_t>(c >= CONNECT_FEED && c <= CONNECT_BASTE ? c + 1 : 1);
        h[17] = o.handEdited ? 1 : 0;
    }

    // These codes must match the switch in DecodeOutlineRecord. A subtype without a code gives -1,
    // which makes WriteProperty fail.
    static int LineTypeCode(COutline::ESubType s) {
        switch (s) {
            case COutline::SUBTYPE_POLYLINE_OPEN: return 2;
            case COutline::SUBTYPE_POLYLINE_CLOSE: return 1;
            case COutline::SUBTYPE_CIRCLE: return 3;
            case COutline::SUBTYPE_CIRCLE3: return 30;
            case COutline::SUBTYPE_ELLIPSE: return 4;
        }
        return -1;
    }
    // BackTackMode is the inverse; a mode without a code is stored as 0 and comes back as
    // BACKTACK_NONE.
    static uint8_t BackTackCode(int mode) {
        switch (mode) {
            case V_BACK: return 3;
            case N_BACK: return 2;
            case OVERLAP: return 1;
            default: return 0;
        }
    }

    void WriteProperty(const COutline& o) {
        const int lineType = LineTypeCode(o.subType);
        if (lineType < 0) Fail();
        if (Failed()) return;
        const CSewingProperty& s = o.sewingProperty;
        uint8_t* r = TakeOutline(kPropertyRecord);
        PutU16(r + 8, 8);
        // Pitches and widths are stored halved and doubled again by DecodeProperty, so an odd 7 is
        // stored as 3 and comes back as 6.
        PutU16(r + 10, static_cast<uint32_t>(s.zigzagPitch / 2));
        PutU16(r + 22, static_cast<uint32_t>(lineType));
        // The first needle point is needed again on reading: ReadCircle takes the start of a
        // circle from r + 24 when the outline has needle data.
        if (!o.needlePoints.empty()) {
            EncodeOrFail(o.needlePoints.front(), r + 24);
            EncodeOrFail(o.needlePoints.back(), r + 28);
        }
        // 50 marks RUNNING. For the other types DecodeProperty looks at r + 120, where 3 is
        // ZIGZAG_N and anything else ZIGZAG_V.
        PutU16(r + 32, s.sewingDataType == RUNNING ? 50 : 20);
        // A 2 here makes DecodeProperty read the separate left and right widths; a 1 would select
        // the single width at r + 62.
        PutU16(r + 60, 2);
        PutU16(r + 62, 20);
        PutU16(r + 64, static_cast<uint32_t>(s.zigzagWidthLeft / 2));
        PutU16(r + 66, static_cast<uint32_t>(s.zigzagWidthRight / 2));
        PutU16(r + 68, static_cast<uint32_t>(s.unindexedValue));
        PutU16(r + 70, 20);
        PutU16(r + 72, s.zigzagStartMode == ZIGZAG_LEFT ? 1 : 2);
        PutU16(r + 74, s.zigzagEndMode == ZIGZAG_LEFT ? 1 : 2);
        PutU16(r + 80, s.runningPriority == PRI_PITCH ? 1 : 0);
        PutU16(r + 94, static_cast<uint32_t>(s.zigzagNumStitch));
        PutU16(r + 104, static_cast<uint32_t>(s.runningAngle));
        PutU16(r + 106, static_cast<uint32_t>(s.runningPitch / 2));
        r[116] = BackTackCode(s.backTackEntryMode);
        r[117] = static_cast<uint8_t>(s.backTackEntryNumStitch);
        r[118] = BackTackCode(s.backTackExitMode);
        r[119] = static_cast<uint8_t>(s.backTackExitNumStitch);
        PutU16(r + 120, s.sewingDataType == ZIGZAG_N ? 3 : 4);
        r[122] = s.rotateDirection == COUNTERCLOCKWISE ? 1 : 0;
    }

    // One group of the punch-point list, its slot count written when it closes.
    struct Group {
        // Offset of the 16-bit slot count in the outline block.
        size_t countAt = 0;
        size_t slots = 0;
        uint8_t kind = 0;
        bool open = false;
    };

    // Takes the kind byte and two count bytes. The count stays zero until CloseGroup fills it in,
    // so each opened group has to be closed.
    void OpenGroup(Group& g, uint8_t kind) {
        uint8_t* p = TakeOutline(3);
        p[0] = kind;
        g.countAt = outlines_.Size() - 2;
        g.slots = 0;
        g.kind = kind;
        g.open = true;
    }
    void CloseGroup(Group& g) {
        // Closing a group that is not open does nothing, which lets WritePolyline call this before
        // its first group and once more at the end.
        if (!g.open) return;
        g.open = false;
        // An arc is always its start and two points; anything else cannot be read back.
        if (g.kind == kGroupArc && g.slots != 5) Fail();
        if (!Failed()) PutU16(outlines_.At(g.countAt), static_cast<uint32_t>(g.slots));
    }
    uint8_t* Slot(Group& g) {
        // A slot that is taken and not filled stays zero in the file, but still counts.
        ++g.slots;
        return TakeOutline(4);
    }
    void PointSlot(Group& g, const CPoint& p) { EncodeOrFail(p, Slot(g)); }
    void TangentSlot(Group& g, const CPunchPoint& p) { EncodeTangent(p, Slot(g)); }

    // Writes a group of exactly five slots, the number that ReadCircle and ReadEllipse insist on.
    // A null pointer leaves its slot zero, and zeros in the last three slots are what tells a
    // CIRCLE from a CIRCLE3.
    void WriteFixedGroup(uint8_t kind, const CPoint* a, const CPoint* b, const CPoint* c, const CPoint* d,
                         const CPoint* e) {
        Group g;
        OpenGroup(g, kind);
        for (const CPoint* p : {a, b, c, d, e}) {
            if (p) PointSlot(g, *p);
            else Slot(g);
        }
        CloseGroup(g);
    }

    void WritePunchPoints(const COutline& o) {
        const std::vector<CPunchPoint>& pts = o.punchPoints;
        if (pts.empty()) Fail();
        if (Failed()) return;
        // The attribute of the first punch point decides the form of the whole outline, and the
        // closed shapes need an exact number of points.
        switch (pts.front().attr) {
            case CPunchPoint::ATTR_NONE: WritePolyline(pts); break;
            case CPunchPoint::CIRCLE:
                if (pts.size() != 2) return Fail();
                // The points change places: slot 0 gets the second one and slot 1 the first.
                // ReadCircle puts them back in order.
                WriteFixedGroup(kGroupCircle, &pts[1], &pts[0], nullptr, nullptr, nullptr);
                break;
            case CPunchPoint::CIRCLE3:
                if (pts.size() != 3) return Fail();
                WriteFixedGroup(kGroupCircle, nullptr, nullptr, &pts[0], &pts[1], &pts[2]);
                break;
            case CPunchPoint::ELLIPSE:
                if (pts.size() != 3) return Fail();
                // As with the circle, the first two points change places; ReadEllipse reverses
                // this.
                WriteFixedGroup(kGroupEllipse, &pts[1], &pts[0], &pts[2], nullptr, nullptr);
                break;
            default: return Fail();
        }
        TakeOutline(1)[0] = kGroupEnd;
    }

    // Cuts the points into groups of equal attribute, each beginning with the point before it.
    // Start, LINE, LINE, SPLINE gives a line group of three slots (start and two points) and a
    // spline group of four (the last line point, its tangent, the new point, its tangent).
    void WritePolyline(const std::vector<CPunchPoint>& pts) {
        Group g;
        const CPunchPoint* prev = &pts.front();
        EPunchPointAttr prevAttr = CPunchPoint::ATTR_NONE;
        for (size_t i = 1; i < pts.size() && !Failed(); ++i) {
            const CPunchPoint& p = pts[i];
            if (p.attr == CPunchPoint::ATTR_NONE) {
                // A point with ATTR_NONE takes no slot; it becomes the start of the next group,
                // and resetting prevAttr forces that group to be opened.
                prev = &p;
                prevAttr = CPunchPoint::ATTR_NONE;
                continue;
            }
            if (p.attr != CPunchPoint::LINE && p.attr != CPunchPoint::SPLINE && p.attr != CPunchPoint::ARC)
                return Fail();
            if (p.attr != prevAttr) {
                CloseGroup(g);
                if (p.attr == CPunchPoint::LINE) {
                    OpenGroup(g, kGroupLine);
                    PointSlot(g, *prev);
                } else if (p.attr == CPunchPoint::SPLINE) {
                    OpenGroup(g, kGroupSpline);
                    PointSlot(g, *prev);
                    TangentSlot(g, *prev);
                } else {
                    OpenGroup(g, kGroupArc);
                    // The first two slots of an arc stay zero; ReadPolyline begins at the third.
                    Slot(g);
                    Slot(g);
                    PointSlot(g, *prev);
                }
            }
            PointSlot(g, p);
            if (p.attr == CPunchPoint::SPLINE) TangentSlot(g, p);
            prevAttr = p.attr;
            prev = &p;
            // An arc group is full after five slots: two empty ones, the start and two points.
            // Resetting prevAttr makes a following ARC point open a new group from prev, so four
            // ARC points in a row give two groups.
            if (g.kind == kGroupArc && g.slots == 5) prevAttr = CPunchPoint::ATTR_NONE;
        }
        CloseGroup(g);
    }

    // ------------------------------------------------------------ needle data

    enum class ERun { None, Feed, Stitch };

    struct Run {
        ERun kind = ERun::None;
        // Offset of the run's header in the stitch block, where the count and flag bytes are set
        // later.
        size_t header = 0;
        size_t count = 1;  // records; 1 while no run is open
    };

    // The 8 in byte 11 marks a run of points. CodeRun leaves that byte 0, and DecodeNeedleData
    // branches on it. The count in bytes 12 and 13 stays zero until the caller or CloseRun sets
    // it.
    uint8_t* PointHeader(uint8_t type) {
        uint8_t* h = TakeStitch(kRunHeader);
        h[0] = static_cast<uint8_t>(kRunHeader);
        PutU16(h + 1, 2);
        h[3] = type;
        h[4] = 8;
        h[11] = 8;
        return h;
    }
    void Record(uint16_t a, uint16_t b) {
        uint8_t* r = TakeStitch(4);
        PutU16(r, a);
        PutU16(r + 2, b);
    }
    void PointRecord(const CPoint& p) {
        uint8_t* r = TakeStitch(4);
        EncodeOrFail(p, r);
    }
    // A run begins with three records: the marker, the point where it starts and its first target.
    // The start repeats the end of the previous run. The flag in h has to be set before Record
    // takes more space, since after a failure h points into scratch_.
    void OpenRun(Run& run, ERun kind, const CPoint& from, const CPoint& to, bool basting) {
        run.header = stitches_.Size();
        uint8_t* h = PointHeader(kind == ERun::Feed ? kRunFeed : kRunStitch);
        if (basting) h[5] = 1;
        run.kind = kind;
        Record(0, kind == ERun::Feed ? kFeedMarker : kStitchMarker);
        PointRecord(from);
        PointRecord(to);
        run.count = 3;
    }
    void AppendToRun(Run& run, const CPoint& from, const CPoint& to) {
        if (run.count >= kMaxRunRecords) {
            // Too long for one run: the next run starts where this one ends.
            const ERun kind = run.kind;
            // The flag is carried over, so that each part of a long basting feed is marked. The
            // kind is saved above because CloseRun resets it.
            const bool basting = *RunByte(run, 5) != 0;
            CloseRun(run);
            OpenRun(run, kind, from, to, basting);
            return;
        }
        PointRecord(to);
        ++run.count;
    }
    void CloseRun(Run& run) {
        if (run.kind == ERun::None) return;
        // The count is known only now; it includes the marker and the start point, not just the
        // targets.
        if (!Failed()) PutU16(stitches_.At(run.header) + 12, static_cast<uint32_t>(run.count));
        run.kind = ERun::None;
        run.count = 1;
    }
    uint8_t* RunByte(const Run& run, size_t offset) {
        // After a failure the run's header may not exist, so the caller gets scratch bytes that it
        // can write to.
        if (Failed()) {
            scratch_.assign(kRunHeader, 0);
            return scratch_.data() + offset;
        }
        return stitches_.At(run.header) + offset;
    }

    // Tells which codes get a run of their own. SPLIT does so only on the first point, which no
    // run ends at; on later points it is kept as a flag in the header of the run that ends there.
    static bool CountsAsCodeRun(ECodeId id, bool first) {
        switch (id) {
            case Code::SEWING_SPEED:
            case Code::TENSION:
            case Code::PRESS_HEIGHT:
            case Code::TENSION_LEGACY:
            case Code::SLOW_SPEED:
            case Code::OPTION_OUT3:
            case Code::TRIGGER:
            case Code::THICKNESS_DETECT:
            case Code::MEASURE_REF_HEIGHT:
            case Code::MUTE_NDL_BAR_BASE:
            case Code::TRIM: return true;
            case Code::SPLIT: return first;
            default: return false;
        }
    }

    // Writes one code as a header and a single zero record. Byte 3 holds the type and byte 11
    // stays 0, which tells the reader that this is no point run. The bytes used for each type have
    // to match CPendingCodes::Record.
    void CodeRun(const CNeedlePointCode& c) {
        uint8_t* h = TakeStitch(kRunHeader + 4);
        h[0] = static_cast<uint8_t>(kRunHeader);
        PutU16(h + 1, 2);
        PutU16(h + 12, 1);
        const uint16_t data = static_cast<uint16_t>(c.data);
        switch (c.id) {
            case Code::TRIM:
                h[3] = 1;
                h[5] = static_cast<uint8_t>(data);
                break;
            case Code::SLOW_SPEED:
                h[3] = 3;
                h[7] = static_cast<uint8_t>(data);
                break;
            case Code::SPLIT:
                h[3] = 5;
                h[5] = static_cast<uint8_t>(data);
                break;
            case Code::TENSION:
                h[3] = 6;
                PutU16(h + 5, data);
                break;
            case Code::THICKNESS_DETECT:
                h[3] = 7;
                PutU16(h + 5, data);
                PutU16(h + 7, static_cast<uint16_t>(c.subData));
                break;
            case Code::MEASURE_REF_HEIGHT: h[3] = 8; break;
            case Code::MUTE_NDL_BAR_BASE: h[3] = 9; break;
            case Code::TRIGGER:
                h[3] = 15;
                // The low five bits are the number and the bit of value 64 is a separate flag: 67
                // is stored as 3 and 1, and read back as 3 + 64.
                h[8] = 7;
                h[9] = static_cast<uint8_t>(data & 31);
                h[10] = (data & 64) ? 1 : 0;
                break;
            case Code::TENSION_LEGACY:
                // Type 15 is shared by several codes. With bytes 5 to 7 all zero, byte 8 tells
                // them apart.
                h[3] = 15;
                h[8] = 8;
                h[10] = static_cast<uint8_t>(data);
                break;
            case Code::PRESS_HEIGHT:
                h[3] = 15;
                h[8] = 9;
                h[10] = static_cast<uint8_t>(data);
                break;
            case Code::SEWING_SPEED:
                h[3] = 15;
                h[8] = 10;
                h[10] = static_cast<uint8_t>(data);
                break;
            case Code::OPTION_OUT3:
                h[3] = 15;
                // Each of the three low bits gets a byte of its own: 5 is stored as 1, 0, 1.
                h[5] = (data & 1) ? 1 : 0;
                h[6] = (data & 2) ? 1 : 0;
                h[7] = (data & 4) ? 1 : 0;
                break;
            default: Fail(); break;
        }
    }

    // Appends pts[from..] to the open stitch run while they are STITCH points without codes,
    // before the last point and within the run's record limit; the number appended.
    size_t AppendPlainStitches(Run& run, const std::vector<CNeedlePoint>& pts, size_t from) {
        size_t end = from;
        // The last point is left to WriteNeedleData, because it has to close the run. The second
        // bound keeps the run's count within its 16-bit field.
        const size_t last = std::min(pts.size() - 1, from + (kMaxRunRecords - run.count));
        const CNeedlePoint* p = pts.data();
        while (end < last && p[end].attr == CNeedlePoint::STITCH && p[end].codes.empty()) ++end;
        const size_t n = end - from;
        if (n == 0) return 0;
        // The space for all the points is taken in one step, which spares a capacity test for each
        // stitch.
        uint8_t* out = TakeStitch(4 * n);
        const long long k = scale_.Whole();
        if (k != 0 && !Failed()) {
            // The needle points are known to lie in range (MakeImage checks each outline's
            // extremes first), so that a whole factor needs neither rounding nor saturation.
            for (size_t i = from; i < end; ++i, out += 4) {
                PutU16(out, static_cast<uint32_t>(p[i].x * k));
                PutU16(out + 2, static_cast<uint32_t>(-static_cast<long long>(p[i].y) * k));
            }
        } else {
            // A factor that is not whole, or an earlier failure, takes the general path; after a
            // failure out points into scratch_, which is large enough for it.
            for (size_t i = from; i < end; ++i, out += 4) EncodeOrFail(p[i], out);
        }
        run.count += n;
        return n;
    }

    // Writes the path as runs. From A, a feed to B and stitches to C and D make a feed run
    // (marker, A, B) and a stitch run (marker, B, C, D) with a count of 4. Throughout, p is the
    // last point reached and thus the start of the next run. A path of a single point without
    // codes writes nothing.
    void WriteNeedleData(const COutline& o) {
        const std::vector<CNeedlePoint>& pts = o.needlePoints;
        Run run;
        CPoint p;
        for (size_t i = 0; i < pts.size() && !Failed(); ++i) {
            if (run.kind == ERun::Stitch) {
                // Stitches without codes that are not the last point only extend the open run.
                const size_t added = AppendPlainStitches(run, pts, i);
                if (added > 0) {
                    // The loop's own ++i steps past the last point appended. p has to follow,
                    // since the next run starts there.
                    i += added - 1;
                    p.Set(pts[i].x, pts[i].y);
                    continue;
                }
            }
            const CNeedlePoint& P = pts[i];
            const bool first = i == 0;
            const bool last = i + 1 == pts.size();
            int n = 0;
            bool basting = false;
            bool trim = false;
            int trimData = 0;
            bool split = false;
            bool down = false;
            for (const CNeedlePointCode& c : P.codes) {
                // A code that has no form in the file fails the outline instead of being dropped
                // silently.
                if (c.id == Code::REVERSE || c.id == Code::END || c.id <= Code::CODE_NONE || c.id >= Code::__NUM_CODE)
                    Fail();
                // n counts the code runs this point needs; any value above zero also closes the
                // open run.
                if (CountsAsCodeRun(c.id, first)) ++n;
                if (c.id == Code::BASTE) basting = true;
                if (c.id == Code::TRIM) {
                    trim = true;
                    trimData = c.data;
                }
                if (c.id == Code::SPLIT) {
                    split = true;
                    if (c.data == Code::NEEDLE_DOWN) down = true;
                }
            }

            bool trimRun = false;
            if (first) {
                // No run ends at the first point. Its position becomes the start of the first run,
                // and its codes are written ahead of that run.
                p.Set(P.x, P.y);
            } else {
                // Takes at most two passes: a run of the wrong kind is closed first, and the
                // second pass then finds none open.
                for (;;) {
                    if (P.attr == CNeedlePoint::FEED) {
                        // Only basting feeds share a run; a plain feed gets one to itself.
                        if (run.kind == ERun::Stitch || (run.kind == ERun::Feed && !basting)) {
                            CloseRun(run);
                            continue;
                        }
                        if (run.kind == ERun::None) OpenRun(run, ERun::Feed, p, P, basting);
                        else AppendToRun(run, p, P);
                        p.Set(P.x, P.y);
                        if (split) *RunByte(run, 6) = 1;
                        // Closing at a code keeps the point at the end of its run, which is the
                        // only place where the following code runs can refer to it.
                        if (!basting || last || split || n > 0) CloseRun(run);
                        break;
                    }
                    if (P.attr == CNeedlePoint::STITCH) {
                        if (run.kind == ERun::Feed) {
                            CloseRun(run);
                            continue;
                        }
                        if (run.kind == ERun::None) OpenRun(run, ERun::Stitch, p, P, false);
                        else AppendToRun(run, p, P);
                        p.Set(P.x, P.y);
                        // The run also ends at a point with codes, since they are read back onto
                        // the point where the next run starts.
                        bool close = last || n > 0;
                        if (split) {
                            *RunByte(run, 6) = 1;
                            // Byte 5 means needle down in a stitch run, but basting in a feed run.
                            if (down) *RunByte(run, 5) = 1;
                            close = true;
                        }
                        // Testing last first keeps pts[i + 1] within the list. A trim with another
                        // stitch behind it gets only its code run.
                        if (trim && (last || pts[i + 1].attr != CNeedlePoint::STITCH)) {
                            trimRun = true;
                            close = true;
                        }
                        if (close) CloseRun(run);
                        break;
                    }
                    Fail();
                    break;
                }
            }

            // Code runs come after the run that ends at this point. The reader holds them until
            // the next run begins and applies them to that run's start, which is this same point.
            if (n > 0) {
                for (const CNeedlePointCode& c : P.codes)
                    if (CountsAsCodeRun(c.id, first)) CodeRun(c);
            }
            if (trimRun) {
                // A feed run of just two records, the marker and the current point, stands for a
                // trim without any movement. Reading it does not double the TRIM of the code run,
                // because AddTrim skips a point that already has one.
                uint8_t* h = PointHeader(kRunFeed);
                h[8] = static_cast<uint8_t>(trimData);
                PutU16(h + 12, 2);
                Record(0, kFeedMarker);
                PointRecord(p);
            }
        }
        CloseRun(run);
    }

    CBlock& outlines_;
    CBlock& stitches_;
    CScale scale_;
    EErrorCode error_ = err::SUCCESS;
    std::vector<uint8_t> scratch_;
};

// ---------------------------------------------------------------- reading

// Codes read from code runs, waiting for the needle point they belong to.
class CPendingCodes {
public:
    void Record(const uint8_t* h) {
        // Set for unknown types too, so that ToOutlines settles the state after each record in the
        // same way.
        pending_ = true;
        switch (h[3]) {
            case 1: Set(Code::TRIM, h[5]); break;
            case 3: Set(Code::SLOW_SPEED, h[7]); break;
            case 5: Set(Code::SPLIT, h[5] == 0 ? 0 : 1); break;
            case 6: Set(Code::TENSION, U16(h + 5)); break;
            case 7: Set(Code::THICKNESS_DETECT, U16(h + 5), U16(h + 7)); break;
            case 8: Set(Code::MEASURE_REF_HEIGHT, 0); break;
            case 9: Set(Code::MUTE_NDL_BAR_BASE, 0); break;
            case 15:
                // All three bytes zero means that byte 8 names the code; otherwise the bytes are
                // the bits of OPTION_OUT3.
                if (h[5] == 0 && h[6] == 0 && h[7] == 0) {
                    switch (h[8]) {
                        case 7: {
                            // A point takes at most five triggers; further ones are ignored.
                            if (triggers_.size() >= 5) break;
                            int d = h[9];
                            // A number outside 1 to 24 is replaced by 1.
                            if (d < 1 || d > 24) d = 1;
                            if (h[10] == 1) d += 64;
                            triggers_.push_back(d);
                            break;
                        }
                        case 8: Set(Code::TENSION_LEGACY, h[10]); break;
                        // The byte is signed here: 0xFE reads as -2.
                        case 9: Set(Code::PRESS_HEIGHT, static_cast<int8_t>(h[10])); break;
                        case 10: Set(Code::SEWING_SPEED, static_cast<int8_t>(h[10])); break;
                        default: break;
                    }
                } else {
                    Set(Code::OPTION_OUT3, (h[5] == 1 ? 1 : 0) + (h[6] == 1 ? 2 : 0) + (h[7] == 1 ? 4 : 0));
                }
                break;
            default: break;
        }
    }
    bool Pending() const { return pending_; }

    // Hands the collected codes to insert in the order of their ids, whatever their order in the
    // file, then the triggers in file order, and forgets them all.
    template <class Insert>
    void ApplyWith(Insert insert) {
        for (int id = 0; id < Code::__NUM_CODE; ++id) {
            if (!has_[id]) continue;
            // For these four codes a value of -1 means that there is nothing to set. The 16-bit
            // cast lets a stored tension of 65535 count as -1.
            if ((id == Code::SLOW_SPEED || id == Code::TENSION_LEGACY || id == Code::TENSION ||
                 id == Code::SEWING_SPEED) &&
                static_cast<int16_t>(data_[id]) == -1)
                continue;
            insert(CNeedlePointCode(static_cast<ECodeId>(id), data_[id], sub_[id]));
        }
        // Each trigger's position in the list becomes its sub data, which keeps several triggers
        // on one point apart.
        for (size_t i = 0; i < triggers_.size(); ++i)
            insert(CNeedlePointCode(Code::TRIGGER, triggers_[i], static_cast<int>(i)));
        Clear();
    }
    void ApplyTo(CNeedlePoint& p) {
        ApplyWith([&](const CNeedlePointCode& c) { p.InsertCode(c); });
    }
    void Clear() {
        pending_ = false;
        for (bool& h : has_) h = false;
        triggers_.clear();
    }

private:
    // A later code with the same id replaces the earlier one; only triggers are collected side by
    // side.
    void Set(ECodeId id, int data, int sub = 0) {
        has_[id] = true;
        data_[id] = data;
        sub_[id] = sub;
    }

    bool pending_ = false;
    bool has_[Code::__NUM_CODE] = {};
    int data_[Code::__NUM_CODE] = {};
    int sub_[Code::__NUM_CODE] = {};
    std::vector<int> triggers_;
};

// Decodes records and runs straight from the image, which it does not own and which must stay in
// place while the reader is in use. The decoding methods are const and report overruns through
// malformed_, which the caller has to test after each record.
class CImageReader {
public:
    CImageReader(const uint8_t* image, double factor, const CPoint& origin)
        : image_(image), factor_(factor), origin_(origin) {
        // Factors 1, 1/2, 1/4, ... (the units 0.05, 0.025, 0.0125 mm, ...) are exact in integers.
        int exponent = 0;
        // frexp returns a mantissa of exactly 0.5 for a power of two. A factor of 0.25 is 0.5 *
        // 2^-1, so the shift is 1 - (-1) = 2; a factor of 1 has exponent 1 and shift 0.
        const double mantissa = std::frexp(factor, &exponent);
        if (mantissa == 0.5 && exponent <= 1 && exponent > -16) shift_ = 1 - exponent;
    }

    // The factor read is at most kMaxReadFactor, so that values and origin stay within 2^30 and
    // neither the rounding nor the difference needs saturation.
    CPoint Decode(const uint8_t* p) const {
        const long long x = ToEngine(I16(p)) - origin_.x;
        // Subtracting from the origin both moves the point and turns the y axis back: with origin
        // 10, a file value of 40 at factor 1 becomes -30.
        const long long y = static_cast<long long>(origin_.y) - ToEngine(I16(p + 2));
        return CPoint(static_cast<int>(x), static_cast<int>(y));
    }
    // round(v * factor), half away from zero.
    long long ToEngine(int v) const {
        if (shift_ == 0) return v;
        if (shift_ > 0) {
            // Adding half before the shift rounds, and negative values are mirrored so that they
            // round away from zero too: with a shift of 1, 3 and -3 become 2 and -2.
            const long long half = 1LL << (shift_ - 1);
            return v >= 0 ? (v + half) >> shift_ : -((-static_cast<long long>(v) + half) >> shift_);
        }
        return RoundNear(v * factor_);
    }
    // Set by a record, group or run that reaches past its block; the file is then refused.
    bool Malformed() const { return malformed_; }
    void Fail() const { malformed_ = true; }

    // Kind-1 record: subtype, punch points and (when they decode without a stop) the property.
    void DecodeOutlineRecord(size_t at, size_t length, bool hasNeedleData, COutline& o) const {
        // The fixed parts alone take 32 + 124 = 156 bytes; a shorter record would put the group
        // list behind its own end.
        if (length < kRecordHeader + kPropertyRecord) return Fail();
        const uint8_t* rec = image_ + at;
        const uint8_t* prop = rec + kRecordHeader;
        const uint8_t* g = prop + kPropertyRecord;
        const uint8_t* end = rec + length;
        o.type = COutline::TYPE_OUTLINE;
        o.ClearPunchPoints();

        bool ok = true;
        // The line type decides which group layout is expected; the codes are those of
        // LineTypeCode.
        switch (U16(prop + 22)) {
            case 1:
                o.subType = COutline::SUBTYPE_POLYLINE_CLOSE;
                ok = ReadPolyline(g, end, o);
                break;
            case 2:
                o.subType = COutline::SUBTYPE_POLYLINE_OPEN;
                ok = ReadPolyline(g, end, o);
                break;
            case 3:
                o.subType = COutline::SUBTYPE_CIRCLE;
                ok = ReadCircle(g, end, prop, hasNeedleData, o);
                break;
            case 30:
                o.subType = COutline::SUBTYPE_CIRCLE3;
                ok = ReadCircle(g, end, prop, hasNeedleData, o);
                break;
            case 4:
                o.subType = COutline::SUBTYPE_ELLIPSE;
                ok = ReadEllipse(g, end, o);
                break;
            default: ok = false; break;
        }
        // After a stop the points decoded so far stay in o, while property, connection type and
        // handEdited keep their initial values. That alone does not make the file malformed; only
        // reaching past the end does.
        if (!ok) return;
        DecodeProperty(prop, o.sewingProperty);
        o.sewingProperty.connectionType = ConnectionFromCode(rec[16]);
        o.handEdited = rec[17] == 1;
    }

    // A code without a meaning here, including the written 1, gives CONNECT_FEED.
    static int ConnectionFromCode(uint8_t code) {
        switch (code) {
            case 2: return CONNECT_STITCH;
            case 3: return CONNECT_RUNNING;
            case 4: return CONNECT_BASTE;
            default: return CONNECT_FEED;
        }
    }

    // The most needle points that the runs of one outline's needle data add: every point record of
    // the feed and stitch runs that the decoding walks (it stops at the same headers). The length
    // declared for the data says nothing about how much of it holds runs.
    size_t CountNeedlePoints(size_t at, size_t length) const {
        const uint8_t* q = image_ + at;
        const uint8_t* end = q + length;
        size_t points = 0;
        while (q < end && static_cast<size_t>(end - q) >= kRunHeader) {
            const size_t count = U16(q + 12);
            if (q[0] != kRunHeader || count == 0) break;
            const uint8_t* recs = q + kRunHeader;
            // Dividing the space left avoids computing an end pointer that could lie beyond the
            // data.
            if (static_cast<size_t>(end - recs) / 4 < count) break;
            // The marker record is no point, so a count of 4 adds 3. This is an upper bound,
            // because the start of a later run repeats a point that already exists.
            if (q[11] == 8 && (q[3] == kRunFeed || q[3] == kRunStitch)) points += count - 1;
            q = recs + 4 * count;
        }
        return points;
    }

    // Needle data of one outline: points into out (which has room for CountNeedlePoints more),
    // codes through pending.
    void DecodeNeedleData(size_t at, size_t length, std::vector<CNeedlePoint>& out, CPendingCodes& pending) const {
        const uint8_t* q = image_ + at;
        const uint8_t* end = q + length;
        while (q < end) {
            if (static_cast<size_t>(end - q) < kRunHeader) return Fail();
            const size_t count = U16(q + 12);
            // Bytes that are no run header end the data quietly; a run cut off by the end of the
            // data makes the file malformed.
            if (q[0] != kRunHeader || count == 0) return;
            const uint8_t* recs = q + kRunHeader;
            if (static_cast<size_t>(end - recs) / 4 < count) return Fail();
            const uint8_t type = q[3];
            if (q[11] == 0) {
                pending.Record(q);
            } else if (q[11] == 8) {
                // The trim form: it adds no point but marks the last one. When no point exists
                // yet, the branch below turns the record into the first point instead.
                if (count == 2 && !out.empty()) {
                    if (type == kRunFeed) {
                        // Pending codes go first, so that a TRIM among them keeps its data and
                        // AddTrim leaves it alone.
                        pending.ApplyTo(out.back());
                        if (q[5] == 0) AddTrim(out.back(), q[8]);
                    }
                } else if (type == kRunFeed || type == kRunStitch) {
                    const bool feed = type == kRunFeed;
                    const ENeedlePointAttr attr = feed ? CNeedlePoint::FEED : CNeedlePoint::STITCH;
                    if (count > 1) {
                        const CPoint pt = Decode(recs + 4);
                        // Only the first run's start becomes a point; a later run starts at the
                        // point already stored.
                        if (out.empty()) out.emplace_back(pt.x, pt.y, attr);
                        // This has to happen before the run's targets are appended, while
                        // out.back() is still the point at which the codes were written.
                        pending.ApplyTo(out.back());
                        // A plain feed implies a trim at its start, unless the codes just applied
                        // already brought one.
                        if (feed && q[5] == 0) AddTrim(out.back(), q[8]);
                    }
                    if (count > 2) {
                        // Marks where the new points begin, so that BASTE goes to the targets of
                        // the run and not to its start.
                        const size_t at = out.size();
                        AppendRunPoints(recs + 8, count - 2, attr, out);
                        if (feed && q[5] != 0)
                            for (CNeedlePoint* p = out.data() + at; p != out.data() + out.size(); ++p)
                                p->InsertCode(Code::BASTE, 0);
                    }
                    // The split belongs to the point where the run ends, so it is set after all
                    // targets are in. Byte 5 gives the needle position only in a stitch run.
                    if (q[6] == 1 && !out.empty())
                        out.back().InsertCode(Code::SPLIT, feed || q[5] == 0 ? Code::NEEDLE_UP : Code::NEEDLE_DOWN);
                }
            }
            q = recs + 4 * count;
        }
    }

private:
    // The points of n point records; out has room for them (see CountNeedlePoints).
    void AppendRunPoints(const uint8_t* rec, size_t n, ENeedlePointAttr attr, std::vector<CNeedlePoint>& out) const {
        // Does the same conversion as Decode for each record, skipping the marker and start that
        // the caller has passed over.
        for (const uint8_t* const end = rec + 4 * n; rec != end; rec += 4) {
            out.emplace_back(static_cast<int>(ToEngine(I16(rec)) - origin_.x),
                             static_cast<int>(static_cast<long long>(origin_.y) - ToEngine(I16(rec + 2))), attr);
        }
    }

    static void AddTrim(CNeedlePoint& p, uint8_t data) {
        if (!p.HasCode(Code::TRIM)) p.InsertCode(Code::TRIM, data);
    }

    // A group header and its slots, checked against the end of the record.
    // Null (and the file malformed) when they reach past it.
    const uint8_t* GroupSlots(const uint8_t* g, const uint8_t* end, size_t& count) const {
        count = 0;
        if (end - g < 3) {
            Fail();
            return nullptr;
        }
        count = U16(g + 1);
        const uint8_t* slots = g + 3;
        // The count comes from the file, so it is compared with the whole slots left before any of
        // them is read.
        if (static_cast<size_t>(end - slots) / 4 < count) {
            Fail();
            return nullptr;
        }
        return slots;
    }
    static CPoint Tangent(const uint8_t* p) { return CPoint(I16(p), -static_cast<int>(I16(p + 2))); }

    // Reads groups until the record ends. A group's first slot repeats the point at which the
    // previous group ended, so it becomes a point of its own only when there is none yet; a spline
    // after a spline is the exception.
    bool ReadPolyline(const uint8_t* g, const uint8_t* end, COutline& o) const {
        std::vector<CPunchPoint>& pts = o.punchPoints;
        while (g < end) {
            const uint8_t kind = g[0];
            if (kind == kGroupEnd) {
                // The end byte is stepped over rather than obeyed, so the loop runs to the end of
                // the record.
                ++g;
                continue;
            }
            if (kind != kGroupLine && kind != kGroupSpline && kind != kGroupArc) return false;
            size_t count = 0;
            const uint8_t* s = GroupSlots(g, end, count);
            if (!s) return false;
            if (kind == kGroupLine) {
                if (count > kMaxGroupSlots) return false;
                for (size_t i = 0; i < count; ++i) {
                    const CPoint p = Decode(s + 4 * i);
                    if (i == 0) {
                        if (pts.empty()) pts.emplace_back(p, CPunchPoint::ATTR_NONE);
                    } else {
                        pts.emplace_back(p, CPunchPoint::LINE);
                    }
                }
            } else if (kind == kGroupSpline) {
                if (count > kMaxGroupSlots) return false;
                // Slots come in pairs of point and tangent; an odd slot at the end is ignored.
                for (size_t i = 0; i + 1 < count; i += 2) {
                    const CPoint p = Decode(s + 4 * i);
                    const CPoint t = Tangent(s + 4 * i + 4);
                    if (i == 0) {
                        // WritePolyline keeps connected spline points in one group, so a spline
                        // group right after another marks a new start. After a line or an arc, the
                        // first pair only gives the existing point its tangent.
                        if (pts.empty() || pts.back().attr == CPunchPoint::SPLINE)
                            pts.emplace_back(p.x, p.y, CPunchPoint::ATTR_NONE, t.x, t.y);
                        else pts.back().SetTangent(t.x, t.y);
                    } else {
                        pts.emplace_back(p.x, p.y, CPunchPoint::SPLINE, t.x, t.y);
                    }
                }
            } else {
                // Of the five slots, the first two are skipped, the third is the start and the
                // last two are the arc's points.
                if (count != 5) return false;
                if (pts.empty()) pts.emplace_back(Decode(s + 8), CPunchPoint::ATTR_NONE);
                pts.emplace_back(Decode(s + 12), CPunchPoint::ARC);
                pts.emplace_back(Decode(s + 16), CPunchPoint::ARC);
            }
            g = s + 4 * count;
        }
        return true;
    }

    bool ReadCircle(const uint8_t* g, const uint8_t* end, const uint8_t* prop, bool hasNeedleData, COutline& o) const {
        if (g >= end || g[0] != kGroupCircle) return false;
        size_t count = 0;
        const uint8_t* s = GroupSlots(g, end, count);
        if (!s || count != 5) return false;
        const CPoint zero(0, 0);
        const CPoint a = Decode(s + 8), b = Decode(s + 12), c = Decode(s + 16);
        // Zeros in the last three slots mean the form with two points; otherwise those slots hold
        // the three points of a CIRCLE3.
        if (a == zero && b == zero && c == zero) {
            // The start on the circle is the outline's first needle point; a guide has none
            // stored there, so its start is taken from the slot that holds it.
            const CPoint start = hasNeedleData ? Decode(prop + 24) : Decode(s + 4);
            o.punchPoints.emplace_back(start, CPunchPoint::CIRCLE);
            o.punchPoints.emplace_back(Decode(s), CPunchPoint::CIRCLE);
        } else {
            o.punchPoints.emplace_back(a, CPunchPoint::CIRCLE3);
            o.punchPoints.emplace_back(b, CPunchPoint::CIRCLE3);
            o.punchPoints.emplace_back(c, CPunchPoint::CIRCLE3);
        }
        return true;
    }

    bool ReadEllipse(const uint8_t* g, const uint8_t* end, COutline& o) const {
        if (g >= end || g[0] != kGroupEllipse) return false;
        size_t count = 0;
        const uint8_t* s = GroupSlots(g, end, count);
        if (!s || count != 5) return false;
        // Slot 1 is read before slot 0, which restores the order that WritePunchPoints changed.
        o.punchPoints.emplace_back(Decode(s + 4), CPunchPoint::ELLIPSE);
        o.punchPoints.emplace_back(Decode(s), CPunchPoint::ELLIPSE);
        o.punchPoints.emplace_back(Decode(s + 8), CPunchPoint::ELLIPSE);
        return true;
    }

    static int BackTackMode(uint8_t code) {
        switch (code) {
            case 1: return OVERLAP;
            case 2: return N_BACK;
            case 3: return V_BACK;
            default: return BACKTACK_NONE;
        }
    }

    static void DecodeProperty(const uint8_t* r, CSewingProperty& s) {
        // The reset comes first, so that settings the record does not hold, or that a branch below
        // skips, get their defaults.
        s.Reset();
        s.zigzagPitch = U16(r + 10) * 2;
        s.sewingDataType = U16(r + 32) == 50 ? RUNNING : (U16(r + 120) == 3 ? ZIGZAG_N : ZIGZAG_V);
        if (U16(r + 60) == 1) {
            s.singleWidth = U16(r + 62) * 2;
            s.singleWidthFlag = true;
        } else {
            s.zigzagWidthLeft = I16(r + 64) * 2;
            s.zigzagWidthRight = I16(r + 66) * 2;
        }
        s.unindexedValue = I16(r + 68);
        s.zigzagStartMode = U16(r + 72) == 1 ? ZIGZAG_LEFT : ZIGZAG_RIGHT;
        s.zigzagEndMode = U16(r + 74) == 1 ? ZIGZAG_LEFT : ZIGZAG_RIGHT;
        s.runningPriority = U16(r + 80) != 0 ? PRI_PITCH : PRI_POINT;
        s.zigzagNumStitch = I16(r + 94);
        s.runningAngle = I16(r + 104);
        s.runningPitch = I16(r + 106) * 2;
        s.backTackEntryMode = BackTackMode(r[116]);
        // Without a back tack the stored stitch count is ignored and set to 0.
        s.backTackEntryNumStitch = s.backTackEntryMode == BACKTACK_NONE ? 0 : r[117];
        s.backTackExitMode = BackTackMode(r[118]);
        s.backTackExitNumStitch = s.backTackExitMode == BACKTACK_NONE ? 0 : r[119];
        s.rotateDirection = r[122] != 0 ? COUNTERCLOCKWISE : CLOCKWISE;
    }

    const uint8_t* image_;
    double factor_;
    CPoint origin_;
    int shift_ = -1;  // right shift equal to the factor, or -1 to multiply
    mutable bool malformed_ = false;
};

// Completion of a read outline against the machine.
// Completion of a read outline against the machine: outline mask, pitch check, then the needle
// points with their mask and the range check.
EErrorCode CompleteOutline(COutline& o, std::vector<CNeedlePoint>&& points, const CMachine& machine) {
    // Guides and outlines whose punch points could not be read have no mask to compute.
    if (o.type == COutline::TYPE_OUTLINE && !o.punchPoints.empty()) {
        const EErrorCode rc = UpdateOutlineMask(o);
        if (rc != err::SUCCESS) return rc;
    }
    const long long limit = machine.maxPitch;
    for (size_t i = 1; i < points.size(); ++i) {
        // Only stitches are held to the machine's pitch; a feed may be of any length.
        if (points[i].attr != CNeedlePoint::STITCH) continue;
        const long long dx = static_cast<long long>(points[i].x) - points[i - 1].x;
        const long long dy = static_cast<long long>(points[i].y) - points[i - 1].y;
        // Each axis is tested by itself, not the distance: with a limit of 200, a step of (200,
        // 200) passes and (201, 0) fails.
        if (dx > limit || dx < -limit || dy > limit || dy < -limit) return err::FAIL_PITCH_OVER;
    }
    return o.SetNeedlePoints(std::move(points), machine, machine.checkInRange);
}

// Takes the text up to the first zero byte or n bytes, so a field filled to its end needs no
// terminator.
std::string Bytes(const uint8_t* p, size_t n) {
    size_t len = 0;
    while (len < n && p[len] != 0) ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}
}  // namespace

// ---------------------------------------------------------------- CEmbFile

void CEmbFile::SetComment(const std::string& text) {
    // Cut in the same way as text read from a file: at the first zero byte or at the field's size.
    comment_ = Bytes(reinterpret_cast<const uint8_t*>(text.data()), std::min(text.size(), kCommentBytes));
}

void CEmbFile::SetModelName(const std::string& name) {
    modelName_ = Bytes(reinterpret_cast<const uint8_t*>(name.data()), std::min(name.size(), kModelNameBytes));
}

void CEmbFile::SetSewingArea(int width, int height) {
    // One side out of range resets both, and with both at 0 SelectUnit falls back to 0.05.
    if (width < 0 || width > kMaxAreaSide || height < 0 || height > kMaxAreaSide) width = height = 0;
    areaWidth_ = width;
    areaHeight_ = height;
}

void CEmbFile::SetOutlines(const COutlineList& outlines) {
    outlines_ = outlines;
    outlinesValid_ = true;
}

// Drops the image and marks the outlines as no longer valid, though it leaves the list itself in
// place. shrink_to_fit asks for the memory back, which clear alone keeps.
void CEmbFile::ClearImage() {
    image_.clear();
    image_.shrink_to_fit();
    imageSize_ = 0;
    imageValid_ = false;
    outlinesValid_ = false;
}

EErrorCode CEmbFile::Read(const std::string& path, size_t sizeLimit) {
    std::vector<uint8_t> bytes;
    try {
        if (!ReadWholeFile(path, bytes, sizeLimit, kReadPadding)) {
            // A file that cannot be read also discards the image held before, so that a later
            // ToOutlines cannot convert the old one.
            ClearImage();
            return err::FAIL;
        }
    } catch (const std::bad_alloc&) {
        ClearImage();
        return err::FAIL_LACK_OF_MEMORY;
    }
    return ReadImage(std::move(bytes), sizeLimit);
}

EErrorCode CEmbFile::ReadImage(std::vector<uint8_t> bytes, size_t sizeLimit) {
    ClearImage();
    const size_t size = bytes.size();
    // At least kFixedSize bytes have to be present, because the header fields below are read at
    // fixed offsets without further checks.
    if (size < kFixedSize || size > sizeLimit) return err::FAIL;
    try {
        bytes.resize(size + kReadPadding, 0);
    } catch (const std::bad_alloc&) {
        return err::FAIL_LACK_OF_MEMORY;
    }
    const uint8_t* b = bytes.data();
    if (U16(b + kOffVersion) < kMinVersion) return err::FAIL;
    const uint32_t outlineOffset = U32(b + kOffOutlineBlockOffset);
    const uint32_t outlineSize = U32(b + kOffOutlineBlockSize);
    const uint32_t stitchOffset = U32(b + kOffStitchBlockOffset);
    const uint32_t stitchSize = U32(b + kOffStitchBlockSize);
    // The sum is formed in 64 bits, as three 32-bit values could wrap and match by chance. The
    // stitch offset is not part of this test; ToOutlines limits that block to the image.
    if (static_cast<uint64_t>(outlineOffset) + outlineSize + stitchSize != size) return err::FAIL;

    comment_ = Bytes(b + kOffComment, kCommentBytes);
    modelName_ = Bytes(b + kOffModelName, kModelNameBytes);
    unit_ = F64(b + kOffUnit);
    // A unit that is no number, or so coarse that 16-bit values leave the range in which the
    // engine can subtract coordinates, is refused (a unit of 0, as in a file of headers only, puts
    // every point at the origin).
    if (!std::isfinite(unit_) || std::fabs(unit_ / 0.05) > kMaxReadFactor) return err::FAIL;
    // Here the factor leads from file units to engine units: a unit of 0.0125 gives 0.25, so 100
    // in the file is 25 in the engine.
    factor_ = unit_ / 0.05;
    areaWidth_ = Saturate(RoundSat(U16(b + kOffAreaWidth) * factor_));
    areaHeight_ = Saturate(RoundSat(U16(b + kOffAreaHeight) * factor_));
    origin_.Set(Saturate(RoundSat(I16(b + kOffOriginX) * factor_)), Saturate(RoundSat(I16(b + kOffOriginY) * factor_)));
    endCode_ = U16(b + kOffEndCode);
    // A stored end code of 0 is replaced by 111.
    if (endCode_ == 0) endCode_ = 111;
    // The origin has to be set before this, because Decode subtracts it.
    startPoint_ = CImageReader(b, factor_, origin_).Decode(b + kOffStartPoint);

    outlineBlockOffset_ = outlineOffset;
    outlineBlockSize_ = outlineSize;
    stitchBlockOffset_ = stitchOffset;
    stitchBlockSize_ = stitchSize;
    image_ = std::move(bytes);
    imageSize_ = size;
    // Set last, so that each refusal above leaves the object without a valid image.
    imageValid_ = true;
    return err::SUCCESS;
}

EErrorCode CEmbFile::ToOutlines(const CMachine& machine) {
    if (!imageValid_) return err::FAIL;
    if (machine.checkInRange && !machine.IsInRange(startPoint_)) return err::FAIL_NEEDLEPOINT_OUT_OF_RANGE;

    const CImageReader reader(image_.data(), factor_, origin_);
    const uint64_t blockEnd = static_cast<uint64_t>(outlineBlockOffset_) + outlineBlockSize_;
    // The block's declared end is cut to the real size of the file, without the padding.
    const uint64_t stitchEnd =
        std::min<uint64_t>(static_cast<uint64_t>(stitchBlockOffset_) + stitchBlockSize_, imageSize_);
    // The result is built aside and moved to outlines_ only at the end, so an error on the way
    // leaves the previous outlines unchanged.
    COutlineList list;
    CPendingCodes pending;
    std::vector<CNeedlePoint> points;
    // Each needle point comes from a point record of its own unless records share their needle
    // data: the records of the stitch block bound the points of all outlines, and so the memory
    // that a file of a given size can ask for.
    uint64_t recordsLeft = stitchEnd > stitchBlockOffset_ ? (stitchEnd - stitchBlockOffset_) / 4 : 0;
    try {
        uint64_t at = outlineBlockOffset_;
        while (at < blockEnd) {
            if (blockEnd - at < kRecordHeader) return err::FAIL;
            const uint8_t* h = image_.data() + at;
            const uint16_t kind = U16(h);
            const uint32_t length = U32(h + 2);
            const uint32_t dataOffset = U32(h + 6);
            const uint32_t dataLength = U32(h + 10);
            // The minimum length guarantees that at advances with each record, so a length of 0
            // cannot keep the loop going forever.
            if (length < kRecordHeader || length > blockEnd - at) return err::FAIL;
            const uint64_t dataStart = static_cast<uint64_t>(stitchBlockOffset_) + dataOffset;
            // The start is tested first; otherwise the unsigned subtraction behind it could wrap.
            if (dataLength > 0 && (dataStart > stitchEnd || dataLength > stitchEnd - dataStart)) return err::FAIL;

            COutline o;
            if (kind == 1) {
                reader.DecodeOutlineRecord(static_cast<size_t>(at), length, dataLength > 0, o);
            } else if (kind == 4) {
                o.type = COutline::TYPE_VIRTUAL;
                o.sewingProperty.connectionType = CImageReader::ConnectionFromCode(h[16]);
            } else {
                return err::FAIL;
            }

            points.clear();
            if (dataLength > 0) {
                const size_t n = reader.CountNeedlePoints(static_cast<size_t>(dataStart), dataLength);
                if (n > recordsLeft) return err::FAIL;
                // Each record uses up part of one common budget, so outlines that refer to the
                // same needle data soon exhaust it.
                recordsLeft -= n;
                points.reserve(n);
                reader.DecodeNeedleData(static_cast<size_t>(dataStart), dataLength, points, pending);
            }
            if (reader.Malformed()) return err::FAIL;
            // Codes written after the last run have no next run to claim them; they belong to the
            // last point of this outline.
            if (pending.Pending()) {
                if (!points.empty()) {
                    pending.ApplyTo(points.back());
                } else {
                    // The last needle point converted so far; guides in between hold none.
                    size_t i = list.size();
                    while (i > 0 && list[i - 1].needlePoints.empty()) --i;
                    if (i > 0) {
                        COutline& previous = list.Mut(i - 1);
                        pending.ApplyWith([&](const CNeedlePointCode& c) { previous.AddCode(-1, c); });
                    } else {
                        // No earlier needle point exists, so the codes are discarded instead of
                        // reaching a later outline.
                        pending.Clear();
                    }
                }
            }
            // A virtual outline without needle points is left out of the list, while a normal one
            // is kept even when it has none.
            if (o.type == COutline::TYPE_OUTLINE || !points.empty()) {
                const EErrorCode rc = CompleteOutline(o, std::move(points), machine);
                if (rc != err::SUCCESS) return rc;
                list.push_back(std::move(o));
            }
            points = std::vector<CNeedlePoint>();
            at += length;
        }
    } catch (const std::bad_alloc&) {
        return err::FAIL_LACK_OF_MEMORY;
    }
    outlines_ = std::move(list);
    outlinesValid_ = true;
    // A file without outlines is no error, but it still replaces the list, with an empty one.
    return outlines_.empty() ? err::DONE_NOTHING : err::SUCCESS;
}

EErrorCode CEmbFile::MakeImage() {
    // Cleared at once, so that a failure further down cannot let Write store an image that no
    // longer matches.
    imageValid_ = false;
    if (!outlinesValid_) return err::FAIL;
    CBlock outlineBlock(blockBufferSize_);
    CBlock stitchBlock(blockBufferSize_);
    if (!outlineBlock.Ok() || !stitchBlock.Ok()) return err::FAIL_LACK_OF_MEMORY;

    unit_ = SelectUnit(areaWidth_, areaHeight_);
    // For writing, the factor leads from engine units to file units: 0.05 / 0.0125 = 4, so 25
    // becomes 100.
    factor_ = 0.05 / unit_;
    const CScale scale(factor_);
    // The start point goes through the same scaling, sign change and range test as the needle
    // points, but before any block is filled.
    const long long sx = scale(startPoint_.x);
    const long long sy = scale(-static_cast<long long>(startPoint_.y));
    if (sx < -32768 || sx > 32767 || sy < -32768 || sy > 32767) return err::FAIL_EMB_COORD_OUT_OF_RANGE;

    // A needle point out of range is answered before any failure of the writer. The conversion
    // keeps the order of values, so each outline's extremes decide; an outline is checked just
    // before it is written (while its points are at hand), and after a failure of the writer the
    // outlines not yet written are checked.
    const auto outOfRange = [&](const COutline& o) {
        if (o.needlePoints.empty()) return false;
        int minX = o.needlePoints.front().x, maxX = minX;
        int minY = o.needlePoints.front().y, maxY = minY;
        for (const CNeedlePoint& p : o.needlePoints) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // Negating y swaps the extremes: the largest y gives the smallest file value.
        return scale(minX) < -32768 || scale(maxX) > 32767 || scale(-static_cast<long long>(maxY)) < -32768 ||
               scale(-static_cast<long long>(minY)) > 32767;
    };
    if (outlines_.empty()) return err::FAIL;
    CRecordWriter writer(outlineBlock, stitchBlock, factor_);
    for (size_t i = 0; i < outlines_.size(); ++i) {
        if (outOfRange(outlines_[i])) return err::FAIL_EMB_COORD_OUT_OF_RANGE;
        const EErrorCode rc = writer.Write(outlines_[i]);
        if (rc != err::SUCCESS) {
            // A range error in a later outline takes precedence over the writer's error, so the
            // rest of the list is searched before rc is returned.
            for (size_t j = i + 1; j < outlines_.size(); ++j)
                if (outOfRange(outlines_[j])) return err::FAIL_EMB_COORD_OUT_OF_RANGE;
            return rc;
        }
    }

    const size_t a = outlineBlock.Size();
    const size_t b = stitchBlock.Size();
    try {
        // Both block sizes are known by now, so the image gets its final size in one step; bytes
        // not set below stay zero.
        image_.assign(kFixedSize + a + b, 0);
    } catch (const std::bad_alloc&) {
        image_.clear();
        return err::FAIL_LACK_OF_MEMORY;
    }
    uint8_t* img = image_.data();
    PutU16(img + kOffVersion, kVersion);
    PutU32(img + kOffOutlineBlockOffset, static_cast<uint32_t>(kFixedSize));
    PutU32(img + kOffOutlineBlockSize, static_cast<uint32_t>(a));
    // The stitch block follows the outline block directly, so the offsets and sizes add up to the
    // file size, as ReadImage demands.
    PutU32(img + kOffStitchBlockOffset, static_cast<uint32_t>(kFixedSize + a));
    PutU32(img + kOffStitchBlockSize, static_cast<uint32_t>(b));

    PutU16(img + kProgramHeader, kVersion);
    // A shorter text is ended by the zeros already in place; one of full length has no terminator,
    // which Bytes copes with.
    std::memcpy(img + kOffComment, comment_.data(), std::min(comment_.size(), kCommentBytes));
    std::memcpy(img + kOffConstants, kConstantTable, sizeof kConstantTable);
    PutF64(img + kOffUnit, unit_);
    // Sides are unsigned 16-bit fields, so larger values are cut to 65535.
    const auto side = [&](int v) {
        const long long s = scale(v);
        return static_cast<uint32_t>(s > 65535 ? 65535 : s);
    };
    PutU16(img + kOffAreaWidth, side(areaWidth_));
    PutU16(img + kOffAreaHeight, side(areaHeight_));
    std::memcpy(img + kOffModelName, modelName_.data(), std::min(modelName_.size(), kModelNameBytes));
    // Coordinates are written without an offset, so the origin is zero.
    PutU16(img + kOffOriginX, 0);
    PutU16(img + kOffOriginY, 0);
    for (size_t i = 0; i < 4; ++i) PutU16(img + kOffMarks + 2 * i, 0x8000);
    PutU16(img + kOffEndCode, static_cast<uint32_t>(endCode_) & 0xFFFF);
    PutU16(img + kOffStartSection, 1);
    PutU16(img + kOffStartPoint, static_cast<uint32_t>(sx));
    PutU16(img + kOffStartPoint + 2, static_cast<uint32_t>(sy));

    if (a) std::memcpy(img + kFixedSize, outlineBlock.Data(), a);
    if (b) std::memcpy(img + kFixedSize + a, stitchBlock.Data(), b);
    // No padding is added here, so the stored size equals the size of the vector.
    imageSize_ = image_.size();
    imageValid_ = true;
    return err::SUCCESS;
}

bool CEmbFile::Write(const std::string& path) const {
    // The size test also turns away an image that came from ReadImage, as its padding makes the
    // vector 512 bytes longer than imageSize_. Only an image from MakeImage reaches the disk.
    if (!imageValid_ || image_.size() != imageSize_) return false;
    return WriteWholeFile(path, image_);
}
