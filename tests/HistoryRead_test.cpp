// The history as the game reads it back after another hand edited it: each value checked
// against its column (a table of bad values, each counted as unusable, told, and exported as
// stored and marked), the rows around it kept; a history that may only be read, still shown;
// and a hundred thousand sessions listed whole.
#include "ChartData.h"
#include "CsvReader.h"
#include "LabFixture.h"
#include "history/History.h"
#include "history/HistoryCheck.h"
#include "history/HistoryCsv.h"
#include "history/HistoryMenu.h"
#include "lab/ChallengeSessions.h"
#include "lab/ChallengeSessionsForm.h"
#include "lab/Lab.h"
#include "lab/LabPlay.h"
#include "platform/Grids.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"

#include <QAbstractAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QTabWidget>
#include <QValueAxis>

#include <filesystem>
#include <map>
#include <sqlite3.h>
#include <sys/fsuid.h>
#include <unistd.h>

namespace {

constexpr int64_t Jan5 = 1767607200000;   // 2026-01-05 10:00 UTC

// SQL run on the file apart from the game, as another program would.
void RunSql(const String& Path, const String& Sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, Sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << "\n" << Sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

// A game round won with four cards in the fixed-time mode.
THistoryRow GameRound(int64_t At)
{
    THistoryRow row;
    row.StartedUtcMs = At;
    row.UtcOffsetMinutes = 540;
    row.CardCount = 4;
    row.NumberHigh = 4;
    row.ShownMs = 1000;
    row.Outcome = THistoryOutcome::Won;
    row.RightClicks = 4;
    row.ClickMs = {300, 600, 900, 1200};
    return row;
}

// A challenge trial won: 2 4 5 7 9 in the cells 3 11 12 20 38.
THistoryRow TrialRow(int64_t Session, int Place, int64_t At)
{
    THistoryRow row;
    row.StartedUtcMs = At;
    row.UtcOffsetMinutes = 540;
    row.Kind = THistoryKind::Challenge;
    row.CardCount = 5;
    row.Sequential = false;
    row.NumberLow = 1;
    row.NumberHigh = 9;
    row.ShownMs = 650;
    row.Outcome = THistoryOutcome::Won;
    row.RightClicks = 5;
    row.ClickMs = {500, 700, 900, 1100, 1300};
    row.Trial = THistoryTrial{Session, Place, 650150, {2, 4, 5, 7, 9}, {3, 11, 12, 20, 38}, {3, 11, 12, 20, 38}};
    return row;
}

// The history every case starts from: round 1 a game round, round 2 the first trial of
// session 1 (of two planned), round 3 its second trial, round 4 another game round.
void WriteKnownHistory(const String& Path)
{
    THistoryStore store(Path);
    const int64_t session = store.BeginSession({0, Jan5, 540, 2, false});
    store.AppendAll({GameRound(Jan5 - 60000), TrialRow(session, 1, Jan5 + 10000), TrialRow(session, 2, Jan5 + 20000),
                     GameRound(Jan5 + 60000)});
    store.FinishSession(session);
}

// A bad value: what is done to the known history, the row it hits, the fault it is and the
// export's field for it (its index among the CSV's columns and what it holds then).
struct TBadValue {
    const char* Name;
    const char* Sql;
    int64_t Row;              // the round (0: none of the rounds' is unusable)
    TFieldFault Fault;
    int Field;                // -1: the export's fields are as usual
    const char* Exported;
    int SessionsUnusable;     // rows the sessions list cannot use
};

void PrintTo(const TBadValue& c, std::ostream* out) { *out << c.Name; }

const TBadValue BadValues[] = {
    {"ShownMsThatOverflowsItsRounding", "UPDATE rounds SET shown_ms = 2147483647 WHERE id = 1", 1,
     {"rounds.shown_ms", THistoryFault::OutOfRange}, 10, "?2147483647", 0},
    {"ShownMsAReal", "UPDATE rounds SET shown_ms = 3.75 WHERE id = 4", 4, {"rounds.shown_ms", THistoryFault::NotInteger}, 10,
     "?3.75", 0},
    {"NumeralsNotNumbers", "UPDATE trials SET numerals = 'abc' WHERE round = 2", 2,
     {"trials.numerals", THistoryFault::NotNumbers}, 18, "?abc", 1},
    {"NumeralsTooFew", "UPDATE trials SET numerals = '2 4' WHERE round = 2", 2,
     {"trials.numerals", THistoryFault::WrongLength}, 18, "?2 4", 1},
    {"NumeralsWithTwoSpaces", "UPDATE trials SET numerals = '2  4 5 7 9' WHERE round = 2", 2,
     {"trials.numerals", THistoryFault::NotNumbers}, 18, "?2  4 5 7 9", 1},
    {"CellOffTheGrid", "UPDATE trials SET cells = '3 11 12 20 40' WHERE round = 3", 3,
     {"trials.cells", THistoryFault::OutOfRange}, 19, "?3 11 12 20 40", 1},
    {"ShownUsPast64Bits", "UPDATE trials SET shown_us = 9223372036854775807 WHERE round = 3", 3,
     {"trials.shown_us", THistoryFault::OutOfRange}, 17, "?9223372036854775807", 1},
    {"CardsThatWrapTo7", "UPDATE rounds SET cards = 4294967303 WHERE id = 1", 1, {"rounds.cards", THistoryFault::OutOfRange}, 6,
     "?4294967303", 0},
    {"StartedAText", "UPDATE rounds SET started = 'yesterday' WHERE id = 4", 4, {"rounds.started", THistoryFault::NotInteger}, 1,
     "?yesterday", 0},
    {"ClickTimesAText", "UPDATE rounds SET clicks = 'hello' WHERE id = 2", 2, {"rounds.clicks", THistoryFault::NotClickTimes},
     13, "?hello", 1},
    {"ClickTimesCut", "UPDATE rounds SET clicks = X'E80780' WHERE id = 1", 1, {"rounds.clicks", THistoryFault::NotClickTimes},
     13, "?X'E80780'", 0},
    {"ClickTimePastADay", "UPDATE rounds SET clicks = X'FFFFFFFF07' WHERE id = 4", 4,
     {"rounds.clicks", THistoryFault::OutOfRange}, 13, "?X'FFFFFFFF07'", 0},
    {"MicrosecondsAText", "UPDATE rounds SET clicks_us = 'hello' WHERE id = 2", 2,
     {"rounds.clicks_us", THistoryFault::NotClickTimes}, 22, "?hello", 1},
    {"MicrosecondPastADay", "UPDATE rounds SET clicks_us = X'FFFFFFFFFF07' WHERE id = 4", 4,
     {"rounds.clicks_us", THistoryFault::NotClickTimes}, 22, "?X'FFFFFFFFFF07'", 0},
    {"UnknownOutcome", "UPDATE rounds SET outcome = 7 WHERE id = 1", 1, {"rounds.outcome", THistoryFault::UnknownValue}, 11,
     "?7", 0},
    {"UnknownKind", "UPDATE rounds SET kind = 9 WHERE id = 4", 4, {"rounds.kind", THistoryFault::UnknownValue}, 4, "?9", 0},
    {"RightCardsPastTheCards", "UPDATE rounds SET right_cards = 9 WHERE id = 1", 1,
     {"rounds.right_cards", THistoryFault::OutOfRange}, 12, "?9", 0},
    {"OffsetPastADay", "UPDATE rounds SET utc_offset = 100000 WHERE id = 1", 1,
     {"rounds.utc_offset", THistoryFault::OutOfRange}, 3, "?100000", 0},
    {"TrialOfAGameRound", "UPDATE rounds SET kind = 0 WHERE id = 3", 3, {"rounds.kind", THistoryFault::NotTrialRound}, 4, "?0",
     1},
    {"TrialWithoutItsRound", "DELETE FROM rounds WHERE id = 3", 3, {"rounds", THistoryFault::NoRound}, 6, "", 1},
    {"TrialWithoutItsSession", "DELETE FROM sessions", 0, {"trials.session", THistoryFault::NoSession}, -1, "", 2},
    {"SessionStartedAText", "UPDATE sessions SET started = 'yesterday'", 0, {"sessions.started", THistoryFault::NotInteger}, -1,
     "", 3},
};

class BadValue : public ::testing::TestWithParam<TBadValue> {
protected:
    String Db() const { return Folder.Path("History.db"); }
    TTestFolder Folder;
};

TEST_P(BadValue, IsCountedToldAndExportedAsStoredWhileTheOtherRowsAreKept)
{
    const TBadValue& c = GetParam();
    WriteKnownHistory(Db());
    RunSql(Db(), c.Sql);
    THistoryStore store(Db());

    // Read back: every row is visited, the bad one with its fault, the others whole.
    std::vector<THistoryRead> reads;
    store.ForEachRead([&reads](const THistoryRead& read) { reads.push_back(read); });
    ASSERT_EQ(reads.size(), 4u);
    TUnusableRows unusable;
    for (const THistoryRead& read : reads) {
        SCOPED_TRACE(read.Row.Id);
        unusable.Add(read.Faults);
        if (read.Row.Id == c.Row)
            EXPECT_EQ(read.Faults, std::vector<TFieldFault>{c.Fault});
        else
            EXPECT_TRUE(read.Usable()) << FaultsText(read.Faults).Japanese();
    }
    EXPECT_EQ(store.Rows().size(), c.Row ? 3u : 4u);
    EXPECT_EQ(unusable.Count(), c.Row ? 1 : 0);
    if (c.Row)
        EXPECT_EQ(unusable.Note().Japanese(), "履歴の 1 行は使えない値があるため除きました（" + c.Fault.Column + "：" +
                                                  FaultText(c.Fault.Fault).Japanese() + "（1 行））。");

    // The export: every row, the bad value as stored after its mark, and why.
    TTestFolder out;
    String text = CsvHeader();
    for (const THistoryRead& read : reads)
        text += CsvLine(read);
    WriteFileBytes(out.Path("h.csv"), Bytes(text.begin(), text.end()));
    const QJsonArray csv = ReadCsvWithPython(out.Path("h.csv"));
    ASSERT_EQ(csv.size(), 5);
    for (int line = 1; line <= 4; ++line) {
        const QJsonArray fields = csv[line].toArray();
        ASSERT_EQ(fields.size(), 24);
        const bool bad = fields[0].toString().toLongLong() == c.Row;
        EXPECT_EQ(fields[23].toString().toStdString(),
                  bad ? c.Fault.Column + "：" + FaultText(c.Fault.Fault).Japanese() : String());
        if (bad && c.Field >= 0)
            EXPECT_EQ(fields[c.Field].toString().toStdString(), c.Exported);
        else
            EXPECT_FALSE(fields[c.Field >= 0 ? c.Field : 10].toString().startsWith('?'));
    }

    // The sessions list: the trials it cannot use (and the session), counted by why.
    TUnusableRows sessionsUnusable;
    const auto sessions = ReadChallengeSessions(store, &sessionsUnusable);
    EXPECT_EQ(sessionsUnusable.Count(), c.SessionsUnusable);
    if (c.SessionsUnusable)
        EXPECT_NE(sessionsUnusable.Note().Japanese().find(c.Fault.Column), String::npos) << sessionsUnusable.Note().Japanese();
    size_t trials = 0;
    for (const auto& s : sessions)
        trials += s.Trials.size();
    EXPECT_EQ(trials + static_cast<size_t>(c.SessionsUnusable) - (c.Fault.Column.starts_with("sessions.") ? 1 : 0), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadValue, ::testing::ValuesIn(BadValues),
                         [](const auto& info) { return String(info.param.Name); });

// Each value's column alone: the checks of a text list and of the packing, value by value.
TEST(HistoryCheck, AListIsDecimalNumbersBetweenSingleSpacesOnly)
{
    const auto trial = [](const String& Numerals) {
        std::vector<TStoredValue> stored(HistoryRoundColumns().size());
        const auto put = [&stored](const char* Column, TStoredValue Value) {
            const size_t at = static_cast<size_t>(std::find(HistoryRoundColumns().begin(), HistoryRoundColumns().end(), Column) -
                                                  HistoryRoundColumns().begin());
            stored[at] = std::move(Value);
        };
        const auto integer = [](int64_t N) { return TStoredValue{TStoredValue::Integer, N, {}}; };
        const auto text = [](const String& T) { return TStoredValue{TStoredValue::Text, 0, T}; };
        for (const auto& [column, value] : std::vector<std::pair<const char*, int64_t>>{
                 {"rounds.id", 1}, {"rounds.started", Jan5}, {"rounds.utc_offset", 0}, {"rounds.kind", 1}, {"rounds.mode", 0},
                 {"rounds.cards", 5}, {"rounds.sequential", 0}, {"rounds.low", 1}, {"rounds.high", 9}, {"rounds.outcome", 0},
                 {"rounds.right_cards", 0}, {"rounds.new_shortest", 0}, {"trials.round", 1}, {"trials.session", 1},
                 {"trials.place", 1}})
            put(column, integer(value));
        put("rounds.clicks", TStoredValue{TStoredValue::Blob, 0, {}});
        put("trials.numerals", text(Numerals));
        put("trials.cells", text("0 1 2 3 4"));
        put("trials.answer_cells", text(""));
        const THistoryRead read = CheckRound(stored, true);
        return read.Usable() ? String("ok") : FaultsText(read.Faults).Japanese();
    };
    EXPECT_EQ(trial("1 2 3 4 5"), "ok");
    for (const char* bad : {" 1 2 3 4 5", "1 2 3 4 5 ", "1,2,3,4,5", "+1 2 3 4 5", "1 2 3 4 5x", "0x1 2 3 4 5"})
        EXPECT_EQ(trial(bad), "trials.numerals：数の並びでない") << bad;
    EXPECT_EQ(trial("1 2 3 4 10"), "trials.numerals：範囲外");           // past the round's highest
    EXPECT_EQ(trial("1 2 2 4 5"), "trials.numerals：範囲外");            // not rising
    EXPECT_EQ(trial("1 2 3 4 99999999999999999999"), "trials.numerals：範囲外");
}

// The display time that froze the charts: its axis reckoned in whole tenths, past it.
TEST(ChartFigures, TheLongestDisplayTimeRoundsUpWithoutOverflow)
{
    std::vector<TChartRound> rounds{{Jan5, 540, 0, 4, INT32_MAX, 0}, {Jan5, 540, 0, 4, 1000, 1}, {Jan5, 540, 0, 4, 1000, 0}};
    const auto byTime = ChartData::RatesByShownTime(rounds, 4);
    ASSERT_EQ(byTime.size(), 2u);
    EXPECT_EQ(byTime.at(1000).Played, 2);
    EXPECT_EQ(ChartData::ShownTimeTenths(byTime), (std::pair<int64_t, int64_t>{9, 21474837 + 1}));
}

// The median of two long first answers, in a session's result and its line in the list.
TEST(ChallengeFigures, TheMedianOfTwoLongAnswersDoesNotOverflow)
{
    TChallengeTrial a, b;
    a.DisplayMs = b.DisplayMs = 650;
    a.AnswerMs = {INT32_MAX};
    b.AnswerMs = {INT32_MAX - 2};
    EXPECT_EQ(SummariseChallenge({a, b})[0].MedianFirstAnswerMs, INT32_MAX - 1);
    EXPECT_EQ(SummariseWholeChallenge({a, b}).MedianFirstAnswerMs, INT32_MAX - 1);
}

// ---- The windows

class HistoryReadWindows : public LabWindows {
protected:
    void TearDown() override
    {
        if (FOtherUser)
            ::setfsuid(0);
        FOtherUser = false;
        ::chmod(Folder.Folder().c_str(), 0700);
        SetSaveFileAskForTesting(nullptr);
        LabWindows::TearDown();
    }

    String Db() const { return Folder.Path("History.db"); }

    QWidget* OpenCharts()
    {
        mainform->MainMenu1->Items()->Items(2)->Items(0)->Click();   // 記録 → グラフ
        return ProgressWindowForTesting();
    }

    static QString ChartsNote(QWidget* Window)
    {
        const auto* note = Window->findChild<QLabel*>("ReadNote");
        return note && note->isVisibleTo(Window) ? note->text() : QString();
    }

    // Makes the data folder one this process may only read: as root, by taking an
    // ordinary user's file-system identity (root reads and writes everything).
    void MakeFolderReadOnly()
    {
        for (const auto& entry : std::filesystem::directory_iterator(Folder.Folder()))
            ::chmod(entry.path().c_str(), 0644);
        ::chmod(Folder.Folder().c_str(), 0555);
        if (::geteuid() == 0) {
            ::setfsuid(65534);
            FOtherUser = true;
        }
    }

    bool FOtherUser = false;
};

// The display time that froze the game: the charts open, each tab fills, and the window says
// which row it left out; the longest time the history can hold is charted whole.
TEST_F(HistoryReadWindows, TheChartsLeaveOutAndTellTheRowsTheyCannotUse)
{
    InstalledHistory()->Store().Close();
    WriteKnownHistory(Db());
    RunSql(Db(), "UPDATE rounds SET shown_ms = 86400000 WHERE id = 1;"
                 "INSERT INTO rounds(started, utc_offset, kind, mode, cards, sequential, low, high, shown_ms, outcome,"
                 " right_cards, clicks, new_shortest) VALUES(1767607200000, 540, 0, 0, 4, 1, 1, 4, 2147483647, 0, 4, X'', 0),"
                 " (1767607200000, 540, 0, 0, 4, 1, 1, 4, 1000, 5, 4, X'', 0)");
    QWidget* window = OpenCharts();
    ASSERT_NE(window, nullptr);
    auto* tabs = window->findChild<QTabWidget*>("ChartTabs");
    ASSERT_NE(tabs, nullptr);
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);   // Alt+2 chooses the second of them
        QApplication::processEvents();
    }
    const QString note = ChartsNote(window);
    EXPECT_TRUE(note.contains("履歴の 2 行は使えない値があるため除きました")) << note.toStdString();
    EXPECT_TRUE(note.contains("rounds.shown_ms：範囲外（1 行）")) << note.toStdString();
    EXPECT_TRUE(note.contains("rounds.outcome：知らない値（1 行）")) << note.toStdString();
    // The day-long display on the display-time axis, in whole tenths past it.
    tabs->setCurrentIndex(1);
    QValueAxis* axis = nullptr;
    for (QChartView* view : window->findChildren<QChartView*>("ShowTimeChart"))
        for (QAbstractAxis* a : view->chart()->axes(Qt::Horizontal))
            axis = qobject_cast<QValueAxis*>(a);
    ASSERT_NE(axis, nullptr);
    EXPECT_GE(axis->max(), 86400.0);
    EXPECT_LT(axis->max(), 86400.0 * 1.2);
}

// A trial whose session is gone, and one whose round is: the list says so under the legend.
TEST_F(HistoryReadWindows, TheSessionsListTellsTheTrialsItCannotUse)
{
    InstalledHistory()->Store().Close();
    WriteKnownHistory(Db());
    RunSql(Db(), "DELETE FROM rounds WHERE id = 3; UPDATE trials SET session = 77 WHERE round = 2;"
                 "INSERT INTO sessions VALUES(2, 1767607300000, 540, 1, 1)");
    TChallengeSessionsForm* form = OpenSessions();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Grid->Visible());
    EXPECT_TRUE(form->ReadNote->Visible());
    EXPECT_EQ(form->ReadNote->Caption(),
              "履歴の 2 行は使えない値があるため除きました（rounds：ラウンドの行がない（1 行）、trials.session：セッションがない（1 行））。");
    // Under the legend, above the chart, inside the window.
    EXPECT_GE(form->ReadNote->Top(), form->Legend->Top() + form->Legend->Height());
    EXPECT_LE(form->ReadNote->Top() + form->ReadNote->Height(), form->OpenButton->Top());
    // Read again after the history is mended: no note.
    form->Hide();
    InstalledHistory()->Store().Close();
    RunSql(Db(), "DELETE FROM trials");
    OpenSessions();
    EXPECT_FALSE(form->ReadNote->Visible());
}

// An intact history in a folder this user may not write: the charts, the sessions list and
// the export show it and say that new rounds are not kept; the file and the folder stay as
// they were.
TEST_F(HistoryReadWindows, AReadOnlyFolderStillShowsTheHistory)
{
    InstalledHistory()->Store().Close();
    WriteKnownHistory(Db());
    const Bytes before = ReadFileBytes(Db());
    ASSERT_FALSE(std::filesystem::exists(Db() + "-wal"));
    QTemporaryDir elsewhere;   // not the program's folder
    ::chmod(elsewhere.path().toLocal8Bit().constData(), 0777);
    MakeFolderReadOnly();
    QWidget* window = OpenCharts();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->findChild<QWidget*>("ChartTabs")->isVisibleTo(window));
    EXPECT_EQ(ChartsNote(window), "履歴ファイルは読み取り専用で開いています。新しいラウンドは記録されません。");
    window->hide();

    TChallengeSessionsForm* form = OpenSessions();
    ASSERT_EQ(form->Listed().size(), 1u);
    EXPECT_EQ(form->Listed()[0].Trials.size(), 2u);
    EXPECT_EQ(form->ReadNote->Caption(), "履歴ファイルは読み取り専用で開いています。新しいラウンドは記録されません。");
    form->Hide();

    const String path = elsewhere.path().toStdString() + "/export.csv";
    SetSaveFileAskForTesting([&path](const String&) { return path; });
    mainform->MainMenu1->Items()->Items(2)->Items(1)->Click();   // 記録 → CSVに書き出す
    ASSERT_FALSE(Dialogs->Boxes.empty());
    EXPECT_EQ(Dialogs->Boxes.back().Text, "履歴をCSVファイルに書き出しました：\n" + path +
                                              "\n\n履歴ファイルは読み取り専用で開いています。新しいラウンドは記録されません。");
    EXPECT_EQ(ReadCsvWithPython(path).size(), 5);
    EXPECT_EQ(ReadFileBytes(Db()), before);
    EXPECT_FALSE(std::filesystem::exists(Db() + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(Db() + "-shm"));
}

// A read-only file in a folder that may be written is read the same way.
TEST_F(HistoryReadWindows, AReadOnlyFileIsReadToo)
{
    InstalledHistory()->Store().Close();
    WriteKnownHistory(Db());
    ::chmod(Db().c_str(), 0444);
    if (::geteuid() == 0) {
        ::chmod(Folder.Folder().c_str(), 0777);
        ::setfsuid(65534);
        FOtherUser = true;
    }
    THistoryStore& store = InstalledHistory()->Store();
    EXPECT_EQ(store.Rows().size(), 4u);
    EXPECT_TRUE(store.ReadOnly());
    EXPECT_THROW(store.Append(GameRound(Jan5)), EHistoryError);
    EXPECT_EQ(store.Rows().size(), 4u);
}

// A hundred thousand sessions: each number stands whole in its column, and the chart's
// session axis labels as many as leave each label whole.
TEST_F(HistoryReadWindows, AHundredThousandSessionsAreListedWhole)
{
    InstalledHistory()->Store().Close();
    WriteKnownHistory(Db());
    RunSql(Db(), "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
                 " INSERT INTO sessions SELECT i, 1767607200000 + i * 60000, 540, 30, 1 FROM n;"
                 "INSERT INTO rounds(id, started, utc_offset, kind, mode, cards, sequential, low, high, shown_ms, outcome,"
                 " right_cards, clicks, new_shortest) VALUES(10, 1773607200000, 540, 1, 0, 5, 0, 1, 9, 650, 0, 5, X'', 0);"
                 "INSERT INTO trials VALUES(10, 100000, 1, 650000, '2 4 5 7 9', '3 11 12 20 38', '')");
    TChallengeSessionsForm* form = OpenSessions();
    ASSERT_EQ(form->Listed().size(), 100000u);
    TStringGrid* grid = form->Grid;
    EXPECT_EQ(grid->Cells(0, 1), "100000");
    EXPECT_FALSE(form->ReadNote->Visible());
    // The widest number stands inside its column, in the list's own font.
    EXPECT_LE(QFontMetrics(grid->Widget()->font()).horizontalAdvance("100000") + 4, grid->ColWidths(0));
    // The chart's session axis: labels that fit, each a session's number.
    ASSERT_NE(form->Chart, nullptr);
    auto* view = qobject_cast<QChartView*>(form->Chart) ? qobject_cast<QChartView*>(form->Chart) : form->Chart->findChild<QChartView*>();
    ASSERT_NE(view, nullptr);
    QTest::qWait(200);
    // As drawn: every label of the chart whole, the sessions' numbers among them.
    QStringList drawn;
    std::map<QString, QRectF> places;
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
            drawn << text->toPlainText();
            places[text->toPlainText()] = text->sceneBoundingRect();
        }
    ASSERT_TRUE(drawn.contains("100000")) << drawn.join(" | ").toStdString();
    ASSERT_TRUE(drawn.contains("研究")) << drawn.join(" | ").toStdString();
    for (const QString& text : drawn)
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    // The newest session's long number and the study's label beside it stand apart, with a
    // clear gap between their letters (a text item holds a margin of 4 pixels on each side).
    const QRectF last = places["100000"], study = places["研究"];
    EXPECT_GE((study.left() + 4) - (last.right() - 4), 6) << last.right() << " " << study.left();
}

} // namespace
