// The program entry: the application object, the windows, the history beside them, the
// message loop.
#include "game/About.h"
#include "history/HistoryMenu.h"
#include "lang/LanguageChoice.h"
#include "platform/Forms.h"
#include "game/Main.h"
#include "lab/Lab.h"
#include "game/MsgF.h"
#include "platform/Resources.h"
#include "records/ResultF.h"
#include "game/Setf.h"
#include "records/Shtimef.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    application.SetTitle("Kivora");
    InitResources();
    application.SetIcon(ProgramIconPath);
    application.SetDesktopFileName("io.github.kivora.Kivora");
    // The windows are made in the language chosen (Japanese unless the player chose another).
    UseStartLanguage(std::vector<String>(argv + 1, argv + argc));
    application.CreateForm(mainform);
    application.CreateForm(AboutBox, TApplication::TFormLoading::AfterFirstFrame);
    application.CreateForm(SetForm, TApplication::TFormLoading::AfterFirstFrame);
    application.CreateForm(Resultform, TApplication::TFormLoading::AfterFirstFrame);
    application.CreateForm(MsgForm, TApplication::TFormLoading::AfterFirstFrame);
    application.CreateForm(ShTimeForm, TApplication::TFormLoading::AfterFirstFrame);
    InstallLab(mainform);
    InstallHistory();
    InstallLanguageChoice(mainform);
    // A desktop's logout ends the game as 終了 does: settings and history written, closed.
    application.CloseOnSessionEnd();
    application.Run();
    // The history writes what is queued and closes its file while the windows still stand
    // (after 終了, the close box, SIGTERM or a logout alike).
    RemoveHistory();
    return 0;
}
