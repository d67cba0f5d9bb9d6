#include "history/HistoryRecorder.h"

#include "game/GameState.h"
#include "history/ClickTimes.h"
#include "history/History.h"
#include "platform/Forms.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>

namespace {

THistoryOutcome OutcomeOf(TRoundEnd End)
{
    switch (End) {
    case TRoundEnd::Won:
        return THistoryOutcome::Won;
    case TRoundEnd::Lost:
        return THistoryOutcome::Lost;
    case TRoundEnd::Abandoned:
        break;
    }
    return THistoryOutcome::Abandoned;
}

THistoryKind NextDealKind = THistoryKind::Normal;

} // namespace

void MarkNextDeal(THistoryKind Kind) { NextDealKind = Kind; }

int64_t UtcNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int32_t LocalOffsetMinutes(int64_t UtcMs)
{
    const std::time_t seconds = static_cast<std::time_t>(UtcMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return static_cast<int32_t>(local.tm_gmtoff / 60);
}

THistoryRecorder::THistoryRecorder(THistory& History) : FHistory(History)
{
    // A box about the history never stands in a display or a memorising time: from the
    // deal to the hide (and in any wait without input, the challenge's displays too).
    FHistory.HoldTellingWhile(
        [this] { return (FRound && !FHiddenAt) || (Application && Application->InInputFreeWait()); });
    FTicket = AddRoundListener({[this] { Dealing(); }, [this] { Hidden(); },
                                [this](int, bool right) { CardClicked(right); },
                                [this](TRoundEnd end, int32_t shortest) { Ended(end, shortest); }});
}

THistoryRecorder::~THistoryRecorder()
{
    RemoveRoundListener(FTicket);
    FHistory.HoldTellingWhile({});
}

void THistoryRecorder::Dealing()
{
    // The settings in force at the deal describe the round.
    THistoryRow row;
    row.Kind = std::exchange(NextDealKind, THistoryKind::Normal);
    FDealtAt = MonotonicMs();
    row.StartedUtcMs = UtcNowMs();
    row.UtcOffsetMinutes = LocalOffsetMinutes(row.StartedUtcMs);
    row.DisplayMode = Settings.DisplayMode == 0 ? 0 : 1;
    row.CardCount = Settings.CardCount;
    row.Sequential = Settings.Sequential();
    row.NumberLow = row.Sequential ? 1 : Settings.NumberLow;
    row.NumberHigh = row.Sequential ? Settings.CardCount : Settings.NumberHigh;
    row.ClickUs.emplace();   // the click times are kept to the microsecond
    FRound = row;
    FHiddenAt.reset();
    FDisplayWait.reset();
    FWaitsAtDeal = Application ? Application->WaitCount() : 0;
}

void THistoryRecorder::Hidden()
{
    if (!FRound)
        return;
    FHiddenAt = MonotonicMs();
    FHiddenAtSteady = std::chrono::steady_clock::now();
    // A masking round's numbers stood until the first click hid them.
    if (FRound->Kind == THistoryKind::Masking)
        FRound->ShownMs = ElapsedMs(FDealtAt, *FHiddenAt);
    else
        FRound->ShownMs = FRound->DisplayMode == 0 ? int32_t{Settings.ShowTime} * 100 : MemorizeTime;
    // The fixed-time display is the one wait since the deal; the compositor's account of
    // it (Wayland) comes in a few milliseconds after the hide, and is read at the end.
    if (Application && FRound->Kind == THistoryKind::Normal && FRound->DisplayMode == 0 &&
        Application->WaitCount() == FWaitsAtDeal + 1)
        FDisplayWait = Application->WaitCount();
}

void THistoryRecorder::CardClicked(bool Right)
{
    if (!FRound || !FHiddenAt)
        return;
    using namespace std::chrono;
    const int64_t us = std::max<int64_t>(0, duration_cast<microseconds>(steady_clock::now() - FHiddenAtSteady).count());
    FRound->ClickUs->push_back(us);
    FRound->ClickMs.push_back(NearestMs(us));
    if (Right)
        ++FRound->RightClicks;
}

void THistoryRecorder::Ended(TRoundEnd End, int32_t NewShortest)
{
    if (!FRound)
        return;
    THistoryRow row = std::move(*FRound);
    FRound.reset();
    row.Outcome = OutcomeOf(End);
    row.NewShortest = NewShortest > 0;
    if (FDisplayWait && Application && Application->WaitCount() == *FDisplayWait)
        if (const auto presented = Application->LastPresentedDuration())
            row.PresentedUs = static_cast<int32_t>(presented->count());
    FHistory.Append(row);
}
