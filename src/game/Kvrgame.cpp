// The program entry: the application object, the windows, the message loop.
#include "About.h"
#include "Forms.h"
#include "Main.h"
#include "MsgF.h"
#include "Resources.h"
#include "ResultF.h"
#include "Setf.h"
#include "Shtimef.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    application.SetTitle("Kivora");
    InitResources();
    application.SetIcon(ProgramIconPath);
    application.SetDesktopFileName("kivora");
    // The main window's handlers reach the other five windows through their global pointers, so
    // all six are created before Run starts handling events. The resources are set up earlier,
    // ahead of the icon that is set by path.
    application.CreateForm(mainform);
    application.CreateForm(AboutBox);
    application.CreateForm(SetForm);
    application.CreateForm(Resultform);
    application.CreateForm(MsgForm);
    application.CreateForm(ShTimeForm);
    application.Run();
    return 0;
}
