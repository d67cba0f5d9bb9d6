// A sound's cost on the game's thread: from asking for it (as a click does) to the request
// handed to the sound thread, with the desktop's port and its library loaded; and, for the
// record, how soon the library has started the sound, and the memory the library adds.
#include "lab/GameSounds.h"
#include "platform/Forms.h"
#include "platform/Sounds.h"

#include <QApplication>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {
double ResidentMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

double MsSince(std::chrono::steady_clock::time_point From)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - From).count();
}
} // namespace

int main(int argc, char** argv)
{
    TApplication::PrepareWindowSystem();
    QApplication app(argc, argv);
    TApplication application(argc, argv);
    application.SetTitle("Kivora");
    const int sounds = argc > 1 ? std::atoi(argv[1]) : 20;

    const double before = ResidentMiB();
    EnableSounds(true);
    PrepareSounds();
    const auto asked = std::chrono::steady_clock::now();
    while (!DesktopSoundCounts().Loaded && MsSince(asked) < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QTest::qWait(500);   // the connection to the sound server made
    std::printf("sound_library_rss_mib %.3f\n", ResidentMiB() - before);

    for (int k = 0; k < sounds; ++k) {
        const int started = DesktopSoundCounts().Started + DesktopSoundCounts().Failed;
        // Asked for and handed over, as after a handled click: what the game's thread pays.
        const auto t0 = std::chrono::steady_clock::now();
        PlaySound(k % 2 ? TSound::RoundWon : TSound::RightCard);
        FlushSounds();
        std::printf("sound_request_ms %.4f\n", MsSince(t0));
        while (DesktopSoundCounts().Started + DesktopSoundCounts().Failed == started && MsSince(t0) < 2000)
            std::this_thread::yield();
        std::printf("sound_started_ms %.3f\n", MsSince(t0));
        QTest::qWait(150);
    }
    const TDesktopSoundCounts counts = DesktopSoundCounts();
    std::printf("sound_failed %d %s\n", counts.Failed, counts.LastFailure.c_str());
    return 0;
}
