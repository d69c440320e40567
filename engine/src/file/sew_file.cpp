#include "file/sew_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <utility>

#include "file/file_io.h"

namespace {
using Code = CNeedlePointCode;

constexpr uint8_t kSignature[4] = {'Q', 'T', 'V', 0};
constexpr uint16_t kHeaderWord = 0x2313;
constexpr uint16_t kHeaderVersion = 200;
constexpr uint16_t kBlockMarker = 0xCD0C;
constexpr size_t kFileHeader = 16;
constexpr size_t kBlockHeader = 12;
constexpr size_t kSummary = 18;
constexpr size_t kCommentField = 64;
constexpr size_t kSaveTime = 12;

constexpr uint16_t kBlockEnd = 1;
constexpr uint16_t kBlockSpeeds = 2;
constexpr uint16_t kBlockSummary = 3;
constexpr uint16_t kBlockStitches = 4;
constexpr uint16_t kBlockComment = 5;
constexpr uint16_t kBlockSaveTime = 13;

constexpr uint8_t kKindMask = 0xE0;
constexpr uint8_t kStitchFirst = 0x60;
constexpr uint8_t kStitchFurther = 0x40;
constexpr uint8_t kFeedFirst = 0x20;
constexpr uint8_t kFeedFurther = 0x00;
constexpr uint8_t kCodeFirst = 0xE0;
constexpr uint8_t kCodeFurther = 0xC0;
constexpr uint8_t kAxisY = 0x08;
constexpr uint8_t kAxisMask = 0x18;
constexpr uint8_t kNegative = 0x04;
constexpr uint8_t kHighPart = 0x02;
constexpr long long kMaxCoordinate = 1LL << 30;

inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t U32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
inline void PutU16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// What the magnitude of a move record counts in x and in y, by the record's control byte: a high
// part counts 256 times, the sign bit negates, the axis bits choose x, y or neither.
struct MoveWeight {
    int x;
    int y;
};
constexpr std::array<MoveWeight, 256> MakeMoveWeights() {
    std::array<MoveWeight, 256> t{};
    for (int c = 0; c < 256; ++c) {
        int v = (c & kHighPart) ? 256 : 1;
        if (c & kNegative) v = -v;
        if ((c & kAxisMask) == 0) t[c].x = v;
        else if ((c & kAxisMask) == kAxisY) t[c].y = v;
    }
    return t;
}
constexpr std::array<MoveWeight, 256> kMoveWeights = MakeMoveWeights();

// The record of a stitch move of less than 256 along one axis, by the move + 255: as the first
// record in x, as the first or a further record in y, and its length (none for no move).
struct StitchRecords {
    uint8_t x[2];
    uint8_t yFirst[2];
    uint8_t yFurther[2];
    uint8_t length;
};
constexpr std::array<StitchRecords, 511> MakeStitchRecords() {
    std::array<StitchRecords, 511> t{};
    for (int d = -255; d <= 255; ++d) {
        StitchRecords& r = t[d + 255];
        const uint8_t sign = d < 0 ? kNegative : 0;
        const uint8_t magnitude = static_cast<uint8_t>(d < 0 ? -d : d);
        r.x[0] = static_cast<uint8_t>(kStitchFirst | sign);
        r.yFirst[0] = static_cast<uint8_t>(kStitchFirst | kAxisY | sign);
        r.yFurther[0] = static_cast<uint8_t>(kStitchFurther | kAxisY | sign);
        r.x[1] = r.yFirst[1] = r.yFurther[1] = magnitude;
        r.length = d != 0 ? 2 : 0;
    }
    return t;
}
constexpr std::array<StitchRecords, 511> kStitchRecords = MakeStitchRecords();

// Code number in the stitch records; 0 for a code that is not stored.
int CodeNumber(ECodeId id) {
    switch (id) {
        case Code::MUTE_NDL_BAR_BASE: return 11;
        case Code::MEASURE_REF_HEIGHT: return 12;
        case Code::THICKNESS_DETECT: return 13;
        case Code::SEWING_SPEED: return 14;
        case Code::TENSION: return 15;
        case Code::PRESS_HEIGHT: return 16;
        case Code::TENSION_LEGACY: return 17;
        case Code::REVERSE: return 18;
        case Code::TRIGGER: return 19;
        case Code::BASTE: return 20;
        case Code::SLOW_SPEED: return 27;
        case Code::OPTION_OUT3: return 28;
        case Code::TRIM: return 29;
        case Code::SPLIT: return 30;
        case Code::END: return 31;
        default: return 0;
    }
}

ECodeId CodeOfNumber(int number) {
    switch (number) {
        case 11: return Code::MUTE_NDL_BAR_BASE;
        case 12: return Code::MEASURE_REF_HEIGHT;
        case 13: return Code::THICKNESS_DETECT;
        case 14: return Code::SEWING_SPEED;
        case 15: return Code::TENSION;
        case 16: return Code::PRESS_HEIGHT;
        case 17: return Code::TENSION_LEGACY;
        case 18: return Code::REVERSE;
        case 19: return Code::TRIGGER;
        case 20: return Code::BASTE;
        case 27: return Code::SLOW_SPEED;
        case 28: return Code::OPTION_OUT3;
        case 29: return Code::TRIM;
        case 30: return Code::SPLIT;
        case 31: return Code::END;
        default: return Code::CODE_NONE;
    }
}

// ---------------------------------------------------------------- stitch records

// The writer keeps its output position in locals, handed through these helpers by value.

struct CRecordOut {
    uint8_t* at = nullptr;
    uint8_t* end = nullptr;  // of the room for records
    bool full = false;       // the records passed the size limit; nothing more is stored
};

inline CRecordOut Put(CRecordOut w, uint8_t control, uint8_t magnitude) {
    w.at[0] = control;
    w.at[1] = magnitude;
    w.at += 2;
    return w;
}

// Records of one axis of a move; 0 for no move.
inline size_t AxisRecords(long long d) {
    const unsigned long long a = static_cast<unsigned long long>(d < 0 ? -d : d);
    return static_cast<size_t>((a / 256 + 254) / 255) + (a % 256 != 0 ? 1 : 0);
}

inline CRecordOut PutAxis(CRecordOut w, long long d, uint8_t axis, uint8_t first, uint8_t further, bool& isFirst) {
    if (d == 0) return w;
    const uint8_t sign = d < 0 ? kNegative : 0;
    const unsigned long long a = static_cast<unsigned long long>(d < 0 ? -d : d);
    unsigned long long high = a / 256;
    const unsigned long long low = a % 256;
    while (high > 0) {
        // A move beyond 255 high parts takes several high records; their sum is the move.
        const unsigned long long part = std::min<unsigned long long>(high, 255);
        w = Put(w, static_cast<uint8_t>((isFirst ? first : further) | axis | sign | kHighPart),
                static_cast<uint8_t>(part));
        isFirst = false;
        high -= part;
    }
    if (low != 0) {
        w = Put(w, static_cast<uint8_t>((isFirst ? first : further) | axis | sign), static_cast<uint8_t>(low));
        isFirst = false;
    }
    return w;
}

inline CRecordOut PutMove(CRecordOut w, long long dx, long long dy, uint8_t first, uint8_t further) {
    bool isFirst = true;
    w = PutAxis(w, dx, 0, first, further, isFirst);
    return PutAxis(w, dy, kAxisY, first, further, isFirst);
}

// Bytes of the code records of a point.
size_t CodeBytes(const CNeedlePoint& p) {
    size_t records = 0;
    for (const CNeedlePointCode& c : p.codes) {
        if (CodeNumber(c.id) == 0) continue;
        if (c.id == Code::THICKNESS_DETECT) records += 4;
        else if (c.id == Code::TENSION && (static_cast<uint16_t>(c.data) >> 8) != 0) records += 2;
        else records += 1;
    }
    return 2 * records;
}

CRecordOut PutCodes(CRecordOut w, const CNeedlePoint& p) {
    for (const CNeedlePointCode& c : p.codes) {
        const int number = CodeNumber(c.id);
        if (number == 0) continue;
        const uint16_t data = static_cast<uint16_t>(c.data);
        w = Put(w, static_cast<uint8_t>(kCodeFirst | number), static_cast<uint8_t>(data));
        const uint8_t further = static_cast<uint8_t>(kCodeFurther | number);
        if (c.id == Code::THICKNESS_DETECT) {
            const uint16_t sub = static_cast<uint16_t>(c.subData);
            w = Put(w, further, static_cast<uint8_t>(data >> 8));
            w = Put(w, further, static_cast<uint8_t>(sub));
            w = Put(w, further, static_cast<uint8_t>(sub >> 8));
        } else if (c.id == Code::TENSION && (data >> 8) != 0) {
            w = Put(w, further, static_cast<uint8_t>(data >> 8));
        }
    }
    return w;
}

constexpr size_t kRecordTail = 128;  // room for the blocks behind the records

// Room for more record bytes behind those written (which start at start); full when that passes
// the limit.
CRecordOut GrowRecords(std::vector<uint8_t>& image, CRecordOut w, size_t start, size_t more, size_t limit) {
    const size_t used = w.at ? static_cast<size_t>(w.at - (image.data() + start)) : 0;
    if (w.full || more > limit - used) {
        w.full = true;
        return w;
    }
    if (w.at && static_cast<size_t>(w.end - w.at) >= more) return w;
    const size_t want = std::min(limit, std::max<size_t>({used + more, 2 * used, 4096}));
    image.resize(start + want + kRecordTail);
    w.at = image.data() + start + used;
    w.end = image.data() + start + want;
    return w;
}

CRecordOut PutCodesChecked(std::vector<uint8_t>& image, CRecordOut w, size_t start, const CNeedlePoint& p,
                           size_t limit) {
    w = GrowRecords(image, w, start, CodeBytes(p), limit);
    return w.full ? w : PutCodes(w, p);
}

// Any point's records, with the room they take.
CRecordOut PutPointChecked(std::vector<uint8_t>& image, CRecordOut w, size_t start, const CNeedlePoint& p, long long dx,
                           long long dy, uint8_t first, uint8_t further, size_t limit) {
    w = GrowRecords(image, w, start, 2 * (AxisRecords(dx) + AxisRecords(dy)) + CodeBytes(p), limit);
    if (w.full) return w;
    w = PutMove(w, dx, dy, first, further);
    return PutCodes(w, p);
}

bool FitsI16(long long v) { return v >= -32768 && v <= 32767; }

// The header's random number and the save time from the clock.
void ClockStamp(uint32_t& random, std::tm& now) {
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &now);
    std::mt19937 generator(static_cast<std::mt19937::result_type>(t));
    random = std::uniform_int_distribution<uint32_t>(0, 0x7FFFFFFFu)(generator);
}

// Sum of the bytes as 16-bit big-endian words (n even): 256 times the sum of the high bytes plus
// that of the low ones, eight bytes at a time in 16-bit lanes that cannot overflow within a run.
uint32_t WordSum(const uint8_t* b, size_t n) {
    uint32_t high = 0;
    uint32_t low = 0;
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
        const auto fold = [](uint64_t v) {
            return static_cast<uint32_t>((v & 0xFFFF) + ((v >> 16) & 0xFFFF) + ((v >> 32) & 0xFFFF) + (v >> 48));
        };
        while (n - i >= 8) {
            uint64_t h = 0;
            uint64_t l = 0;
            // At most 256 words of 255 per lane: below 65536.
            for (int k = 0; k < 256 && n - i >= 8; ++k, i += 8) {
                uint64_t v;
                std::memcpy(&v, b + i, 8);
                h += v & kLanes;  // bytes 0, 2, 4, 6: the high bytes
                l += (v >> 8) & kLanes;
            }
            high += fold(h);
            low += fold(l);
        }
    }
    for (; i + 1 < n; i += 2) {
        high += b[i];
        low += b[i + 1];
    }
    return (high << 8) + low;
}

// The stitch and pitch limits for the points from p on, after the records passed the size limit:
// a failure of those limits is answered before the size.
// The walk's state is handed in by value and kept in w, so that the caller's copies stay in registers.
void CheckLimits(const CNeedlePoint* p, const CNeedlePoint* end, int prevX, int prevY, long long stitchesLeft,
                 long long maxPitch, int& result, int& lastX, int& lastY, long long& left) {
    result = CSewFile::IMAGE_OK;
    for (; p != end; ++p) {
        if (p->attr == CNeedlePoint::STITCH) {
            if (--stitchesLeft < 0) {
                result = CSewFile::IMAGE_TOO_MANY_STITCHES;
                break;
            }
            const long long dx = static_cast<long long>(p->x) - prevX;
            const long long dy = static_cast<long long>(p->y) - prevY;
            if (dx > maxPitch || dx < -maxPitch || dy > maxPitch || dy < -maxPitch) {
                result = CSewFile::IMAGE_PITCH_OVER;
                break;
            }
        } else if (p->attr != CNeedlePoint::FEED) {
            continue;
        }
        prevX = p->x;
        prevY = p->y;
    }
    lastX = prevX;
    lastY = prevY;
    left = stitchesLeft;
}
}  // namespace

// ---------------------------------------------------------------- setters

void CSewFile::SetComment(const std::string& text) {
    const size_t n = std::min(text.size(), kCommentBytes);
    size_t len = 0;
    while (len < n && text[len] != '\0') ++len;
    comment_.assign(text.data(), len);
}

bool CSewFile::SetNeedleList(std::vector<CNeedlePoint> list) {
    if (list.size() > kMaxNeedleList) return false;
    needles_ = std::move(list);
    needlesValid_ = true;
    return true;
}

void CSewFile::SetStamp(uint32_t random, const std::tm& time) {
    stampSet_ = true;
    stampRandom_ = random;
    stampTime_ = time;
}

// ---------------------------------------------------------------- reading

void CSewFile::ClearImage() {
    image_.clear();
    blocks_.clear();
    std::fill(std::begin(parsed_), std::end(parsed_), false);
}

const CSewFile::Block* CSewFile::FindBlock(uint16_t id) const {
    for (const Block& b : blocks_)
        if (b.id == id) return &b;
    return nullptr;
}

bool CSewFile::Read(const std::string& path, int maxFileSize) {
    ClearImage();
    if (maxFileSize <= 0) return false;
    std::vector<uint8_t> bytes;
    try {
        if (!ReadWholeFile(path, bytes, static_cast<size_t>(maxFileSize))) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return ReadImage(std::move(bytes), maxFileSize);
}

bool CSewFile::ReadImage(std::vector<uint8_t> bytes, int maxFileSize) {
    ClearImage();
    const size_t size = bytes.size();
    if (maxFileSize <= 0 || size < 1 || size > static_cast<size_t>(maxFileSize)) return false;
    const uint8_t* b = bytes.data();
    if (size < 8 || std::memcmp(b, kSignature, 4) != 0 || U16(b + 4) != kHeaderWord || U16(b + 6) != kHeaderVersion)
        return false;

    std::vector<Block> blocks;
    size_t at = kFileHeader;
    for (;;) {
        if (at > size || size - at < kBlockHeader) return false;  // no end block
        if (U16(b + at) != kBlockMarker) return false;
        Block block;
        block.length = U32(b + at + 2);
        block.id = U16(b + at + 6);
        block.offset = at + kBlockHeader;
        if (block.length > size - block.offset) return false;  // reaches past the image
        blocks.push_back(block);
        if (block.id == kBlockEnd) break;
        at = block.offset + block.length;
    }

    comment_.clear();
    endCode_ = 111;
    firstPoint_.Set(0, 0);
    for (const Block& block : blocks) {
        if (block.id >= 16 || parsed_[block.id]) continue;
        if (block.id == kBlockSummary) {
            if (block.length < kSummary) return false;
            const uint8_t* s = b + block.offset;
            firstPoint_.Set(static_cast<int16_t>(U16(s + 2)), static_cast<int16_t>(U16(s + 4)));
            endCode_ = U16(s + 6);
            parsed_[block.id] = true;
        } else if (block.id == kBlockComment) {
            const uint8_t* s = b + block.offset;
            const size_t n = std::min(block.length, kCommentBytes);
            size_t len = 0;
            while (len < n && s[len] != 0) ++len;
            comment_.assign(reinterpret_cast<const char*>(s), len);
            parsed_[block.id] = true;
        } else if (block.id == kBlockStitches) {
            parsed_[block.id] = true;
        }
    }
    if (!parsed_[kBlockSummary]) {
        endCode_ = 111;
    }
    blocks_ = std::move(blocks);
    image_ = std::move(bytes);
    return true;
}

namespace {
// Move records (the kinds with bit 7 clear) of non-zero magnitude: every needle point takes one.
// Four records at a time, each 16-bit lane of the word counting its own records.
size_t CountMovingRecords(const uint8_t* d, size_t records) {
    constexpr uint64_t kControl = 0x0080008000800080ull;  // bit 7 of each control byte
    constexpr uint64_t kLow7 = 0x7F007F007F007F00ull;     // each magnitude but its bit 7
    constexpr uint64_t kLanes = 0x0001000100010001ull;
    size_t n = 0;
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        while (i + 4 <= records) {
            uint64_t lanes = 0;
            // Added up while the four lanes' sum still fits one lane.
            for (size_t k = 0; k < 16383 && i + 4 <= records; ++k, i += 4) {
                uint64_t w;
                std::memcpy(&w, d + 2 * i, sizeof w);
                const uint64_t nonZero = (((w & kLow7) + kLow7) | w) & (kControl << 8);
                lanes += ((nonZero >> 8) & ~w & kControl) >> 7;
            }
            n += static_cast<size_t>((lanes * kLanes) >> 48);
        }
    }
    for (; i < records; ++i) n += (d[2 * i] & 0x80) == 0 && d[2 * i + 1] != 0;
    return n;
}
}  // namespace

bool CSewFile::DecodeStitches(int maxStitches) {
    needles_.clear();
    needlesValid_ = false;
    const Block* stitches = FindBlock(kBlockStitches);
    if (!stitches || !FindBlock(kBlockSummary)) return false;

    const uint8_t* d = image_.data() + stitches->offset;
    const size_t records = stitches->length / 2;  // a trailing odd byte holds no record
    // Room for the needle points that the records can make, not for the length of the block.
    std::vector<CNeedlePoint> list;
    try {
        list.reserve(CountMovingRecords(d, records) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    list.emplace_back(firstPoint_.x, firstPoint_.y, CNeedlePoint::ATTR_NONE);
    long long stitchCount = 0;
    int triggersAtPoint = 0;
    size_t r = 0;
    while (r < records) {
        const uint8_t control = d[2 * r];
        const uint8_t kind = control & kKindMask;
        if (kind == kStitchFirst || kind == kFeedFirst) {
            const bool stitch = kind == kStitchFirst;
            if (stitch && stitchCount >= maxStitches) return false;
            const uint8_t further = stitch ? kStitchFurther : kFeedFurther;
            long long dx = 0;
            long long dy = 0;
            do {
                // What a record's magnitude counts in x and in y, by its control byte.
                const MoveWeight w = kMoveWeights[d[2 * r]];
                const long long m = d[2 * r + 1];
                dx += m * w.x;
                dy += m * w.y;
                ++r;
            } while (r < records && (d[2 * r] & kKindMask) == further);
            if (dx != 0 || dy != 0) {
                const long long x = list.back().x + dx;
                const long long y = list.back().y + dy;
                // Far beyond any sewing area; the engine could no longer subtract such points.
                if (x < -kMaxCoordinate || x > kMaxCoordinate || y < -kMaxCoordinate || y > kMaxCoordinate)
                    return false;
                list.emplace_back(static_cast<int>(x), static_cast<int>(y),
                                  stitch ? CNeedlePoint::STITCH : CNeedlePoint::FEED);
                if (stitch) ++stitchCount;
                triggersAtPoint = 0;
            }
        } else if (kind == kCodeFirst) {
            const int number = control & 0x1F;
            const ECodeId id = CodeOfNumber(number);
            const uint8_t m = d[2 * r + 1];
            int data = id == Code::PRESS_HEIGHT ? static_cast<int8_t>(m) : m;
            int subData = 0;
            if (id == Code::TRIGGER) subData = triggersAtPoint++;
            ++r;
            for (int position = 1; r < records && (d[2 * r] & kKindMask) == kCodeFurther; ++position, ++r) {
                const int furtherNumber = d[2 * r] & 0x1F;
                const int fm = d[2 * r + 1];
                if (furtherNumber == 15) {
                    data += fm * 256;
                } else if (furtherNumber == 13) {
                    if (position == 1) data += fm * 256;
                    else if (position == 2) subData = fm;
                    else if (position == 3) subData += fm * 256;
                }
            }
            // Unknown numbers carry nothing the engine could keep or write back.
            if (id == Code::CODE_NONE) continue;
            if (id == Code::OPTION_OUT3 && data == 0) continue;
            list.back().InsertCode(CNeedlePointCode(id, data, subData));
            if (id == Code::END) break;
        } else {
            return false;  // 0x80, 0xA0, or a further record without its first record
        }
    }
    needles_ = std::move(list);
    needlesValid_ = true;
    return true;
}

// ---------------------------------------------------------------- writing

// The speeds, summary and stitch block headers precede the records.
static constexpr size_t kRecordsAt = kFileHeader + (kBlockHeader + 8) + (kBlockHeader + kSummary) + kBlockHeader;

int CSewFile::MakeImage(int maxStitches, int maxPitch, int maxFileSize) {
    BeginImage(maxStitches, maxPitch, maxFileSize, needles_.size());
    if (!needlesValid_) w_.result = IMAGE_INVALID_LIMITS;
    AddNeedlePoints(needles_.data(), needles_.size());
    return EndImage();
}

void CSewFile::BeginImage(int maxStitches, int maxPitch, int maxFileSize, size_t expectedPoints) {
    image_.clear();
    w_ = Writing{};
    if (maxStitches <= 0 || maxPitch <= 0 || maxFileSize <= 0 || maxFileSize > kMaxFileSizeLimit) {
        w_.result = IMAGE_INVALID_LIMITS;
        return;
    }
    w_.stitchesLeft = static_cast<long long>(maxStitches) - 1;  // the maxStitches-th stitch fails
    w_.maxPitch = maxPitch;
    w_.maxFileSize = maxFileSize;
    w_.recordLimit = static_cast<size_t>(maxFileSize) - std::min<size_t>(kFixedSize, maxFileSize);
    // Two records for most points (a move in x and in y) to begin with.
    const CRecordOut w = GrowRecords(w_.image, CRecordOut{}, kRecordsAt,
                                     std::min(w_.recordLimit, 4 * expectedPoints + 256), w_.recordLimit);
    w_.recordBytes = static_cast<size_t>(w.at - (w_.image.data() + kRecordsAt));
}

void CSewFile::AddNeedlePoints(const CNeedlePoint* p, size_t count) {
    const CNeedlePoint* const end = p + count;
    if (p == end || w_.result != IMAGE_OK) return;
    std::vector<uint8_t>& image = w_.image;
    const size_t recordLimit = w_.recordLimit;
    int prevX = w_.prevX;
    int prevY = w_.prevY;
    long long stitchesLeft = w_.stitchesLeft;
    const long long maxPitch = w_.maxPitch;
    // Past the size limit nothing more is stored; the points are still walked for the limits.
    const auto checkRest = [this, end, count](const CNeedlePoint* from, int x, int y, long long left) {
        w_.full = true;
        w_.points += count;
        CheckLimits(from, end, x, y, left, w_.maxPitch, w_.result, w_.prevX, w_.prevY, w_.stitchesLeft);
    };
    if (w_.full) return checkRest(p, prevX, prevY, stitchesLeft);

    CRecordOut w{image.data() + kRecordsAt + w_.recordBytes, image.data() + image.size() - kRecordTail, false};
    if (w_.points == 0) {
        // The first point: where the moves start, with its codes before any move.
        if (!FitsI16(p->x) || !FitsI16(p->y)) {
            // The summary holds the first point in 16 bits; a program that starts elsewhere cannot be stored.
            w_.result = IMAGE_INVALID_LIMITS;
            return;
        }
        prevX = w_.firstX = w_.minX = w_.maxX = p->x;
        prevY = w_.firstY = w_.minY = w_.maxY = p->y;
        if (!p->codes.empty()) {
            w = PutCodesChecked(image, w, kRecordsAt, *p, recordLimit);
            if (w.full) return checkRest(p + 1, prevX, prevY, stitchesLeft);
        }
        ++p;
    }
    const CNeedlePoint* const from = p;
    for (; p != end; ++p) {
        // Runs of stitches without codes that move less than 256 in each axis, by far the most
        // points, take the shortest way: two records at most, of known kinds. A point that needs
        // more leaves the run before anything is counted for it.
        for (; p != end && p->attr == CNeedlePoint::STITCH && p->codes.empty() && w.end - w.at >= 4; ++p) {
            const long long dx = static_cast<long long>(p->x) - prevX;
            const long long dy = static_cast<long long>(p->y) - prevY;
            if (static_cast<unsigned long long>(dx + 255) > 510 || static_cast<unsigned long long>(dy + 255) > 510)
                break;
            if (--stitchesLeft < 0) {
                w_.result = IMAGE_TOO_MANY_STITCHES;
                return;
            }
            // (No move here passes a maximum pitch of 255 or more.)
            if (maxPitch < 255 && (dx > maxPitch || dx < -maxPitch || dy > maxPitch || dy < -maxPitch)) {
                w_.result = IMAGE_PITCH_OVER;
                return;
            }
            prevX = p->x;
            prevY = p->y;
            const StitchRecords& r = kStitchRecords[dx + 255];
            const StitchRecords& q = kStitchRecords[dy + 255];
            std::memcpy(w.at, r.x, 2);
            w.at += r.length;
            std::memcpy(w.at, dx != 0 ? q.yFurther : q.yFirst, 2);
            w.at += q.length;
        }
        if (p == end) break;
        const ENeedlePointAttr attr = p->attr;
        if (attr != CNeedlePoint::STITCH && attr != CNeedlePoint::FEED) continue;
        const long long dx = static_cast<long long>(p->x) - prevX;
        const long long dy = static_cast<long long>(p->y) - prevY;
        const unsigned long long ax = static_cast<unsigned long long>(dx < 0 ? -dx : dx);
        const unsigned long long ay = static_cast<unsigned long long>(dy < 0 ? -dy : dy);
        const bool stitch = attr == CNeedlePoint::STITCH;
        if (stitch) {
            if (--stitchesLeft < 0) {
                w_.result = IMAGE_TOO_MANY_STITCHES;
                return;
            }
            if (ax > static_cast<unsigned long long>(maxPitch) || ay > static_cast<unsigned long long>(maxPitch)) {
                w_.result = IMAGE_PITCH_OVER;
                return;
            }
        }
        prevX = p->x;
        prevY = p->y;
        const uint8_t moveFirst = stitch ? kStitchFirst : kFeedFirst;
        const uint8_t moveFurther = stitch ? kStitchFurther : kFeedFurther;
        if (p->codes.empty() && (ax | ay) < 256 && w.end - w.at >= 4) {
            // The common move of less than 256 in each axis, without codes: a record for each
            // axis, both written and only those that move kept.
            const bool movesX = ax != 0;
            w.at[0] = static_cast<uint8_t>(moveFirst | (dx < 0 ? kNegative : 0));
            w.at[1] = static_cast<uint8_t>(ax);
            w.at += movesX ? 2 : 0;
            w.at[0] = static_cast<uint8_t>((movesX ? moveFurther : moveFirst) | kAxisY | (dy < 0 ? kNegative : 0));
            w.at[1] = static_cast<uint8_t>(ay);
            w.at += ay != 0 ? 2 : 0;
        } else {
            w = PutPointChecked(image, w, kRecordsAt, *p, dx, dy, moveFirst, moveFurther, recordLimit);
            if (w.full) return checkRest(p + 1, prevX, prevY, stitchesLeft);
        }
    }
    w_.recordBytes = static_cast<size_t>(w.at - (image.data() + kRecordsAt));
    w_.prevX = prevX;
    w_.prevY = prevY;
    w_.stitchesLeft = stitchesLeft;
    w_.points += count;
    // The extremes of the moves, for the summary (a walk of its own keeps the one above short).
    int maxX = w_.maxX, minX = w_.minX, maxY = w_.maxY, minY = w_.minY;
    for (p = from; p != end; ++p) {
        if (p->attr != CNeedlePoint::STITCH && p->attr != CNeedlePoint::FEED) continue;
        maxX = std::max(maxX, p->x);
        minX = std::min(minX, p->x);
        maxY = std::max(maxY, p->y);
        minY = std::min(minY, p->y);
    }
    w_.maxX = maxX;
    w_.minX = minX;
    w_.maxY = maxY;
    w_.minY = minY;
}

int CSewFile::EndImage() {
    Writing w = std::move(w_);
    w_ = Writing{};
    if (w.result == IMAGE_OK && w.points == 0) w.result = IMAGE_INVALID_LIMITS;
    if (w.result == IMAGE_OK && w.full) w.result = IMAGE_TOO_LARGE;
    if (w.result != IMAGE_OK) return w.result;
    const size_t stitchBytes = w.recordBytes;
    if (kFixedSize + stitchBytes > static_cast<size_t>(w.maxFileSize)) return IMAGE_TOO_LARGE;
    std::vector<uint8_t>& image = w.image;
    image.resize(kFixedSize + stitchBytes);
    std::memset(image.data() + kRecordsAt + stitchBytes, 0, kFixedSize - kRecordsAt);
    const uint16_t checksum = static_cast<uint16_t>(0u - WordSum(image.data() + kRecordsAt, stitchBytes));

    std::tm now = stampTime_;
    uint32_t random = stampRandom_;
    if (!stampSet_) ClockStamp(random, now);

    uint8_t* img = image.data();
    std::memset(img, 0, kRecordsAt);
    std::memcpy(img, kSignature, 4);
    PutU16(img + 4, kHeaderWord);
    PutU16(img + 6, kHeaderVersion);
    PutU32(img + 8, random);
    size_t at = kFileHeader;
    const auto block = [&](uint16_t id, size_t length) {
        PutU16(img + at, kBlockMarker);
        PutU32(img + at + 2, static_cast<uint32_t>(length));
        PutU16(img + at + 6, id);
        uint8_t* data = img + at + kBlockHeader;
        at += kBlockHeader + length;
        return data;
    };
    uint8_t* speeds = block(kBlockSpeeds, 8);
    PutU16(speeds, 500);
    PutU16(speeds + 2, 1000);
    PutU16(speeds + 4, 500);
    PutU16(speeds + 6, 1000);
    uint8_t* summary = block(kBlockSummary, kSummary);
    PutU16(summary, checksum);
    PutU16(summary + 2, static_cast<uint16_t>(w.firstX));
    PutU16(summary + 4, static_cast<uint16_t>(w.firstY));
    PutU16(summary + 6, static_cast<uint16_t>(endCode_));
    PutU16(summary + 8, 0xFFFF);
    PutU16(summary + 10, static_cast<uint16_t>(w.maxX));
    PutU16(summary + 12, static_cast<uint16_t>(w.minX));
    PutU16(summary + 14, static_cast<uint16_t>(w.maxY));
    PutU16(summary + 16, static_cast<uint16_t>(w.minY));
    block(kBlockStitches, stitchBytes);  // the records are in place already
    uint8_t* comment = block(kBlockComment, kCommentField);
    std::memcpy(comment, comment_.data(), std::min(comment_.size(), kCommentBytes));
    uint8_t* saved = block(kBlockSaveTime, kSaveTime);
    PutU16(saved, static_cast<uint32_t>(now.tm_year + 1900));
    PutU16(saved + 2, static_cast<uint32_t>(now.tm_mon + 1));
    PutU16(saved + 4, static_cast<uint32_t>(now.tm_mday));
    PutU16(saved + 6, static_cast<uint32_t>(now.tm_hour));
    PutU16(saved + 8, static_cast<uint32_t>(now.tm_min));
    PutU16(saved + 10, static_cast<uint32_t>(now.tm_sec / 2));
    block(kBlockEnd, 0);
    image_ = std::move(image);
    return IMAGE_OK;
}

bool CSewFile::Write(const std::string& path) const {
    if (image_.empty()) return false;
    return WriteWholeFile(path, image_);
}
