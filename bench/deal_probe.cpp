// A deal that drops an open round, on the real main window with the history installed: the
// timed mode's start button pressed while a round is being clicked, from the press to the
// first new number painted (deal_drop_to_paint_ms), and from the press to the dropped
// round in the file (deal_drop_row_written_ms, on the history's own thread). Run under
// bench/slow_sync.so it is the deal on a disk whose every sync waits. Prints one line per
// sample: "<measure> <value>". Argument: the number of samples.
#include "controls/StdArr.h"
#include "game/About.h"
#include "game/GameState.h"
#include "game/Main.h"
#include "game/MsgF.h"
#include "game/RoundTexts.h"
#include "history/History.h"
#include "history/HistoryMenu.h"
#include "platform/Forms.h"
#include "platform/RecordFile.h"
#include "platform/Resources.h"
#include "platform/StdCtrls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

QElapsedTimer Clock;

double NowMs() { return static_cast<double>(Clock.nsecsElapsed()) / 1e6; }

// Notes the first paint of a board button that shows a number.
class NumberPainted : public QObject {
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && At < 0)
            for (int i = 0; i < BoardSize; ++i)
                if (TButton* b = mainform->ArButton1->GetCntrl(i); b && b->Widget() == Watched) {
                    const String caption = b->Caption();
                    if (!caption.empty() && caption != HiddenCaption)
                        At = NowMs();
                }
        return QObject::eventFilter(Watched, Event);
    }
    double At = -1;
};

void Click(TButton* Button) { QTest::mouseClick(Button->Widget(), Qt::LeftButton); }

int ButtonOfOrder(int Order)
{
    for (int i = 0; i < BoardSize; ++i)
        if (CardOrder[static_cast<size_t>(i)] == Order)
            return i;
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    const int samples = argc > 1 ? std::atoi(argv[1]) : 10;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TApplication::PrepareWindowSystem();
    QApplication app(argc, argv);
    TApplication application(argc, argv);
    application.SetTitle("Kivora");
    InitResources();
    QTemporaryDir folder(QDir::currentPath() + "/kvrdeal-XXXXXX");
    SetProgramFolderForTesting(folder.path().toStdString());
    application.CreateForm(mainform);
    application.CreateForm(AboutBox);
    application.CreateForm(MsgForm);
    InstallHistory();
    mainform->Show();
    if (!QTest::qWaitForWindowExposed(mainform->Widget()))
        return 1;
    InstalledHistory()->Flush();   // the history opened at the start, as in the game
    Clock.start();
    NumberPainted painted;
    for (int i = 0; i < BoardSize; ++i)
        mainform->ArButton1->GetCntrl(i)->Widget()->installEventFilter(&painted);

    Settings.CardCount = 7;
    Settings.DisplayMode = 1;
    Click(mainform->Button1);   // the first round's numbers
    for (int s = 0; s < samples; ++s) {
        QTest::qWait(50);
        Click(mainform->Button1);   // hidden
        Click(mainform->ArButton1->GetCntrl(ButtonOfOrder(1)));   // a round being clicked
        QTest::qWait(50);
        painted.At = -1;
        const double pressed = NowMs();
        Click(mainform->Button1);   // a new deal drops it
        QElapsedTimer limit;
        limit.start();
        while (painted.At < 0 && limit.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        std::printf("deal_drop_to_paint_ms %.3f\n", painted.At - pressed);
        InstalledHistory()->Flush();
        std::printf("deal_drop_row_written_ms %.3f\n", NowMs() - pressed);
    }
    RemoveHistory();
    folder.remove();
    std::fflush(stdout);
    std::_Exit(0);
}
