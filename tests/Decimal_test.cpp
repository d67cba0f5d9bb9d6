// The time field's text check and the decimal conversion that reads the value.
#include "platform/Exceptions.h"
#include "game/KvrUnit.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The point splits the text and each side must read as an integer or be empty, so "$1F.5" and
// "3.-5" pass. Leading spaces pass, trailing ones fail. 2147483647 before the point fits a 32-bit
// integer, 3000000000 does not.
TEST(CheckDecimal, PassesIntegersAndAPointFollowedByNothingOrAnIntegerWithoutSpaces)
{
    struct Case { const char* Text; bool Passes; };
    const Case cases[] = {
        {"3", true}, {"2.5", true}, {"2.", true}, {".5", true}, {".", true}, {" 2.5", true}, {"2.35", true},
        {"0", true}, {"-1.5", true}, {"+2.5", true}, {"-.5", true}, {"  .", true}, {"$1F", true}, {"3.-5", true},
        {"3.+5", true}, {"1.$A", true}, {"$1F.5", true}, {"2147483647.9", true},
        {"2.5 ", false}, {"2. 5", false}, {"2,5", false}, {"1e2", false}, {"", false}, {"   ", false},
        {"2..5", false}, {"2.5.", false}, {".5 ", false}, {"a.5", false}, {"2.5e3", false}, {"2.a", false},
        {"3000000000.5", false}, {"２.５", false}, {"- 1.5", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckDecimal(c.Text), c.Passes) << '"' << c.Text << '"';
}

// The accepted set differs from CheckDecimal's: "2.5 " and "1e2" convert here but fail that check,
// while "$1F" and "3.-5" pass it and throw here.
TEST(StrToFloat, ReadsSignDigitsPointExponentAndSurroundingSpaces)
{
    struct Case { const char* Text; double Value; };
    const Case cases[] = {
        {"3", 3.0}, {"2.5", 2.5}, {"2.", 2.0}, {".5", 0.5}, {" 2.5", 2.5}, {"2.5 ", 2.5}, {"  -1.5  ", -1.5},
        {"+7", 7.0}, {"1e2", 100.0}, {"2.5E-1", 0.25}, {"-.5e+1", -5.0}, {"3276.7", 3276.7}, {"007.10", 7.1},
        {".", 0.0}, {"-.", 0.0}, {" +. ", 0.0}, {".e5", 0.0},
    };
    // Exact comparison: 3276.7 has no finite binary form, so the result must be the very double
    // the compiler makes of the literal.
    for (const Case& c : cases)
        EXPECT_EQ(StrToFloat(c.Text), c.Value) << '"' << c.Text << '"';
    // -0.0 equals 0.0, so the table above cannot see the sign.
    EXPECT_TRUE(std::signbit(StrToFloat("-.")));
}

TEST(StrToFloat, AValueBeyondTheRangeReadsAsInfinityOfItsSign)
{
    EXPECT_EQ(StrToFloat("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(StrToFloat("-1e999"), -std::numeric_limits<double>::infinity());
    // This exponent is too large even for a 64-bit integer.
    EXPECT_EQ(StrToFloat("1e99999999999999999999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(StrToFloat("1e-999"), 0.0);
}

TEST(StrToFloat, RefusesEverythingElseWithAConversionErrorNamingTheText)
{
    // C's strtod would take "inf", "nan" and "0x10".
    for (const char* text : {"", "   ", "$1F", "3.-5", "2,5", "2. 5", "+", "-", "e5", "1e", "1e+", "2.5x", "x2",
                             "1 2", "..5", "2.5.", "inf", "nan", "0x10", "２"}) {
        try {
            StrToFloat(text);
            // Non-fatal, so the remaining texts are still tried.
            ADD_FAILURE() << '"' << text << "\" was read";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + String(text) + "' は正しい数値ではありません");
        }
    }
}
