#pragma once
// Short event sounds from the desktop's sound theme, started without waiting: a sound is a
// name of the freedesktop sound theme ("complete", "dialog-error"), and whether and how it
// is heard is the desktop's affair. The program plays through the port in use, which tests
// replace with a stand-in.
#include "platform/SysUtils.h"

class TSoundPort {
public:
    virtual ~TSoundPort() = default;
    // Starts the theme's sound EventName; Description says what happened, for desktops
    // that show sounds to those who cannot hear them. Returns at once: no one waits for a
    // sound, and one that cannot be had is silence.
    virtual void Play(const String& EventName, const String& Description) = 0;
    // Stops the sounds this program started, and drops those not yet begun.
    virtual void Silence() = 0;
    // Gets ready to play, so that the first sound is not late: a port that loads a
    // library or reaches a sound server does it now, without waiting for it.
    virtual void Prepare() {}
};

// The port the program plays through: the desktop's unless another was put in place. The
// desktop's event sounds go through libcanberra (loaded, with its connection to the sound
// server, on a thread of its own when first prepared or played), honouring the desktop's
// own switch for event sounds and its sound theme (XSETTINGS Net/EnableEventSounds and
// Net/SoundThemeName); silence wherever the library, the sound theme or a sound device is
// missing.
TSoundPort& SoundPort();
// Puts Port (not owned; nullptr for the desktop's) in place; gives back the one before.
TSoundPort* SetSoundPort(TSoundPort* Port);

// What the desktop's port has done so far, for the measurements and tests of the sound
// thread: requests queued, sounds the library started, sounds it refused or could not
// play, and whether the library was loaded at all.
struct TDesktopSoundCounts {
    int Requested = 0, Started = 0, Failed = 0;
    bool Loaded = false;
    // The library's reason for the last failure ("Not available", "Disabled"), in English.
    String LastFailure;
};
TDesktopSoundCounts DesktopSoundCounts();
