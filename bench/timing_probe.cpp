// In-process measurements of the round's timing on the real main window: how long the
// numbers stand on the screen in the fixed-time mode and in the challenge, the measured
// memorising time, a click's and a board key's repaint, and the CPU the fixed-time
// display costs. Prints one line per sample: "<measure> <value>".
#include "game/About.h"
#include "platform/Forms.h"
#include "game/GameState.h"
#include "game/Main.h"
#include "game/RoundTexts.h"
#include "game/MsgF.h"
#include "platform/RecordFile.h"
#include "platform/Resources.h"
#include "controls/StdArr.h"
#include "lab/ChallengeResultForm.h"
#include "lab/ChallengeScreen.h"
#include "platform/ExtCtrls.h"
#include "lab/Lab.h"
#include "lab/LabPlay.h"
#include "lab/LabSettings.h"
#include "platform/StdCtrls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <utility>
#include <ctime>
#include <sys/resource.h>

namespace {

QElapsedTimer Clock;

double NowMs() { return static_cast<double>(Clock.nsecsElapsed()) / 1e6; }

double CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Notes when a board button paints, and with which caption.
class PaintProbe : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            for (int i = 0; i < BoardSize; ++i)
                if (TButton* b = mainform->ArButton1->GetCntrl(i); b && b->Widget() == watched)
                    Painted(i, b->Caption());
        return QObject::eventFilter(watched, event);
    }

    void Reset()
    {
        FirstNumbers = FirstHidden = FirstOfWatched = -1;
        Showed.fill(false);
    }

    int Watched = -1;
    double FirstNumbers = -1, FirstHidden = -1, FirstOfWatched = -1;

private:
    // A card is a button that showed a number in the display since the reset; its mask is
    // "○" in the round and an empty white square in the challenge.
    void Painted(int Index, const String& Caption)
    {
        const double now = NowMs();
        const bool number = !Caption.empty() && Caption != HiddenCaption;
        // The numbers of a display are painted inside its wait; a number repainted
        // before it (a focus frame moving) is not the display.
        if (number && Application->InInputFreeWait()) {
            Showed[static_cast<size_t>(Index)] = true;
            if (FirstNumbers < 0 && FirstHidden < 0)
                FirstNumbers = now;
        } else if (Showed[static_cast<size_t>(Index)] && FirstHidden < 0) {
            FirstHidden = now;
        }
        if (Index == Watched && number && FirstOfWatched < 0)
            FirstOfWatched = now;
    }

    std::array<bool, BoardSize> Showed{};
};

void WaitUntil(const std::function<bool()>& Done)
{
    QElapsedTimer limit;
    limit.start();
    while (!Done() && limit.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

int ButtonOfOrder(int Order)
{
    for (int i = 0; i < BoardSize; ++i)
        if (CardOrder[static_cast<size_t>(i)] == Order)
            return i;
    return -1;
}

void Click(TButton* Button) { QTest::mouseClick(Button->Widget(), Qt::LeftButton); }

// Notes when the challenge's screen first paints its numerals and then its mask.
class ScreenProbe : public QObject {
public:
    explicit ScreenProbe(TChallengeScreen* Screen) : FScreen(Screen) { Screen->Board->Widget()->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            if (FScreen->State() == TChallengeScreen::TState::Showing && FirstNumbers < 0)
                FirstNumbers = NowMs();
            else if (FScreen->State() == TChallengeScreen::TState::Answering && FirstNumbers >= 0 && FirstHidden < 0)
                FirstHidden = NowMs();
        }
        return QObject::eventFilter(watched, event);
    }

    void Reset() { FirstNumbers = FirstHidden = -1; }
    double FirstNumbers = -1, FirstHidden = -1;

private:
    TChallengeScreen* FScreen;
};

QPoint Middle(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

// A click stamped as the window system stamps one (the steady clock in milliseconds), so
// that the challenge, which judges a press by its stamp, takes it as made now.
void StampedClick(QWidget* Widget, QPoint Place)
{
    using namespace std::chrono;
    const auto now = [] { return static_cast<int>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()); };
    QTest::lastMouseTimestamp = now() - 1;   // each event adds one before it stamps
    QTest::mousePress(Widget, Qt::LeftButton, {}, Place);
    QTest::lastMouseTimestamp = now() - 1;
    QTest::mouseRelease(Widget, Qt::LeftButton, {}, Place);
}

} // namespace

int main(int argc, char** argv)
{
    TApplication::PrepareWindowSystem();   // as the program does before Qt starts
    QApplication app(argc, argv);
    TApplication application(argc, argv);
    application.SetTitle("Kivora");
    InitResources();
    QTemporaryDir folder;
    SetProgramFolderForTesting(folder.path().toStdString());
    application.CreateForm(mainform);
    application.CreateForm(AboutBox);
    application.CreateForm(MsgForm);
    mainform->Show();
    if (!QTest::qWaitForWindowExposed(mainform->Widget()))
        return 1;
    Clock.start();

    PaintProbe probe;
    for (int i = 0; i < BoardSize; ++i)
        mainform->ArButton1->GetCntrl(i)->Widget()->installEventFilter(&probe);

    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    Settings.CardCount = 7;

    // How long the numbers stand, from their first painted frame to the first frame with "○".
    for (int showTime : {10, 30}) {
        Settings.DisplayMode = 0;
        Settings.ShowTime = static_cast<int16_t>(showTime);
        for (int r = 0; r < rounds; ++r) {
            probe.Reset();
            const double cpuBefore = CpuMs(), wallBefore = NowMs();
            Click(mainform->Button1);
            const double cpu = CpuMs() - cpuBefore, wall = NowMs() - wallBefore;
            WaitUntil([&] { return probe.FirstHidden >= 0; });
            std::printf("display_error_ms_%d %.3f\n", showTime * 100, probe.FirstHidden - probe.FirstNumbers - showTime * 100.0);
            if (showTime == 30)
                std::printf("display_cpu_percent %.3f\n", 100.0 * cpu / wall);
            MsgForm->Hide();
        }
    }

    // The challenge's displays on its own screen, each trial answered right.
    {
        TLabSettings lab;
        lab.ChallengeTrials = static_cast<int16_t>(std::min(rounds, int(TLabSettings::MostTrials)));
        // As the game folders of run.sh: sounds on unless the run is one with them off.
        const char* sounds = std::getenv("KVR_BENCH_SOUNDS");
        lab.Sounds = !sounds || std::string_view(sounds) != "off";
        StoreLabSettings(lab);
        TLabPlay* play = InstallLab(mainform);
        play->BeginChallenge();
        TChallengeScreen* screen = play->Screen();
        QWidget* board = screen->Board->Widget();
        if (!QTest::qWaitForWindowExposed(board->window()))
            return 1;
        ScreenProbe shown(screen);
        while (play->ChallengeRunning() && !play->Session()->Finished()) {
            const int duration = play->Session()->NextDuration();
            // The last trial's answers are painted before the probe starts again.
            QTest::qWait(20);
            shown.Reset();
            StampedClick(board, Middle(screen->Layout().StartCircle));
            WaitUntil([&] { return shown.FirstHidden >= 0; });
            // The mask is filled by the X server before it is painted: the display as the
            // program timed it, from the numerals on the server to the mask on the server.
            std::printf("display_error_ms_%d %.3f\n", duration, screen->Trial().ShownUs / 1000.0 - duration);
            const std::vector<int> cells = screen->Trial().Cells;   // the trial's end replaces it
            for (int cell : cells)
                if (play->ChallengeRunning() && screen->State() == TChallengeScreen::TState::Answering)
                    StampedClick(board, Middle(screen->Layout().Cell(cell)));
        }
        // The last trial's outcome stands a moment before the results come.
        WaitUntil([&] { return !play->ChallengeRunning(); });
        play->ResultForm()->Hide();
    }

    // A board key, then a click, on a hidden card until its number is painted.
    static const Qt::Key boardKeys[BoardSize] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_Q, Qt::Key_W,
                                                 Qt::Key_E, Qt::Key_R, Qt::Key_A, Qt::Key_S, Qt::Key_D, Qt::Key_F,
                                                 Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V};
    const std::pair<const char*, std::function<void(int)>> presses[] = {
        {"key_to_paint_ms", [](int Index) { QTest::keyClick(mainform->Widget(), boardKeys[Index]); }},
        {"click_to_paint_ms", [](int Index) { Click(mainform->ArButton1->GetCntrl(Index)); }},
    };
    Settings.DisplayMode = 0;
    for (const auto& [measure, press] : presses)
        for (int r = 0; r < rounds; ++r) {
            Settings.ShowTime = 0;
            Click(mainform->Button1);
            QApplication::processEvents();
            probe.Reset();
            probe.Watched = ButtonOfOrder(1);
            const double before = NowMs();
            press(probe.Watched);
            WaitUntil([&] { return probe.FirstOfWatched >= 0; });
            std::printf("%s %.3f\n", measure, probe.FirstOfWatched - before);
            MsgForm->Hide();
        }

    // The memorising time against the time between the two presses of the start button.
    Settings.DisplayMode = 1;
    for (int r = 0; r < rounds; ++r) {
        const double shown = NowMs();
        Click(mainform->Button1);
        QTest::qWait(200 + 37 * r);
        const double hidden = NowMs();
        Click(mainform->Button1);
        std::printf("memorize_error_ms %.3f\n", MemorizeTime - (hidden - shown));
    }

    MsgForm->Free();
    AboutBox->Free();
    mainform->Free();
    return 0;
}
