// The history file on its own: the packing of click times, a new file's layout read at its
// byte offsets, the rows' values read back with SQLite itself, the upgrade of a file of the
// first layout, a file of a later layout, damaged files set aside, and the CSV export read
// by a CSV reader that is not ours.
#include "history/ClickTimes.h"
#include "history/History.h"
#include "history/HistoryCsv.h"
#include "history/HistoryStore.h"
#include "history/HistoryWriter.h"
#include "CsvReader.h"
#include "RunTool.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <sstream>

namespace {

// ---- Click times

struct TClickCase {
    const char* Name;
    std::vector<int32_t> Times;
    Bytes Packed;
};

void PrintTo(const TClickCase& c, std::ostream* out) { *out << c.Name; }

class ClickTimesPacking : public ::testing::TestWithParam<TClickCase> {};

TEST_P(ClickTimesPacking, PacksToTheGapsAndBack)
{
    const TClickCase& c = GetParam();
    EXPECT_EQ(PackClickTimes(c.Times), c.Packed);
    EXPECT_EQ(UnpackClickTimes(c.Packed.data(), c.Packed.size()), c.Times);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClickTimesPacking,
    ::testing::Values(TClickCase{"None", {}, {}},
                      TClickCase{"OneByteGaps", {0, 127, 127}, {0x00, 0x7F, 0x00}},
                      TClickCase{"TwoByteGap", {128, 1128}, {0x80, 0x01, 0xE8, 0x07}},
                      TClickCase{"Largest", {INT32_MAX}, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}}),
    [](const auto& info) { return String(info.param.Name); });

TEST(ClickTimes, ATimeBeforeThePreviousCountsAsNoGap)
{
    const auto packed = PackClickTimes({500, 400, 900});
    EXPECT_EQ(UnpackClickTimes(packed.data(), packed.size()), (std::vector<int32_t>{500, 500, 900}));
}

TEST(ClickTimes, MicrosecondsComeToTheNearestMillisecond)
{
    const std::pair<int64_t, int32_t> cases[] = {
        {-2000, 0}, {0, 0}, {499, 0}, {500, 1}, {1499, 1}, {650150, 650},
        // Forty minutes after the cards were hidden (a player who came back later), and a day.
        {int64_t{2400000400}, 2400000}, {MaxClickUs, 86400000}};
    for (const auto& [us, ms] : cases)
        EXPECT_EQ(NearestMs(us), ms) << us;
}

TEST(ClickTimes, BytesThatAreNoPackingAreRefused)
{
    for (const Bytes& bad : {Bytes{0x80}, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x08}, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},
                             Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x01}})
        EXPECT_FALSE(UnpackClickTimes(bad.data(), bad.size())) << bad.size();
}

// ---- The store

THistoryRow SampleRow(int N)
{
    THistoryRow row;
    row.StartedUtcMs = 1765790000000 + N * 61000LL;
    row.UtcOffsetMinutes = N % 2 ? 540 : -300;
    row.Kind = N % 5 == 4 ? THistoryKind::Challenge : THistoryKind::Normal;
    row.DisplayMode = N % 2;
    row.CardCount = 2 + N % 15;
    row.Sequential = N % 3 != 0;
    row.NumberLow = row.Sequential ? 1 : 10;
    row.NumberHigh = row.Sequential ? row.CardCount : 99;
    row.ShownMs = N % 7 == 6 ? std::nullopt : std::optional<int32_t>(300 + 17 * N);
    // Measured on the screen for some fixed-time displays.
    row.PresentedUs = N % 2 == 0 && N % 7 != 6 ? std::optional<int32_t>(300000 + 17 * N + 16667) : std::nullopt;
    row.Outcome = static_cast<THistoryOutcome>(N % 3);
    row.RightClicks = N % (row.CardCount + 1);
    // In microseconds too, but for every third row (one stored before they were kept).
    if (N % 3 != 2)
        row.ClickUs.emplace();
    for (int i = 0; i <= row.RightClicks && i < row.CardCount; ++i) {
        row.ClickMs.push_back(400 * (i + 1) + N);
        if (row.ClickUs)   // within half a millisecond of the milliseconds, either side
            row.ClickUs->push_back(int64_t{row.ClickMs.back()} * 1000 + (N * 37 + i * 113) % 1000 - 500);
    }
    row.NewShortest = N % 4 == 1;
    if (row.Kind == THistoryKind::Challenge) {
        // A trial as the challenge makes one: five of 1 to 9, an answer's cell for each time.
        row.CardCount = 5;
        row.Sequential = false;
        row.NumberLow = 1;
        row.NumberHigh = 9;
        row.RightClicks = std::min(row.RightClicks, 5);
        row.ClickMs.resize(std::min<size_t>(row.ClickMs.size(), 2));
        if (row.ClickUs)
            row.ClickUs->resize(row.ClickMs.size());
        const std::vector<int> answers{39, N % 2 ? 17 : 0};
        row.Trial = THistoryTrial{N / 5 + 1, N % 30 + 1, N % 10 == 9 ? std::nullopt : std::optional<int32_t>(210000 + N),
                                  {1, 4, 5, 8, 9}, {39, 0, 17, 8, 22},
                                  std::vector<int>(answers.begin(), answers.begin() + static_cast<long>(row.ClickMs.size()))};
    }
    return row;
}

// SQLite reading the file itself, apart from the store.
class TRawDb {
public:
    explicit TRawDb(const String& Path) { sqlite3_open_v2(Path.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr); }
    ~TRawDb() { sqlite3_close_v2(FDb); }
    // The rows of a query, each column as text ("NULL" for null, hex for blobs).
    std::vector<std::vector<String>> Query(const String& Sql)
    {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(FDb, Sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(FDb);
        std::vector<std::vector<String>> rows;
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            std::vector<String> row;
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                if (sqlite3_column_type(s, i) == SQLITE_NULL) {
                    row.push_back("NULL");
                } else if (sqlite3_column_type(s, i) == SQLITE_BLOB) {
                    String hex;
                    const auto* b = static_cast<const uint8_t*>(sqlite3_column_blob(s, i));
                    for (int k = 0; k < sqlite3_column_bytes(s, i); ++k) {
                        char two[3];
                        std::snprintf(two, sizeof two, "%02X", b[k]);
                        hex += two;
                    }
                    row.push_back(hex);
                } else {
                    row.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
                }
            }
            rows.push_back(row);
        }
        sqlite3_finalize(s);
        return rows;
    }
    void Exec(const String& Sql) { EXPECT_EQ(sqlite3_exec(FDb, Sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << Sql; }

private:
    sqlite3* FDb = nullptr;
};

uint32_t BigEndian32(const Bytes& B, size_t At)
{
    return uint32_t(B.at(At)) << 24 | uint32_t(B.at(At + 1)) << 16 | uint32_t(B.at(At + 2)) << 8 | B.at(At + 3);
}

class HistoryStore : public ::testing::Test {
protected:
    String DbPath() const { return Folder.Path("History.db"); }
    TTestFolder Folder;
};

TEST_F(HistoryStore, ANewFileIsAnSqliteFileInWalModeAtTheCurrentLayout)
{
    {
        THistoryStore store(DbPath());
        store.Append(SampleRow(1));
        // Locked for this process alone: no shared-memory file beside the log.
        EXPECT_FALSE(std::filesystem::exists(DbPath() + "-shm"));
    }
    // Closed: the log is folded into the file and removed.
    EXPECT_FALSE(std::filesystem::exists(DbPath() + "-wal"));
    const Bytes file = ReadFileBytes(DbPath());
    ASSERT_GE(file.size(), 100u);
    EXPECT_EQ(String(file.begin(), file.begin() + 16), String("SQLite format 3\0", 16));
    EXPECT_EQ(file[18], 2) << "write version: 2 is the write-ahead log";
    EXPECT_EQ(file[19], 2) << "read version";
    EXPECT_EQ(BigEndian32(file, 60), 6u) << "user_version, the layout";
}

TEST_F(HistoryStore, RowsKeepEveryValue)
{
    std::vector<THistoryRow> rows;
    {
        THistoryStore store(DbPath());
        for (int n = 0; n < 12; ++n) {
            rows.push_back(SampleRow(n));
            rows.back().Id = store.Append(rows.back());
        }
        EXPECT_EQ(store.Rows(), rows);
        EXPECT_EQ(store.Count(), 12);
    }
    // The columns as SQLite itself reads them.
    TRawDb raw(DbPath());
    const auto got = raw.Query("SELECT id, started, utc_offset, kind, mode, cards, sequential, low, high, shown_ms,"
                               " outcome, right_cards, clicks, new_shortest, presented_us, clicks_us FROM rounds ORDER BY id");
    ASSERT_EQ(got.size(), 12u);
    EXPECT_EQ(got[7], (std::vector<String>{"8", "1765790427000", "540", "0", "1", "9", "1", "1", "9", "419", "1",
                                           "7", "97039003900390039003900390039003", "0", "NULL",
                                           "E7E918F1B518F1B518F1B518F1B518F1B518F1B51889AE18"}));
    // One click 399 500 us after the hide: the gap as an unsigned LEB128 varint.
    EXPECT_EQ(got[0][12], "9003");
    EXPECT_EQ(got[0][15], "8CB118");
    EXPECT_EQ(got[2][15], "NULL");   // a row without microseconds
    EXPECT_EQ(got[6][9], "NULL");   // never hidden
    EXPECT_EQ(got[4][3], "1");      // a challenge trial
    EXPECT_EQ(got[4][14], "316735");   // on the screen, microseconds
    EXPECT_EQ(got[6][14], "NULL");     // not measured
}

TEST_F(HistoryStore, AFileOfTheFirstLayoutIsBroughtUpToDate)
{
    std::ifstream in(String(KVR_TEST_DATA) + "/History-v1.sql");
    std::stringstream sql;
    sql << in.rdbuf();
    TRawDb(DbPath()).Exec(sql.str());

    THistoryStore store(DbPath());
    const auto rows = store.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Kind, THistoryKind::Normal);
    EXPECT_EQ(rows[0].ClickMs, (std::vector<int32_t>{1000, 2000, 2010}));
    EXPECT_EQ(rows[0].ShownMs, 1500);
    EXPECT_EQ(rows[1].Outcome, THistoryOutcome::Lost);
    EXPECT_EQ(rows[1].ClickMs, (std::vector<int32_t>{456, 856, 1856}));
    EXPECT_FALSE(rows[1].Sequential);
    EXPECT_EQ(rows[1].NumberHigh, 40);
    THistoryRow challenge = SampleRow(4);
    challenge.Id = store.Append(challenge);
    EXPECT_EQ(challenge.Id, 3);
    EXPECT_EQ(store.Rows().back(), challenge);
    store.Close();
    EXPECT_EQ(TRawDb(DbPath()).Query("PRAGMA user_version")[0][0], "6");
}

// A file of the second layout (challenge trials as rounds, without their details) keeps
// its rows, which have no trial part, and takes trials and sessions from then on.
TEST_F(HistoryStore, AFileOfTheSecondLayoutIsBroughtUpToDate)
{
    std::ifstream in(String(KVR_TEST_DATA) + "/History-v1.sql");
    std::stringstream sql;
    sql << in.rdbuf();
    TRawDb(DbPath()).Exec(sql.str() + ";ALTER TABLE rounds ADD COLUMN kind INTEGER NOT NULL DEFAULT 0;"
                                      "UPDATE rounds SET kind = 1 WHERE id = 2; PRAGMA user_version = 2;");
    THistoryStore store(DbPath());
    const auto rows = store.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Kind, THistoryKind::Challenge);
    EXPECT_FALSE(rows[1].Trial.has_value());
    EXPECT_EQ(rows[1].ClickMs, (std::vector<int32_t>{456, 856, 1856}));
    EXPECT_TRUE(store.Sessions().empty());
    THistoryRow trial = SampleRow(4);
    trial.Id = store.Append(trial);
    EXPECT_EQ(store.Rows().back(), trial);
    store.Close();
    EXPECT_EQ(TRawDb(DbPath()).Query("PRAGMA user_version")[0][0], "6");
}

// The first layout's two rounds (tests/data/History-v1.sql) in SQL as the third layout's
// tables hold them, without its user_version, and then Then.
String ThirdLayoutSql(const String& Then)
{
    std::ifstream in(String(KVR_TEST_DATA) + "/History-v1.sql");
    std::stringstream sql;
    sql << in.rdbuf();
    return sql.str() +
           ";ALTER TABLE rounds ADD COLUMN kind INTEGER NOT NULL DEFAULT 0;"
           "CREATE TABLE sessions( id INTEGER PRIMARY KEY, started INTEGER NOT NULL, utc_offset INTEGER NOT NULL,"
           " planned INTEGER NOT NULL, finished INTEGER NOT NULL);"
           "CREATE TABLE trials( round INTEGER PRIMARY KEY, session INTEGER NOT NULL, place INTEGER NOT NULL,"
           " shown_us INTEGER, numerals TEXT NOT NULL, cells TEXT NOT NULL, answer_cells TEXT NOT NULL);" +
           Then;
}

// A file of the third layout, written here in SQL as that layout left it (a round, a
// session and a trial with its part), keeps every value, reads as not measured on the
// screen, and takes the time on the screen from then on.
TEST_F(HistoryStore, AFileOfTheThirdLayoutIsBroughtUpToDate)
{
    TRawDb(DbPath()).Exec(ThirdLayoutSql(
        "INSERT INTO rounds VALUES(3, 1765790200000, 540, 0, 5, 0, 1, 9, 210, 1, 1, X'F403C801', 0, 1);"
        "INSERT INTO sessions VALUES(1, 1765790190000, 540, 30, 0);"
        "INSERT INTO trials VALUES(3, 1, 1, 212345, '2 3 5 7 9', '0 5 10 15 3', '0 3');"
        "PRAGMA user_version = 3;"));
    THistoryStore store(DbPath());
    const auto rows = store.Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (const THistoryRow& row : rows)
        EXPECT_FALSE(row.PresentedUs.has_value()) << row.Id;
    EXPECT_EQ(rows[0].ShownMs, 1500);
    EXPECT_EQ(rows[2].Kind, THistoryKind::Challenge);
    EXPECT_EQ(rows[2].ClickMs, (std::vector<int32_t>{500, 700}));
    ASSERT_TRUE(rows[2].Trial.has_value());
    EXPECT_EQ(*rows[2].Trial, (THistoryTrial{1, 1, 212345, {2, 3, 5, 7, 9}, {0, 5, 10, 15, 3}, {0, 3}}));
    EXPECT_EQ(store.Sessions(), (std::vector<THistorySession>{{1, 1765790190000, 540, 30, false}}));
    THistoryRow measured = SampleRow(2);
    ASSERT_TRUE(measured.PresentedUs.has_value());
    measured.Id = store.Append(measured);
    EXPECT_EQ(store.Rows().back(), measured);
    store.Close();
    TRawDb raw(DbPath());
    EXPECT_EQ(raw.Query("PRAGMA user_version")[0][0], "6");
    EXPECT_EQ(raw.Query("SELECT id, shown_ms, presented_us FROM rounds ORDER BY id"),
              (std::vector<std::vector<String>>{{"1", "1500", "NULL"}, {"2", "2345", "NULL"}, {"3", "210", "NULL"},
                                                {"4", "334", "316701"}}));
}

// A file of the fourth layout, written here in SQL as that layout left it (rounds with their
// time on the screen, a challenge trial), keeps its milliseconds and says that it has no
// more (no microseconds, none in the CSV); the rounds from then on keep microseconds beside
// their milliseconds.
TEST_F(HistoryStore, AFileOfTheFourthLayoutIsBroughtUpToDate)
{
    TRawDb(DbPath()).Exec(ThirdLayoutSql(
        "ALTER TABLE rounds ADD COLUMN presented_us INTEGER;"
        "UPDATE rounds SET presented_us = 1500012 WHERE id = 1;"
        "INSERT INTO rounds VALUES(3, 1765790200000, 540, 0, 5, 0, 1, 9, 210, 1, 1, X'F403C801', 0, 1, 216667);"
        "INSERT INTO sessions VALUES(1, 1765790190000, 540, 30, 0);"
        "INSERT INTO trials VALUES(3, 1, 1, 212345, '2 3 5 7 9', '0 5 10 15 3', '0 3');"
        "PRAGMA user_version = 4;"));
    THistoryStore store(DbPath());
    const auto rows = store.Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (const THistoryRow& row : rows) {
        EXPECT_FALSE(row.ClickUs.has_value()) << row.Id;
        EXPECT_EQ(CsvLine(row).substr(CsvLine(row).rfind(',')), ",\r\n") << "no microseconds in the CSV";
    }
    EXPECT_EQ(rows[0].ClickMs, (std::vector<int32_t>{1000, 2000, 2010}));
    EXPECT_EQ(rows[0].PresentedUs, 1500012);
    EXPECT_EQ(rows[2].ClickMs, (std::vector<int32_t>{500, 700}));
    EXPECT_EQ(rows[2].PresentedUs, 216667);
    ASSERT_TRUE(rows[2].Trial.has_value());
    EXPECT_EQ(*rows[2].Trial, (THistoryTrial{1, 1, 212345, {2, 3, 5, 7, 9}, {0, 5, 10, 15, 3}, {0, 3}}));
    THistoryRow fine = SampleRow(0);
    ASSERT_TRUE(fine.ClickUs.has_value());
    fine.Id = store.Append(fine);
    EXPECT_EQ(store.Rows().back(), fine);
    store.Close();
    TRawDb raw(DbPath());
    EXPECT_EQ(raw.Query("PRAGMA user_version")[0][0], "6");
    EXPECT_EQ(raw.Query("SELECT id, clicks, clicks_us FROM rounds ORDER BY id"),
              (std::vector<std::vector<String>>{{"1", "E807E8070A", "NULL"}, {"2", "C8039003E807", "NULL"},
                                                {"3", "F403C801", "NULL"}, {"4", "9003", "8CB118"}}));
}

// A trial's part goes into a table of its own beside its round, in the same transaction;
// sessions are begun unfinished and marked when they run to their end. Read back by SQLite
// itself, and emptied with the history.
TEST_F(HistoryStore, TrialsAndSessionsKeepEveryField)
{
    THistoryStore store(DbPath());
    const int64_t first = store.BeginSession({0, 1765790000000, 540, 30, false});
    const int64_t second = store.BeginSession({0, 1765790600000, -300, 3, false});
    store.FinishSession(second);
    EXPECT_EQ(store.Sessions(), (std::vector<THistorySession>{{first, 1765790000000, 540, 30, false},
                                                                {second, 1765790600000, -300, 3, true}}));
    std::vector<THistoryRow> rows;
    for (int n : {4, 9, 14, 19}) {
        rows.push_back(SampleRow(n));
        rows.back().Trial->Session = n < 10 ? first : second;
        rows.back().Id = store.Append(rows.back());
    }
    rows.push_back(SampleRow(1));   // a game round between them has no trial part
    rows.back().Id = store.Append(rows.back());
    EXPECT_EQ(store.Rows(), rows);
    store.Close();   // locked for the store alone while it is open
    {
        TRawDb raw(DbPath());
        EXPECT_EQ(raw.Query("SELECT round, session, place, shown_us, numerals, cells, answer_cells FROM trials ORDER BY round"),
                  (std::vector<std::vector<String>>{{"1", "1", "5", "210004", "1 4 5 8 9", "39 0 17 8 22", "39 0"},
                                                    {"2", "1", "10", "NULL", "1 4 5 8 9", "39 0 17 8 22", "39 17"},
                                                    {"3", "2", "15", "210014", "1 4 5 8 9", "39 0 17 8 22", "39 0"},
                                                    {"4", "2", "20", "NULL", "1 4 5 8 9", "39 0 17 8 22", "39 17"}}));
        EXPECT_EQ(raw.Query("SELECT id, started, utc_offset, planned, finished FROM sessions"),
                  (std::vector<std::vector<String>>{{"1", "1765790000000", "540", "30", "0"},
                                                    {"2", "1765790600000", "-300", "3", "1"}}));
    }
    store.Clear();
    EXPECT_TRUE(store.Rows().empty());
    EXPECT_TRUE(store.Sessions().empty());
    store.Close();
    EXPECT_TRUE(TRawDb(DbPath()).Query("SELECT * FROM trials").empty());
}

// The trials alone, whole, without the game's rounds between them.
TEST_F(HistoryStore, TheTrialsAreReadApartFromTheRounds)
{
    THistoryStore store(DbPath());
    const int64_t session = store.BeginSession({0, 1765790000000, 540, 30, false});
    std::vector<THistoryRow> rows;
    for (int n : {1, 4, 2, 9}) {   // 1 and 2: game rounds
        rows.push_back(SampleRow(n));
        if (rows.back().Trial)
            rows.back().Trial->Session = session;
        rows.back().Id = store.Append(rows.back());
    }
    std::vector<THistoryRow> trials;
    store.ForEachTrial([&trials](const THistoryRow& row) { trials.push_back(row); });
    EXPECT_EQ(trials, (std::vector<THistoryRow>{rows[1], rows[3]}));
}

// A file of the fourth layout keeps its rows, which are no level rounds, and takes the
// level mode's rounds from then on: each with its run and level in a table of its own,
// the run's rounds read back together, and cleared with the rest of the history.
TEST_F(HistoryStore, AFileOfTheFourthLayoutTakesLevelRoundsWithTheirRunAndLevel)
{
    TRawDb(DbPath()).Exec(ThirdLayoutSql("ALTER TABLE rounds ADD COLUMN presented_us INTEGER;"
                                         "PRAGMA user_version = 4;"));
    THistoryStore store(DbPath());
    const auto old = store.Rows();
    ASSERT_EQ(old.size(), 2u);
    for (const THistoryRow& row : old)
        EXPECT_FALSE(row.Level.has_value()) << row.Id;
    const int64_t run = 1765790300000;
    std::vector<THistoryRow> levels;
    for (int level : {4, 5, 5}) {
        THistoryRow row = SampleRow(level);
        row.Kind = THistoryKind::Level;
        row.Trial.reset();
        row.CardCount = level;
        row.Sequential = true;
        row.NumberLow = 1;
        row.NumberHigh = level;
        row.RightClicks = level - 1;
        row.ClickMs.clear();
        row.ClickUs.emplace();
        for (int i = 1; i <= level; ++i) {
            row.ClickMs.push_back(300 * i);
            row.ClickUs->push_back(300000LL * i + 17);
        }
        row.Level = THistoryLevel{run, level};
        row.Id = store.Append(row);
        levels.push_back(row);
    }
    // A run's rounds may also come in at once (a history brought in).
    THistoryRow later = levels.front();
    later.Level = THistoryLevel{run + 99000, 4};
    store.AppendAll({later});
    later.Id = 6;
    std::vector<THistoryRow> rows = store.Rows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(std::vector<THistoryRow>(rows.begin() + 2, rows.begin() + 5), levels);
    EXPECT_EQ(rows[5], later);
    // The level rounds are no trials.
    int trials = 0;
    store.ForEachTrial([&trials](const THistoryRow&) { ++trials; });
    EXPECT_EQ(trials, 0);
    store.Close();
    {
        TRawDb raw(DbPath());
        EXPECT_EQ(raw.Query("PRAGMA user_version")[0][0], "6");
        EXPECT_EQ(raw.Query("SELECT round, run, level FROM level_rounds ORDER BY round"),
                  (std::vector<std::vector<String>>{{"3", "1765790300000", "4"},
                                                    {"4", "1765790300000", "5"},
                                                    {"5", "1765790300000", "5"},
                                                    {"6", "1765790399000", "4"}}));
        EXPECT_EQ(raw.Query("SELECT kind FROM rounds WHERE id = 3")[0][0], "3");
    }
    store.Clear();
    EXPECT_TRUE(store.Rows().empty());
    store.Close();
    EXPECT_EQ(TRawDb(DbPath()).Query("SELECT count(*) FROM level_rounds")[0][0], "0");
}

// Rows that another program left behind never stop the game's own, nor join them: a trial
// naming the next free round or session, a session of no trial at the top of the ids.
struct TStrayCase {
    const char* Name;
    const char* Sql;
};

void PrintTo(const TStrayCase& c, std::ostream* out) { *out << c.Name; }

class StrayRows : public HistoryStore, public ::testing::WithParamInterface<TStrayCase> {};

TEST_P(StrayRows, NeverBlockNorJoinTheGamesRows)
{
    {
        THistoryStore store(DbPath());
        store.Count();   // made, at the current layout
    }
    TRawDb(DbPath()).Exec(GetParam().Sql);
    const Bytes strayRows = [this] {
        TRawDb raw(DbPath());
        const auto rows = raw.Query("SELECT round, session, place FROM trials");
        String text;
        for (const auto& row : rows)
            text += row[0] + " " + row[1] + " " + row[2] + ";";
        return Bytes(text.begin(), text.end());
    }();
    THistoryStore store(DbPath());
    THistoryRow round = SampleRow(1);
    const int64_t roundId = store.Append(round);
    THistoryRow trial = SampleRow(4);
    ASSERT_TRUE(trial.Trial);
    THistoryStore::TStoredTrial first, second;
    ASSERT_NO_THROW(first = store.AppendTrial(trial, {0, 1765790000000, 540, 2, false}, false));
    ASSERT_NO_THROW(second = store.AppendTrial(trial, {first.Session, 1765790000000, 540, 2, false}, true));
    EXPECT_EQ(second.Session, first.Session);
    store.Close();

    TRawDb raw(DbPath());
    // No stray level round's part joins the game's rounds.
    for (const int64_t id : {roundId, first.Round, second.Round})
        EXPECT_EQ(raw.Query("SELECT count(*) FROM level_rounds WHERE round = " + std::to_string(id))[0][0], "0") << id;
    // No stray trial names the game's round or session.
    for (const int64_t id : {roundId, first.Round, second.Round})
        EXPECT_EQ(raw.Query("SELECT count(*) FROM trials WHERE round = " + std::to_string(id))[0][0],
                  id == roundId ? "0" : "1")
            << id;
    EXPECT_EQ(raw.Query("SELECT count(*) FROM trials WHERE session = " + std::to_string(first.Session))[0][0], "2");
    EXPECT_EQ(raw.Query("SELECT finished, planned FROM sessions WHERE id = " + std::to_string(first.Session)),
              (std::vector<std::vector<String>>{{"1", "2"}}));
    // The stray rows as they were.
    const auto rows = raw.Query("SELECT round, session, place FROM trials WHERE round NOT IN (" + std::to_string(first.Round) +
                                ", " + std::to_string(second.Round) + ")");
    String text;
    for (const auto& row : rows)
        text += row[0] + " " + row[1] + " " + row[2] + ";";
    EXPECT_EQ(Bytes(text.begin(), text.end()), strayRows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrayRows,
    ::testing::Values(
        TStrayCase{"TrialOfTheNextRound", "INSERT INTO trials VALUES(1, 7, 1, NULL, '1 2', '0 1', '0')"},
        TStrayCase{"LevelPartOfTheNextRound", "INSERT INTO level_rounds VALUES(1, 1765790000000, 4)"},
        TStrayCase{"TrialOfTheNextSession", "INSERT INTO trials VALUES(40, 1, 1, NULL, '1 2', '0 1', '0')"},
        TStrayCase{"TrialsOfBoth", "INSERT INTO trials VALUES(1, 1, 1, NULL, '1', '0', '0');"
                                   "INSERT INTO trials VALUES(2, 2, 1, NULL, '1', '0', '0')"},
        TStrayCase{"SessionAtTheTop", "INSERT INTO sessions VALUES(9223372036854775807, 0, 0, 30, 0)"},
        TStrayCase{"TrialsOfASessionOfText", "INSERT INTO sessions VALUES(1, 0, 0, 30, 0);"
                                             "INSERT INTO trials VALUES(40, 'abc', 1, NULL, '1', '0', '0');"
                                             "INSERT INTO trials VALUES(41, 1, 1, NULL, '1', '0', '0')"},
        TStrayCase{"RoundAtTheTop", "INSERT INTO rounds(id, started, utc_offset, mode, cards, sequential, low, high,"
                                    " outcome, right_cards, clicks, new_shortest) VALUES(9223372036854775807, 0, 0, 0, 2,"
                                    " 1, 1, 2, 0, 0, x'', 0)"}),
    [](const auto& info) { return String(info.param.Name); });

TEST_F(HistoryStore, AFileOfALaterLayoutIsLeftAlone)
{
    TRawDb(DbPath()).Exec("CREATE TABLE rounds(id INTEGER PRIMARY KEY, later TEXT); PRAGMA user_version = 7;");
    const Bytes before = ReadFileBytes(DbPath());
    THistoryStore store(DbPath());
    try {
        store.Append(SampleRow(1));
        FAIL() << "a later layout was written to";
    } catch (const EHistoryError& e) {
        EXPECT_FALSE(e.Damaged());
        EXPECT_EQ(String(e.what()), "履歴ファイル " + DbPath() + " を開けません（新しい版のゲームが作った形式です）");
    }
    EXPECT_EQ(ReadFileBytes(DbPath()), before);
}

TEST_F(HistoryStore, ClearEmptiesTheHistoryAndItGoesOn)
{
    THistoryStore store(DbPath());
    for (int n = 0; n < 5; ++n)
        store.Append(SampleRow(n));
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    store.Append(SampleRow(9));
    EXPECT_EQ(store.Count(), 1);
}

// ---- Held by the game alone

// How the file was left before this run: by none, by an earlier run that ended, or by one
// that was killed with rounds still in its log.
struct TEarlierRun {
    const char* Name;
    void (*Leave)(const String& Path);
};

void PrintTo(const TEarlierRun& c, std::ostream* out) { *out << c.Name; }

const TEarlierRun EarlierRuns[] = {
    {"None", [](const String&) {}},
    {"Ended", [](const String& path) { THistoryStore(path).Append(SampleRow(1)); }},
    {"Killed",
     [](const String& path) {
         // The file and its log as a kill leaves them: copied while the store holds them.
         const String copy = path + ".run";
         {
             THistoryStore store(copy);
             store.Append(SampleRow(1));
             WriteFileBytes(path, ReadFileBytes(copy));
             WriteFileBytes(path + "-wal", ReadFileBytes(copy + "-wal"));
         }
         ASSERT_GT(ReadFileBytes(path + "-wal").size(), 0u);
     }},
};

class HeldHistory : public HistoryStore, public ::testing::WithParamInterface<TEarlierRun> {};

// Another program (the sqlite3 shell: a process of its own, as the locks are the
// system's per process) can neither read nor write the file while the game uses it: a
// reader would take the game's log away (checkpointed and deleted under the game, the next
// rounds go to a log no one can find), a writer would break the file at the game's next
// commit.
TEST_P(HeldHistory, AnotherProgramFindsItBusyFromTheFirstUseToTheEnd)
{
    GetParam().Leave(DbPath());
    const int64_t before = std::filesystem::exists(DbPath()) ? 1 : 0;
    THistoryStore store(DbPath());
    store.Append(SampleRow(2));
    const QString db = QString::fromStdString(DbPath());
    for (const QStringList& look : {QStringList{"-readonly", db, "SELECT count(*) FROM rounds"},
                                    QStringList{db, "INSERT INTO rounds(started) VALUES(0)"}}) {
        const TRun run = RunTool("sqlite3", look, QProcessEnvironment::systemEnvironment(), 20000);
        EXPECT_NE(run.ExitCode, 0) << look.join(' ').toStdString() << ": " << run.Output.toStdString();
        EXPECT_TRUE(run.Output.contains("database is locked")) << run.Output.toStdString();
    }
    EXPECT_TRUE(std::filesystem::exists(DbPath() + "-wal")) << "the game's log was taken away";
    store.Append(SampleRow(3));
    store.Close();
    EXPECT_EQ(THistoryStore(DbPath()).Count(), before + 2);
    EXPECT_EQ(TRawDb(DbPath()).Query("PRAGMA integrity_check"), (std::vector<std::vector<String>>{{"ok"}}));
}

INSTANTIATE_TEST_SUITE_P(Runs, HeldHistory, ::testing::ValuesIn(EarlierRuns),
                         [](const auto& info) { return String(info.param.Name); });

// ---- Damaged files

// A history file of two rounds, as bytes.
Bytes GoodFile(const String& Path)
{
    {
        THistoryStore store(Path);
        store.Append(SampleRow(1));
        store.Append(SampleRow(2));
    }
    const Bytes bytes = ReadFileBytes(Path);
    std::filesystem::remove(Path);
    return bytes;
}

// A history file of the first layout (two rounds), as bytes.
Bytes FirstLayoutFile(const String& Path)
{
    std::ifstream in(String(KVR_TEST_DATA) + "/History-v1.sql");
    std::stringstream sql;
    sql << in.rdbuf();
    TRawDb(Path).Exec(sql.str());
    const Bytes bytes = ReadFileBytes(Path);
    std::filesystem::remove(Path);
    return bytes;
}

// The fuzz target's seed of the first layout: a file of 512-byte pages, one round.
Bytes SmallFirstLayoutFile(const String&)
{
    return ReadFileBytes(String(KVR_TEST_DATA) + "/../../fuzz/corpus/HistoryFile/version-1");
}

struct TDamage {
    const char* Name;
    Bytes (*Make)(const Bytes& Good);
    Bytes (*Base)(const String& Path) = GoodFile;
};

void PrintTo(const TDamage& d, std::ostream* out) { *out << d.Name; }

const TDamage Damages[] = {
    {"Text", [](const Bytes&) { const String t = "これは履歴ではありません\n"; return Bytes(t.begin(), t.end()); }},
    {"Zeros", [](const Bytes&) { return Bytes(8192, 0); }},
    {"HeaderOnly", [](const Bytes& g) { return Bytes(g.begin(), g.begin() + 100); }},
    {"PagesOverwritten",
     [](const Bytes& g) {
         Bytes b = g;
         for (size_t i = 100; i < b.size(); ++i)
             b[i] = static_cast<uint8_t>(i * 7);
         return b;
     }},
    {"SchemaPageCut", [](const Bytes& g) { return Bytes(g.begin(), g.begin() + 2048); }},
    // Our schema's text with a space moved into a column's name: "h" and "igh".
    {"SpaceInsideAColumnName",
     [](const Bytes& g) {
         Bytes b = g;
         const String from = " high", to = "h igh";
         const auto at = std::search(b.begin(), b.end(), from.begin(), from.end());
         EXPECT_NE(at, b.end());
         if (at != b.end())
             std::copy(to.begin(), to.end(), at);
         return b;
     }},
    // The schema's record one byte shorter than its text (byte 129 of this file): every
    // read passes, and the upgrade "succeeds" without adding the column.
    {"SchemaRecordOneByteShort",
     [](const Bytes& g) {
         Bytes b = g;
         b[129] = static_cast<uint8_t>(b[129] - 1);
         return b;
     },
     SmallFirstLayoutFile},
    // The header's text encoding (a 32-bit word at byte 56) is none of 1, 2, 3: every read
    // passes, but the upgrade fails when the changed schema is read back.
    {"EncodingWordBeforeTheUpgrade",
     [](const Bytes& g) {
         Bytes b = g;
         b[56] = 0, b[57] = 0, b[58] = 4, b[59] = 0;
         return b;
     },
     FirstLayoutFile},
};

class DamagedHistory : public HistoryStore, public ::testing::WithParamInterface<TDamage> {};

TEST_P(DamagedHistory, IsSetAsideWithTheDateAndANewHistoryStarts)
{
    const Bytes damaged = GetParam().Make(GetParam().Base(DbPath()));
    WriteFileBytes(DbPath(), damaged);
    std::vector<String> told;
    THistory history([this] { return DbPath(); }, [&told](const String& text) { told.push_back(text); });

    history.Append(SampleRow(3));
    EXPECT_TRUE(history.Flush());
    history.Store();   // what the writer told, told on this thread

    std::vector<String> aside;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Folder()))
        if (entry.path().filename().string().starts_with("History-damaged-"))
            aside.push_back(entry.path().string());
    ASSERT_EQ(aside.size(), 1u);
    // History-damaged-YYYYMMDD-HHMMSS.db, the file as it was.
    EXPECT_EQ(std::filesystem::path(aside[0]).filename().string().size(), String("History-damaged-20261215-093000.db").size());
    EXPECT_EQ(ReadFileBytes(aside[0]), damaged);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "履歴ファイル " + DbPath() + " が壊れていたため、" + aside[0] + " に移して新しい履歴を始めました。");
    const auto rows = history.Store().Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].StartedUtcMs, SampleRow(3).StartedUtcMs);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedHistory, ::testing::ValuesIn(Damages),
                         [](const auto& info) { return String(info.param.Name); });

TEST_F(HistoryStore, AFileOfALaterFileFormatIsLeftAlone)
{
    // The header's write version (byte 18) above 2: the library could only read it.
    Bytes later = GoodFile(DbPath());
    later[18] = 3;
    WriteFileBytes(DbPath(), later);
    std::vector<String> told;
    THistory history([this] { return DbPath(); }, [&told](const String& text) { told.push_back(text); });
    history.Append(SampleRow(1));
    EXPECT_FALSE(history.Flush());
    history.Store();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].starts_with("履歴ファイル " + DbPath() + " を開けません（新しい版のゲームが作った形式です）")) << told[0];
    EXPECT_EQ(ReadFileBytes(DbPath()), later);
}

TEST_F(HistoryStore, AnotherDatabaseInItsPlaceIsSetAsideToo)
{
    TRawDb(DbPath()).Exec("CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('大事なメモ');");
    const Bytes before = ReadFileBytes(DbPath());
    std::vector<String> told;
    THistory history([this] { return DbPath(); }, [&told](const String& text) { told.push_back(text); });
    history.Append(SampleRow(3));
    EXPECT_TRUE(history.Flush());
    history.Store();
    ASSERT_EQ(told.size(), 1u);
    // Told as what it is: no history of ours, and not damaged.
    EXPECT_TRUE(told[0].starts_with("履歴ファイル " + DbPath() + " は Kivora の履歴ではないため、" + Folder.Path("History-foreign-")))
        << told[0];
    EXPECT_NE(told[0].find("に移して新しい履歴を始めました"), String::npos);
    // Set aside as it was, before anything was written to it.
    const String aside = told[0].substr(told[0].find("、") + String("、").size(),
                                        told[0].find(" に移して") - told[0].find("、") - String("、").size());
    EXPECT_EQ(ReadFileBytes(aside), before);
}

// ---- The one writer

// Writes run in the order given; one that fails stays at the head, with what comes after
// it, and is tried again only when the next write comes or a Flush asks; what is left at
// the end is counted.
TEST(HistoryWriter, KeepsAFailedWriteAtTheHeadUntilTheNextOne)
{
    THistoryWriter writer;
    std::mutex lock;
    std::vector<int> done;
    std::atomic<bool> full{true};
    std::atomic<int> attempts{0};
    const auto write = [&](int N) {
        return [&, N] {
            ++attempts;
            if (full)
                return false;
            std::lock_guard hold(lock);
            done.push_back(N);
            return true;
        };
    };
    writer.Push(write(1));
    EXPECT_FALSE(writer.Flush());
    EXPECT_FALSE(writer.Flush());
    EXPECT_EQ(writer.Waiting(), 1u);
    // Room again, but nothing asks: the writer waits rather than trying in a loop.
    full = false;
    const int tried = attempts;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(attempts, tried);
    EXPECT_EQ(writer.Waiting(), 1u);
    writer.Push(write(2));
    writer.Push(write(3));
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
    full = true;
    writer.Push(write(4));
    EXPECT_EQ(writer.Close(), 1u);
    full = false;
    writer.Push(write(5));   // after the end: not taken
    EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
}

// ---- CSV

struct TQuoteCase {
    const char* Text;
    const char* Field;
};

TEST(CsvField, QuotesOnlyWhatRfc4180Asks)
{
    for (const TQuoteCase& c : {TQuoteCase{"成功", "成功"}, TQuoteCase{"", ""}, TQuoteCase{"a,b", "\"a,b\""},
                                TQuoteCase{"say \"hi\"", "\"say \"\"hi\"\"\""}, TQuoteCase{"two\r\nlines", "\"two\r\nlines\""},
                                TQuoteCase{"lf\n", "\"lf\n\""}, TQuoteCase{"100 200", "100 200"}})
        EXPECT_EQ(CsvField(c.Text), c.Field) << c.Text;
}

TEST(CsvTime, UtcMillisecondsReadAsIso8601)
{
    EXPECT_EQ(IsoUtc(0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(IsoUtc(1765790000123), "2025-12-15T09:13:20.123Z");
    EXPECT_EQ(IsoUtc(-1), "1969-12-31T23:59:59.999Z");
}

// The local time in the offset the round was played in, as a spreadsheet reads a date and
// time; a round just after local midnight at +9 h is on the local day, not the UTC one.
TEST(CsvTime, LocalTimeInTheRoundsOwnOffset)
{
    struct Case { int64_t UtcMs; int32_t Offset; const char* Text; };
    for (const Case& c : {Case{0, 0, "1970-01-01 00:00:00"}, Case{1765790000999, 0, "2025-12-15 09:13:20"},
                          Case{1765790000123, 540, "2025-12-15 18:13:20"},
                          Case{1765814460000, 540, "2025-12-16 01:01:00"},     // 16:01 UTC
                          Case{1765846800000, 540, "2025-12-16 10:00:00"},
                          Case{1765767600000, 540, "2025-12-15 12:00:00"},
                          Case{1765760400000, -300, "2025-12-14 20:00:00"},  // 01:00 UTC
                          Case{-1, 0, "1969-12-31 23:59:59"}})
        EXPECT_EQ(LocalDateTime(c.UtcMs, c.Offset), c.Text) << c.UtcMs << " " << c.Offset;
}

TEST(HistoryCsv, TheKindColumnNamesEachKind)
{
    const std::pair<THistoryKind, String> kinds[] = {
        {THistoryKind::Normal, "通常"}, {THistoryKind::Challenge, "チャレンジ"}, {THistoryKind::Masking, "マスク"},
        {THistoryKind::Level, "レベル"}};
    for (const auto& [kind, text] : kinds) {
        THistoryRow row = SampleRow(1);
        row.Kind = kind;
        const String line = CsvLine(row);
        // The fifth field: after the number, the start in UTC and in local time and the
        // offset, none of which holds a comma.
        size_t at = 0;
        for (int field = 0; field < 4; ++field)
            at = line.find(',', at) + 1;
        EXPECT_EQ(line.substr(at, line.find(',', at) - at), text);
    }
}

TEST(HistoryCsv, RoundTripsThroughACsvReader)
{
    TTestFolder folder;
    std::vector<THistoryRow> rows;
    String text = String(CsvByteOrderMark) + CsvHeader();
    // Rounds 3, 6 and 8 are level rounds of two runs, numbered as the export numbers them.
    TCsvRunNumbers runs;
    for (int n = 0; n < 10; ++n) {
        rows.push_back(SampleRow(n));
        rows.back().Id = n + 1;
        if (n == 3 || n == 6 || n == 8) {
            rows.back().Kind = THistoryKind::Level;
            rows.back().Level = THistoryLevel{n == 8 ? 1765799999000 : 1765790000000, rows.back().CardCount};
        }
        text += CsvLine(rows.back(), rows.back().Level ? runs.Of(rows.back().Level->Run) : 0);
    }
    const String path = folder.Path("export.csv");
    WriteFileBytes(path, Bytes(text.begin(), text.end()));
    EXPECT_EQ(Bytes(text.begin(), text.begin() + 3), (Bytes{0xEF, 0xBB, 0xBF}));
    EXPECT_NE(text.find("\r\n"), String::npos);

    const QJsonArray read = ReadCsvWithPython(path);
    ASSERT_EQ(read.size(), 11);
    auto cell = [&](int Line, int Column) { return read[Line].toArray()[Column].toString().toStdString(); };
    EXPECT_EQ(cell(0, 0), "番号");
    EXPECT_EQ(cell(0, 2), "開始(現地時刻)");
    EXPECT_EQ(cell(0, 14), "新記録");
    EXPECT_EQ(cell(0, 20), "答えたマス");
    EXPECT_EQ(cell(0, 21), "画面上の表示時間(μs)");
    EXPECT_EQ(cell(0, 22), "クリック時刻(μs)");
    EXPECT_EQ(cell(0, 23), "レベルの回");
    EXPECT_EQ(cell(0, 24), "レベル");
    EXPECT_EQ(cell(0, 25), "使えない値");
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        const THistoryRow& r = rows[static_cast<size_t>(n)];
        ASSERT_EQ(read[n + 1].toArray().size(), 26);
        EXPECT_EQ(cell(n + 1, 0), IntToStr(r.Id));
        EXPECT_EQ(cell(n + 1, 1), IsoUtc(r.StartedUtcMs));
        EXPECT_EQ(cell(n + 1, 2), LocalDateTime(r.StartedUtcMs, r.UtcOffsetMinutes));
        EXPECT_EQ(cell(n + 1, 3), IntToStr(r.UtcOffsetMinutes));
        EXPECT_EQ(cell(n + 1, 4), r.Kind == THistoryKind::Challenge ? "チャレンジ" : r.Level ? "レベル" : "通常");
        EXPECT_EQ(cell(n + 1, 5), r.DisplayMode == 0 ? "時間一定" : "時間計測");
        EXPECT_EQ(cell(n + 1, 6), IntToStr(r.CardCount));
        EXPECT_EQ(cell(n + 1, 7), r.Sequential ? "1から順" : "範囲から");
        EXPECT_EQ(cell(n + 1, 8), IntToStr(r.NumberLow));
        EXPECT_EQ(cell(n + 1, 9), IntToStr(r.NumberHigh));
        EXPECT_EQ(cell(n + 1, 10), r.ShownMs ? IntToStr(*r.ShownMs) : "");
        EXPECT_EQ(cell(n + 1, 11), std::vector<String>({"成功", "失敗", "中断"})[static_cast<size_t>(r.Outcome)]);
        EXPECT_EQ(cell(n + 1, 12), IntToStr(r.RightClicks));
        std::vector<int32_t> clicks;
        std::istringstream times(cell(n + 1, 13));
        for (int32_t t; times >> t;)
            clicks.push_back(t);
        EXPECT_EQ(clicks, r.ClickMs);
        EXPECT_EQ(cell(n + 1, 14), r.NewShortest ? "はい" : "いいえ");
        // A challenge trial's own fields; empty for the game's rounds.
        const std::vector<String> trial{cell(n + 1, 15), cell(n + 1, 16), cell(n + 1, 17),
                                        cell(n + 1, 18), cell(n + 1, 19), cell(n + 1, 20)};
        if (n == 4)
            EXPECT_EQ(trial, (std::vector<String>{"1", "5", "210004", "1 4 5 8 9", "39 0 17 8 22", "39 0"}));
        else if (n == 9)
            EXPECT_EQ(trial, (std::vector<String>{"2", "10", "", "1 4 5 8 9", "39 0 17 8 22", "39 17"}));
        else
            EXPECT_EQ(trial, std::vector<String>(6));
        EXPECT_EQ(cell(n + 1, 21), r.PresentedUs ? IntToStr(*r.PresentedUs) : "");
        // The microseconds for the rows that have them; empty for a row stored before.
        std::vector<int64_t> us;
        std::istringstream usTimes(cell(n + 1, 22));
        for (int64_t t; usTimes >> t;)
            us.push_back(t);
        if (r.ClickUs)
            EXPECT_EQ(us, *r.ClickUs);
        else
            EXPECT_EQ(cell(n + 1, 22), "");
        const std::vector<String> level{cell(n + 1, 23), cell(n + 1, 24)};
        if (n == 3 || n == 6)
            EXPECT_EQ(level, (std::vector<String>{"1", IntToStr(r.CardCount)}));
        else if (n == 8)
            EXPECT_EQ(level, (std::vector<String>{"2", IntToStr(r.CardCount)}));
        else
            EXPECT_EQ(level, std::vector<String>(2));
        EXPECT_EQ(cell(n + 1, 25), "");   // every value could be used
    }
    EXPECT_EQ(cell(1, 22), "399500");
    EXPECT_EQ(cell(5, 21), "316735");   // the challenge trial
}

} // namespace
