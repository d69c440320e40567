// SEW machine program file: the byte layout, move and code records, limits, reading back, the
// editor's open/append/save, and bad input.
#include <gtest/gtest.h>

#include <functional>

#include "editor/program_editor.h"
#include "file/sew_file.h"
#include "file_test_support.h"

using namespace filetest;
using Code = CNeedlePointCode;

namespace {
std::tm StampTime() {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;  // March
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    return t;
}

// A start point, a stitch of (300, -5) with TENSION 300, a feed of (256, 0) with a trim, a stitch
// that does not move with PRESS_HEIGHT -1, and a last stitch of (-6, 5) with TRIM and END.
std::vector<CNeedlePoint> SmallList() {
    return {NP(10, -20, CNeedlePoint::ATTR_NONE), NP(310, -25, CNeedlePoint::STITCH, {{Code::TENSION, 300}}),
            NP(566, -25, CNeedlePoint::FEED, {{Code::TRIM, 0}}),
            NP(566, -25, CNeedlePoint::STITCH, {{Code::PRESS_HEIGHT, -1}}),
            NP(560, -20, CNeedlePoint::STITCH, {{Code::TRIM, 0}, {Code::END, 0}})};
}

// Block header: marker, data length, id, four zero bytes.
void Block(Image& f, size_t at, uint32_t length, unsigned id) {
    f.U16(at, 0xCD0C).U32(at + 2, length).U16(at + 6, id).U32(at + 8, 0);
}

// The file of SmallList with comment "Hi", end code 111 and the fixed stamp; 190 + 2 x 12 bytes.
Image SmallFile() {
    Image f(0, true);
    f.Text(0, std::string("QTV\0", 4)).U16(4, 0x2313).U16(6, 200).U32(8, 0x12345678).U32(12, 0);
    Block(f, 16, 8, 2);
    f.U16(28, 500).U16(30, 1000).U16(32, 500).U16(34, 1000);
    Block(f, 36, 18, 3);
    f.U16(48, 0x9B96);                                     // checksum
    f.I16(50, 10).I16(52, -20);                            // first point
    f.U16(54, 111).U16(56, 0xFFFF);                        // end code
    f.I16(58, 566).I16(60, 10).I16(62, -20).I16(64, -25);  // max x, min x, max y, min y
    Block(f, 66, 24, 4);
    // clang-format off
    const std::vector<uint8_t> records = {
        0x62, 1, 0x40, 44, 0x4C, 5,  // stitch (300, -5)
        0xEF, 44, 0xCF, 1,           // TENSION 300
        0x22, 1,                     // feed (256, 0)
        0xFD, 0,                     // TRIM
        0xF0, 0xFF,                  // PRESS_HEIGHT -1 (the stitch that does not move is not stored)
        0x64, 6, 0x48, 5,            // stitch (-6, 5)
        0xFD, 0, 0xFF, 0,            // TRIM, END
    };
    // clang-format on
    f.Raw(78, records);
    Block(f, 102, 64, 5);
    f.Text(114, "Hi");
    Block(f, 178, 12, 13);
    f.U16(190, 2024).U16(192, 3).U16(194, 5).U16(196, 14).U16(198, 7).U16(200, 4);
    Block(f, 202, 0, 1);
    EXPECT_EQ(f.Size(), 214u);
    return f;
}

int Make(const std::vector<CNeedlePoint>& list, std::vector<uint8_t>& out, int maxStitches = 100, int maxPitch = 400,
         int maxFileSize = 1048576, const std::string& comment = "Hi") {
    CSewFile sew;
    sew.SetComment(comment);
    sew.SetStamp(0x12345678, StampTime());
    EXPECT_TRUE(sew.SetNeedleList(list));
    const int rc = sew.MakeImage(maxStitches, maxPitch, maxFileSize);
    out = sew.Image();
    return rc;
}

// The stitch records of a written image (block 4 of a file with the fixed layout).
std::vector<uint8_t> Records(const std::vector<uint8_t>& image) {
    const size_t length = (size_t(image[68]) << 24) | (size_t(image[69]) << 16) | (size_t(image[70]) << 8) | image[71];
    return std::vector<uint8_t>(image.begin() + 78, image.begin() + 78 + static_cast<long>(length));
}

bool Decode(const std::vector<uint8_t>& bytes, std::vector<CNeedlePoint>& out, int maxStitches = 100) {
    CSewFile sew;
    if (!sew.ReadImage(bytes, 1048576)) return false;
    if (!sew.DecodeStitches(maxStitches)) return false;
    out = sew.GetNeedleList();
    return true;
}

// A file around the given stitch records, built like SmallFile.
Image FileWithRecords(const std::vector<uint8_t>& records) {
    Image f = SmallFile();
    Image g(0, true);
    g.Raw(0, std::vector<uint8_t>(f.Bytes().begin(), f.Bytes().begin() + 66));
    Block(g, 66, static_cast<uint32_t>(records.size()), 4);
    g.Raw(78, records);
    g.Raw(78 + records.size(), std::vector<uint8_t>(f.Bytes().begin() + 102, f.Bytes().end()));
    return g;
}

void ExpectSameList(const std::vector<CNeedlePoint>& a, const std::vector<CNeedlePoint>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].Position(), b[i].Position());
        EXPECT_EQ(a[i].attr, b[i].attr);
        EXPECT_EQ(a[i].codes, b[i].codes);
    }
}
}  // namespace

// ---------------------------------------------------------------- layout

TEST(SewFile, WritesTheSmallListByteForByte) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Make(SmallList(), bytes), CSewFile::IMAGE_OK);
    const Image expected = SmallFile();
    EXPECT_EQ(bytes, expected.Bytes()) << FirstDifference(bytes, expected.Bytes());
    // the sum of all record words and the checksum is 0
    uint32_t sum = 0x9B96;
    const std::vector<uint8_t> rec = Records(bytes);
    for (size_t i = 0; i < rec.size(); i += 2) sum += (rec[i] << 8) | rec[i + 1];
    EXPECT_EQ(sum % 65536, 0u);
}

TEST(SewFile, ReadsTheSmallFileBack) {
    CSewFile sew;
    ASSERT_TRUE(sew.ReadImage(SmallFile().Bytes(), 1048576));
    EXPECT_EQ(sew.GetComment(), "Hi");
    EXPECT_EQ(sew.GetEndCode(), 111);
    EXPECT_EQ(sew.GetFirstPoint(), CPoint(10, -20));
    ASSERT_TRUE(sew.DecodeStitches(100));
    // The stitch that did not move is gone; its code sits on the point before it.
    ExpectSameList(sew.GetNeedleList(),
                   {NP(10, -20, CNeedlePoint::ATTR_NONE), NP(310, -25, CNeedlePoint::STITCH, {{Code::TENSION, 300}}),
                    NP(566, -25, CNeedlePoint::FEED, {{Code::PRESS_HEIGHT, -1}, {Code::TRIM, 0}}),
                    NP(560, -20, CNeedlePoint::STITCH, {{Code::TRIM, 0}, {Code::END, 0}})});
}

TEST(SewFile, CommentIsCutAndTheTimeStampTaken) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Make(SmallList(), bytes, 100, 400, 1048576, std::string(70, 'c')), CSewFile::IMAGE_OK);
    EXPECT_EQ(std::string(bytes.begin() + 114, bytes.begin() + 178), std::string(63, 'c') + '\0');
    CSewFile sew;
    ASSERT_TRUE(sew.ReadImage(bytes, 1048576));
    EXPECT_EQ(sew.GetComment(), std::string(63, 'c'));

    // Without a stamp the header and block 13 come from the clock: a year of four digits.
    CSewFile clock;
    ASSERT_TRUE(clock.SetNeedleList(SmallList()));
    ASSERT_EQ(clock.MakeImage(100, 400, 1048576), CSewFile::IMAGE_OK);
    const std::vector<uint8_t>& img = clock.Image();
    const int year = (img[190] << 8) | img[191];
    EXPECT_GE(year, 2020);
    EXPECT_LT(img[8], 0x80);  // the random number is below 2^31
}

// ---------------------------------------------------------------- records

TEST(SewFile, MovesAndCodesAreEncodedAsRecords) {
    struct Case {
        const char* name;
        CNeedlePoint point;  // after a start point at (0, 0)
        std::vector<uint8_t> records;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"stitch (300, -5)", NP(300, -5), {0x62, 1, 0x40, 44, 0x4C, 5}},
        {"feed (300, -5)", NP(300, -5, CNeedlePoint::FEED), {0x22, 1, 0x00, 44, 0x0C, 5}},
        {"x of exactly 256", NP(256, 0, CNeedlePoint::FEED), {0x22, 1}},
        {"y only", NP(0, -7), {0x6C, 7}},
        {"feed of 70000 in x", NP(70000, 0, CNeedlePoint::FEED), {0x22, 255, 0x02, 18, 0x00, 112}},
        {"TENSION 300", NP(1, 0, CNeedlePoint::STITCH, {{Code::TENSION, 300}}), {0x60, 1, 0xEF, 44, 0xCF, 1}},
        {"TENSION 44", NP(1, 0, CNeedlePoint::STITCH, {{Code::TENSION, 44}}), {0x60, 1, 0xEF, 44}},
        {"PRESS_HEIGHT -1", NP(1, 0, CNeedlePoint::STITCH, {{Code::PRESS_HEIGHT, -1}}), {0x60, 1, 0xF0, 255}},
        {"THICKNESS_DETECT", NP(1, 0, CNeedlePoint::STITCH, {{Code::THICKNESS_DETECT, 0x1234, 0x0506}}),
         {0x60, 1, 0xED, 0x34, 0xCD, 0x12, 0xCD, 0x06, 0xCD, 0x05}},
        // in the code list order (by id), each with its own number
        {"codes in their order", NP(1, 0, CNeedlePoint::STITCH,
                                    {{Code::SEWING_SPEED, 9}, {Code::TENSION_LEGACY, 3}, {Code::REVERSE, 0},
                                     {Code::BASTE, 0}, {Code::SLOW_SPEED, 2}, {Code::OPTION_OUT3, 5}, {Code::TRIGGER, 4},
                                     {Code::SPLIT, 1}, {Code::MEASURE_REF_HEIGHT, 0}, {Code::MUTE_NDL_BAR_BASE, 0}}),
         {0x60, 1, 0xEE, 9, 0xF1, 3, 0xF2, 0, 0xF4, 0, 0xFB, 2, 0xFC, 5, 0xF3, 4, 0xFE, 1, 0xEC, 0, 0xEB, 0}},
        {"CODE_NONE is not written", NP(1, 0, CNeedlePoint::STITCH, {{Code::CODE_NONE, 3}}), {0x60, 1}},
        {"a point without a move attribute is skipped", NP(5, 5, CNeedlePoint::ATTR_NONE, {{Code::TRIM, 0}}), {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(Make({NP(0, 0, CNeedlePoint::ATTR_NONE), c.point}, bytes), CSewFile::IMAGE_OK);
        EXPECT_EQ(Records(bytes), c.records);
        EXPECT_EQ(bytes.size(), 190 + Records(bytes).size());
    }
}

TEST(SewFile, DecodedListsRoundTrip) {
    // clang-format off
    const std::vector<CNeedlePoint> list = {
        NP(-100, 50, CNeedlePoint::ATTR_NONE, {{Code::SEWING_SPEED, 20}}),
        NP(-50, 40, CNeedlePoint::STITCH, {{Code::PRESS_HEIGHT, 127}, {Code::TRIGGER, 3, 0}, {Code::TRIGGER, 7, 1}}),
        NP(-40, 40, CNeedlePoint::STITCH, {{Code::TENSION, -2}, {Code::THICKNESS_DETECT, -300, 4000}}),
        NP(40000, -40000, CNeedlePoint::FEED, {{Code::TRIM, 1}}),
        NP(40010, -39990, CNeedlePoint::FEED, {{Code::BASTE, 0}}),
        NP(40020, -39990, CNeedlePoint::STITCH, {{Code::OPTION_OUT3, 6}, {Code::SPLIT, 1}, {Code::SLOW_SPEED, 255}}),
        NP(40030, -39990, CNeedlePoint::STITCH,
           {{Code::REVERSE, 0}, {Code::MEASURE_REF_HEIGHT, 0}, {Code::MUTE_NDL_BAR_BASE, 0}, {Code::TENSION_LEGACY, 9}}),
        NP(40030, -39989, CNeedlePoint::STITCH, {{Code::TRIM, 0}, {Code::END, 0}}),
    };
    // clang-format on
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Make(list, bytes), CSewFile::IMAGE_OK);
    std::vector<CNeedlePoint> read;
    ASSERT_TRUE(Decode(bytes, read));
    ExpectSameList(list, read);
}

// A long list mixing every kind of move (none, short, negative, 255/256 and beyond, far feeds)
// with coded and plain points: it reads back the same, and the summary's checksum balances the
// record words over many thousands of records.
TEST(SewFile, LongMixedListsRoundTripWithTheirChecksum) {
    const int moves[] = {0, 1, -1, 40, -40, 255, -255, 256, -256, 257, 399, -400};
    const std::vector<CNeedlePointCode> none;
    const std::vector<CNeedlePointCode> speed = {{Code::SEWING_SPEED, 12}};
    const std::vector<CNeedlePointCode> two = {{Code::TENSION, 300}, {Code::THICKNESS_DETECT, -3, 700}};
    std::vector<CNeedlePoint> list = {NP(0, 0, CNeedlePoint::ATTR_NONE)};
    int x = 0;
    int y = 0;
    for (int i = 0; i < 5000; ++i) {
        const bool feed = i % 97 == 13;
        x += feed ? 70000 - 140000 * (i % 2) : moves[i % 12];
        y += feed ? -65281 : moves[(i * 7 + 3) % 12];
        const std::vector<CNeedlePointCode>& codes = i % 53 == 7 ? two : i % 31 == 5 ? speed : none;
        list.push_back(NP(x, y, feed ? CNeedlePoint::FEED : CNeedlePoint::STITCH, codes));
    }
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Make(list, bytes, 100000), CSewFile::IMAGE_OK);
    std::vector<CNeedlePoint> read;
    ASSERT_TRUE(Decode(bytes, read, 100000));
    ExpectSameList(list, read);

    const std::vector<uint8_t> rec = Records(bytes);
    ASSERT_GT(rec.size(), 20000u);
    uint32_t sum = (uint32_t(bytes[48]) << 8) | bytes[49];
    for (size_t i = 0; i < rec.size(); i += 2) sum += (rec[i] << 8) | rec[i + 1];
    EXPECT_EQ(sum % 65536, 0u);
}

// A list handed to the writer in pieces gives the image and the result of MakeImage for the whole
// list, also where a limit is passed inside a piece; a stitch or pitch failure after the size limit
// is passed is still answered before the size.
TEST(SewFile, ListsInPiecesMakeTheSameImage) {
    std::vector<CNeedlePoint> list = {NP(5, 5, CNeedlePoint::ATTR_NONE, {{Code::TENSION, 300}})};
    for (int i = 1; i < 400; ++i)
        list.push_back(
            NP(5 + 3 * i, 5 + (i % 2) * 300, i % 50 == 0 ? CNeedlePoint::FEED : CNeedlePoint::STITCH,
               i % 17 == 0 ? std::vector<CNeedlePointCode>{{Code::SEWING_SPEED, 9}} : std::vector<CNeedlePointCode>{}));
    std::vector<CNeedlePoint> pitchAtEnd = list;
    pitchAtEnd.push_back(NP(5000, 5000));
    std::vector<CNeedlePoint> shortMoves = {NP(0, 0, CNeedlePoint::ATTR_NONE)};
    for (int i = 1; i < 100; ++i) shortMoves.push_back(NP(3 * i, -(i % 3)));
    struct Case {
        const char* name;
        const std::vector<CNeedlePoint>* list;
        int maxStitches, maxPitch, maxFileSize;
        int result;
    };
    const Case cases[] = {
        {"fits", &list, 1000, 400, 1048576, CSewFile::IMAGE_OK},
        {"too large in the middle", &list, 1000, 400, 900, CSewFile::IMAGE_TOO_LARGE},
        {"too large at the first codes", &list, 1000, 400, 191, CSewFile::IMAGE_TOO_LARGE},
        {"too many stitches", &list, 200, 400, 1048576, CSewFile::IMAGE_TOO_MANY_STITCHES},
        {"too many stitches after too large", &list, 390, 400, 900, CSewFile::IMAGE_TOO_MANY_STITCHES},
        {"pitch after too large", &pitchAtEnd, 1000, 400, 900, CSewFile::IMAGE_PITCH_OVER},
        {"pitch", &list, 1000, 299, 1048576, CSewFile::IMAGE_PITCH_OVER},
        {"short moves", &shortMoves, 1000, 3, 1048576, CSewFile::IMAGE_OK},
        {"pitch of short moves", &shortMoves, 1000, 2, 1048576, CSewFile::IMAGE_PITCH_OVER},
        {"too many short moves", &shortMoves, 99, 3, 1048576, CSewFile::IMAGE_TOO_MANY_STITCHES},
        {"limits", &list, 1000, 0, 1048576, CSewFile::IMAGE_INVALID_LIMITS},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> whole;
        ASSERT_EQ(Make(*c.list, whole, c.maxStitches, c.maxPitch, c.maxFileSize), c.result) << c.name;
        for (const size_t piece : {1u, 2u, 7u, 1000u}) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << piece);
            CSewFile sew;
            sew.SetComment("Hi");
            sew.SetStamp(0x12345678, StampTime());
            sew.BeginImage(c.maxStitches, c.maxPitch, c.maxFileSize, 3);
            for (size_t at = 0; at < c.list->size(); at += piece)
                sew.AddNeedlePoints(c.list->data() + at, std::min(piece, c.list->size() - at));
            EXPECT_EQ(sew.EndImage(), c.result);
            EXPECT_EQ(sew.Image(), whole);
        }
    }
    // A first point outside 16 bits, and no points at all.
    CSewFile sew;
    sew.BeginImage(100, 400, 1048576, 1);
    const CNeedlePoint far = NP(40000, 0, CNeedlePoint::ATTR_NONE);
    sew.AddNeedlePoints(&far, 1);
    EXPECT_EQ(sew.EndImage(), CSewFile::IMAGE_INVALID_LIMITS);
    sew.BeginImage(100, 400, 1048576, 1);
    EXPECT_EQ(sew.EndImage(), CSewFile::IMAGE_INVALID_LIMITS);
    EXPECT_TRUE(sew.Image().empty());
}

TEST(SewFile, DecoderRules) {
    struct Case {
        const char* name;
        std::vector<uint8_t> records;
        std::vector<CNeedlePoint> expected;  // after the start point (10, -20)
        std::vector<CNeedlePointCode> startCodes = {};
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"empty block 4", {}, {}},
        {"a stitch that does not move adds nothing", {0x60, 0, 0xEF, 5}, {}, {{Code::TENSION, 5}}},
        {"further records sum", {0x62, 1, 0x42, 1, 0x40, 3, 0x48, 2}, {NP(525, -18)}},
        {"axis bits 0x10 contribute nothing", {0x70, 9, 0x48, 1}, {NP(10, -19)}},
        {"triggers count from the last move", {0x60, 1, 0xF3, 1, 0xF3, 2, 0x60, 1, 0xF3, 3},
         {NP(11, -20, CNeedlePoint::STITCH, {{Code::TRIGGER, 1, 0}, {Code::TRIGGER, 2, 1}}),
          NP(12, -20, CNeedlePoint::STITCH, {{Code::TRIGGER, 3, 0}})}},
        {"OPTION_OUT3 0 is dropped", {0x60, 1, 0xFC, 0}, {NP(11, -20)}},
        {"PRESS_HEIGHT is a signed byte", {0x60, 1, 0xF0, 0x80}, {NP(11, -20, CNeedlePoint::STITCH, {{Code::PRESS_HEIGHT, -128}})}},
        {"a further record 15 adds a high byte to any code", {0x60, 1, 0xEE, 1, 0xCF, 2, 0xC0, 9},
         {NP(11, -20, CNeedlePoint::STITCH, {{Code::SEWING_SPEED, 513}})}},
        {"a code of the same id replaces the first", {0x60, 1, 0xEE, 1, 0xEE, 2},
         {NP(11, -20, CNeedlePoint::STITCH, {{Code::SEWING_SPEED, 2}})}},
        {"an unknown code number carries nothing", {0x60, 1, 0xE5, 7}, {NP(11, -20)}},
        {"END stops the decoding", {0x60, 1, 0xFF, 0, 0x60, 1}, {NP(11, -20, CNeedlePoint::STITCH, {{Code::END, 0}})}},
        {"a trailing odd byte is no record", {0x60, 1, 0x60}, {NP(11, -20)}},
        {"codes before any move go to the start point", {0xFD, 1}, {}, {{Code::TRIM, 1}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CNeedlePoint> read;
        ASSERT_TRUE(Decode(FileWithRecords(c.records).Bytes(), read));
        std::vector<CNeedlePoint> expected{NP(10, -20, CNeedlePoint::ATTR_NONE, c.startCodes)};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        ExpectSameList(expected, read);
    }
}

TEST(SewFile, DecoderRefusals) {
    // clang-format off
    const std::vector<std::vector<uint8_t>> bad = {
        {0x80, 1},              // invalid kind
        {0x60, 1, 0xA0, 1},     // invalid kind after a move
        {0x40, 1},              // further stitch record without its first record
        {0x00, 1},              // further feed record without its first record
        {0xC0, 1},              // further code record without its first record
    };
    // clang-format on
    // Feeds of 255 x 255 x 256 units each: 64 of them stay within 2^30 engine units, 65 do not.
    const auto feeds = [](int n) {
        std::vector<uint8_t> r;
        for (int i = 0; i < n; ++i) {
            r.insert(r.end(), {0x22, 255});
            for (int k = 0; k < 254; ++k) r.insert(r.end(), {0x02, 255});
        }
        return r;
    };
    std::vector<CNeedlePoint> far;
    ASSERT_TRUE(Decode(FileWithRecords(feeds(64)).Bytes(), far));
    EXPECT_EQ(far.back().x, 10 + 64 * 255 * 255 * 256);
    EXPECT_FALSE(Decode(FileWithRecords(feeds(65)).Bytes(), far));
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<CNeedlePoint> read;
        EXPECT_FALSE(Decode(FileWithRecords(bad[i]).Bytes(), read));
    }
}

// ---------------------------------------------------------------- limits

TEST(SewFile, WriterLimits) {
    // three stitch points: a maximum of 4 saves, 3 does not
    const std::vector<CNeedlePoint> three = {NP(0, 0, CNeedlePoint::ATTR_NONE), NP(1, 0), NP(2, 0),
                                             NP(5, 0, CNeedlePoint::FEED), NP(6, 0)};
    std::vector<uint8_t> bytes;
    EXPECT_EQ(Make(three, bytes, 4), CSewFile::IMAGE_OK);
    EXPECT_EQ(Make(three, bytes, 3), CSewFile::IMAGE_TOO_MANY_STITCHES);
    EXPECT_TRUE(bytes.empty());

    // a stitch of exactly the maximum pitch saves, one unit more does not; a feed of any length saves
    EXPECT_EQ(Make({NP(0, 0, CNeedlePoint::ATTR_NONE), NP(400, -400)}, bytes, 100, 400), CSewFile::IMAGE_OK);
    EXPECT_EQ(Make({NP(0, 0, CNeedlePoint::ATTR_NONE), NP(401, 0)}, bytes, 100, 400), CSewFile::IMAGE_PITCH_OVER);
    EXPECT_EQ(Make({NP(0, 0, CNeedlePoint::ATTR_NONE), NP(0, -401)}, bytes, 100, 400), CSewFile::IMAGE_PITCH_OVER);
    EXPECT_EQ(Make({NP(0, 0, CNeedlePoint::ATTR_NONE), NP(100000, -100000, CNeedlePoint::FEED)}, bytes, 100, 400),
              CSewFile::IMAGE_OK);

    // file size: 190 + 2n must not exceed the maximum
    const std::vector<CNeedlePoint> one = {NP(0, 0, CNeedlePoint::ATTR_NONE), NP(1, 0)};
    EXPECT_EQ(Make(one, bytes, 100, 400, 192), CSewFile::IMAGE_OK);
    EXPECT_EQ(bytes.size(), 192u);
    EXPECT_EQ(Make(one, bytes, 100, 400, 191), CSewFile::IMAGE_TOO_LARGE);
    EXPECT_TRUE(bytes.empty());

    struct Limits {
        int stitches, pitch, size;
    };
    for (const Limits l : {Limits{0, 400, 1000}, Limits{100, 0, 1000}, Limits{100, 400, 0}, Limits{100, 400, 1048577},
                           Limits{-1, 400, 1000}}) {
        EXPECT_EQ(Make(one, bytes, l.stitches, l.pitch, l.size), CSewFile::IMAGE_INVALID_LIMITS);
    }
    EXPECT_EQ(Make(one, bytes, 100, 400, 1048576), CSewFile::IMAGE_OK);

    CSewFile empty;
    EXPECT_EQ(empty.MakeImage(100, 400, 1000), CSewFile::IMAGE_INVALID_LIMITS);
    EXPECT_FALSE(empty.Write(TempDir().File("never.sew")));
}

TEST(SewFile, ReaderAcceptsUpToTheMaximumStitchCount) {
    const std::vector<CNeedlePoint> three = {NP(0, 0, CNeedlePoint::ATTR_NONE), NP(1, 0), NP(2, 0), NP(3, 0)};
    std::vector<uint8_t> bytes;
    ASSERT_EQ(Make(three, bytes, 100), CSewFile::IMAGE_OK);
    std::vector<CNeedlePoint> read;
    EXPECT_TRUE(Decode(bytes, read, 3));
    EXPECT_FALSE(Decode(bytes, read, 2));
}

TEST(SewFile, ReaderReservesForTheMovesTheRecordsHoldNotForTheBlockLength) {
    // A stitch block of 800 KB whose records make a single stitch: moves of length zero, codes
    // without a meaning, moves that come back to where they started (a point each at most).
    struct Case {
        const char* name;
        std::vector<uint8_t> filler;
        size_t room;  // for the filler's records
    };
    const Case cases[] = {
        {"moves of length zero", {0x60, 0}, 0},
        {"unknown codes", {0xE5, 7}, 0},
        {"moves there and back", {0x62, 1, 0x46, 1}, 400000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> records;
        while (records.size() < 800000) records.insert(records.end(), c.filler.begin(), c.filler.end());
        records.insert(records.end(), {0x60, 1});
        CSewFile sew;
        ASSERT_TRUE(sew.ReadImage(FileWithRecords(records).Bytes(), 1048576));
        ASSERT_TRUE(sew.DecodeStitches(100));
        const std::vector<CNeedlePoint>& read = sew.GetNeedleList();
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read.back().Position(), CPoint(11, -20));
        // A point takes a move record of non-zero magnitude.
        EXPECT_LE(read.capacity(), c.room + 2);
    }
}

// ---------------------------------------------------------------- reader refusals

TEST(SewFile, ReaderRefusesMalformedImages) {
    const std::vector<uint8_t> good = SmallFile().Bytes();
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"empty", [](auto& b) { b.clear(); }},
        {"header only", [](auto& b) { b.resize(16); }},
        {"truncated inside a block", [](auto& b) { b.resize(100); }},
        {"without its end block", [](auto& b) { b.resize(202); }},
        {"end block cut short", [](auto& b) { b.pop_back(); }},
        {"bad signature", [](auto& b) { b[3] = ' '; }},
        {"bad header word", [](auto& b) { b[5] = 0x14; }},
        {"bad version", [](auto& b) { b[7] = 201 & 0xFF; }},
        {"bad block marker", [](auto& b) { b[66] = 0xCE; }},
        {"block length past the end", [](auto& b) { b[70] = 0x01; }},
        {"block length near 4 GiB", [](auto& b) { b[68] = 0xFF; b[69] = 0xFF; b[70] = 0xFF; b[71] = 0xF0; }},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        CSewFile sew;
        EXPECT_FALSE(sew.ReadImage(bytes, 1048576));
    }
    // a summary too short for the first point and the end code
    Image shortSummary(0, true);
    shortSummary.Raw(0, std::vector<uint8_t>(good.begin(), good.begin() + 16));
    Block(shortSummary, 16, 2, 3);
    Block(shortSummary, 30, 0, 1);
    CSewFile sew;
    EXPECT_FALSE(sew.ReadImage(shortSummary.Bytes(), 1048576));

    EXPECT_FALSE(sew.ReadImage(good, 213));  // larger than the maximum file size
    EXPECT_TRUE(sew.ReadImage(good, 214));
    EXPECT_FALSE(sew.ReadImage(good, 0));
}

TEST(SewFile, MissingBlocks) {
    const std::vector<uint8_t> good = SmallFile().Bytes();
    // Retag a block: the walk still ends at block 1, but the block is missing.
    const auto retag = [&](size_t at) {
        std::vector<uint8_t> b = good;
        b[at + 7] = 9;
        return b;
    };
    CSewFile noSummary;
    ASSERT_TRUE(noSummary.ReadImage(retag(36), 1048576));
    EXPECT_EQ(noSummary.GetEndCode(), 111);
    EXPECT_FALSE(noSummary.DecodeStitches(100));

    CSewFile noStitches;
    ASSERT_TRUE(noStitches.ReadImage(retag(66), 1048576));
    EXPECT_FALSE(noStitches.DecodeStitches(100));

    CSewFile noComment;
    ASSERT_TRUE(noComment.ReadImage(retag(102), 1048576));
    EXPECT_EQ(noComment.GetComment(), "");
    EXPECT_TRUE(noComment.DecodeStitches(100));

    // Only the first block of an id is used.
    Image twice = SmallFile();
    Image g(0, true);
    g.Raw(0, std::vector<uint8_t>(twice.Bytes().begin(), twice.Bytes().begin() + 202));
    Block(g, 202, 18, 3);
    g.U16(216, 5).U16(218, 0).U16(220, 999);
    Block(g, 232, 0, 1);
    CSewFile sew;
    ASSERT_TRUE(sew.ReadImage(g.Bytes(), 1048576));
    EXPECT_EQ(sew.GetEndCode(), 111);
    EXPECT_EQ(sew.GetFirstPoint(), CPoint(10, -20));
}

// ---------------------------------------------------------------- editor side

namespace {
struct SewEditor : ::testing::Test {
    TempDir dir;
    std::unique_ptr<CProgramEditor> ed = MakeEditor(101000, -5000, 5000, 5000, -5000);

    void Commit(const COutlineList& list) { ASSERT_EQ(ed->History().CommitOutlines(list, true), err::SUCCESS); }
    std::string Put(const std::vector<uint8_t>& bytes, const std::string& name = "in.sew") {
        const std::string path = dir.File(name);
        WriteBytes(path, bytes);
        return path;
    }
    void Limits(int maxStitches, int maxPitch, int maxFileSize) {
        ed->UpdateMachine(CMachineLimits{-5000, 5000, 5000, -5000, maxStitches, maxPitch, 127, maxFileSize});
    }
};

// Stitches, a lone feed, stitches: two stitch-data outlines.
COutlineList TwoRuns() {
    return COutlineList{VirtualOutline({NP(0, 0), NP(10, 0), NP(20, 5, CNeedlePoint::STITCH, {{Code::TENSION, 4}})}),
                        VirtualOutline({NP(300, 300), NP(310, 300), NP(320, 310)})};
}
}  // namespace

TEST_F(SewEditor, SaveWritesTheFlatNeedleList) {
    Commit(TwoRuns());
    ed->History().SetComment("pocket");
    const std::string path = dir.File("out.sew");
    ASSERT_EQ(ed->SaveSewFile(path), err::SUCCESS);
    const std::vector<uint8_t> bytes = ReadBytes(path);
    CSewFile sew;
    ASSERT_TRUE(sew.ReadImage(bytes, 1048576));
    ASSERT_TRUE(sew.DecodeStitches(1000));
    EXPECT_EQ(sew.GetComment(), "pocket");
    EXPECT_EQ(sew.GetEndCode(), 111);
    ExpectSameList(sew.GetNeedleList(), ed->GetNeedlePoints());
    EXPECT_EQ(bytes.size(), 190 + Records(bytes).size());
}

TEST_F(SewEditor, SaveRefusalsWriteNothing) {
    const std::string path = dir.File("out.sew");
    EXPECT_EQ(ed->SaveSewFile(path), err::FAIL_NO_STITCH);  // no program
    Commit(COutlineList{COutline(), COutline()});           // guides only: the start point alone
    EXPECT_EQ(ed->SaveSewFile(path), err::FAIL_NO_STITCH);
    Commit(TwoRuns());  // 4 stitches in the flat list
    Limits(4, 400, 1048576);
    EXPECT_EQ(ed->SaveSewFile(path), err::FAIL_NUM_STITCH_OVER);
    Limits(100, 9, 1048576);
    EXPECT_EQ(ed->SaveSewFile(path), err::FAIL_PITCH_OVER);
    Limits(100, 400, 190 + 2 * 5);
    EXPECT_EQ(ed->SaveSewFile(path), err::FAIL_NUM_STITCH_OVER);
    Limits(100, 400, 1048577);
    EXPECT_EQ(ed->SaveSewFile(path), err::FAIL_INVALID_ARG);
    Limits(0, 400, 1048576);
    EXPECT_EQ(ed->SaveSewFile(path), err::FAIL_INVALID_ARG);
    EXPECT_FALSE(std::filesystem::exists(path));

    Limits(100, 400, 1048576);
    ASSERT_EQ(ed->SaveSewFile(path), err::SUCCESS);
    const std::vector<uint8_t> saved = ReadBytes(path);
    Limits(4, 400, 1048576);
    EXPECT_EQ(ed->SaveSewFile(path), err::FAIL_NUM_STITCH_OVER);
    EXPECT_EQ(ReadBytes(path), saved);  // the old file stays
    Limits(100, 400, 1048576);
    EXPECT_EQ(ed->SaveSewFile(dir.File("no/such/dir/out.sew")), err::FAIL);
}

TEST_F(SewEditor, OpenReplacesTheProgram) {
    Commit(COutlineList{VirtualOutline({NP(0, 0), NP(1, 1)})});
    Image f = SmallFile();
    f.U16(54, 222);  // end code
    ASSERT_EQ(ed->OpenSewFile(Put(f.Bytes())), err::SUCCESS);
    const CProgramHistory& d = ed->History();
    // stitch, feed, stitch: the lone feed becomes the second outline's connection
    ASSERT_EQ(d.GetOutlines().size(), 2u);
    EXPECT_EQ(d.GetOutlines()[0].type, COutline::TYPE_VIRTUAL);
    EXPECT_EQ(d.GetOutlines()[0].needlePoints.size(), 2u);
    EXPECT_EQ(d.GetOutlines()[1].needlePoints.size(), 2u);
    EXPECT_EQ(d.GetStartPoint(), CPoint(10, -20));
    EXPECT_EQ(d.GetEndCode(), 222);
    EXPECT_EQ(d.GetComment(), "Hi");
    EXPECT_FALSE(d.IsDirty());
    // the flat list has the moves that were read (the feed connection adds its trim before the feed)
    std::vector<CNeedlePoint> read;
    ASSERT_TRUE(Decode(f.Bytes(), read));
    const std::vector<CNeedlePoint> flat = ed->GetNeedlePoints();
    ASSERT_EQ(flat.size(), read.size());
    for (size_t i = 0; i < flat.size(); ++i) {
        EXPECT_EQ(flat[i].Position(), read[i].Position());
        EXPECT_EQ(flat[i].attr, read[i].attr);
    }
    EXPECT_EQ(flat[1].codes, (std::vector<CNeedlePointCode>{{Code::TENSION, 300}, {Code::TRIM, 0}}));
    EXPECT_EQ(flat[2].codes, read[2].codes);
    EXPECT_EQ(flat[3].codes, read[3].codes);
    ASSERT_EQ(ed->History().Undo(), err::SUCCESS);
    EXPECT_EQ(ed->History().GetOutlines().size(), 1u);
}

TEST_F(SewEditor, AppendAddsTheOutlines) {
    Commit(COutlineList{VirtualOutline({NP(0, 0), NP(1, 1)})});
    ed->History().SetComment("mine");
    ASSERT_EQ(ed->AppendSewFile(Put(SmallFile().Bytes()), true), err::SUCCESS);
    const COutlineList& list = ed->History().GetOutlines();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].needlePoints[0].codes, (std::vector<CNeedlePointCode>{{Code::SPLIT, Code::NEEDLE_UP}}));
    EXPECT_EQ(ed->History().GetComment(), "mine");
    EXPECT_EQ(ed->History().GetEndCode(), 111);
    EXPECT_EQ(ed->History().GetStartPoint(), CPoint(0, 0));
    ASSERT_EQ(ed->AppendSewFile(Put(SmallFile().Bytes()), false), err::SUCCESS);
    EXPECT_TRUE(ed->History().GetOutlines()[3].needlePoints[0].codes.empty());
}

TEST_F(SewEditor, FailedOpenOrAppendChangesNothing) {
    Commit(TwoRuns());
    Commit(COutlineList{VirtualOutline({NP(0, 0), NP(1, 1)})});
    ASSERT_EQ(ed->History().Undo(), err::SUCCESS);  // keep a redo entry
    ed->History().SetClean();
    const Snapshot before = Snap(*ed);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        EErrorCode code;
    };
    const std::vector<uint8_t> good = SmallFile().Bytes();
    std::vector<uint8_t> noSummary = good;
    noSummary[36 + 7] = 9;
    std::vector<Case> cases = {
        {"empty", {}, err::FAIL},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + 150), err::FAIL},
        {"no end block", std::vector<uint8_t>(good.begin(), good.begin() + 202), err::FAIL},
        {"no summary block", noSummary, err::FAIL_NUM_STITCH_OVER},
        {"invalid record kind", FileWithRecords({0x60, 1, 0x80, 0}).Bytes(), err::FAIL_NUM_STITCH_OVER},
        {"only the first point", FileWithRecords({}).Bytes(), err::FAIL},
        {"codes but no move", FileWithRecords({0x60, 0, 0xFD, 0}).Bytes(), err::FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Put(c.bytes);
        EXPECT_EQ(ed->OpenSewFile(path), c.code);
        EXPECT_EQ(ed->AppendSewFile(path, true), c.code);
        EXPECT_EQ(Snap(*ed), before);
    }
    EXPECT_EQ(ed->OpenSewFile(dir.File("missing.sew")), err::FAIL);
    Limits(101000, 400, 213);  // the file is larger than the machine's maximum file size
    EXPECT_EQ(ed->OpenSewFile(Put(good)), err::FAIL);
    EXPECT_EQ(Snap(*ed), before);
}

TEST_F(SewEditor, StitchLimitsOfOpenAndAppend) {
    // SmallFile holds two stitch points; the program made of it counts three (with its connection)
    Limits(1, 400, 1048576);
    const std::string path = Put(SmallFile().Bytes());
    EXPECT_EQ(ed->OpenSewFile(path), err::FAIL_NUM_STITCH_OVER);  // the decoding's limit
    Limits(2, 400, 1048576);
    EXPECT_EQ(ed->OpenSewFile(path), err::FAIL_NUM_STITCH_OVER);  // the history's capacity of 2
    Limits(3, 400, 1048576);
    ASSERT_EQ(ed->OpenSewFile(path), err::SUCCESS);
    // capacity 3 x 1.05 = 3: nothing is left for an append, whose limit is the remaining capacity
    const Snapshot before = Snap(*ed);
    EXPECT_EQ(ed->AppendSewFile(path, false), err::FAIL_NUM_STITCH_OVER);
    EXPECT_EQ(Snap(*ed), before);
}

TEST_F(SewEditor, RoundTripThroughTheEditor) {
    const COutline a =
        VirtualOutline({NP(0, 0), NP(10, 0, CNeedlePoint::STITCH, {{Code::SEWING_SPEED, 3}}), NP(20, 5)});
    const COutline baste = VirtualOutline({NP(20, 5), NP(40, 5, CNeedlePoint::FEED, {{Code::BASTE, 0}}),
                                           NP(60, 5, CNeedlePoint::FEED, {{Code::BASTE, 0}})});
    const COutline b =
        VirtualOutline({NP(60, 5), NP(70, 5), NP(70, 15, CNeedlePoint::STITCH, {{Code::SPLIT, 1}}), NP(80, 15)});
    const COutline far = VirtualOutline({NP(900, 900), NP(905, 900)});
    Commit(COutlineList{a, baste, b, far});
    ed->History().SetEndCode(7, true);
    const std::string path = dir.File("trip.sew");
    ASSERT_EQ(ed->SaveSewFile(path), err::SUCCESS);

    auto other = MakeEditor(101000, -5000, 5000, 5000, -5000);
    ASSERT_EQ(other->OpenSewFile(path), err::SUCCESS);
    EXPECT_EQ(other->History().GetEndCode(), 7);
    ExpectSameList(other->GetNeedlePoints(), ed->GetNeedlePoints());
    // stitches, basting, stitches up to the split, stitches after it, and the far run after a feed
    EXPECT_EQ(other->History().GetOutlines().size(), 5u);
    EXPECT_EQ(other->History().GetTotalNumStitch(), ed->History().GetTotalNumStitch());
}
