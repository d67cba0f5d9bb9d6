#pragma once
// The game's sounds: which of its events sounds which of the desktop's event sounds, and
// when. A sound asked for while the program handles an event (a click, a key) is played
// once that event has been handled, through the platform's sound port, which starts it
// without waiting: what the handling shows or times never waits for a sound. The sounds
// asked for during one event are folded into the strongest, so that the last right card
// of a round sounds as the round won, and the third strike as the run's end.
#include "platform/SysUtils.h"

// From the weakest to the strongest.
enum class TSound {
    RightCard,      // a hidden card clicked in order
    WrongCard,      // a hidden card clicked out of order: the round is lost
    RoundWon,       // the last card of a round
    NewRecord,      // a round won in a new shortest time
    LevelUp,        // the level mode: a round won, one card more
    NewBestLevel,   // the level mode: a level beyond the best of all runs
    RunEnded,       // the level mode: the third strike ends the run
    TrialRight,     // the challenge: a trial answered all in order
    TrialWrong,     // the challenge: a trial ended by a wrong answer
};

// The freedesktop sound theme's name of Sound, and what it says to those who cannot hear it.
String SoundEventName(TSound Sound);
String SoundDescription(TSound Sound);

// Asks for Sound, played after the event being handled; nothing while sounds are off.
void PlaySound(TSound Sound);
// Plays what has been asked for now, rather than after the event: the timer that plays it
// after the event calls it, and measurements.
void FlushSounds();
// Drops what was asked for and not yet played, and stops what plays: the challenge does
// this before the numerals show, so that a trial's display and answers are never heard over.
void SilenceSounds();

// Gets the port ready while sounds are on, so that the first sound is not late: the main
// window asks for it a moment after it has been shown, so that start-up does not pay for
// the sound library.
void PrepareSounds();

// 効果音: on unless the player turned it off. Turning it on gets the port ready.
void EnableSounds(bool On);

// The main window's rounds sound from here on: a right card, a wrong card, a round won or
// won with a new shortest time. Gives a ticket for RemoveRoundSounds.
int InstallRoundSounds();
void RemoveRoundSounds(int Ticket);
