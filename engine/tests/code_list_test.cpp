// The compact code list of a needle point behaves as an independent vector of codes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/needle_point.h"

namespace {
using Code = CNeedlePointCode;
using Codes = std::vector<CNeedlePointCode>;
}  // namespace

TEST(CodeList, InsertEraseAndGrowthKeepTheOrder) {
    CCodeList list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    for (int i = 0; i < 9; ++i) list.push_back(Code(Code::TRIGGER, i, i));  // grows several times
    list.insert(list.begin(), Code(Code::SEWING_SPEED, 3));
    list.insert(list.begin() + 5, list[0]);  // an element of the list itself
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(list[5], Code(Code::SEWING_SPEED, 3));
    EXPECT_EQ(list[4], Code(Code::TRIGGER, 3, 3));
    EXPECT_EQ(list[6], Code(Code::TRIGGER, 4, 4));
    EXPECT_EQ(list.back(), Code(Code::TRIGGER, 8, 8));

    list.erase(list.begin() + 1, list.begin() + 10);
    EXPECT_EQ(list, (Codes{{Code::SEWING_SPEED, 3}, {Code::TRIGGER, 8, 8}}));
    list.erase(list.begin());
    list.erase(list.begin());
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.size(), 0u);
    list.emplace_back(Code::BASTE, 0);
    EXPECT_EQ(list, (Codes{{Code::BASTE, 0}}));
}

TEST(CodeList, CopiesAndMovesAreIndependent) {
    CCodeList a{{Code::TRIM, 0}, {Code::END, 0}};
    CCodeList b = a;
    b[0].data = 7;
    b.push_back(Code(Code::SPLIT, 1));
    EXPECT_EQ(a, (Codes{{Code::TRIM, 0}, {Code::END, 0}}));
    EXPECT_EQ(b.size(), 3u);
    EXPECT_FALSE(a == b);

    CCodeList c = std::move(b);
    EXPECT_TRUE(b.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
    EXPECT_EQ(c, (Codes{{Code::TRIM, 7}, {Code::END, 0}, {Code::SPLIT, 1}}));
    c = c;  // self-assignment keeps the codes
    EXPECT_EQ(c.size(), 3u);
    c = a;  // shorter into longer
    EXPECT_EQ(c, a);
    c = CCodeList();
    EXPECT_TRUE(c.empty());

    const Codes asVector = a;
    EXPECT_EQ(asVector, (Codes{{Code::TRIM, 0}, {Code::END, 0}}));
    CCodeList fromVector = asVector;
    EXPECT_EQ(fromVector, a);

    // Needle points copy and move their codes with them.
    CNeedlePoint p(1, 2, CNeedlePoint::STITCH);
    p.InsertCode(Code::TENSION, 40);
    std::vector<CNeedlePoint> points(3, p);
    points[1].ClearCodes();
    points.push_back(std::move(points[0]));
    EXPECT_EQ(points[2].codes, (Codes{{Code::TENSION, 40}}));
    EXPECT_TRUE(points[1].codes.empty());
    EXPECT_EQ(points[3].codes, (Codes{{Code::TENSION, 40}}));
}
