// Switching the language with every window of the game open: from the player's choice to
// every window repainted in the other language, in both directions.
#include "game/About.h"
#include "game/Main.h"
#include "game/MsgF.h"
#include "game/Setf.h"
#include "history/HistoryMenu.h"
#include "lab/Lab.h"
#include "lab/LabPlay.h"
#include "lab/ChallengeResultForm.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/RecordFile.h"
#include "platform/Resources.h"
#include "records/ResultF.h"
#include "records/Shtimef.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    // Outlives the windows, whose ends write their files there.
    QTemporaryDir folder;
    TApplication::PrepareWindowSystem();
    QApplication app(argc, argv);
    TApplication application(argc, argv);
    application.SetTitle("Kivora");
    InitResources();
    SetProgramFolderForTesting(folder.path().toStdString() + "/");
    // A box would stop the probe where no one answers it.
    struct TAnswerAtOnce : TDialogProvider {
        int MessageBox(const TPhrase& Text, const TPhrase&, int) override
        {
            std::fprintf(stderr, "box: %s\n", Text.Japanese().c_str());
            return IDOK;
        }
        bool InputQuery(const TPhrase&, const TPhrase&, String&) override { return false; }
    };
    SetDialogProvider(std::make_unique<TAnswerAtOnce>());
    // The charts module: given, or beside this program.
    SetChartsModuleForTesting(argc > 2 ? argv[2] : (QCoreApplication::applicationDirPath() + "/kvrcharts.so").toStdString());
    application.CreateForm(mainform);
    application.CreateForm(AboutBox);
    application.CreateForm(SetForm);
    application.CreateForm(Resultform);
    application.CreateForm(MsgForm);
    application.CreateForm(ShTimeForm);
    TLabPlay* play = InstallLab(mainform);
    InstallHistory();
    mainform->Show();
    if (!QTest::qWaitForWindowExposed(mainform->Widget()))
        return 1;
    AboutBox->Show();
    SetForm->Show();
    Resultform->Show();
    ShTimeForm->Show();
    MsgForm->Show();
    play->ResultForm()->ShowResults(SummariseChallenge({}));
    static_cast<TMenuItem*>(mainform->FindComponent("CR1"))->Click();
    static_cast<TMenuItem*>(mainform->FindComponent("Charts1"))->Click();
    QTest::qWait(500);

    const int switches = argc > 1 ? std::atoi(argv[1]) : 20;
    for (int i = 0; i < switches; ++i) {
        const TLanguage next = i % 2 ? TLanguage::Japanese : TLanguage::English;
        QElapsedTimer clock;
        clock.start();
        application.SetLanguage(next);
        // Every window's repaint, as the loop does it next.
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        std::printf("language_switch_ms %.3f\n", clock.nsecsElapsed() / 1e6);
        QTest::qWait(100);
    }
    RemoveHistory();
    return 0;
}
