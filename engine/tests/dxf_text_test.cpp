// Group codes and number values of DXF text.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "file/dxf/dxf_text.h"

namespace {

// Pins down how a line of DXF text is trimmed and turned into a group code, a real or an integer.
// Group codes are strict: the parser returns a flag and refuses text that is not wholly a short
// integer. Values are lenient: they take the leading number, and text without one gives zero. The
// two real parsers get the same inputs and must agree to the last bit.
TEST(DxfText, TrimRemovesLeadingSpacesAndTrailingSpacesCrLfButKeepsTabs) {
    EXPECT_EQ(dxf::TrimLine("  10  \r\n"), "10");
    EXPECT_EQ(dxf::TrimLine("\tLAYER \r"), "\tLAYER");
    EXPECT_EQ(dxf::TrimLine("name\t"), "name\t");
    EXPECT_EQ(dxf::TrimLine("   "), "");
    EXPECT_EQ(dxf::TrimLine("a b"), "a b");
}

TEST(DxfText, GroupCodesMustBeIntegers) {
    struct Case {
        const char* text;
        bool ok;
        int code;
    };
    const Case cases[] = {{"0", true, 0},     {"10", true, 10},  {"1071", true, 1071}, {"-5", true, -5},
                          {"+8", true, 8},    {"007", true, 7},  {"", false, 0},       {"1O", false, 0},
                          {"10.0", false, 0}, {"1 0", false, 0}, {"-", false, 0},      {"1234567890", false, 0},
                          {"\t10", false, 0}, {"0x10", false, 0}};
    for (const Case& c : cases) {
        // The start value -999 equals none of the expected codes, so a parser that returns true
        // without storing a code is caught. For refused text the code is left unchecked.
        int code = -999;
        EXPECT_EQ(dxf::ParseGroupCode(c.text, code), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(code, c.code) << c.text;
    }
}

TEST(DxfText, RealsAreDecimalTextAndAnythingElseIsZero) {
    struct Case {
        const char* text;
        double value;
    };
    // clang-format off
    const Case cases[] = {
        {"12.5", 12.5},         {"-0.05", -0.05},      {"+3", 3.0},          {".5", 0.5},
        {"5.", 5.0},            {"1e3", 1000.0},       {"1.5E-2", 0.015},    {"2.5e+1", 25.0},
        {"1e", 1.0},            {"7abc", 7.0},         {"3.25 4", 3.25},     {"abc", 0.0},
        {"", 0.0},              {"-", 0.0},            {".", 0.0},           {"+-1", 0.0},
        {"nan", 0.0},           {"inf", 0.0},          {"-infinity", 0.0},   {"0x10", 0.0},
        {"\t1.5", 0.0},         {"1,5", 1.0},          {"12.345678901234567", 12.345678901234567},
        {"0.30000000000000004", 0.30000000000000004},  {"1e-400", 0.0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The comparison is exact, with no tolerance. Parsing stops at the first character that
        // cannot continue the number, so "1,5" gives 1.0, and "1e" gives 1.0 because an exponent
        // without digits is not part of it.
        EXPECT_EQ(dxf::ParseReal(c.text), c.value) << c.text;
        // Plain strtod accepts leading white space, "nan", "inf" and hex such as "0x10". The rows
        // that expect zero for these hold only if the text is screened before strtod sees it.
        EXPECT_EQ(dxf::ParseRealWithStrtod(c.text), c.value) << c.text;
    }
    // Overflow gives an infinity, while underflow such as "1e-400" gives zero.
    EXPECT_TRUE(std::isinf(dxf::ParseReal("1e400")));
    EXPECT_TRUE(std::isinf(dxf::ParseRealWithStrtod("-1e400")));
}

TEST(DxfText, BothRealParsersRoundAlike) {
    // Long mantissas and extreme exponents, where a naive parser goes wrong in the last digit.
    const char* texts[] = {"9007199254740993",
                           "0.1000000000000000055511151231257827",
                           "2.2250738585072011e-308",
                           "1.7976931348623157e308",
                           "123456789012345678901234567890.5",
                           "4.9406564584124654e-324",
                           "-837.20000000000005",
                           "1000000000000000000000000.000000000000000000001"};
    // Only agreement is checked, so no expected values are needed. 9007199254740993 is 2^53 + 1,
    // exactly halfway between two doubles, where a parser that rounds twice or truncates differs.
    for (const char* t : texts) EXPECT_EQ(dxf::ParseReal(t), dxf::ParseRealWithStrtod(t)) << t;
}

TEST(DxfText, IntegersReadTheirDigitsAndSaturate) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {{"62", 62},
                          {"-3", -3},
                          {"+7", 7},
                          {"1.9", 1},
                          {"12abc", 12},
                          {"abc", 0},
                          {"", 0},
                          {"-", 0},
                          {"99999999999999999999", INT_MAX},
                          {"-99999999999", INT_MIN},
                          {"2147483647", INT_MAX},
                          {"-2147483648", INT_MIN}};
    // Twenty nines exceed 64 bits too, so a wider accumulator alone would not saturate them. "1.9"
    // is cut at the point, not rounded, and INT_MIN itself must be reachable.
    for (const Case& c : cases) EXPECT_EQ(dxf::ParseInt(c.text), c.value) << c.text;
}

}  // namespace
