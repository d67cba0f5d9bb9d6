#pragma once
// The settings of the laboratory's additions, in a file of their own beside the game's
// (kvrlab.dat, 16 bytes, little-endian): the game's settings file stays as it is.
#include "platform/RecordFile.h"

#include <cstdint>

struct TLabSettings {
    static constexpr size_t Size = 16;
    static constexpr int16_t CurrentVersion = 1;
    static constexpr int16_t DefaultTrials = 10;
    static constexpr int16_t MostTrials = 100;

    bool MaskingVariant = false;             // offset 2: 0 or 1
    // Offset 4: trials per display time in a challenge session; the study's 10 unless a
    // test or a benchmark asks for a shorter or longer session.
    int16_t ChallengeTrials = DefaultTrials;
    // Offset 6: the best level of all level runs, 4 to 16; 0 before the first run (a file
    // written before the level mode has 0 there too).
    int16_t BestLevel = 0;
    // Offset 8: 1 when the player turned the sounds (効果音) off. Files written before
    // there were sounds have 0 there, and so keep the sounds on.
    bool Sounds = true;

    TBytes Encode() const;
    // A record of another size or version, or with values out of range, gives the defaults
    // for what it cannot supply.
    static TLabSettings Decode(const TBytes& Record);
};

inline const char* const LabSettingsFileName = "kvrlab.dat";

// The file's settings; the defaults when there is no file or it cannot be read, so that a
// damaged file never stops the game.
TLabSettings LoadLabSettings();
// Replaces the file atomically; raises EInOutError when that fails (the old file stays).
void StoreLabSettings(const TLabSettings& Settings);
