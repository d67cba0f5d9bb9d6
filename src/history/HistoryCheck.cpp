/*
 * Turns the raw values read from the history's tables into a typed row or session, and records
 * which of them can't be used and why. Two column tables drive it: their order gives the names
 * handed to the store, the place of each stored value and the check it gets. A round goes through
 * CheckRead, which decides from the key columns which parts are present, checks each value by
 * itself, and then compares the usable ones with each other. Faults gather in one list that the
 * later checks consult, so the order of the checks matters. The last functions count unusable rows
 * and put the faults into words for the player.
 */
#include "history/HistoryCheck.h"

#include "history/ClickTimes.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <functional>
#include <optional>

namespace {

// 86,400,000 ms; bounds both the display time and the millisecond click times.
constexpr int64_t DayMs = 24LL * 60 * 60 * 1000;
// 9999-12-31T23:59:59.999Z: the last moment a date of four digits can say.
constexpr int64_t LastUtcMs = 253402300799999;
// Local time differs from UTC by at most 18 hours (ISO 8601's own bound).
constexpr int64_t MostOffsetMinutes = 18 * 60;
// Bounds the cards, the right cards and the level alike; the setters narrow to int on the strength
// of ranges like this one.
constexpr int64_t MostCards = 16;
// The highest place a trial can have in its session, and the most trials a session can plan.
constexpr int64_t MostTrials = 100000;
// A level run starts at four cards.
constexpr int64_t LeastLevel = 4;

// What a column holds.
enum class TRule {
    Integer,   // a whole number from Low to High
    Known,     // a whole number among Known (a kind, an outcome)
    Numbers,   // decimal numbers from Low to High separated by single spaces
    Clicks,    // the click times' packing, each time up to High
    ClicksUs,  // the same in microseconds
};

// Filled by position in the tables below, so the order of the fields matters. Low and High are
// inclusive and unused for Known; for Numbers they must lie within int, because the parsed values
// are narrowed to it. A column without SetInteger is checked and its value dropped, while
// SetNumbers is called without a test, so a Numbers column must have one.
struct TColumn {
    const char* Name;
    TRule Rule;
    int64_t Low = 0, High = 0;
    bool Nullable = false;
    std::vector<int64_t> Known = {};
    // Puts a usable value into the row.
    void (*SetInteger)(THistoryRow&, int64_t) = nullptr;
    // Gets the whole list at once, after each number has passed the range.
    void (*SetNumbers)(THistoryRow&, const std::vector<int>&) = nullptr;
};

// Takes the list by reference to an array, so N is deduced and a kind or outcome added to that
// list is accepted here without a change.
template <class TEnum, size_t N>
std::vector<int64_t> ValuesOf(const TEnum (&List)[N])
{
    std::vector<int64_t> values;
    for (const TEnum value : List)
        values.push_back(static_cast<int64_t>(value));
    return values;
}

// Creates the trial on first use, so the trial's setters can run in any order. A call also marks
// the row as having a trial, which is why CheckRead skips these columns when the trial's key is
// NULL.
THistoryTrial& TrialOf(THistoryRow& Row)
{
    if (!Row.Trial)
        Row.Trial.emplace();
    return *Row.Trial;
}

// As TrialOf, for the level part: a call makes the part exist.
THistoryLevel& LevelOf(THistoryRow& Row)
{
    if (!Row.Level)
        Row.Level.emplace();
    return *Row.Level;
}

// A round's columns as the store reads them, its trial's beside it: the order of the query.
const std::vector<TColumn>& RoundColumns()
{
    // One index serves this table, the names and the stored values, so an entry's place is its
    // place in the query. The parts needn't stand together: the prefix of the name says which part
    // a column belongs to, as with rounds.presented_us after the trial's columns. The casts in the
    // setters lose nothing, because a setter runs after the range or the known values were
    // checked.
    static const std::vector<TColumn> columns{
        {"rounds.id", TRule::Integer, INT64_MIN, INT64_MAX, false, {}, [](THistoryRow& r, int64_t v) { r.Id = v; }},
        {"rounds.started", TRule::Integer, 0, LastUtcMs, false, {}, [](THistoryRow& r, int64_t v) { r.StartedUtcMs = v; }},
        {"rounds.utc_offset", TRule::Integer, -MostOffsetMinutes, MostOffsetMinutes, false, {},
         [](THistoryRow& r, int64_t v) { r.UtcOffsetMinutes = static_cast<int32_t>(v); }},
        {"rounds.kind", TRule::Known, 0, 0, false, ValuesOf(HistoryKinds),
         [](THistoryRow& r, int64_t v) { r.Kind = static_cast<THistoryKind>(v); }},
        {"rounds.mode", TRule::Known, 0, 0, false, {0, 1}, [](THistoryRow& r, int64_t v) { r.DisplayMode = static_cast<int>(v); }},
        {"rounds.cards", TRule::Integer, 1, MostCards, false, {}, [](THistoryRow& r, int64_t v) { r.CardCount = static_cast<int>(v); }},
        {"rounds.sequential", TRule::Known, 0, 0, false, {0, 1}, [](THistoryRow& r, int64_t v) { r.Sequential = v != 0; }},
        {"rounds.low", TRule::Integer, INT16_MIN, INT16_MAX, false, {}, [](THistoryRow& r, int64_t v) { r.NumberLow = static_cast<int>(v); }},
        {"rounds.high", TRule::Integer, INT16_MIN, INT16_MAX, false, {}, [](THistoryRow& r, int64_t v) { r.NumberHigh = static_cast<int>(v); }},
        // No display and no memorising time is longer than a day.
        {"rounds.shown_ms", TRule::Integer, 0, DayMs, true, {}, [](THistoryRow& r, int64_t v) { r.ShownMs = static_cast<int32_t>(v); }},
        {"rounds.outcome", TRule::Known, 0, 0, false, ValuesOf(HistoryOutcomes),
         [](THistoryRow& r, int64_t v) { r.Outcome = static_cast<THistoryOutcome>(v); }},
        {"rounds.right_cards", TRule::Integer, 0, MostCards, false, {}, [](THistoryRow& r, int64_t v) { r.RightClicks = static_cast<int>(v); }},
        {"rounds.clicks", TRule::Clicks, 0, DayMs},
        {"rounds.new_shortest", TRule::Known, 0, 0, false, {0, 1}, [](THistoryRow& r, int64_t v) { r.NewShortest = v != 0; }},
        {"trials.round", TRule::Integer, INT64_MIN, INT64_MAX, false},
        {"trials.session", TRule::Integer, 1, INT64_MAX, false, {}, [](THistoryRow& r, int64_t v) { TrialOf(r).Session = v; }},
        {"trials.place", TRule::Integer, 1, MostTrials, false, {}, [](THistoryRow& r, int64_t v) { TrialOf(r).Place = static_cast<int>(v); }},
        {"trials.shown_us", TRule::Integer, 0, INT32_MAX, true, {},
         [](THistoryRow& r, int64_t v) { TrialOf(r).ShownUs = static_cast<int32_t>(v); }},
        {"trials.numerals", TRule::Numbers, INT32_MIN, INT32_MAX, false, {}, {},
         [](THistoryRow& r, const std::vector<int>& v) { TrialOf(r).Numerals = v; }},
        {"trials.cells", TRule::Numbers, 0, HistoryTrialCells - 1, false, {}, {},
         [](THistoryRow& r, const std::vector<int>& v) { TrialOf(r).Cells = v; }},
        {"trials.answer_cells", TRule::Numbers, 0, HistoryTrialCells - 1, false, {}, {},
         [](THistoryRow& r, const std::vector<int>& v) { TrialOf(r).AnswerCells = v; }},
        {"rounds.presented_us", TRule::Integer, 0, INT32_MAX, true, {},
         [](THistoryRow& r, int64_t v) { r.PresentedUs = static_cast<int32_t>(v); }},
        // NULL for the rounds stored before the microseconds were kept.
        {"rounds.clicks_us", TRule::ClicksUs, 0, MaxClickUs, true},
        {"level_rounds.round", TRule::Integer, INT64_MIN, INT64_MAX, false},
        {"level_rounds.run", TRule::Integer, 0, LastUtcMs, false, {}, [](THistoryRow& r, int64_t v) { LevelOf(r).Run = v; }},
        {"level_rounds.level", TRule::Integer, LeastLevel, MostCards, false, {},
         [](THistoryRow& r, int64_t v) { LevelOf(r).Level = static_cast<int>(v); }},
    };
    return columns;
}

const std::vector<TColumn>& SessionColumns()
{
    // No setters here: CheckSession assigns by index, so a change of this order must be made in
    // its switch as well.
    static const std::vector<TColumn> columns{
        {"sessions.id", TRule::Integer, INT64_MIN, INT64_MAX},
        {"sessions.started", TRule::Integer, 0, LastUtcMs},
        {"sessions.utc_offset", TRule::Integer, -MostOffsetMinutes, MostOffsetMinutes},
        {"sessions.planned", TRule::Integer, 1, MostTrials},
        {"sessions.finished", TRule::Known, 0, 0, false, {0, 1}},
    };
    return columns;
}

// Keeps the table's order, which is what lets a name's index serve as a column's index.
std::vector<String> NamesOf(const std::vector<TColumn>& Columns)
{
    std::vector<String> names;
    for (const TColumn& c : Columns)
        names.push_back(c.Name);
    return names;
}

// Decimal numbers separated by single spaces, each from Low to High; none when the text is
// not that (or a number is outside, Fault says which).
std::optional<std::vector<int>> NumbersOf(const String& Text, int64_t Low, int64_t High, THistoryFault& Fault)
{
    // For "3 12" the first pass reads 3 and stops at the space, the second starts at the 1, reads
    // 12 and ends at the end of the text, giving {3, 12}.
    std::vector<int> numbers;
    // An empty text is an empty list and no fault here; whether a round may have an empty list is
    // for the length checks in CheckTogether.
    if (Text.empty())
        return numbers;
    const char* at = Text.data();
    const char* const end = at + Text.size();
    for (;;) {
        int64_t n = 0;
        const auto [next, error] = std::from_chars(at, end, n);
        // from_chars takes a minus but no plus and no space: "1  2", " 1", "+1" are not ours.
        if (error == std::errc::result_out_of_range) {
            // Digits that don't fit 64 bits are still a number, so this is told as a range fault
            // and not as a malformed text.
            Fault = THistoryFault::OutOfRange;
            return std::nullopt;
        }
        if (error != std::errc() || next == at) {
            Fault = THistoryFault::NotNumbers;
            return std::nullopt;
        }
        if (n < Low || n > High) {
            Fault = THistoryFault::OutOfRange;
            return std::nullopt;
        }
        // The cast is exact as long as the column's bounds lie within int.
        numbers.push_back(static_cast<int>(n));
        if (next == end)
            return numbers;
        // After a number comes the end or one space with something behind it: "3,4" fails on the
        // comma and "3 " on the space at the end. A second space is caught by the next from_chars.
        if (*next != ' ' || next + 1 == end) {
            Fault = THistoryFault::NotNumbers;
            return std::nullopt;
        }
        at = next + 1;
    }
}

// Checks one value against its column; a fault, or nothing when it is usable (and then put
// into Row).
std::optional<THistoryFault> CheckValue(const TColumn& Column, const TStoredValue& Value, THistoryRow& Row)
{
    // NULL in a nullable column is usable and leaves the row's field at its default. Elsewhere it
    // gets the fault that a value of the wrong type would get under the same rule.
    if (Value.Type == TStoredValue::Null) {
        if (Column.Nullable)
            return std::nullopt;
        return Column.Rule == TRule::Numbers                                        ? THistoryFault::NotNumbers
               : Column.Rule == TRule::Clicks || Column.Rule == TRule::ClicksUs ? THistoryFault::NotClickTimes
                                                                                : THistoryFault::NotInteger;
    }
    switch (Column.Rule) {
    case TRule::Integer:
    case TRule::Known: {
        // The storage class decides, not the look of the value: a text "5" and a real 5.0 are both
        // refused.
        if (Value.Type != TStoredValue::Integer)
            return THistoryFault::NotInteger;
        const int64_t v = Value.Number;
        if (Column.Rule == TRule::Known) {
            if (std::find(Column.Known.begin(), Column.Known.end(), v) == Column.Known.end())
                return THistoryFault::UnknownValue;
        } else if (v < Column.Low || v > Column.High) {
            return THistoryFault::OutOfRange;
        }
        // Key columns such as trials.round have no setter; they are checked and stay available in
        // Stored alone.
        if (Column.SetInteger)
            Column.SetInteger(Row, v);
        return std::nullopt;
    }
    case TRule::Numbers: {
        if (Value.Type != TStoredValue::Text)
            return THistoryFault::NotNumbers;
        THistoryFault fault = THistoryFault::NotNumbers;
        // NumbersOf sets the fault on each path that gives no list, so malformed text and a number
        // out of range stay distinct.
        const auto numbers = NumbersOf(Value.Bytes, Column.Low, Column.High, fault);
        if (!numbers)
            return fault;
        // An empty list is handed over too, so the field is set whenever the column is usable.
        Column.SetNumbers(Row, *numbers);
        return std::nullopt;
    }
    case TRule::Clicks: {
        // Only a blob is a packing: a text's bytes are never read as times.
        if (Value.Type != TStoredValue::Blob)
            return THistoryFault::NotClickTimes;
        // Bytes is a String, hence the cast to unsigned bytes; the size goes along, so zero bytes
        // inside the packing don't cut it short.
        const auto times = UnpackClickTimes(reinterpret_cast<const uint8_t*>(Value.Bytes.data()), Value.Bytes.size());
        if (!times)
            return THistoryFault::NotClickTimes;
        // From the hide to a click, no longer than a day, as the display's own time.
        if (!times->empty() && times->back() > Column.High)
            return THistoryFault::OutOfRange;
        // Only the last time was compared with High, which bounds the earlier ones as long as the
        // unpacked times don't decrease.
        Row.ClickMs = *times;
        return std::nullopt;
    }
    case TRule::ClicksUs: {
        if (Value.Type != TStoredValue::Blob)
            return THistoryFault::NotClickTimes;
        // Each time at most a day (MaxClickUs), or the packing is refused.
        auto times = UnpackClickTimesUs(reinterpret_cast<const uint8_t*>(Value.Bytes.data()), Value.Bytes.size());
        // A time over the limit is told as NotClickTimes here, where the millisecond column says
        // OutOfRange; the column's High isn't consulted.
        if (!times)
            return THistoryFault::NotClickTimes;
        Row.ClickUs = std::move(*times);
        return std::nullopt;
    }
    }
    // Reached only by a rule outside the enumeration, since each case returns.
    return std::nullopt;
}

// Gives Names.size() when the column isn't there. StoredOf tests for that; RoundLayout doesn't, so
// the key names it asks for must stay in the table.
size_t IndexOf(const std::vector<String>& Names, std::string_view Column)
{
    return static_cast<size_t>(std::find(Names.begin(), Names.end(), Column) - Names.begin());
}

// What the reading of every round needs of the columns, found once.
struct TRoundLayout {
    // Indices into Stored of the three keys whose NULL means that the part is missing.
    size_t Id, TrialRound, LevelRound;
    std::vector<bool> OfTrial;   // a column of the trial's part
    std::vector<bool> OfLevel;   // a column of the level round's part
};

const TRoundLayout& RoundLayout()
{
    // Built once, at the first call, so that a reader of many rows doesn't search the names again
    // for each one.
    static const TRoundLayout layout = [] {
        const std::vector<String>& names = HistoryRoundColumns();
        TRoundLayout l{IndexOf(names, "rounds.id"), IndexOf(names, "trials.round"), IndexOf(names, "level_rounds.round"), {}, {}};
        for (const String& name : names) {
            // The dot belongs to the test: it ends the table's name, so a table whose name merely
            // begins alike isn't taken for this one.
            l.OfTrial.push_back(name.starts_with("trials."));
            l.OfLevel.push_back(name.starts_with("level_rounds."));
        }
        return l;
    }();
    return layout;
}

// The checks between a round's values, once each is usable by itself.
void CheckTogether(THistoryRead& Read, bool WithClicks)
{
    // A value is compared only while its column has no fault. An unusable value was left at its
    // default, and comparing that default would report a second fault that the file doesn't have.
    const auto ok = [&Read](const char* Column) { return !Read.Faulty(Column); };
    // The fault is seen by ok at once, so one mismatch silences the checks that build on it. With
    // low 10 and high 5, rounds.high is faulted and the numerals are then no longer held against
    // that range.
    const auto fault = [&Read](const char* Column, THistoryFault Fault) { Read.Faults.push_back({Column, Fault}); };
    THistoryRow& row = Read.Row;
    if (ok("rounds.low") && ok("rounds.high") && row.NumberLow > row.NumberHigh)
        fault("rounds.high", THistoryFault::OutOfRange);
    // Can be kept for the whole function, because nothing below faults rounds.cards.
    const bool cards = ok("rounds.cards");
    if (cards && ok("rounds.right_cards") && row.RightClicks > row.CardCount)
        fault("rounds.right_cards", THistoryFault::OutOfRange);
    // Fewer clicks than cards are accepted, more are not: with 5 cards, 3 clicks pass and 6 are a
    // fault.
    if (WithClicks && cards && ok("rounds.clicks") && row.ClickMs.size() > static_cast<size_t>(row.CardCount))
        fault("rounds.clicks", THistoryFault::WrongLength);
    // The microseconds are the same clicks as the milliseconds beside them.
    if (WithClicks && ok("rounds.clicks") && ok("rounds.clicks_us") && row.ClickUs && row.ClickUs->size() != row.ClickMs.size())
        fault("rounds.clicks_us", THistoryFault::WrongLength);
    // A level round's level is its number of cards.
    if (row.Level && cards && ok("level_rounds.level") && row.Level->Level != row.CardCount)
        fault("level_rounds.level", THistoryFault::OutOfRange);
    if (!row.Trial)
        return;
    const THistoryTrial& trial = *row.Trial;
    // The length is checked first, then the order and range. adjacent_find with greater_equal
    // finds a pair whose left number is not below its right one, so the numerals must strictly
    // ascend: 3 7 9 passes, 2 5 5 is refused for the repeated 5.
    if (ok("trials.numerals")) {
        if (cards && trial.Numerals.size() != static_cast<size_t>(row.CardCount))
            fault("trials.numerals", THistoryFault::WrongLength);
        else if (ok("rounds.low") && ok("rounds.high") &&
                 (std::adjacent_find(trial.Numerals.begin(), trial.Numerals.end(), std::greater_equal<int>()) != trial.Numerals.end() ||
                  std::any_of(trial.Numerals.begin(), trial.Numerals.end(),
                              [&row](int n) { return n < row.NumberLow || n > row.NumberHigh; })))
            fault("trials.numerals", THistoryFault::OutOfRange);
    }
    // One cell for each numeral. Skipped when the numerals were just faulted, since their count
    // then says nothing about the cells.
    if (ok("trials.cells") && ok("trials.numerals") && trial.Cells.size() != trial.Numerals.size())
        fault("trials.cells", THistoryFault::WrongLength);
    // WithClicks is needed here: when the clicks weren't read, ClickMs is empty without a fault,
    // and a trial with answers would seem to have too many.
    if (WithClicks && ok("trials.answer_cells") && ok("rounds.clicks") && trial.AnswerCells.size() != row.ClickMs.size())
        fault("trials.answer_cells", THistoryFault::WrongLength);
}

} // namespace

// Gives an empty text for NULL, the same as for an empty text value; an empty blob is still told
// apart, as X''.
String TStoredValue::AsStored() const
{
    switch (Type) {
    case Null:
        return String();
    case Integer:
        return std::to_string(Number);
    case Real:
    case Text:
        return Bytes;
    case Blob: {
        static const char digits[] = "0123456789ABCDEF";
        String text = "X'";
        for (const char c : Bytes) {
            // char may be signed: without the cast a byte of 0x80 or more could become a negative
            // index. The high half comes first, so the byte 0x0A gives 0A.
            text += digits[static_cast<unsigned char>(c) >> 4];
            text += digits[static_cast<unsigned char>(c) & 0xF];
        }
        return text + "'";
    }
    }
    return String();
}

// The list lives as long as the program, so the reference may be kept.
const std::vector<String>& HistoryRoundColumns()
{
    // Derived from the table the checks use, so the names and the checks can't fall out of step.
    static const std::vector<String> names = NamesOf(RoundColumns());
    return names;
}

const std::vector<String>& HistorySessionColumns()
{
    static const std::vector<String> names = NamesOf(SessionColumns());
    return names;
}

// Compares whole names: a missing round is recorded under "rounds", so asking for "rounds.id"
// doesn't find it. A name that isn't a column gives false.
bool THistoryRead::Faulty(std::string_view Column) const
{
    return std::any_of(Faults.begin(), Faults.end(), [&Column](const TFieldFault& f) { return f.Column == Column; });
}

// The reference points into Stored and ends with it, or with the next change to it. For an unknown
// column, or a read not yet filled, it gives a shared NULL value.
const TStoredValue& THistoryRead::StoredOf(std::string_view Column) const
{
    static const TStoredValue none;
    const size_t at = IndexOf(HistoryRoundColumns(), Column);
    return at < Stored.size() ? Stored[at] : none;
}

// Takes the values over and leaves the work to CheckRead, so both ways of reading apply the same
// rules.
THistoryRead CheckRound(std::vector<TStoredValue> Stored, bool WithClicks)
{
    THistoryRead read;
    read.Stored = std::move(Stored);
    CheckRead(read, WithClicks);
    return read;
}

void CheckRead(THistoryRead& read, bool WithClicks)
{
    // The same object may have held another round. Without the reset, its values would remain
    // wherever this round has NULL or a fault, and its faults would count against this one.
    read.Row = THistoryRow();
    read.Faults.clear();
    // A list that is too short is filled up with NULL and one too long is cut, so the indices
    // below are within bounds.
    read.Stored.resize(RoundColumns().size());
    const auto& names = HistoryRoundColumns();
    const TRoundLayout& layout = RoundLayout();
    // NULL in the key is how a missing part shows. A key of a wrong type, such as a text, still
    // counts as present and is then faulted by its own check.
    const bool hasRound = read.Stored[layout.Id].Type != TStoredValue::Null;
    const bool hasTrial = read.Stored[layout.TrialRound].Type != TStoredValue::Null;
    const bool hasLevel = hasRound && read.Stored[layout.LevelRound].Type != TStoredValue::Null;
    if (!hasRound)
        read.Faults.push_back({"rounds", THistoryFault::NoRound});
    const std::vector<TColumn>& columns = RoundColumns();
    for (size_t i = 0; i < names.size(); ++i) {
        const TColumn& column = columns[i];
        // Skips the columns of a missing part; otherwise each NULL in a column that isn't nullable
        // would be a fault, and a round without a trial could not be used.
        if (layout.OfTrial[i] ? !hasTrial : layout.OfLevel[i] ? !hasLevel : !hasRound)
            continue;
        if ((column.Rule == TRule::Clicks || column.Rule == TRule::ClicksUs) && !WithClicks)
            continue;
        // CheckValue writes a usable value straight into the row, so a faulted round still carries
        // its other values.
        if (const auto fault = CheckValue(column, read.Stored[i], read.Row))
            read.Faults.push_back({names[i], *fault});
    }
    // Ends before the comparisons, which would set the trial against the defaults of a round that
    // isn't there. The trial's own columns have been checked by now.
    if (!hasRound) {
        // Only the trial is stored: its round's number is the trial's.
        if (read.Stored[layout.TrialRound].Type == TStoredValue::Integer)
            read.Row.Id = read.Stored[layout.TrialRound].Number;
        return;
    }
    // Makes the trial exist even when none of its values was usable, so that the row still shows
    // it had one.
    if (hasTrial)
        TrialOf(read.Row);
    // A challenge round without a trial is one of the second layout's, kept before trials
    // were; a trial beside a round of another kind belongs to no round of the challenge.
    if (!read.Faulty("rounds.kind") && read.Row.Kind != THistoryKind::Challenge && hasTrial)
        read.Faults.push_back({"rounds.kind", THistoryFault::NotTrialRound});
    // A level round's part belongs to a round of the level mode only.
    if (hasLevel)
        LevelOf(read.Row);
    // When the trial has just faulted rounds.kind, this test is passed over, so a round with both
    // a trial and a level part that don't belong is told once.
    if (!read.Faulty("rounds.kind") && read.Row.Kind != THistoryKind::Level && hasLevel)
        read.Faults.push_back({"rounds.kind", THistoryFault::NotLevelRound});
    // Comes last because it needs the row filled and the faults of the single values recorded.
    CheckTogether(read, WithClicks);
}

TSessionRead CheckSession(const std::vector<TStoredValue>& Stored)
{
    TSessionRead read;
    const auto& columns = SessionColumns();
    // CheckValue needs a row to write to; the session columns have no setters, so nothing is
    // written here.
    THistoryRow unused;
    for (size_t i = 0; i < columns.size(); ++i) {
        // A missing value counts as NULL, and since no session column is nullable, it becomes a
        // fault.
        const TStoredValue value = i < Stored.size() ? Stored[i] : TStoredValue();
        if (const auto fault = CheckValue(columns[i], value, unused)) {
            read.Faults.push_back({columns[i].Name, *fault});
            // Leaves the session's field at its default, as an unusable value of a round is left.
            continue;
        }
        // The case numbers are places in SessionColumns: 0 is sessions.id, 4 is sessions.finished.
        switch (i) {
        case 0: read.Session.Id = value.Number; break;
        case 1: read.Session.StartedUtcMs = value.Number; break;
        case 2: read.Session.UtcOffsetMinutes = static_cast<int32_t>(value.Number); break;
        case 3: read.Session.Planned = static_cast<int>(value.Number); break;
        case 4: read.Session.Finished = value.Number != 0; break;
        }
    }
    return read;
}

// A row counts once however many faults it has, while each fault is counted under its column. One
// row with two faults gives a count of 1 and two entries of 1, so the entries can add up to more
// than the rows. A row without faults changes nothing.
void TUnusableRows::Add(const std::vector<TFieldFault>& Faults)
{
    if (Faults.empty())
        return;
    ++FRows;
    for (const TFieldFault& f : Faults)
        ++FByFault[{f.Column, f.Fault}];
}

TPhrase FaultText(THistoryFault Fault)
{
    // Has no default branch; a value outside the enumeration ends in the empty phrase below. A new
    // fault needs its words here, or the notes would show its column with nothing behind it.
    switch (Fault) {
    case THistoryFault::NotInteger:
        return Texts::Ja("整数でない");
    case THistoryFault::OutOfRange:
        return Texts::Ja("範囲外");
    case THistoryFault::UnknownValue:
        return Texts::Ja("知らない値");
    case THistoryFault::NotNumbers:
        return Texts::Ja("数の並びでない");
    case THistoryFault::WrongLength:
        return Texts::Ja("個数が合わない");
    case THistoryFault::NotClickTimes:
        return Texts::Ja("クリック時刻の形でない");
    case THistoryFault::NoRound:
        return Texts::Ja("ラウンドの行がない");
    case THistoryFault::NotTrialRound:
        return Texts::Ja("チャレンジのラウンドでない");
    case THistoryFault::NotLevelRound:
        return Texts::Ja("レベルモードのラウンドでない");
    case THistoryFault::NoSession:
        return Texts::Ja("セッションがない");
    }
    return TPhrase();
}

namespace {
// Adds one item to a growing list. The first item is returned as it is, so no separator stands at
// the front; each later call wraps the list so far and the new item in one phrase.
TPhrase Listed(const TPhrase& List, const TPhrase& Item)
{
    return List.empty() ? Item : TPhrase(Texts::Ja("%1、%2"), {List, Item});
}
}

// Keeps the order in which the faults were found, and gives an empty phrase when there are none.
TPhrase FaultsText(const std::vector<TFieldFault>& Faults)
{
    TPhrase text;
    for (const TFieldFault& f : Faults)
        text = Listed(text, TPhrase(Texts::Ja("%1：%2"), {f.Column, FaultText(f.Fault)}));
    return text;
}

TPhrase TUnusableRows::Note() const
{
    if (FRows == 0)
        return TPhrase();
    TPhrase why;
    // The map is sorted by column name and then by fault, so the note reads the same whatever
    // order the rows came in.
    for (const auto& [fault, rows] : FByFault)
        why = Listed(why, TPhrase(Texts::Ja("%1：%2（%3 行）"), {fault.first, FaultText(fault.second), IntToStr(rows)}));
    // FRows is the count of rows for the sentence; the numbers inside the brackets are those of
    // the single faults.
    return TPhrase(Texts::Ja("履歴の %n 行は使えない値があるため除きました（%1）。", nullptr, 0), {why}, FRows);
}

TPhrase HistoryReadNote(const TUnusableRows& Unusable, bool ReadOnly)
{
    const TPhrase note = Unusable.Note();
    // For a writable history the note stands alone, and is empty when every row was usable.
    if (!ReadOnly)
        return note;
    const TPhrase readOnly(Texts::Ja("履歴ファイルは読み取り専用で開いています。新しいラウンドは記録されません。"));
    // With both to say, the unusable rows come first and the read-only notice follows on a line of
    // its own.
    return note.empty() ? readOnly : note + TPhrase("\n") + readOnly;
}
