#include "platform/Classes.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

TEST(FormatOneDecimal, RoundsHalfAwayFromZeroOnTheExactQuotient)
{
    struct Case { int64_t num, den; const char* text; };
    for (const Case& c : {Case{30, 10, "3.0"}, Case{1150, 1000, "1.2"}, Case{2345, 1000, "2.3"},
                          Case{100, 16, "6.3"}, Case{200, 3, "66.7"}, Case{0, 3, "0.0"},
                          Case{-1150, 1000, "-1.2"}, Case{32767, 10, "3276.7"}, Case{-4, 100, "0.0"}})
        EXPECT_EQ(FormatOneDecimal(c.num, c.den), c.text) << c.num << "/" << c.den;
}
