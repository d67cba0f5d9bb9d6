#include "lab/LabPlay.h"

#include "controls/StdArr.h"
#include "game/GameState.h"
#include "game/KvrUnit.h"
#include "game/Main.h"
#include "game/MsgF.h"
#include "game/RoundEvents.h"
#include "game/RoundTexts.h"
#include "history/HistoryRecorder.h"
#include "lab/ChallengeResultForm.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/InputClock.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"

#include <algorithm>

namespace {
// From the mask on the screen to a press, to the nearest millisecond; a press stamped in
// the mask's own millisecond may come out before it, which is 0.
int32_t AnswerMs(std::chrono::steady_clock::time_point Masked, std::chrono::steady_clock::time_point Pressed)
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Pressed - Masked).count();
    return static_cast<int32_t>(std::max<int64_t>(us + 500, 0) / 1000);
}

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
        MsgForm->Button2->OnClick = [this](TObject* s) {
            MsgForm->Hide();
            StartClick(s);
        };
    FResultForm = new TChallengeResultForm(Form);
    FResultForm->Load();
}

TLabPlay::~TLabPlay() = default;

void TLabPlay::Changed()
{
    if (OnStateChange)
        OnStateChange();
}

void TLabPlay::SetMaskingVariant(bool On)
{
    TLabSettings changed = FSettings;
    changed.MaskingVariant = On;
    StoreLabSettings(changed);   // a failed write raises and leaves the choice as it was
    FSettings = changed;
    FForm->Button1->SetCaption(StartCaption);
    ShowStatus();
    if (On)
        FForm->Label2->SetCaption("マスクモード");
    Changed();
}

void TLabPlay::StartClick(TObject* Sender)
{
    if (FSession) {
        StartTrial();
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
    if (FSession) {
        TrialClick(Index);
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
        MessageBox(problem, "警告", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    MarkNextDeal(THistoryKind::Masking);
    AnnounceDeal();
    DealCards();
    FMaskingRound = FMaskPending = true;
    FForm->Button1->SetCaption(StartCaption);
    FForm->Label2->SetCaption("マスクモード");
}

void TLabPlay::MaskingClick(TObject* Sender, int Index)
{
    if (FMaskPending) {
        // Only a card hides the others; an empty button does nothing, as in the round.
        if (!RoundActive || CardOrder[static_cast<size_t>(Index)] == 0)
            return;
        FMaskPending = false;
        HideCards();
        // Click times run from here, as from the hide of any round.
        NotifyRoundHidden();
    }
    // From here on the round is judged as any round: the first card right or wrong.
    TFixedTimeRecording recording;
    if (FRoundBoardClick)
        FRoundBoardClick(Sender, Index);
}

// ---------------------------------------------------------------------------------------
// The challenge

void TLabPlay::BeginChallenge()
{
    FSession = std::make_unique<TChallengeSession>(FSettings.ChallengeTrials);
    FTrialState = TTrialState::Ready;
    FMaskingRound = FMaskPending = false;
    for (int i = 0; i < BoardSize; ++i) {
        TButton* b = FForm->ArButton1->GetCntrl(i);
        b->SetCaption("");
        b->SetColor(clBtnFace);
    }
    FForm->Button1->SetCaption(StartCaption);
    FForm->Label2->SetCaption("チャレンジ");
    ShowChallengeStatus("");
    FResultForm->Hide();
    Changed();
}

void TLabPlay::EndChallenge()
{
    if (!FSession)
        return;
    FLastSession = std::move(FSession);
    for (int i = 0; i < BoardSize; ++i)
        FForm->ArButton1->GetCntrl(i)->SetColor(clBtnFace);
    ShowStatus();
    if (FSettings.MaskingVariant)
        FForm->Label2->SetCaption("マスクモード");
    Changed();
}

void TLabPlay::ShowChallengeStatus(const String& Outcome)
{
    const String progress = IntToStr(FSession->Done()) + "/" + IntToStr(FSession->Count()) + "回";
    FForm->Label1->SetCaption(Outcome.empty() ? progress : Outcome + "  " + progress);
}

void TLabPlay::StartTrial()
{
    if (FTrialState != TTrialState::Ready || FSession->Finished())
        return;
    FDeal = DealChallenge();
    for (int i = 0; i < BoardSize; ++i) {
        TButton* b = FForm->ArButton1->GetCntrl(i);
        b->SetColor(clBtnFace);
        b->SetCaption(FDeal.Order[static_cast<size_t>(i)] ? IntToStr(FDeal.Number[static_cast<size_t>(i)]) : "");
    }
    FNextOrder = 1;
    FTrial = {};
    for (int order = 1; order <= ChallengeCards; ++order)
        for (int i = 0; i < BoardSize; ++i)
            if (FDeal.Order[static_cast<size_t>(i)] == order) {
                FTrial.Numerals.push_back(FDeal.Number[static_cast<size_t>(i)]);
                FTrial.Cells.push_back(i);
            }
    FTrial.StartedUtcMs = UtcNowMs();
    Application->WaitWithoutInput(FSession->NextDuration());
    FTrialWait = Application->WaitCount();
    // The mask: white squares where the numbers were, on the screen at the end of the wait.
    for (int i = 0; i < BoardSize; ++i)
        if (FDeal.Order[static_cast<size_t>(i)]) {
            TButton* b = FForm->ArButton1->GetCntrl(i);
            b->SetCaption("");
            b->SetColor(clWhite);
        }
    Application->UpdateScreen();
    FMaskedAt = std::chrono::steady_clock::now();
    FTrial.ShownUs = static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(FMaskedAt - Application->LastWaitShown()).count());
    FTrialState = TTrialState::Answering;
}

void TLabPlay::TrialClick(int Index)
{
    const auto i = static_cast<size_t>(Index);
    if (FTrialState != TTrialState::Answering || FDeal.Order[i] == 0 || FDeal.Order[i] < FNextOrder)
        return;
    // The press itself, as the window system stamped it: one made while the numerals
    // stood (held back during the display) is thrown away, not taken as an answer. Stamps
    // come in whole milliseconds, so a press stamped in the mask's own millisecond counts.
    const TSteadyTime pressed = LastPressTime().value_or(std::chrono::steady_clock::now());
    if (pressed + std::chrono::milliseconds(1) <= FMaskedAt)
        return;
    FTrial.AnswerCells.push_back(Index);
    FTrial.AnswerMs.push_back(AnswerMs(FMaskedAt, pressed));
    TButton* card = FForm->ArButton1->GetCntrl(Index);
    card->SetColor(clBtnFace);
    card->SetCaption(IntToStr(FDeal.Number[i]));
    if (FDeal.Order[i] != FNextOrder) {
        // The rest are shown as a lost round shows them.
        for (int k = 0; k < BoardSize; ++k)
            if (FDeal.Order[static_cast<size_t>(k)] >= FNextOrder && k != Index) {
                TButton* other = FForm->ArButton1->GetCntrl(k);
                other->SetColor(clBtnFace);
                other->SetCaption(MissedMark + IntToStr(FDeal.Number[static_cast<size_t>(k)]));
            }
        EndTrial(false);
    } else if (++FNextOrder > ChallengeCards) {
        EndTrial(true);
    }
}

void TLabPlay::EndTrial(bool Right)
{
    FTrialState = TTrialState::Ready;
    FTrial.Right = Right;
    // The compositor's account of the display (Wayland), in by now.
    if (Application->WaitCount() == FTrialWait)
        if (const auto presented = Application->LastPresentedDuration())
            FTrial.PresentedUs = static_cast<int32_t>(presented->count());
    FSession->Record(FTrial);
    if (OnChallengeTrial)
        OnChallengeTrial(FSession->Trials().back());
    ShowChallengeStatus(Right ? "正解" : "不正解");
    if (FSession->Finished()) {
        const TChallengeSession* finished = FSession.get();
        FResultForm->ShowResults(SummariseChallenge(finished->Trials()));
        EndChallenge();
    }
}
