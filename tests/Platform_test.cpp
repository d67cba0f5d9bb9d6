#include "platform/Classes.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Forms.h"
#include "platform/InputClock.h"
#include "platform/Presentation.h"
#include "platform/RecordFile.h"
#include "platform/StdCtrls.h"
#include "platform/SysUtils.h"
#include "platform/SystemErrors.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <cmath>
#include <string>
#include <vector>
#include <functional>
#include <random>
#include <thread>

#include <gtest/gtest.h>

TEST(FormatOneDecimal, RoundsHalfAwayFromZeroOnTheExactQuotient)
{
    struct Case { int64_t num, den; const char* text; };
    for (const Case& c : {Case{30, 10, "3.0"}, Case{1150, 1000, "1.2"}, Case{2345, 1000, "2.3"},
                          Case{100, 16, "6.3"}, Case{200, 3, "66.7"}, Case{0, 3, "0.0"},
                          Case{-1150, 1000, "-1.2"}, Case{32767, 10, "3276.7"}, Case{-4, 100, "0.0"}})
        EXPECT_EQ(FormatOneDecimal(c.num, c.den), c.text) << c.num << "/" << c.den;
}

// Qt's own texts in Japanese: the application loads Qt's translation at start, so the file
// dialog, the Yes/No of a question and the OK/Cancel of an input box are Japanese.
namespace {
// The texts of the buttons (and the labels, for the file dialog) of the modal box that
// Open shows, read while it is open; the box is then closed.
QStringList TextsOfModalBox(const std::function<void()>& Open)
{
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        for (const auto* button : box->findChildren<QAbstractButton*>())
            texts << button->text();
        for (const auto* label : box->findChildren<QLabel*>())
            texts << label->text();
        box->close();
    });
    Open();
    return texts;
}
} // namespace

TEST(QtTexts, TheFileDialogAQuestionAndAnInputBoxAreJapanese)
{
    const QStringList file = TextsOfModalBox([] {
        QFileDialog dialog(nullptr, "CSVに書き出す");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.exec();
    });
    EXPECT_TRUE(file.contains("保存(&S)")) << file.join('|').toStdString();
    EXPECT_TRUE(file.contains("キャンセル")) << file.join('|').toStdString();
    EXPECT_TRUE(file.contains("ファイル名(&N):")) << file.join('|').toStdString();
    EXPECT_FALSE(file.contains("&Save") || file.contains("Cancel") || file.contains("Look in:"));

    const QStringList question = TextsOfModalBox([] { MessageBox("よろしいですか？", "Kivora", MB_YESNO); });
    EXPECT_TRUE(question.contains("はい(&Y)")) << question.join('|').toStdString();
    EXPECT_TRUE(question.contains("いいえ(&N)")) << question.join('|').toStdString();

    const QStringList input = TextsOfModalBox([] { InputBox("枚数の変更", "枚数", "7"); });
    EXPECT_TRUE(input.contains("キャンセル")) << input.join('|').toStdString();
    EXPECT_FALSE(input.contains("&Cancel") || input.contains("Cancel")) << input.join('|').toStdString();
}

TEST(SystemErrorText, GivesTheReasonsTheGameMeetsInJapanese)
{
    for (const int error : {ENOSPC, EDQUOT, EROFS, EACCES, EPERM, EISDIR, EBUSY, EIO, ENOENT, ELOOP})
        EXPECT_EQ(SystemErrorText(error), JapaneseReason(error)) << error;
    EXPECT_EQ(String(NotRegularFileText), "通常のファイルではありません");
    // Outside the table: the number and the system's own text, so nothing is lost.
    EXPECT_EQ(SystemErrorText(EXDEV), "システムのエラー " + std::to_string(EXDEV) + "：" + std::strerror(EXDEV));
}

// Without a learnt server clock, a press's time comes from its own stamp, brought to the
// steady clock by the event that arrived soonest after its stamp, from the middle of the
// stamp's millisecond; never later than its arrival.
TEST(InputClock, BringsStampsToTheSteadyClockByTheSoonestArrival)
{
    using std::chrono::microseconds;
    const TSteadyTime t0{std::chrono::seconds(1000)};
    struct TCase {
        uint32_t Stamp;
        int ArrivedUs;   // after t0
        int MadeUs;      // after t0, as the clock gives it
    };
    const TCase cases[] = {
        {50000, 3000, 3000},      // the first teaches the clock: made when it arrived
        {50100, 250000, 103500},  // held back: made in the middle of its millisecond 100 ms on
        {50200, 201000, 201000},  // arrived sooner after its stamp: the new reference...
        {50300, 400000, 301500},  // ...which the next ones follow
        {0, 450000, 450000},      // no stamp: when it arrived
        {50350, 340000, 340000},  // never after its arrival
        {50351, 341200, 341200},  // nor in the middle of its millisecond when it came before that
        {100, 500000, 500000},    // the window system's clock set back: learnt anew
        {150, 700000, 550500},
    };
    TInputClock clock;
    for (const TCase& c : cases)
        EXPECT_EQ(clock.Note(c.Stamp, t0 + microseconds(c.ArrivedUs)), t0 + microseconds(c.MadeUs)) << c.Stamp;

    // Across the wrap of the 32-bit stamps.
    TInputClock wrapping;
    wrapping.Note(0xFFFFFFF0u, t0);
    EXPECT_EQ(wrapping.Note(0x10u, t0 + microseconds(90000)), t0 + microseconds(32500));
}

namespace {
// A window system's clock as the program meets it: whole milliseconds, truncated, read from
// a clock that runs Rate times as fast as the steady clock and stands OffsetMs ahead of it;
// a coarse one (TickMs > 0) moves only at its ticks, at TickPhaseMs within each.
struct TSimulatedServer {
    double OffsetMs = 0;
    double Rate = 1;
    double TickMs = 0;
    double TickPhaseMs = 0;

    uint32_t StampAt(double SteadyMs) const
    {
        double clock = SteadyMs * Rate + OffsetMs;
        if (TickMs > 0)
            clock = std::floor((clock - TickPhaseMs) / TickMs) * TickMs + TickPhaseMs;
        return static_cast<uint32_t>(static_cast<int64_t>(std::floor(clock)) & 0xFFFFFFFF);
    }
};

TSteadyTime SteadyAt(double Ms)
{
    return TSteadyTime(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double, std::milli>(Ms)));
}

// A round trip at SentMs: the server reads its clock a little after the request leaves,
// and the answer arrives a little after that.
void ReadServer(TServerClock& Clock, const TSimulatedServer& Server, double SentMs, std::mt19937& Random)
{
    std::uniform_real_distribution<double> leg(0.02, 0.08);
    const double read = SentMs + leg(Random);
    Clock.NoteReading(Server.StampAt(read), SteadyAt(SentMs), SteadyAt(read + leg(Random)));
}

struct TErrors {
    double Mean = 0, Worst = 0;
};

// Presses at random moments within ToMs - 200 ms .. ToMs, their stamps brought back through
// what Clock has learnt: the errors against the moments.
TErrors PressErrors(const TServerClock& Clock, const TSimulatedServer& Server, double ToMs, std::mt19937& Random)
{
    std::uniform_real_distribution<double> when(ToMs - 200, ToMs);
    TErrors e;
    constexpr int presses = 4000;
    for (int k = 0; k < presses; ++k) {
        const double at = when(Random);
        const auto moment = Clock.MomentOf(Server.StampAt(at));
        EXPECT_TRUE(moment.has_value());
        if (!moment)
            return e;
        const double error = std::chrono::duration<double, std::milli>(*moment - SteadyAt(at)).count();
        e.Mean += error / presses;
        e.Worst = std::max(e.Worst, std::abs(error));
    }
    return e;
}
} // namespace

// The X server stamps in whole milliseconds, truncated, from the fine monotonic clock or
// from the kernel's coarse one (which lags it by up to a tick); learnt by round trips, its
// stamps come back as moments whose errors average out to zero, whichever clock it reads,
// however far its clock stands from the program's, and when the two drift apart.
TEST(ServerClock, GivesPressMomentsWithoutBiasFromFineAndCoarseClocks)
{
    struct TCase {
        const char* Name;
        TSimulatedServer Server;
        double WorstMs;   // a stamp's own spread: one millisecond, a tick more for a coarse clock
    };
    const TCase cases[] = {
        {"fine, the same clock", {0, 1, 0, 0}, 0.65},
        {"fine, another machine's", {-86399123.457, 1, 0, 0}, 0.65},
        {"coarse, 1 ms ticks", {0, 1, 1, 0.37}, 1.15},
        {"coarse, 1 ms ticks at another phase", {0, 1, 1, 0.81}, 1.15},
        {"coarse, 0.5 ms ticks", {0, 1, 0.5, 0.1}, 0.9},
        {"fine, 200 ppm fast", {5000.25, 1.0002, 0, 0}, 0.7},
        {"fine, 300 ppm slow", {-777.7, 0.9997, 0, 0}, 0.7},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::mt19937 random(7);
        TServerClock clock;
        EXPECT_FALSE(clock.MomentOf(c.Server.StampAt(1000)).has_value());
        // A burst, then a reading about every half second for a minute.
        double at = 3600000;
        for (int k = 0; k < 16; ++k)
            ReadServer(clock, c.Server, at += 2 + random() % 8000 / 1000.0, random);
        const TErrors early = PressErrors(clock, c.Server, at, random);
        EXPECT_NEAR(early.Mean, 0, 0.15);
        EXPECT_LE(early.Worst, c.WorstMs + 0.15);
        for (int k = 0; k < 120; ++k)
            ReadServer(clock, c.Server, at += 300 + random() % 400000 / 1000.0, random);
        const TErrors later = PressErrors(clock, c.Server, at, random);
        EXPECT_NEAR(later.Mean, 0, 0.1);
        EXPECT_LE(later.Worst, c.WorstMs);
    }
}

// A stamp is a whole millisecond, truncated: a press late in a millisecond and one early
// in it have the same stamp, and both come out half a millisecond from it rather than
// at its start.
TEST(ServerClock, TakesATruncatedStampForTheMiddleOfItsMillisecond)
{
    std::mt19937 random(3);
    const TSimulatedServer server{250.0, 1, 0, 0};
    TServerClock clock;
    double at = 100000;
    for (int k = 0; k < 32; ++k)
        ReadServer(clock, server, at += 1 + random() % 9000 / 1000.0, random);
    const double early = 120000.001, late = 120000.999;   // the server's 120250.001 and .999
    ASSERT_EQ(server.StampAt(early), server.StampAt(late));
    const auto moment = clock.MomentOf(server.StampAt(late));
    ASSERT_TRUE(moment.has_value());
    const double ms = std::chrono::duration<double, std::milli>(moment->time_since_epoch()).count();
    EXPECT_NEAR(ms, 120000.5 + 0.05, 0.15);   // the middle, and the round trip's own delays
}

// The server's clock jumps (set, or a new server begun) and the program's steady clock does
// not: the first reading after the jump starts the learning anew, and the stamps after it
// come out right; an event stamped by the old clock and reaching the program after the jump
// does not take the new mapping's word for a time long before it arrived.
TEST(ServerClock, StartsAnewWhenTheServersClockJumps)
{
    for (const double jumpMs : {-3600000.0, -20.0, 7.0, 86400000.0}) {
        SCOPED_TRACE(jumpMs);
        std::mt19937 random(11);
        TSimulatedServer server{1000, 1, 0, 0};
        TServerClock clock;
        double at = 50000;
        for (int k = 0; k < 40; ++k)
            ReadServer(clock, server, at += 300 + random() % 400000 / 1000.0, random);
        server.OffsetMs += jumpMs;
        ReadServer(clock, server, at += 400, random);
        EXPECT_EQ(clock.Readings(), 1);
        for (int k = 0; k < 15; ++k)
            ReadServer(clock, server, at += 2 + random() % 8000 / 1000.0, random);
        const TErrors after = PressErrors(clock, server, at, random);
        EXPECT_NEAR(after.Mean, 0, 0.15);
        EXPECT_LE(after.Worst, 0.8);
    }

    // The program's input clock with the server's: a stamp that the server's clock puts
    // after the event's arrival (by the estimate's own spread) counts as made when it came;
    // one it puts far before (the clock jumped since) falls back to the soonest arrival.
    std::mt19937 random(5);
    const TSimulatedServer server{0, 1, 0, 0};
    TServerClock learnt;
    for (double at = 10000; at < 10100; at += 2 + random() % 1000 / 1000.0)
        ReadServer(learnt, server, at, random);
    TInputClock input;
    EXPECT_EQ(input.Note(server.StampAt(10200.05), SteadyAt(10200.1), &learnt), SteadyAt(10200.1));
    EXPECT_EQ(input.Note(server.StampAt(10300.2), SteadyAt(10300.9), &learnt), *learnt.MomentOf(server.StampAt(10300.2)));
    EXPECT_EQ(input.Note(server.StampAt(10300.2), SteadyAt(30300.4), &learnt), SteadyAt(30300.4));
}

// The compositor's nanoseconds for a press are found by the whole milliseconds of Qt's
// event: the latest press of that millisecond whose nanoseconds truncate to it.
TEST(FineStamps, FindsAPresssNanosecondsByItsMillisecond)
{
    using std::chrono::nanoseconds;
    TFineStamps stamps;
    EXPECT_FALSE(stamps.Find(5).has_value());
    stamps.Note(1000, nanoseconds(1000123456));
    stamps.Note(1002, nanoseconds(1002999999));
    stamps.Note(1002, nanoseconds(1002000001));   // two presses in one millisecond: the later
    stamps.Note(1003, nanoseconds(7003000000));   // another clock's: not this stamp's
    EXPECT_EQ(stamps.Find(1000), nanoseconds(1000123456));
    EXPECT_EQ(stamps.Find(1002), nanoseconds(1002000001));
    EXPECT_FALSE(stamps.Find(1003).has_value());
    EXPECT_FALSE(stamps.Find(1001).has_value());
    // Across the wrap of the 32-bit milliseconds.
    const nanoseconds wrapped = std::chrono::milliseconds(0x100000005LL) + nanoseconds(250);
    stamps.Note(5, wrapped);
    EXPECT_EQ(stamps.Find(5), wrapped);
    // Only the last presses are kept.
    for (uint32_t k = 0; k < 40; ++k)
        stamps.Note(2000 + k, std::chrono::milliseconds(2000 + k));
    EXPECT_FALSE(stamps.Find(1000).has_value());
    EXPECT_EQ(stamps.Find(2039), std::chrono::milliseconds(2039));
}

// A display on a compositor lasts whole refresh periods, never shorter than the time asked:
// the fewest that last as long, at least one; a time that whole periods match to within a
// few microseconds (a period reported to the nanosecond) counts as matched; the time as
// asked where the period is unknown.
TEST(WholeRefreshPeriods, HoldsTheFewestWholePeriodsNotShorterThanTheTimeAsked)
{
    using std::chrono::microseconds;
    using std::chrono::nanoseconds;
    const nanoseconds hz60(16666667), hz144(6944444), hz50(20000000);
    struct TCase {
        int AskedMs;
        nanoseconds Period;
        int64_t Periods;   // -1: the time as asked
    };
    const TCase cases[] = {
        {210, hz60, 13},   // 12.6 periods
        {430, hz60, 26},   // 25.8
        {650, hz60, 39},   // 39 periods are 650.00001 ms
        {1000, hz60, 60},  // 60 are 1000.00002 ms
        {3000, hz60, 180},
        {26, hz60, 2},     // 1.56
        {24, hz60, 2},     // 1.44: up, not down to 16.7 ms
        {8, hz60, 1},      // under one period: one
        {1, hz60, 1},
        {100, hz144, 15},  // 14.4: 104.2 ms, never 97.2 ms
        {210, hz144, 31},  // 30.24
        {1000, hz144, 144},// 144 periods are 64 ns short of a second: matched
        {7, hz144, 2},     // one period is 56 us short of 7 ms: not matched
        {200, hz50, 10},   // exactly
        {210, hz50, 11},   // 10.5
        {190, hz50, 10},   // 9.5
        {189, hz50, 10},   // 9.45
        {210, nanoseconds(0), -1},
    };
    for (const TCase& c : cases) {
        const nanoseconds asked = std::chrono::milliseconds(c.AskedMs);
        const nanoseconds held = WholeRefreshPeriods(asked, c.Period);
        EXPECT_EQ(held, c.Periods < 0 ? asked : c.Periods * c.Period)
            << c.AskedMs << " ms at " << c.Period.count() << " ns";
        EXPECT_GE(held, asked - microseconds(5)) << c.AskedMs << " ms at " << c.Period.count() << " ns";
    }
}

// A wait ends early by what the change its caller says will follow has lately cost, each
// kind measured apart: slow repaints never shorten a wait before a fill, whose old
// picture would then stand too short a time; a wait before a repaint is shortened by them.
TEST(TimedWait, EndsEarlyByTheCostOfItsOwnKindOfChangeAlone)
{
    using namespace std::chrono;
    for (int i = 0; i < 8; ++i) {
        Application->WaitWithoutInput(1);
        std::this_thread::sleep_for(milliseconds(30));   // a repaint that takes 30 ms
        Application->UpdateScreen();
    }
    auto start = steady_clock::now();
    Application->WaitWithoutInput(60, TApplication::TChange::Fill);
    EXPECT_GE(steady_clock::now() - start, milliseconds(60));
    Application->NoteChangeOnScreen();

    start = steady_clock::now();
    Application->WaitWithoutInput(60);
    EXPECT_LT(steady_clock::now() - start, milliseconds(50));
    Application->UpdateScreen();
}

// ---------------------------------------------------------------------------------------
// Forms whose loading is put off until after the main form's first frame.

namespace {
// What happened, in order, to the forms below.
std::vector<std::string>& FormLog()
{
    static std::vector<std::string> log;
    return log;
}

// A form whose description makes one button; it notes its loading, and its showing.
class TLoggedForm : public TForm {
public:
    explicit TLoggedForm(TComponent* AOwner) : TForm(AOwner) {}
    TButton* Button1 = nullptr;
    std::string Tag;

protected:
    void ReadDescription() override
    {
        FormLog().push_back("load " + Tag);
        SetClientSize(120, 80);
        Button1 = Make<TButton>("Button1", this);
        OnCreate = [this](TObject*) { FormLog().push_back("create " + Tag); };
        OnShow = [this](TObject*) { FormLog().push_back("show " + Tag); };
    }
};

// Notes each paint of a widget and whether Form was loaded by then.
class TPaintNote : public QObject {
public:
    TPaintNote(const std::string& Tag, TForm* Form) : FTag(Tag), FForm(Form) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !FSeen) {
            FSeen = true;
            FormLog().push_back("paint " + FTag + (FForm->LoadPending() ? ", later form pending" : ", later form loaded"));
        }
        return false;
    }

private:
    std::string FTag;
    TForm* FForm;
    bool FSeen = false;
};

template <class T>
T* LoggedForm(const char* Tag, TApplication::TFormLoading Loading)
{
    T* form = nullptr;
    Application->CreateForm(form, Loading);
    form->Tag = Tag;   // set before the loading, which happens here when it is not put off
    return form;
}
} // namespace

// The program's hidden windows: made at start in the order given, owned by the application
// from then on, and loaded one by one in that order right after the main window's first
// frame (not before it), unless shown first; each is loaded once.
TEST(LaterForms, AreMadeAtOnceAndLoadedInTheirOrderAfterTheMainFormsFirstPaint)
{
    // The first form made becomes the main form, loaded at once.
    TLoggedForm* first = nullptr;
    Application->CreateForm(first);
    ASSERT_EQ(Application->MainForm(), first);
    first->Tag = "main";
    FormLog().clear();

    auto* a = LoggedForm<TLoggedForm>("a", TApplication::TFormLoading::AfterFirstFrame);
    auto* b = LoggedForm<TLoggedForm>("b", TApplication::TFormLoading::AfterFirstFrame);
    auto* c = LoggedForm<TLoggedForm>("c", TApplication::TFormLoading::AfterFirstFrame);
    auto* gone = LoggedForm<TLoggedForm>("gone", TApplication::TFormLoading::AfterFirstFrame);
    // Made, owned, in order; nothing of their descriptions yet.
    EXPECT_TRUE(FormLog().empty());
    const int count = Application->ComponentCount();
    EXPECT_EQ(Application->Components(count - 4), a);
    EXPECT_EQ(Application->Components(count - 3), b);
    EXPECT_EQ(Application->Components(count - 1), gone);
    for (TLoggedForm* form : {a, b, c}) {
        EXPECT_TRUE(form->LoadPending());
        EXPECT_EQ(form->Button1, nullptr);
        EXPECT_FALSE(form->Widget()->isVisible());
    }
    // A unit that fits itself to a form waits for its loading; to a loaded one at once.
    a->WhenLoaded([a] { FormLog().push_back(std::string("fitted a") + (a->Button1 ? " with its button" : "")); });
    first->WhenLoaded([] { FormLog().push_back("fitted main"); });
    EXPECT_EQ(FormLog(), std::vector<std::string>{"fitted main"});
    FormLog().clear();
    // Shown before the others are loaded: loaded then, before its showing.
    c->Show();
    EXPECT_FALSE(c->LoadPending());
    EXPECT_NE(c->Button1, nullptr);
    c->Hide();
    // Freed before its loading: it leaves the list.
    gone->Free();

    // The main form's showing makes a data file: it is flushed to the disk only after the
    // first frame, before the forms are loaded.
    TTestFolder folder;
    first->OnShow = [&folder](TObject*) {
        FormLog().push_back("show main");
        WriteRecord(folder.Path("made.dat"), TBytes(4, 1));
    };
    SetRecordFileFaultForTesting([](const char* Step, const String& Path) {
        if (String(Step) == "flush")
            FormLog().push_back("flush " + Path.substr(Path.rfind('/') + 1));
        return 0;
    });
    TPaintNote note("main", b);
    first->Widget()->installEventFilter(&note);
    QTimer::singleShot(0, [] {
        // Ends the run once the loading is done (the forms load within the loop's next turns).
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [poll] {
            if (FormLog().size() >= 11) {
                poll->stop();
                Application->Terminate();
            }
        });
        poll->start(5);
    });
    QTimer::singleShot(5000, [] { Application->Terminate(); });   // a run that never loads them ends too
    Application->Run();
    first->Widget()->removeEventFilter(&note);
    SetRecordFileFaultForTesting(nullptr);

    EXPECT_EQ(FormLog(), (std::vector<std::string>{"load c", "create c", "show c", "show main",
                                                   "paint main, later form pending", "flush made.dat", "load a",
                                                   "create a", "fitted a with its button", "load b", "create b"}));
    EXPECT_EQ(ReadFileBytes(folder.Path("made.dat")), Bytes(4, 1));
    for (TLoggedForm* form : {a, b, c}) {
        EXPECT_FALSE(form->LoadPending());
        EXPECT_FALSE(form->Widget()->isVisible());
    }
}
