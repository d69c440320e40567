/*
 * Expects the library's version string with no set-up call made first.
 */
#include <gtest/gtest.h>

#include "qorlib.h"

TEST(Smoke, VersionBeforeInit) { EXPECT_EQ(QorLib::GetVersion(), "1.0.0"); }
