#pragma once
// The game's windows with the lab and the history wired in as the program wires them (the
// lab first), the charts module beside them, and the challenge's past sessions opened from
// the menu as the player opens them. A test that includes it defines KVR_CHARTS_MODULE.
#include "GameFixture.h"
#include "history/History.h"
#include "history/HistoryMenu.h"
#include "lab/ChallengeSessionsForm.h"
#include "lab/Lab.h"
#include "lab/LabPlay.h"
#include "platform/Menus.h"

class LabWindows : public GameWindows {
protected:
    void SetUp() override
    {
        GameWindows::SetUp();
        Play = InstallLab(mainform, &Menu);
        InstallHistory();   // after the lab, as the program does
        SetChartsModuleForTesting(KVR_CHARTS_MODULE);
        ShowMain();
    }

    void TearDown() override
    {
        // The application object outlives the test: the next one starts in Japanese.
        Application->SetLanguage(TLanguage::Japanese);
        RemoveHistory();
        SetChartsModuleForTesting("");
        GameWindows::TearDown();
    }

    THistoryStore& Store() { return InstalledHistory()->Store(); }

    // 挑戦 → これまでの結果.
    TChallengeSessionsForm* OpenSessions()
    {
        Menu.Sessions->Click();
        return static_cast<TChallengeSessionsForm*>(mainform->FindComponent("ChallengeSessionsForm"));
    }

    TLabPlay* Play = nullptr;
    TLabMenu Menu;
};
