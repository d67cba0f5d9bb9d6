#include "lab/LevelPlay.h"

#include "controls/StdArr.h"
#include "game/GameState.h"
#include "game/Judge.h"
#include "game/KvrUnit.h"
#include "game/Main.h"
#include "game/RoundEvents.h"
#include "game/RoundTexts.h"
#include "history/HistoryRecorder.h"
#include "lab/BoardKeys.h"
#include "lab/LevelEndForm.h"
#include "lab/MaskingRule.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "platform/Texts.h"

#include <utility>

namespace {
// The game's settings as a level round is dealt: the level's cards, numbered 1 to N, with no
// display time of its own (the numbers stand until the first click). What the player chose
// is back in force when the object goes, before anything could store it.
class TLevelDeal {
public:
    explicit TLevelDeal(int Level) : FKept(Settings)
    {
        Settings.CardCount = static_cast<int16_t>(Level);
        Settings.SequentialNumbers = 1;
        Settings.DisplayMode = 0;
    }
    ~TLevelDeal()
    {
        Settings.CardCount = FKept.CardCount;
        Settings.SequentialNumbers = FKept.SequentialNumbers;
        Settings.DisplayMode = FKept.DisplayMode;
    }

private:
    TGameSettings FKept;
};
}

TLevelPlay::TLevelPlay(Tmainform* Form, std::function<int()> StoredBest, std::function<void(int)> StoreBest)
    : FForm(Form), FStoredBest(std::move(StoredBest)), FStoreBest(std::move(StoreBest))
{
    // The game's status line gives way to the level's while the mode is on.
    SetStatusFollower([this] {
        if (FOn)
            ShowStatus();
    });
}

TLevelPlay::~TLevelPlay() { SetStatusFollower(nullptr); }

// Made at the first run's end, so that the start of the program does not pay for it.
TLevelEndForm* TLevelPlay::MadeEndForm()
{
    if (!FEndForm) {
        FEndForm = new TLevelEndForm(FForm);
        FEndForm->Load();
        PlayBoardFromKeysIn(FForm, FEndForm);
        FEndForm->OnAgain = [this](TObject* Sender) {
            if (FForm->Button1->OnClick)
                FForm->Button1->OnClick(Sender);
        };
    }
    return FEndForm;
}

void TLevelPlay::HideEndForm()
{
    if (FEndForm)
        FEndForm->Hide();
}

void TLevelPlay::SetOn(bool On)
{
    if (On == FOn)
        return;
    HideEndForm();
    DropRound();
    // A run left midway ends at the level it reached, shown as any run's end.
    if (!On && RunUnderWay())
        EndRun();
    FRun.reset();
    FOn = On;
    FLastOutcome = 0;
    FForm->Button1->SetCaption(StartCaption);
    ::ShowStatus();
}

void TLevelPlay::DropRound()
{
    // A round open on the board when the mode changes: neither won nor lost, and no longer
    // to be played.
    if (RoundActive) {
        RoundActive = false;
        NotifyRoundEnded(TRoundEnd::Abandoned, 0);
    }
    FRoundOpen = FMaskPending = false;
}

void TLevelPlay::Start()
{
    if (!FOn || FRoundOpen)
        return;
    HideEndForm();
    if (!FRun || FRun->Over()) {
        FRun = std::make_unique<TLevelRun>(UtcNowMs(), FStoredBest());
        FStoreFailureTold = false;
    }
    FLastOutcome = 0;
    MarkNextDeal(THistoryKind::Level, THistoryLevel{FRun->Id(), FRun->Level()});
    {
        const TLevelDeal deal(FRun->Level());
        AnnounceDeal();
        DealCards();
    }
    FRoundOpen = FMaskPending = RoundActive;
    FForm->Button1->SetCaption(StartCaption);
    ShowStatus();
}

void TLevelPlay::Click(int Index)
{
    TButton* card = FForm->ArButton1->GetCntrl(Index);
    if (!FRoundOpen || !card || !TakeMaskingClick(FMaskPending, Index))
        return;
    const TVerdict verdict =
        JudgeClick(RoundActive, card->Caption(), CardOrder[static_cast<size_t>(Index)], NextOrder, FRun->Level());
    if (verdict == TVerdict::Ignore)
        return;
    card->SetCaption(CardLabel[static_cast<size_t>(Index)]);
    NotifyCardClicked(Index, verdict != TVerdict::Lose);
    if (verdict == TVerdict::Advance) {
        ++NextOrder;
        return;
    }
    if (verdict == TVerdict::Lose)
        ShowMissedCards();
    EndRound(verdict == TVerdict::Win);
}

void TLevelPlay::EndRound(bool Won)
{
    RoundActive = false;
    FRoundOpen = false;
    const TLevelRun::TStep step = Won ? FRun->RoundWon() : FRun->RoundLost();
    FLastOutcome = Won ? 1 : -1;
    ShowStatus();
    // Into the history as any round is (with no shortest time: none is measured here).
    NotifyRoundEnded(Won ? TRoundEnd::Won : TRoundEnd::Lost, 0);
    KeepBest();
    if (step == TLevelRun::TStep::LevelUp)
        NotifyLevelUp(FRun->Level(), FRun->Level() > FRun->PreviousBest());
    else if (step == TLevelRun::TStep::Ended)
        EndRun();
}

void TLevelPlay::EndRun()
{
    MadeEndForm()->ShowRun(*FRun);
    NotifyLevelRunEnded(FRun->Reached(), FRun->NewBest());
}

// The best level is kept as soon as a round reaches it, so that a run cut short (the game
// ended, the power gone) keeps what it reached. A file that cannot take it is told once per
// run; the run goes on.
void TLevelPlay::KeepBest()
{
    if (FRun->Reached() <= FStoredBest())
        return;
    try {
        FStoreBest(FRun->Reached());
    } catch (...) {
        if (!std::exchange(FStoreFailureTold, true))
            Application->HandleException(std::current_exception());
    }
}

void TLevelPlay::ShowStatus()
{
    const int level = FRun && !FRun->Over() ? FRun->Level() : FRun ? FRun->Reached() : TLevelRun::FirstLevel;
    const int strikes = FRun ? FRun->Strikes() : 0;
    FForm->Label1->SetCaption(TPhrase(Texts::Ja("レベル %1　ミス %2/%3"),
                                      {IntToStr(level), IntToStr(strikes), IntToStr(TLevelRun::StrikesAllowed)}));
    const char* mode = FLastOutcome > 0   ? Texts::Ja("レベルモード：成功")
                       : FLastOutcome < 0 ? Texts::Ja("レベルモード：失敗")
                                          : Texts::Ja("レベルモード");
    FForm->Label2->SetCaption(mode);
}
