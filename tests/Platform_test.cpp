#include "platform/Classes.h"
#include "platform/Exceptions.h"
#include "platform/InputClock.h"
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

// A press's time comes from its own stamp, brought to the steady clock by the event that
// arrived soonest after its stamp; never later than its arrival.
TEST(InputClock, BringsStampsToTheSteadyClockByTheSoonestArrival)
{
    using std::chrono::milliseconds;
    const TSteadyTime t0{std::chrono::seconds(1000)};
    struct TCase {
        uint32_t Stamp;
        int ArrivedMs;   // after t0
        int MadeMs;      // after t0, as the clock gives it
    };
    const TCase cases[] = {
        {50000, 3, 3},            // the first teaches the clock: made when it arrived
        {50100, 250, 103},        // held back: made 100 ms after the first
        {50200, 201, 201},        // arrived sooner after its stamp: the new reference...
        {50300, 400, 301},        // ...which the next ones follow
        {0, 450, 450},           // no stamp: when it arrived
        {50350, 340, 340},        // never after its arrival
        {100, 500, 500},         // the window system's clock set back: learnt anew
        {150, 700, 550},
    };
    TInputClock clock;
    for (const TCase& c : cases)
        EXPECT_EQ(clock.Note(c.Stamp, t0 + milliseconds(c.ArrivedMs)), t0 + milliseconds(c.MadeMs)) << c.Stamp;

    // Across the wrap of the 32-bit stamps.
    TInputClock wrapping;
    wrapping.Note(0xFFFFFFF0u, t0);
    EXPECT_EQ(wrapping.Note(0x10u, t0 + milliseconds(90)), t0 + milliseconds(32));
}
