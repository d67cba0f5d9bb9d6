#include "lab/Lab.h"

#include "game/Main.h"
#include "history/History.h"
#include "history/HistoryCheck.h"
#include "history/HistoryMenu.h"
#include "lab/ChallengeHistory.h"
#include "lab/ChallengeSessionsForm.h"
#include "lab/BoardKeys.h"
#include "lab/GameSounds.h"
#include "lab/LabPlay.h"
#include "lab/LabSettings.h"
#include "platform/Forms.h"
#include "platform/RecordFile.h"
#include "platform/Menus.h"
#include "platform/Texts.h"

#include <QTimer>
#include <QWidget>

#include <utility>

namespace {
constexpr int PrepareSoundsAfterMs = 1000;

TMenuItem* MakeItem(Tmainform* Form, const String& Name, const String& Caption)
{
    auto* item = new TMenuItem(Form);
    item->SetName(Name);
    item->SetCaption(Caption);
    return item;
}

// Reads the challenge's sessions from the history and shows them in their window, made on
// first use so that start-up does not pay for it. A failed read says why in the window (and,
// as for every command of the player's, in a box).
void ShowChallengeSessions(Tmainform* Form, TLabPlay* Play)
{
    auto* form = static_cast<TChallengeSessionsForm*>(Form->FindComponent("ChallengeSessionsForm"));
    if (!form) {
        form = new TChallengeSessionsForm(Form, Play->ResultForm());
        form->Load();
    }
    std::vector<TStoredChallengeSession> sessions;
    TPhrase problem, note;
    if (THistory* history = InstalledHistory()) {
        TUnusableRows unusable;
        bool readOnly = false;
        if (!history->Use([&](THistoryStore& store) {
                sessions = ReadChallengeSessions(store, &unusable);
                readOnly = store.ReadOnly();
            }))
            problem = history->LastProblem();
        note = HistoryReadNote(unusable, readOnly);
    }
    // Trials that the history lacks, those of this run that it could not store yet among them.
    if (problem.empty())
        MarkMissingTrials(sessions, RunSessionAccounts());
    // The session under way is unfinished because it is not over yet, not because it stopped.
    MarkRunningSession(sessions, Play->ChallengeRunning() ? Play->Session()->StartedUtcMs() : 0);
    form->ShowSessions(std::move(sessions), problem, note);
}
}

TLabPlay* InstallLab(Tmainform* Form, TLabMenu* Menu)
{
    InstallBoardKeys(Form);
    // What a killed write of the lab's file left; a second copy, about to end, leaves the
    // folder to the first.
    if (!Application->Terminated())
        RemoveStaleTempFiles(DataFolder(), {LabSettingsFileName});
    auto* play = new TLabPlay(Form);
    // Into the history the program has when a trial ends (installed after the lab).
    KeepChallengeTrials(play, InstalledHistory);

    TLabMenu menu;
    menu.C1 = MakeItem(Form, "C1", Texts::Ja("挑戦(&C)"));
    menu.Begin = MakeItem(Form, "CS1", Texts::Ja("チャレンジ開始(&S)"));
    menu.Stop = MakeItem(Form, "CQ1", Texts::Ja("チャレンジ中止(&Q)"));
    menu.Masking = MakeItem(Form, "CM1", Texts::Ja("マスク方式で遊ぶ(&M)"));
    menu.Level = MakeItem(Form, "CL1", Texts::Ja("レベルモード(&L)"));
    menu.Sessions = MakeItem(Form, "CR1", Texts::Ja("これまでの結果(&R)..."));
    menu.Sounds = MakeItem(Form, "CE1", Texts::Ja("効果音(&E)"));
    for (TMenuItem* item : {menu.Begin, menu.Stop, menu.Masking, menu.Level, menu.Sessions, menu.Sounds})
        menu.C1->Add(item);
    // Right after the game's menu; the menus after it keep their order.
    Form->MainMenu1->Items()->Insert(1, menu.C1);
    Form->SetMenu(Form->MainMenu1);

    menu.Begin->OnClick = [play](TObject*) { play->BeginChallenge(); };
    menu.Stop->OnClick = [play](TObject*) { play->EndChallenge(); };
    menu.Masking->OnClick = [play](TObject*) { play->SetMaskingVariant(!play->MaskingVariant()); };
    menu.Level->OnClick = [play](TObject*) { play->SetLevelMode(!play->LevelMode()); };
    menu.Sessions->OnClick = [Form, play](TObject*) { ShowChallengeSessions(Form, play); };
    menu.Sounds->OnClick = [play](TObject*) { play->SetSounds(!play->Sounds()); };
    play->OnStateChange = [play, menu] {
        menu.Stop->SetEnabled(play->ChallengeRunning());
        menu.Masking->SetChecked(play->MaskingVariant());
        menu.Level->SetChecked(play->LevelMode());
        menu.Sounds->SetChecked(play->Sounds());
    };
    play->OnStateChange();
    // The sound library is loaded a moment after the window first stands (well after its
    // first paint, and before a player has dealt and clicked), so that start-up does not
    // pay for it.
    Form->OnShow = [Form, previous = Form->OnShow, shown = false](TObject* Sender) mutable {
        if (previous)
            previous(Sender);
        if (!std::exchange(shown, true))
            QTimer::singleShot(PrepareSoundsAfterMs, Form->Widget(), [] { PrepareSounds(); });
    };
    // 終了 and the window's close box ask before they stop a session under way, as Esc does;
    // a desktop's logout does not wait for an answer.
    Form->OnClose = [play, previous = Form->OnClose](TObject* Sender, TCloseAction& Action) {
        if (previous)
            previous(Sender, Action);
        if (Action != TCloseAction::caNone && !Application->SessionEnding() && !play->MayEndChallenge())
            Action = TCloseAction::caNone;
    };
    if (Menu)
        *Menu = menu;
    return play;
}
