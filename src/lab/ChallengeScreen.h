#pragma once
// The study's screen, a window of its own for a challenge session: black, a white start
// circle at the bottom centre; pressed (a click, a touch, Space or F2), it shows five
// numerals at cells of an invisible 8 × 5 grid for the trial's display time, then a white
// square in place of each. The player presses the squares in ascending order of their
// numerals: a square answered right goes; a wrong one ends the trial and shows the
// numerals left, the one pressed marked. F11 fills the screen; Esc stops after asking.
#include "lab/Challenge.h"
#include "lab/ChallengeLayout.h"
#include "platform/Forms.h"
#include "platform/InputClock.h"
#include "platform/Texts.h"

#include <functional>

class TCanvas;
class TPaintBox;

class TChallengeScreen : public TForm {
    KVR_CLASS_INFO
public:
    enum class TState { Ready, Showing, Answering };

    explicit TChallengeScreen(TComponent* AOwner);

    TPaintBox* Board = nullptr;

    // Plays Session (not owned) from its next trial: the window comes forward with the
    // explanation and the start circle.
    void Play(TChallengeSession* Session);
    // Leaves the session without asking; the window goes.
    void Stop();

    // Starts the next trial, as the start circle does; nothing unless Ready.
    void StartTrial();
    // Asks the player whether to stop the session under way (Question, and that the trials
    // so far stay kept); true when there is none to stop or the player said yes.
    bool AskToStop(const TPhrase& Question = Texts::Ja("チャレンジを中止しますか？"));
    // After the session's last trial, while its outcome stands: goes on to the results now.
    void Finish();
    bool Finishing() const { return FFinishing; }

    TState State() const { return FState; }
    const TChallengeLayout& Layout() const { return FLayout; }
    // The trial on the screen, or the last one.
    const TChallengeTrial& Trial() const { return FTrial; }
    // The cell pressed wrong in the trial just ended, -1 when none: a lost trial's last answer.
    int WrongCell() const { return TrialEnded() && !FTrial.Right ? FTrial.AnswerCells.back() : -1; }

    // Each trial as it ends; then, a moment after the session's last (or at a key or a
    // press), OnFinished.
    std::function<void(const TChallengeTrial&)> OnTrial;
    std::function<void()> OnFinished;
    // The player asked to stop (Esc, the window's close) and said yes.
    std::function<void()> OnStopped;

protected:
    void ReadDescription() override;

private:
    void Paint();
    // The numerals' font height for the present cells (worked out once for each size).
    int NumeralHeight(TCanvas& Canvas);
    // Asks for the parts a trial changes: its squares, the circle, the line of text, and
    // the explanation's place while it stands.
    void InvalidateTrial();
    // The picture's parts as assistive tools are told of them: the start circle, the
    // numerals shown, the squares to press, the line of text and the explanation.
    void DescribeParts();
    // The line of text at the top: the trials done, and the last one's outcome.
    TPhrase StatusLine() const;
    void Press(int X, int Y);
    void Answer(int Cell);
    // When the mask reached the screen: where the compositor reports frames, its frame's
    // presentation once reported; otherwise when the window system filled it.
    TSteadyTime MaskOnScreen();
    void EndTrial(bool Right);
    void KeyPreview(uint16_t Key, bool& Handled);
    // A trial has been played to its end and is still what the screen shows.
    bool TrialEnded() const { return FState == TState::Ready && !FTrial.AnswerCells.empty(); }

    TChallengeSession* FSession = nullptr;
    TChallengeLayout FLayout;
    TState FState = TState::Ready;
    TChallengeTrial FTrial;
    size_t FNext = 0;              // the numerals answered right, the smallest first
    TSteadyTime FMaskedAt;
    bool FMaskPresented = false;   // FMaskedAt is the compositor's account
    std::chrono::steady_clock::duration FBoxesAtMask{};   // the boxes' time when the mask came
    bool FFinishing = false;       // the last trial's outcome stands before the results
    unsigned FTrialWait = 0;       // the application's count of waits at the trial's display
    int FNumeralFor = 0, FNumeralHeight = 0;   // the cell size the numerals' height was found for
};
