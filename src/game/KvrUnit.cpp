/*
 * Runs a round over the shared settings and board state: ChooseCards fills CardOrder and
 * CardLabel, DealCards copies the labels to the buttons, and HideCards covers them. StartCommand
 * puts the steps in order and checks DealProblem before AnnounceDeal, so that a refused deal
 * leaves an open round alone. Captions double as state: HiddenCaption marks a covered card, and
 * the start button's caption tells the timed mode's two presses apart. The text parsers at the end
 * use none of this.
 */
#include "game/KvrUnit.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "game/GameState.h"
#include "game/Main.h"
#include "game/RoundEvents.h"
#include "game/RoundTexts.h"
#include "controls/StdArr.h"
#include "platform/StdCtrls.h"
#include "platform/Texts.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <vector>

namespace {
// Draws Count different entries of Pool in draw order; the pool is used up as it goes.
template <class T>
std::vector<T> DrawFrom(std::vector<T> Pool, int Count)
{
    // The last entry still available moves into each drawn entry's place, so none is drawn twice:
    // from {0, 1, 2} a draw at k = 0 leaves {2, 1} and n = 2. Count must not exceed the pool's
    // size.
    std::vector<T> drawn;
    size_t n = Pool.size();
    for (int b = 0; b < Count; ++b) {
        const size_t k = static_cast<size_t>(Random(static_cast<int>(n)));
        drawn.push_back(Pool[k]);
        Pool[k] = Pool[n - 1];
        --n;
    }
    return drawn;
}

void SetBoardCaption(int Index, const String& Caption)
{
    if (TButton* button = mainform->ArButton1->GetCntrl(Index))
        button->SetCaption(Caption);
}

// The status line's start: "枚数：7枚".
TPhrase CardCountText() { return TPhrase(Texts::Ja("枚数：%n枚", nullptr, 0), {}, Settings.CardCount); }
}

String CardText(int32_t Number) { return IntToStr(Number).substr(0, 2); }

String DealProblem()
{
    if (Settings.CardCount < 1 || Settings.CardCount > BoardSize)
        return Texts::Ja("設定の枚数が1から16までになっていません！");
    // Both ends count, so 5 to 9 offers 5 numbers. A low end above the high one gives zero or less
    // and fails the same test.
    const int32_t range = int32_t(Settings.NumberHigh) - Settings.NumberLow + 1;
    if (!Settings.Sequential() && range < Settings.CardCount)
        return Texts::Ja("設定の数字の範囲が枚数より狭くなっています！");
    return {};
}

bool ChooseCards()
{
    if (!DealProblem().empty())
        return false;
    NextOrder = 1;
    RoundActive = true;
    CardOrder.fill(0);
    CardLabel.fill(String());

    const int count = Settings.CardCount;
    std::vector<int> buttons(BoardSize);
    std::iota(buttons.begin(), buttons.end(), 0);
    // The buttons come in random order but the numbers ascend, so following CardOrder means
    // clicking from the smallest number up. With buttons 5 and 2 drawn and numbers 3 and 40,
    // button 5 gets order 1 and label 3, button 2 order 2 and label 40.
    const std::vector<int> chosen = DrawFrom(buttons, count);
    for (int b = 0; b < count; ++b)
        CardOrder[static_cast<size_t>(chosen[static_cast<size_t>(b)])] = b + 1;

    std::vector<int32_t> numbers;
    if (Settings.Sequential()) {
        numbers.resize(static_cast<size_t>(count));
        std::iota(numbers.begin(), numbers.end(), 1);
    } else {
        std::vector<int32_t> range(static_cast<size_t>(int32_t(Settings.NumberHigh) - Settings.NumberLow + 1));
        std::iota(range.begin(), range.end(), int32_t(Settings.NumberLow));
        numbers = DrawFrom(range, count);
        std::sort(numbers.begin(), numbers.end());
    }
    for (size_t i = 0; i < BoardSize; ++i)
        if (CardOrder[i] > 0)
            CardLabel[i] = CardText(numbers[static_cast<size_t>(CardOrder[i] - 1)]);
    return true;
}

void AnnounceDeal()
{
    // A round still open is dropped by the new deal, without an outcome.
    if (RoundActive)
        NotifyRoundEnded(TRoundEnd::Abandoned, 0);
    NotifyRoundDealing();
}

void DealCards()
{
    if (!ChooseCards())
        return;
    for (int i = 0; i < BoardSize; ++i)
        SetBoardCaption(i, CardLabel[static_cast<size_t>(i)]);
}

void HideCards()
{
    // An empty label marks a button without a card, which must stay blank.
    for (int i = 0; i < BoardSize; ++i)
        if (!CardLabel[static_cast<size_t>(i)].empty())
            SetBoardCaption(i, HiddenCaption);
}

void ShowMissedCards()
{
    // A card already clicked shows its label, so the caption test passes over it.
    for (int i = 0; i < BoardSize; ++i)
        if (TButton* card = mainform->ArButton1->GetCntrl(i); card && card->Caption() == HiddenCaption)
            card->SetCaption(MissedMark + CardLabel[static_cast<size_t>(i)]);
}

namespace {
std::function<void()>& StatusFollower()
{
    static std::function<void()> follower;
    return follower;
}
}

void SetStatusFollower(std::function<void()> Follower) { StatusFollower() = std::move(Follower); }

void ShowStatus()
{
    if (Settings.DisplayMode == 0) {
        mainform->Label1->SetCaption(
            TPhrase(Texts::Ja("%1  時間：%2 秒"), {CardCountText(), FormatOneDecimal(Settings.ShowTime, 10)}));
        mainform->Label2->SetCaption(Texts::Ja("時間一定モード"));
    } else {
        mainform->Label1->SetCaption(CardCountText());
        mainform->Label2->SetCaption(Texts::Ja("時間計測モード"));
    }
    if (StatusFollower())
        StatusFollower()();
}

namespace {
void (*ShowTimeWaitForTesting)(int Milliseconds) = nullptr;
}

void SetShowTimeWaitForTesting(void (*Wait)(int Milliseconds)) { ShowTimeWaitForTesting = Wait; }

void WaitShowTime()
{
    // ShowTime counts tenths of a second: 25 waits 2500 ms.
    const int milliseconds = Settings.ShowTime * 100;
    if (milliseconds <= 0)
        return;
    if (ShowTimeWaitForTesting)
        ShowTimeWaitForTesting(milliseconds);
    else
        Application->WaitWithoutInput(milliseconds);
}

void StartCommand()
{
    // The fixed-time mode deals on every call. The timed mode deals only while the button shows
    // StartCaption; otherwise this call ends the memorising.
    const bool deals = Settings.DisplayMode == 0 || mainform->Button1->Caption() == StartCaption;
    if (deals) {
        // A settings file edited by hand can ask for a deal the board cannot hold.
        if (const String problem = DealProblem(); !problem.empty()) {
            MessageBox(problem, Texts::Ja("警告"), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        AnnounceDeal();
    }
    if (Settings.DisplayMode == 0) {
        DealCards();
        WaitShowTime();
        HideCards();
        // The numbers leave the screen at the end of the wait, not when the loop gets to it.
        Application->UpdateScreen();
        NotifyRoundHidden();
        return;
    }
    // Read before HideCards, so that covering the board adds nothing to the memorising time.
    const int32_t now = MonotonicMs();
    if (deals) {
        DealCards();
        // Holds the starting instant for now; the second press replaces it with the elapsed
        // milliseconds.
        MemorizeTime = now;
        mainform->Button1->SetCaption(HideCaption);
    } else {
        HideCards();
        MemorizeTime = ElapsedMs(MemorizeTime, now);
        mainform->Label1->SetCaption(
            TPhrase(Texts::Ja("%1 時間：%2 秒"), {CardCountText(), FormatOneDecimal(MemorizeTime, 1000)}));
        mainform->Button1->SetCaption(StartCaption);
        NotifyRoundHidden();
    }
}

TIntegerParse ParseInteger(const String& Text)
{
    const size_t length = Text.size();
    auto fail = [](size_t position) { return TIntegerParse{false, 0, position}; };
    size_t i = 0;
    while (i < length && Text[i] == ' ')
        ++i;
    if (i == length)
        return fail(length + 1);

    if (Text[i] == '$') {
        ++i;
        uint32_t value = 0;
        size_t significant = 0;
        const size_t first = i;
        for (; i < length && std::isxdigit(static_cast<unsigned char>(Text[i])); ++i) {
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(Text[i])));
            const uint32_t digit = c <= '9' ? uint32_t(c - '0') : uint32_t(c - 'A' + 10);
            if (significant > 0 || digit != 0)
                ++significant;
            // Leading zeros do not count; a ninth significant digit would push bits out of the
            // 32-bit value.
            if (significant > 8)
                return fail(i + 1);
            value = (value << 4) | digit;
        }
        if (i == first)
            return fail(i + 1);
        if (i < length)
            return fail(i + 1);
        return {true, static_cast<int32_t>(value), 0};
    }

    bool negative = false;
    if (Text[i] == '+' || Text[i] == '-') {
        negative = Text[i] == '-';
        ++i;
    }
    const size_t first = i;
    int64_t magnitude = 0;
    // The negative side reaches one further. Testing after each digit keeps magnitude far inside
    // 64 bits and reports the digit that went over the limit.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; i < length && Text[i] >= '0' && Text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (Text[i] - '0');
        if (magnitude > limit)
            return fail(i + 1);
    }
    // Either no digit was read or something follows them: "12a" fails at 3.
    if (i == first || i < length)
        return fail(i + 1);
    return {true, static_cast<int32_t>(negative ? -magnitude : magnitude), 0};
}

bool CheckDecimal(const String& Text)
{
    const TIntegerParse whole = ParseInteger(Text);
    if (whole.Ok)
        return true;
    const size_t point = whole.FailPosition;   // 1-based
    // "3.5" stops at 2, on the point, and goes on. A whole part too large stops at a digit and is
    // refused here.
    if (point > Text.size() || Text[point - 1] != '.')
        return false;
    if (point == Text.size())
        return true;
    const String rest = Text.substr(point);
    // ParseInteger skips leading spaces, so they are ruled out separately: "3. 5" is refused.
    return rest.find(' ') == String::npos && ParseInteger(rest).Ok;
}
