#pragma once
// The game's windows on a fresh data folder, created as the program creates them.
#include "game/About.h"
#include "platform/Forms.h"
#include "game/GameState.h"
#include "platform/InstanceLock.h"
#include "game/Main.h"
#include "game/RoundTexts.h"
#include "game/MsgF.h"
#include "records/ResultF.h"
#include "game/Setf.h"
#include "records/Shtimef.h"
#include "controls/StdArr.h"
#include "platform/StdCtrls.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

class GameWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGameState();
        // The main window's single-instance guard claims its name here, apart from any
        // copy of the game the developer runs and from the other tests.
        SetInstanceFolderForTesting(InstanceFolder.path().toStdString());
        Application->CreateForm(mainform);
        Application->CreateForm(AboutBox);
        Application->CreateForm(SetForm);
        Application->CreateForm(Resultform);
        Application->CreateForm(MsgForm);
        Application->CreateForm(ShTimeForm);
    }

    void TearDown() override
    {
        for (TForm* form : {static_cast<TForm*>(ShTimeForm), static_cast<TForm*>(MsgForm),
                            static_cast<TForm*>(Resultform), static_cast<TForm*>(SetForm),
                            static_cast<TForm*>(AboutBox), static_cast<TForm*>(mainform)})
            if (form)
                form->Free();
        ShTimeForm = nullptr;
        MsgForm = nullptr;
        Resultform = nullptr;
        SetForm = nullptr;
        AboutBox = nullptr;
        mainform = nullptr;
    }

    // Starts the program's window as the message loop would.
    void ShowMain()
    {
        mainform->Show();
        QApplication::processEvents();
    }

    TButton* Card(int Index) { return mainform->ArButton1->GetCntrl(Index); }
    String Caption(int Index) { return Card(Index)->Caption(); }
    void ClickCard(int Index) { Press(Card(Index)); }
    void Press(TButton* Button) { ClickStamped(Button->Widget(), NowStamp()); }
    // The window system stamps a press with its clock, which runs with the steady clock on
    // this machine (milliseconds, cut to whole ones); the test's clicks are stamped the same
    // way, not with the counter the test library keeps. Pressed may lie in the past: a
    // press delivered late.
    static uint32_t StampOf(std::chrono::steady_clock::time_point Time)
    {
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Time.time_since_epoch()).count());
    }
    static uint32_t NowStamp() { return StampOf(std::chrono::steady_clock::now()); }
    // A click at Place (the widget's middle when none) pressed at the stamp Pressed.
    static void ClickStamped(QWidget* Widget, uint32_t Pressed, QPoint Place = QPoint())
    {
        // Each press or release adds a millisecond to the library's counter before it stamps.
        QTest::lastMouseTimestamp = static_cast<int>(Pressed) - 1;
        QTest::mousePress(Widget, Qt::LeftButton, {}, Place);
        QTest::lastMouseTimestamp = static_cast<int>(NowStamp()) - 1;
        QTest::mouseRelease(Widget, Qt::LeftButton, {}, Place);
    }

    // The button that carries the card of this click order; -1 when none.
    int ButtonOfOrder(int Order)
    {
        for (int i = 0; i < BoardSize; ++i)
            if (CardOrder[static_cast<size_t>(i)] == Order)
                return i;
        return -1;
    }

    // A round to its end with clicks on the board: every card in order, a win.
    void PlayWin()
    {
        Press(mainform->Button1);
        for (int order = 1; order <= Settings.CardCount; ++order) {
            const int button = ButtonOfOrder(order);
            ASSERT_GE(button, 0) << "no card of order " << order;
            ClickCard(button);
        }
    }

    // Writes a settings file as a player's earlier run would have left it.
    void WriteSettingsFile(int16_t Version, int16_t ShowTime, int16_t CardCount, int16_t DisplayMode,
                           int16_t Left = 200, int16_t Top = 107, uint8_t Sequential = 1, int16_t Low = 1,
                           int16_t High = 16)
    {
        Bytes b(64, 0);
        PutI16(b, 0, Version);
        PutI16(b, 2, ShowTime);
        PutI16(b, 4, CardCount);
        PutI16(b, 6, DisplayMode);
        PutI16(b, 8, Left);
        PutI16(b, 10, Top);
        b[12] = Sequential;
        PutI16(b, 14, Low);
        PutI16(b, 16, High);
        WriteFileBytes(Folder.Path("kvrgame.dat"), b);
    }

    TTestFolder Folder;
    TDialogScript Dialogs;
    QTemporaryDir InstanceFolder;
};
