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
#include <string>
#include <vector>
#include <functional>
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

// A display on a compositor lasts whole refresh periods: the nearest number to the time
// asked, half a period up, at least one; the time as asked where the period is unknown.
TEST(WholeRefreshPeriods, RoundsTheTimeAskedToTheNearestWholePeriods)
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
        {650, hz60, 39},   // 39.0
        {1000, hz60, 60},
        {3000, hz60, 180},
        {26, hz60, 2},     // 1.56
        {24, hz60, 1},     // 1.44
        {8, hz60, 1},      // under half a period: still one
        {1, hz60, 1},
        {210, hz144, 30},  // 30.24
        {210, hz50, 11},   // 10.5: up
        {190, hz50, 10},   // 9.5: up
        {189, hz50, 9},    // 9.45
        {210, nanoseconds(0), -1},
    };
    for (const TCase& c : cases) {
        const nanoseconds asked = std::chrono::milliseconds(c.AskedMs);
        EXPECT_EQ(WholeRefreshPeriods(asked, c.Period), c.Periods < 0 ? asked : c.Periods * c.Period)
            << c.AskedMs << " ms at " << c.Period.count() << " ns";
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
