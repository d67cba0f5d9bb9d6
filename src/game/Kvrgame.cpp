// The program entry: the application object, the windows, the message loop.
#include "About.h"
#include "Forms.h"
#include "Main.h"
#include "MsgF.h"
#include "Resources.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    application.SetTitle("Kivora");
    InitResources();
    application.SetIcon(ProgramIconPath);
    application.CreateForm(mainform);
    application.CreateForm(AboutBox);
    application.CreateForm(MsgForm);
    application.Run();
    return 0;
}
