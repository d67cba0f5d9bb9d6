#include "Forms.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    application.SetTitle("Kivora");
    application.Run();
    return 0;
}
