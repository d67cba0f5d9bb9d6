#pragma once
// The masking variant on the main window's board, and the challenge in a window of its
// own. The variant answers the start button (and so F2) and the board in place of the
// round while it is on; otherwise the round answers as before.
#include "lab/Challenge.h"
#include "lab/LabSettings.h"
#include "lab/LevelPlay.h"
#include "platform/Classes.h"

#include <functional>
#include <memory>

class Tmainform;
class TChallengeResultForm;
class TChallengeScreen;

class TLabPlay : public TComponent {
    KVR_CLASS_INFO
public:
    // Owned by the main window; takes over its start and board clicks.
    explicit TLabPlay(Tmainform* Form);
    ~TLabPlay() override;

    // The masking variant: the numbers stay until the first click, which must be on the
    // smallest and hides all the others. Switching stores the choice in the lab's file.
    bool MaskingVariant() const { return FSettings.MaskingVariant; }
    // Switching the variant on leaves the level mode (asking first, as LeaveLevelMode).
    void SetMaskingVariant(bool On);

    // The level mode: a run of masking rounds from four cards, one more after each win,
    // until the third lost round. Its choice lasts for the program's run; switching it on
    // switches the masking variant off, and switching it off ends the run under way (after
    // asking, when it has rounds played).
    bool LevelMode() const { return FLevel->On(); }
    void SetLevelMode(bool On);
    TLevelPlay* Level() const { return FLevel.get(); }
    // The sounds (効果音): on unless the player turned them off; the choice is kept in the
    // lab's file.
    bool Sounds() const { return FSettings.Sounds; }
    void SetSounds(bool On);

    // A challenge session from its first trial, in the challenge's window; a session under
    // way stops first, once the player has said yes to it.
    void BeginChallenge();
    // Asks the player before a session under way is stopped; true when none runs or yes.
    bool MayEndChallenge();
    // Ends the session under way where it stands; its window goes.
    void EndChallenge();
    bool ChallengeRunning() const { return FSession != nullptr; }
    // The session under way, or the last one finished; nullptr before the first.
    const TChallengeSession* Session() const { return FSession ? FSession.get() : FLastSession.get(); }
    // The challenge's windows, loaded when first asked for: they start hidden, and are
    // otherwise loaded right after the main window's first frame.
    TChallengeResultForm* ResultForm() const;
    TChallengeScreen* Screen() const;
    // How the result window counts the trials of the session just played that the history
    // lacks; given at start without loading the window.
    void CountMissingTrialsWith(std::function<int()> Count);

    // Called with each challenge trial as it ends; the round history listens here when the
    // program has one.
    std::function<void(const TChallengeTrial&)> OnChallengeTrial;
    // Called when the masking variant, the sounds or the challenge's state changes, for the menu.
    std::function<void()> OnStateChange;

private:
    // The lab's settings with Change made, kept in their file first: a failed write raises
    // and leaves them as they were.
    void KeepSettings(const std::function<void(TLabSettings&)>& Change);
    void StartClick(TObject* Sender);
    void BoardClick(TObject* Sender, int Index);
    void StartMaskingRound();
    void MaskingClick(TObject* Sender, int Index);
    void SessionFinished();
    void Changed();
    // Asks the player before a level run under way ends; true when none is or yes.
    bool MayLeaveLevelMode();

    Tmainform* FForm;
    TLabSettings FSettings;
    std::function<void(TObject*)> FRoundStart;
    std::function<void(TObject*, int)> FRoundBoardClick;
    // A masking round is open and no card has been clicked yet.
    bool FMaskPending = false;
    // The round on the board was dealt by the masking variant.
    bool FMaskingRound = false;

    std::unique_ptr<TLevelPlay> FLevel;
    int FRoundSounds = 0;   // the ticket of the rounds' sounds

    std::unique_ptr<TChallengeSession> FSession, FLastSession;
    TChallengeScreen* FScreen = nullptr;
    TChallengeResultForm* FResultForm = nullptr;
};
