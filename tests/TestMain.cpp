// The entry of every test program: windows run offscreen, under one application object.
#include "platform/Forms.h"
#include "platform/Resources.h"

#include <QByteArray>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Offscreen always; a test may give the offscreen screens' layout ("offscreen:configfile=…").
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    application.SetTitle("Kivora");
    InitResources();
    return RUN_ALL_TESTS();
}
