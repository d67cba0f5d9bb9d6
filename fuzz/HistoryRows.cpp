// A history of our layout holding any values: rows of rounds, trials and sessions whose
// every field comes from the input (an integer of any size, a real, a text or a blob of any
// bytes, or NULL). Every reader meets them: the rows read and checked, the export's lines,
// the sessions list with each session's line and result, the sessions' chart. None may
// crash, hang or overflow (the sanitizers watch); every row read is either usable, with its
// values in their columns' ranges, or counted; the export has a line for every row.
#include "ChartData.h"
#include "FuzzSupport.h"

#include "history/HistoryCheck.h"
#include "history/HistoryCsv.h"
#include "history/HistoryStore.h"
#include "lab/ChallengeSessions.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>

namespace {

// Reads values off the input, one after the other; zeros when it runs out.
class TInput {
public:
    TInput(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
    bool Empty() const { return FAt >= FSize; }
    uint8_t Byte() { return FAt < FSize ? FData[FAt++] : 0; }
    int64_t Integer()
    {
        int64_t v = 0;
        const size_t n = 1 + Byte() % 8;
        for (size_t i = 0; i < n; ++i)
            v = static_cast<int64_t>(static_cast<uint64_t>(v) << 8 | Byte());
        return v;
    }
    String Bytes()
    {
        const size_t n = std::min<size_t>(Byte() % 24, FSize - std::min(FAt, FSize));
        String text(reinterpret_cast<const char*>(FData + FAt), n);
        FAt += n;
        return text;
    }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FAt = 0;
};

// Binds the next value of the input: mostly a plausible one (so that the checks between the
// values are reached), else anything.
void BindValue(sqlite3_stmt* S, int At, TInput& In, int64_t Plausible)
{
    switch (In.Byte() % 8) {
    case 0:
        sqlite3_bind_null(S, At);
        break;
    case 1:
        sqlite3_bind_int64(S, At, In.Integer());
        break;
    case 2: {
        double d;
        const int64_t bits = In.Integer();
        std::memcpy(&d, &bits, sizeof d);
        sqlite3_bind_double(S, At, d);
        break;
    }
    case 3: {
        const String text = In.Bytes();
        sqlite3_bind_text(S, At, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case 4: {
        const String blob = In.Bytes();
        sqlite3_bind_blob(S, At, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        sqlite3_bind_int64(S, At, Plausible + In.Byte() % 3 - 1);
        break;
    }
}

void Insert(sqlite3* Db, const char* Sql, const std::vector<int64_t>& Plausible, TInput& In)
{
    sqlite3_stmt* s = nullptr;
    FUZZ_REQUIRE(sqlite3_prepare_v2(Db, Sql, -1, &s, nullptr) == SQLITE_OK);
    for (size_t i = 0; i < Plausible.size(); ++i)
        BindValue(s, static_cast<int>(i) + 1, In, Plausible[i]);
    sqlite3_step(s);   // a NOT NULL or a key met is simply no row
    sqlite3_finalize(s);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UseFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    EmptyFuzzFolder();
    const String path = ProgramFolder() + HistoryFileName;
    THistoryStore(path).Count();   // a new history of the current layout

    sqlite3* db = nullptr;
    FUZZ_REQUIRE(sqlite3_open(path.c_str(), &db) == SQLITE_OK);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    TInput in(Data, Size);
    int rows = 0;
    while (!in.Empty() && rows < 64) {
        ++rows;
        switch (in.Byte() % 3) {
        case 0:
            Insert(db,
                   "INSERT INTO rounds(id, started, utc_offset, kind, mode, cards, sequential, low, high, shown_ms, outcome,"
                   " right_cards, clicks, new_shortest, presented_us) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {rows, 1767607200000, 540, 1, 0, 5, 0, 1, 9, 650, 0, 5, 0, 0, 650000}, in);
            break;
        case 1:
            Insert(db,
                   "INSERT INTO trials(round, session, place, shown_us, numerals, cells, answer_cells)"
                   " VALUES(?, ?, ?, ?, ?, ?, ?)",
                   {rows - 1, 1, 1, 650000, 0, 0, 0}, in);
            break;
        default:
            Insert(db, "INSERT INTO sessions(id, started, utc_offset, planned, finished) VALUES(?, ?, ?, ?, ?)",
                   {1, 1767607200000, 540, 30, 1}, in);
            break;
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    int64_t stored = 0;
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT (SELECT count(*) FROM rounds) +"
                           " (SELECT count(*) FROM trials WHERE round NOT IN (SELECT id FROM rounds))",
                           -1, &s, nullptr);
        if (sqlite3_step(s) == SQLITE_ROW)
            stored = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);

    THistoryStore store(path);
    // The rows and the export: one line each, whatever they hold.
    int64_t read = 0;
    TUnusableRows unusable;
    String csv = CsvHeader();
    for (const bool clicks : {true, false})
        store.ForEachRead(
            [&](const THistoryRead& r) {
                if (clicks) {
                    ++read;
                    csv += CsvLine(r);
                    unusable.Add(r.Faults);
                }
                if (!r.Usable())
                    return;
                const THistoryRow& row = r.Row;
                FUZZ_REQUIRE(row.CardCount >= 1 && row.CardCount <= 16);
                FUZZ_REQUIRE(row.RightClicks >= 0 && row.RightClicks <= row.CardCount);
                FUZZ_REQUIRE(row.NumberLow <= row.NumberHigh);
                FUZZ_REQUIRE(!row.ShownMs || (*row.ShownMs >= 0 && *row.ShownMs <= 86400000));
                FUZZ_REQUIRE(row.ClickMs.size() <= static_cast<size_t>(row.CardCount));
                FUZZ_REQUIRE(row.ClickMs.empty() || row.ClickMs.back() <= 86400000);
                if (row.Trial)
                    FUZZ_REQUIRE(row.Trial->Numerals.size() == static_cast<size_t>(row.CardCount) &&
                                 row.Trial->Cells.size() == row.Trial->Numerals.size());
            },
            clicks);
    FUZZ_REQUIRE(read == stored);

    // Each chart's figures, from the game's rounds that could be used, as the window reads them.
    std::vector<TChartRound> rounds;
    store.ForEachRead(
        [&rounds](const THistoryRead& r) {
            if (r.Usable() && r.Row.Kind == THistoryKind::Normal)
                rounds.push_back({r.Row.StartedUtcMs, r.Row.UtcOffsetMinutes, r.Row.DisplayMode, r.Row.CardCount,
                                  r.Row.ShownMs.value_or(-1), static_cast<int>(r.Row.Outcome)});
        },
        false);
    const int64_t now = 1767607200000;
    for (const auto& [count, tally] : ChartData::RatesByCount(rounds, now)) {
        FUZZ_REQUIRE(tally.first.Rate() >= 0 && tally.first.Rate() <= 100 && tally.second.Played <= tally.first.Played);
        const auto byTime = ChartData::RatesByShownTime(rounds, count);
        const auto [low, high] = ChartData::ShownTimeTenths(byTime);
        FUZZ_REQUIRE(low >= 0 && low < high);
        ChartData::MemorisingTimes(rounds, count);
    }
    const auto [won, lost] = ChartData::DailyCounts(rounds, ChartData::LocalDay(now, 540));
    FUZZ_REQUIRE(won.size() == static_cast<size_t>(ChartData::DailyDays) && lost.size() == won.size());
    FUZZ_REQUIRE(unusable.Count() <= read);
    FUZZ_REQUIRE((unusable.Count() == 0) == unusable.Note().empty());

    // The sessions list, each session's line and result, the sessions' chart.
    TUnusableRows sessionsUnusable;
    const std::vector<TStoredChallengeSession> sessions = ReadChallengeSessions(store, &sessionsUnusable);
    for (const TStoredChallengeSession& session : sessions) {
        FUZZ_REQUIRE(ChallengeSessionRow(session).size() == 7);
        SummariseChallenge(session.Trials);
        SummariseWholeChallenge(session.Trials);
    }
    for (const TSessionsChartPoint& point : SessionsChartPoints(sessions))
        FUZZ_REQUIRE(point.Rate >= 0 && point.Rate <= 100);
    (void)sessionsUnusable.Note().Japanese();
    return 0;
}
