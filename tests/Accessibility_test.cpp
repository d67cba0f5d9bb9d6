// The windows as assistive tools read them through Qt's accessibility: every control's
// role and name in the language in use, the board's cards by number or place, the grids
// as tables, the challenge's painted circle and squares. That the changes are announced
// is heard on the desktop's own bus (AccessibilityE2E_test.py): the offscreen platform
// has no bus to tell.
#include "GameFixture.h"
#include "lab/ChallengeScreen.h"
#include "lab/Lab.h"
#include "lab/LabPlay.h"
#include "controls/RetEdit.h"
#include "platform/ExtCtrls.h"
#include "platform/Menus.h"
#include "grid/StrCGrid.h"

#include <QAccessible>
#include <QLineEdit>

#include <algorithm>
#include <regex>

namespace {

// Adds to the game's windows the means to ask Qt for what an assistive tool would see: the
// interface of a widget, its name, and a walk over the tree below it. The cases compare these
// answers with the state of the controls themselves.
class Accessible : public GameWindows {
protected:
    void TearDown() override
    {
        // A fatal assertion leaves a test body at once, perhaps while English is set, but TearDown
        // still runs. Putting Japanese back here keeps the language from depending on how the test
        // ended.
        Application->SetLanguage(TLanguage::Japanese);
        GameWindows::TearDown();
    }

    // Qt keeps the interface in its own cache, so callers must not delete it. The result can be
    // null, which is why the cases assert on it before use.
    static QAccessibleInterface* Of(QWidget* Widget) { return QAccessible::queryAccessibleInterface(Widget); }
    // A null interface gives an empty name, so a missing one shows up as a failed comparison and
    // not as a crash.
    static QString Name(QAccessibleInterface* Access) { return Access ? Access->text(QAccessible::Name) : QString(); }
    // The roles that a player acts on or reads, under Access, each with the name it has.
    static void Walk(QAccessibleInterface* Access, std::vector<std::pair<QAccessible::Role, QString>>& Found)
    {
        // An invisible node ends the walk for its whole subtree, so a window has to be shown
        // before its controls can be found.
        if (!Access || Access->state().invisible)
            return;
        // A visible node is recorded whatever its role, the parent before its children; the caller
        // picks out the roles that need a name.
        Found.push_back({Access->role(), Name(Access)});
        for (int k = 0; k < Access->childCount(); ++k)
            Walk(Access->child(k), Found);
    }
};

} // namespace

TEST_F(Accessible, TheCardsAreNamedByTheirNumberOrPlaceInEitherLanguage)
{
    ShowMain();
    struct Case {
        int Index;
        String Caption;
        const char* Japanese;
        const char* English;
    };
    // The board is four cards wide, and places count from 1: index 6 is row 6 / 4 + 1 = 2, column
    // 6 % 4 + 1 = 3. A card that shows a number is named by the number alone, the same in both
    // languages, while an empty or hidden one is named by its place.
    for (const Case& c : {Case{0, "", "カードなし、1行1列", "no card, row 1, column 1"},
                          Case{6, HiddenCaption, "伏せたカード、2行3列", "hidden card, row 2, column 3"},
                          Case{15, HiddenCaption, "伏せたカード、4行4列", "hidden card, row 4, column 4"},
                          Case{9, "12", "12", "12"},
                          Case{12, MissedMark + "7", "残っていたカード 7", "card left: 7"}}) {
        SCOPED_TRACE(c.Index);
        Card(c.Index)->SetCaption(c.Caption == "" ? "3" : "");   // a change, whatever it was before
        Card(c.Index)->SetCaption(c.Caption);
        QAccessibleInterface* card = Of(Card(c.Index)->Widget());
        ASSERT_TRUE(card);
        EXPECT_EQ(card->role(), QAccessible::Button);
        EXPECT_EQ(Name(card).toStdString(), c.Japanese);
        EXPECT_TRUE(card->actionInterface() && card->actionInterface()->actionNames().contains(
                                                     QAccessibleActionInterface::pressAction()));
        // The caption the game reads back is still its own.
        EXPECT_EQ(Card(c.Index)->Caption(), c.Caption);

        // The same interface is asked again after each switch, with the caption left alone, so the
        // name has to follow the language by itself.
        ASSERT_TRUE(Application->SetLanguage(TLanguage::English));
        EXPECT_EQ(Name(card).toStdString(), c.English);
        ASSERT_TRUE(Application->SetLanguage(TLanguage::Japanese));
        EXPECT_EQ(Name(card).toStdString(), c.Japanese);
    }
}

TEST_F(Accessible, ARoundPlayedThroughTheStartButtonsActionRenamesTheCards)
{
    WriteSettingsFile(11, 30, 5, 1);   // the timed mode: the numbers stay until かくす
    ShowMain();
    QAccessibleInterface* start = Of(mainform->Button1->Widget());
    ASSERT_TRUE(start);
    EXPECT_EQ(start->role(), QAccessible::Button);
    EXPECT_EQ(Name(start), "スタート");
    // Pressed through the accessibility action and not by a mouse click. The effect may come only
    // once events are handled, so QTRY_COMPARE keeps the event loop running until the button has
    // its new name or the time is up.
    start->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(Name(start), QString("かくす"));

    std::vector<int> dealt;
    for (int i = 0; i < BoardSize; ++i) {
        const QString name = Name(Of(Card(i)->Widget()));
        // A positive entry in CardOrder marks a place that was dealt a card. Its name must be the
        // caption on show, and the other places must be named as having no card. The dealt places
        // are kept for the check after hiding.
        if (CardOrder[static_cast<size_t>(i)] > 0) {
            dealt.push_back(i);
            EXPECT_EQ(name.toStdString(), Caption(i)) << i;
        } else {
            EXPECT_TRUE(name.startsWith("カードなし、")) << i;
        }
    }
    ASSERT_EQ(dealt.size(), 5u);

    // The same button now hides the numbers. Its name going back to the start text is the sign to
    // wait for before the cards are looked at.
    start->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(Name(start), QString("スタート"));
    for (int i : dealt) {
        // Worked out from the index apart from the game's own code: a card at index 5 must read
        // row 2, column 2, and its number must no longer be in the name.
        const QString hidden = QString("伏せたカード、%1行%2列").arg(i / 4 + 1).arg(i % 4 + 1);
        EXPECT_EQ(Name(Of(Card(i)->Widget())), hidden);
    }
}

TEST_F(Accessible, EveryControlOfTheGamesWindowsHasARoleAndANameInTheLanguageInUse)
{
    ShowMain();
    // Walk passes over what is invisible, so the four other windows are opened as well, and the
    // pending events are handled before their trees are read.
    for (TForm* form : std::initializer_list<TForm*>{SetForm, Resultform, ShTimeForm, AboutBox})
        form->Show();
    QApplication::processEvents();
    for (TLanguage language : {TLanguage::Japanese, TLanguage::English}) {
        SCOPED_TRACE(LanguageName(language));
        ASSERT_TRUE(Application->SetLanguage(language));
        for (TForm* form : std::initializer_list<TForm*>{mainform, SetForm, Resultform, ShTimeForm, AboutBox}) {
            SCOPED_TRACE(form->Name());
            std::vector<std::pair<QAccessible::Role, QString>> found;
            Walk(Of(form->Widget()), found);
            int named = 0;
            for (const auto& [role, name] : found) {
                // What a player presses, types in or reads has a name; a frame or a filler need not.
                const bool acted = role == QAccessible::Button || role == QAccessible::EditableText ||
                                   role == QAccessible::CheckBox || role == QAccessible::RadioButton ||
                                   role == QAccessible::ColumnHeader || role == QAccessible::Graphic ||
                                   role == QAccessible::Table;
                // Counted as well as checked, because a walk that found none of these roles would
                // otherwise pass without having compared a single name.
                if (acted) {
                    EXPECT_FALSE(name.trimmed().isEmpty()) << "a control of role " << role << " without a name";
                    ++named;
                }
                // In UTF-8 the lead bytes E3 to E9 with two bytes after them cover U+3000 to
                // U+9FFF, which holds the kana and the common kanji. A match means that Japanese
                // text is still showing in the English window.
                if (language == TLanguage::English)
                    EXPECT_FALSE(std::regex_search(name.toStdString(), std::regex("[\xE3-\xE9][\x80-\xBF]{2}")))
                        << name.toStdString();
            }
            EXPECT_GT(named, 0);
        }
    }
    // The settings' fields are named by their labels.
    ASSERT_TRUE(Application->SetLanguage(TLanguage::Japanese));
    // The loop ends in English, hence the switch back just before. An edit field has no caption of
    // its own, so the expected name is the label's text with its colon.
    EXPECT_EQ(Name(Of(SetForm->RetEdit1->Widget())), "枚数：");
    EXPECT_EQ(Name(Of(SetForm->RetEdit2->Widget())), "表示時間：");
    EXPECT_EQ(Of(SetForm->RetEdit1->Widget())->role(), QAccessible::EditableText);
}

TEST_F(Accessible, TheShortestTimeGridsAreTablesWhoseCellsReadAsTheGridShowsThem)
{
    ShowMain();
    ShTimeForm->Show();
    QApplication::processEvents();
    for (TLanguage language : {TLanguage::Japanese, TLanguage::English}) {
        SCOPED_TRACE(LanguageName(language));
        ASSERT_TRUE(Application->SetLanguage(language));
        for (TStrColGrid* grid : {ShTimeForm->StrColGrid1, ShTimeForm->StrColGrid2}) {
            QAccessibleInterface* access = Of(grid->Widget());
            ASSERT_TRUE(access);
            EXPECT_EQ(access->role(), QAccessible::Table);
            // The ranges in the names are made from the constants of the form, while the texts
            // here are written out, so moving the split between the grids shows up as a
            // difference.
            EXPECT_EQ(Name(access), language == TLanguage::English
                                        ? (grid == ShTimeForm->StrColGrid1 ? "Best times, 2 to 8 cards" : "Best times, 9 to 16 cards")
                                        : (grid == ShTimeForm->StrColGrid1 ? "最短時間（2〜8枚）" : "最短時間（9〜16枚）"));
            QAccessibleTableInterface* table = access->tableInterface();
            ASSERT_TRUE(table);
            ASSERT_EQ(table->rowCount(), grid->RowCount());
            ASSERT_EQ(table->columnCount(), grid->ColCount());
            // The children are the cells themselves, header row and count column included: 8 * 2 =
            // 16 in the first grid and 9 * 2 = 18 in the second.
            ASSERT_EQ(access->childCount(), grid->RowCount() * grid->ColCount());
            EXPECT_EQ(table->columnDescription(1), QString::fromStdString(grid->ShownCells(1, 0)));
            for (int row = 0; row < grid->RowCount(); ++row)
                for (int col = 0; col < grid->ColCount(); ++col) {
                    QAccessibleInterface* cell = table->cellAt(row, col);
                    ASSERT_TRUE(cell);
                    // The table interface takes the row first and the grid takes the column first,
                    // so the two calls name the same cell with their arguments swapped.
                    EXPECT_EQ(Name(cell), QString::fromStdString(grid->ShownCells(col, row)));
                    // The row is looked at before the column, so the corner cell at 0, 0 counts as
                    // a column header and not as a row header.
                    EXPECT_EQ(cell->role(), row == 0 ? QAccessible::ColumnHeader
                                            : col == 0 ? QAccessible::RowHeader
                                                       : QAccessible::Cell);
                    // Children are numbered row by row: with two columns, the cell in row 2,
                    // column 1 is child 2 * 2 + 1 = 5.
                    EXPECT_EQ(access->indexOfChild(cell), row * grid->ColCount() + col);
                    EXPECT_EQ(cell->parent(), access);
                    QAccessibleTableCellInterface* place = cell->tableCellInterface();
                    EXPECT_EQ(place->rowIndex(), row);
                    EXPECT_EQ(place->columnIndex(), col);
                    // Header lookups are checked for cells outside the header row and the count
                    // column. Each must name exactly one header of either kind, and that must be
                    // the same interface that cellAt returns.
                    if (row > 0 && col > 0) {
                        ASSERT_EQ(place->columnHeaderCells().size(), 1);
                        EXPECT_EQ(place->columnHeaderCells()[0], table->cellAt(0, col));
                        ASSERT_EQ(place->rowHeaderCells().size(), 1);
                        EXPECT_EQ(place->rowHeaderCells()[0], table->cellAt(row, 0));
                        // On the screen where the grid paints it.
                        const TRect r = grid->CellRect(col, row);
                        // CellRect is measured from inside the grid's border, so the border width
                        // is added before the point is mapped from the widget to the screen.
                        EXPECT_EQ(cell->rect().topLeft(),
                                  grid->Widget()->mapToGlobal(QPoint(r.Left + TStringGrid::BorderWidth,
                                                                     r.Top + TStringGrid::BorderWidth)));
                    }
                }
        }
    }
    // A cell reads its new text.
    ASSERT_TRUE(Application->SetLanguage(TLanguage::Japanese));
    TStrColGrid* grid = ShTimeForm->StrColGrid1;
    // Fetched before the text changes, so the check below shows that an interface already held
    // gives the present text and not the one from when it was made.
    QAccessibleInterface* cell = Of(grid->Widget())->tableInterface()->cellAt(2, 1);
    grid->SetCells(1, 2, "9.9");
    EXPECT_EQ(Name(cell), "9.9");
}

TEST_F(Accessible, TheChallengesCircleNumeralsAndSquaresArePartsOfItsPictureWithTheirNamesAndPlaces)
{
    // The record has to be on disk before the challenge is installed and begun. One trial for each
    // time gives the three trials that the text "0/3回" counts further down.
    Bytes lab(16, 0);
    PutI16(lab, 0, 1);
    PutI16(lab, 4, 1);   // one trial of each time
    WriteFileBytes(Folder.Path("kvrlab.dat"), lab);
    TLabMenu menu;
    TLabPlay* play = InstallLab(mainform, &menu);
    ShowMain();
    menu.Begin->Click();
    TChallengeScreen* screen = play->Screen();
    QWidget* board = screen->Board->Widget();
    QAccessibleInterface* picture = Of(board);
    ASSERT_TRUE(picture);
    EXPECT_EQ(Name(picture), "チャレンジの画面");

    // Asked anew at each call, because the picture's children change with the state of the
    // challenge: text and circle before a trial, squares while it is being answered.
    const auto parts = [&] {
        std::vector<QAccessibleInterface*> found;
        for (int k = 0; k < picture->childCount(); ++k)
            found.push_back(picture->child(k));
        return found;
    };
    const auto named = [&](const QString& Name) -> QAccessibleInterface* {
        // The parameter hides the fixture's Name function, so that one is called with its class
        // name. Without a match the result is null, which the later check for the circle's absence
        // relies on.
        for (QAccessibleInterface* part : parts())
            if (Accessible::Name(part) == Name)
                return part;
        return nullptr;
    };
    // Built from a corner and a size, since a QRect made from two corners would count the lower
    // right one as inside and come out a pixel larger each way.
    const auto onScreen = [&](const TRect& R) {
        return QRect(board->mapToGlobal(QPoint(R.Left, R.Top)), QSize(R.Width(), R.Height()));
    };

    // Before the first trial: the line of text, the explanation and the start circle.
    QAccessibleInterface* circle = named("スタートの白い丸");
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->role(), QAccessible::Button);
    EXPECT_EQ(circle->rect(), onScreen(screen->Layout().StartCircle));
    // The opposite direction of the lookup: a point on the screen, here the circle's centre, must
    // lead back to the same interface.
    EXPECT_EQ(picture->childAt(circle->rect().center().x(), circle->rect().center().y()), circle);
    ASSERT_TRUE(named("0/3回"));
    EXPECT_EQ(named("0/3回")->role(), QAccessible::StaticText);
    const std::vector<QAccessibleInterface*> ready = parts();
    EXPECT_TRUE(std::any_of(ready.begin(), ready.end(), [&](QAccessibleInterface* p) {
        return Name(p).startsWith("白い丸を押すと");
    }));
    ASSERT_TRUE(Application->SetLanguage(TLanguage::English));
    EXPECT_EQ(Name(circle), "start circle");
    ASSERT_TRUE(Application->SetLanguage(TLanguage::Japanese));

    // The circle's press starts the trial; once the mask is up, the squares stand where the
    // numerals stood, by row and column of the grid, with no action of their own.
    std::vector<int> cells;
    // Takes a copy of the trial's cells at each wait that ends, so the squares can be compared
    // later with the places chosen for the numerals. The hook refers to local variables and is
    // therefore removed as soon as the answering state is reached.
    Application->OnWaitEnded = [&] { cells = screen->Trial().Cells; };
    ASSERT_EQ(circle->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    circle->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(screen->State(), TChallengeScreen::TState::Answering);
    Application->OnWaitEnded = nullptr;
    ASSERT_EQ(cells.size(), 5u);
    // Five parts for five cells means that the line of text, the explanation and the circle have
    // left the picture by now.
    ASSERT_EQ(parts().size(), 5u);
    // Part k must belong to cells[k], so the order of the parts is checked along with their names
    // and places.
    for (size_t k = 0; k < cells.size(); ++k) {
        QAccessibleInterface* square = parts()[k];
        EXPECT_EQ(square->role(), QAccessible::Button);
        EXPECT_EQ(Name(square), QString("四角、%1行%2列").arg(cells[k] / ChallengeColumns + 1).arg(cells[k] % ChallengeColumns + 1));
        EXPECT_EQ(square->rect(), onScreen(screen->Layout().Square(cells[k])));
        EXPECT_TRUE(square->actionInterface()->actionNames().isEmpty());
    }
    EXPECT_FALSE(named("スタートの白い丸"));

    // A square answered right goes from the parts too.
    const TRect first = screen->Layout().Cell(cells[0]);
    // The click goes to the middle of the first cell, the one to be answered first, and takes one
    // square of the five away.
    ClickStamped(board, NowStamp(), QPoint((first.Left + first.Right) / 2, (first.Top + first.Bottom) / 2));
    EXPECT_EQ(parts().size(), 4u);
    // Ends the challenge while the local menu it was begun from still exists.
    play->EndChallenge();
}
