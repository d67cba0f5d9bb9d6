#include "lab/LabPlay.h"

#include "controls/StdArr.h"
#include "game/GameState.h"
#include "game/KvrUnit.h"
#include "game/Main.h"
#include "game/MsgF.h"
#include "game/RoundEvents.h"
#include "game/RoundTexts.h"
#include "history/HistoryRecorder.h"
#include "lab/GameSounds.h"
#include "lab/ChallengeResultForm.h"
#include "lab/ChallengeScreen.h"
#include "lab/MaskingRule.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"
#include "platform/Texts.h"

#include <algorithm>

namespace {
// Holds the display mode at fixed time for the life of the object: a masking round has no
// memorising time, so its outcome counts in the statistics and leaves the shortest times.
class TFixedTimeRecording {
public:
    TFixedTimeRecording() : FMode(Settings.DisplayMode) { Settings.DisplayMode = 0; }
    ~TFixedTimeRecording() { Settings.DisplayMode = FMode; }

private:
    int16_t FMode;
};
}

TClass TLabPlay::StaticClass()
{
    static const TClassInfo info{"TLabPlay", TComponent::StaticClass(), {}, {}, {}};
    return &info;
}

TLabPlay::TLabPlay(Tmainform* Form) : TComponent(Form), FForm(Form), FSettings(LoadLabSettings())
{
    FRoundStart = Form->Button1->OnClick;
    FRoundBoardClick = Form->ArButton1->OnClick;
    Form->Button1->OnClick = [this](TObject* s) { StartClick(s); };
    Form->S1->OnClick = [this](TObject* s) { StartClick(s); };
    Form->ArButton1->OnClick = [this](TObject* s, int i) { BoardClick(s, i); };
    // The outcome dialog's もう一度 deals as the start button does, so that it too deals a
    // masking round while the variant is on.
    if (MsgForm)
        MsgForm->WhenLoaded([this] {
            MsgForm->Button2->OnClick = [this](TObject* s) {
                MsgForm->Hide();
                StartClick(s);
            };
        });
    FLevel = std::make_unique<TLevelPlay>(
        Form, [this] { return int{FSettings.BestLevel}; },
        [this](int Best) { KeepSettings([Best](TLabSettings& s) { s.BestLevel = static_cast<int16_t>(Best); }); });
    FResultForm = new TChallengeResultForm(Form);
    Application->LoadAfterFirstFrame(FResultForm);
    FScreen = new TChallengeScreen(Form);
    Application->LoadAfterFirstFrame(FScreen);
    FScreen->OnTrial = [this](const TChallengeTrial& Trial) {
        if (OnChallengeTrial)
            OnChallengeTrial(Trial);
        // One sound for the trial, once its end is on the screen.
        PlaySound(Trial.Right ? TSound::TrialRight : TSound::TrialWrong);
    };
    FScreen->OnFinished = [this] { SessionFinished(); };
    FScreen->OnStopped = [this] { EndChallenge(); };
    EnableSounds(FSettings.Sounds);
    FRoundSounds = InstallRoundSounds();
}

TLabPlay::~TLabPlay() { RemoveRoundSounds(FRoundSounds); }

void TLabPlay::KeepSettings(const std::function<void(TLabSettings&)>& Change)
{
    TLabSettings changed = FSettings;
    Change(changed);
    StoreLabSettings(changed);
    FSettings = changed;
}

TChallengeResultForm* TLabPlay::ResultForm() const
{
    FResultForm->EnsureLoaded();
    return FResultForm;
}

void TLabPlay::CountMissingTrialsWith(std::function<int()> Count) { FResultForm->LiveMissing = std::move(Count); }

TChallengeScreen* TLabPlay::Screen() const
{
    FScreen->EnsureLoaded();
    return FScreen;
}

void TLabPlay::Changed()
{
    if (OnStateChange)
        OnStateChange();
}

bool TLabPlay::MayLeaveLevelMode()
{
    const TLevelRun* run = FLevel->Run();
    if (!FLevel->RunUnderWay())
        return true;
    return MessageBox(TPhrase(Texts::Ja("レベルモードを終えますか？\n実施中の回はレベル %1 で終わります。"),
                              {IntToStr(run->Reached())}),
                      Texts::Ja("レベルモード"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TLabPlay::SetLevelMode(bool On)
{
    if (On == LevelMode() || (!On && !MayLeaveLevelMode()))
        return;
    if (On && MaskingVariant())
        SetMaskingVariant(false);   // a failed write raises: the mode stays as it was
    FMaskingRound = FMaskPending = false;
    // The outcome dialog of the game's last round has no part in a run.
    if (On && MsgForm && !MsgForm->LoadPending())
        MsgForm->Hide();
    FLevel->SetOn(On);
    Changed();
}

void TLabPlay::SetMaskingVariant(bool On)
{
    if (On && LevelMode()) {
        if (!MayLeaveLevelMode())
            return;
        FLevel->SetOn(false);
    }
    KeepSettings([On](TLabSettings& s) { s.MaskingVariant = On; });
    FForm->Button1->SetCaption(StartCaption);
    ShowStatus();
    if (On)
        FForm->Label2->SetCaption(Texts::Ja("マスクモード"));
    Changed();
}

void TLabPlay::SetSounds(bool On)
{
    KeepSettings([On](TLabSettings& s) { s.Sounds = On; });
    EnableSounds(On);
    Changed();
}

void TLabPlay::StartClick(TObject* Sender)
{
    if (FLevel->On()) {
        FLevel->Start();
    } else if (FSettings.MaskingVariant) {
        StartMaskingRound();
    } else {
        FMaskingRound = FMaskPending = false;
        if (FRoundStart)
            FRoundStart(Sender);
    }
}

void TLabPlay::BoardClick(TObject* Sender, int Index)
{
    if (FLevel->RoundOpen()) {
        FLevel->Click(Index);
    } else if (FLevel->On()) {
        return;   // no level round open: nothing to judge (a round from before the mode was dropped)
    } else if (FMaskingRound) {
        MaskingClick(Sender, Index);
    } else if (FRoundBoardClick) {
        FRoundBoardClick(Sender, Index);
    }
}

// ---------------------------------------------------------------------------------------
// The masking variant

void TLabPlay::StartMaskingRound()
{
    // A settings file edited by hand can ask for a deal the board cannot hold.
    if (const String problem = DealProblem(); !problem.empty()) {
        MessageBox(problem, Texts::Ja("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    MarkNextDeal(THistoryKind::Masking);
    AnnounceDeal();
    DealCards();
    FMaskingRound = FMaskPending = true;
    FForm->Button1->SetCaption(StartCaption);
    FForm->Label2->SetCaption(Texts::Ja("マスクモード"));
}

void TLabPlay::MaskingClick(TObject* Sender, int Index)
{
    if (!TakeMaskingClick(FMaskPending, Index))
        return;
    // From here on the round is judged as any round: the first card right or wrong.
    TFixedTimeRecording recording;
    if (FRoundBoardClick)
        FRoundBoardClick(Sender, Index);
}

// ---------------------------------------------------------------------------------------
// The challenge

void TLabPlay::BeginChallenge()
{
    if (FSession && !Screen()->AskToStop(Texts::Ja("実施中のチャレンジを中止して、はじめからやり直しますか？")))
        return;
    if (FSession)
        EndChallenge();
    FSession = std::make_unique<TChallengeSession>(FSettings.ChallengeTrials);
    ResultForm()->Hide();
    Screen()->Play(FSession.get());
    Changed();
}

bool TLabPlay::MayEndChallenge() { return !FSession || Screen()->AskToStop(); }

void TLabPlay::EndChallenge()
{
    if (!FSession)
        return;
    Screen()->Stop();
    FLastSession = std::move(FSession);
    Changed();
}

void TLabPlay::SessionFinished()
{
    EndChallenge();
    ResultForm()->ShowResults(SummariseChallenge(FLastSession->Trials()));
}
