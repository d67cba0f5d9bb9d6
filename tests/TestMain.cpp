// The entry of every test program: windows run offscreen, under one application object.
#include "platform/Forms.h"
#include "platform/Resources.h"
#include "platform/Sounds.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {
// The tests' windows make no sound unless a test listens for it (TSoundLog) or plays the
// desktop's on purpose.
class TNoSounds final : public TSoundPort {
public:
    void Play(const String&, const String&) override {}
    void Silence() override {}
};
} // namespace

int main(int argc, char** argv)
{
    // Offscreen always; a test may give the offscreen screens' layout ("offscreen:configfile=…").
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    application.SetTitle("Kivora");
    InitResources();
    TNoSounds silence;
    SetSoundPort(&silence);
    return RUN_ALL_TESTS();
}
