// The game in English beside Japanese: the translation file holds every text the sources
// mark, finished; every window switches at once, shows no Japanese in English and the
// same Japanese as before when switched back; every caption fits its control in either
// language (ctest runs this program at QT_SCALE_FACTOR 1, 1.25, 1.5 and 2); the choice is
// kept in Language.dat and --lang chooses for one run.
#include "LabFixture.h"
#include "game/KvrUnit.h"
#include "history/History.h"
#include "history/HistoryMenu.h"
#include "lab/ChallengeResultForm.h"
#include "lab/ChallengeSessionsForm.h"
#include "lab/Lab.h"
#include "lab/LabPlay.h"
#include "lang/LanguageChoice.h"
#include "platform/Grids.h"
#include "platform/Menus.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>
#include <set>

#ifndef KVR_SOURCE_DIR
#error "KVR_SOURCE_DIR names the sources"
#endif
#ifndef LUPDATE_PATH
#error "LUPDATE_PATH names Qt's lupdate"
#endif

namespace {

bool FirstScale() { return qApp->devicePixelRatio() == 1.0; }

// A character of Japanese script (kana, kanji, full-width forms and punctuation).
bool HasJapanese(const QString& Text)
{
    static const QRegularExpression japanese(QStringLiteral("[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    return Text.contains(japanese);
}

// Every text a window shows as the player reads it, named by where it stands: the title,
// the menus, labels, buttons, group boxes and grid cells.
std::map<std::string, QString> ShownTexts(TForm* Form)
{
    std::map<std::string, QString> texts;
    QWidget* window = Form->Widget();
    texts["title"] = window->windowTitle();
    int n = 0;
    const auto key = [&n](const char* kind, const QObject* o) {
        return std::string(kind) + ":" + o->objectName().toStdString() + "#" + std::to_string(n++);
    };
    if (auto* bar = window->findChild<QMenuBar*>())
        for (QAction* menu : bar->actions()) {
            texts[key("menu", menu)] = menu->text();
            if (menu->menu())
                for (QAction* item : menu->menu()->actions())
                    texts[key("item", item)] = item->text();
        }
    for (QLabel* label : window->findChildren<QLabel*>())
        texts[key("label", label)] = label->text();
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        texts[key("button", button)] = button->text();
    for (QGroupBox* box : window->findChildren<QGroupBox*>())
        texts[key("group", box)] = box->title();
    for (int i = 0; i < Form->ComponentCount(); ++i)
        if (auto* grid = dynamic_cast<TStringGrid*>(Form->Components(i)))
            for (int r = 0; r < grid->RowCount(); ++r)
                for (int c = 0; c < grid->ColCount(); ++c)
                    texts["cell:" + grid->Name() + ":" + std::to_string(c) + "," + std::to_string(r)] =
                        QString::fromStdString(grid->ShownCells(c, r));
    return texts;
}

// Where a window's text does not fit: a button's, a check box's or a radio item's text and
// mark wider than the control, a group box's title wider than its box, a label that runs
// into another control or out of the window, a grid's cell wider than its column.
std::vector<std::string> Misfits(TForm* Form)
{
    std::vector<std::string> misfits;
    QWidget* client = Form->ClientWidget();
    const auto name = [](const QWidget* w, const QString& text) {
        return (w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString()) +
               " \"" + text.toStdString() + "\"";
    };
    for (QAbstractButton* button : client->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(client) || button->text().isEmpty())
            continue;
        // The room the style leaves the text beside the mark or inside the frame.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QStyle::SubElement contents = qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                            : qobject_cast<QCheckBox*>(button)  ? QStyle::SE_CheckBoxContents
                                                                                : QStyle::SE_PushButtonContents;
        const int room = button->style()->subElementRect(contents, &option, button).width();
        const int text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
        if (text > room)
            misfits.push_back(name(button, button->text()) + " needs " + std::to_string(text) + " of " +
                              std::to_string(room));
    }
    for (QGroupBox* box : client->findChildren<QGroupBox*>()) {
        const int title = box->fontMetrics().horizontalAdvance(box->title()) + 16;
        if (box->isVisibleTo(client) && title > box->width())
            misfits.push_back(name(box, box->title()) + " needs " + std::to_string(title));
    }
    for (QLabel* label : client->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(client) || label->text().isEmpty() || label->inherits("QAbstractButton"))
            continue;
        // What the label's text covers: its lines at its font, from the label's corner; it
        // stays inside what holds it (the window, a panel) and clear of the controls beside it.
        QWidget* holder = label->parentWidget();
        const QFontMetrics metrics(label->font());
        int width = 0;
        for (const QString& line : label->text().split('\n'))
            width = std::max(width, metrics.horizontalAdvance(line));
        const QRect covered(label->pos(), QSize(label->wordWrap() ? label->width() : width, label->height()));
        if (!holder->rect().contains(covered))
            misfits.push_back(name(label, label->text()) + " leaves " + name(holder, QString()));
        for (QWidget* other : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != label && other->isVisibleTo(client) && covered.intersects(other->geometry()) &&
                !other->geometry().contains(covered))
                misfits.push_back(name(label, label->text()) + " runs into " + name(other, QString()));
    }
    // The window, its frame and title bar with it, inside the screen's available area.
    QWidget* window = Form->Widget();
    if (window->isVisible() && !window->screen()->availableGeometry().contains(window->frameGeometry()))
        misfits.push_back("the window at " + std::to_string(window->frameGeometry().x()) + "," +
                          std::to_string(window->frameGeometry().y()) + " " + std::to_string(window->frameGeometry().width()) +
                          "x" + std::to_string(window->frameGeometry().height()) + " leaves the screen " +
                          std::to_string(window->screen()->availableGeometry().width()) + "x" +
                          std::to_string(window->screen()->availableGeometry().height()));
    for (int i = 0; i < Form->ComponentCount(); ++i)
        if (auto* grid = dynamic_cast<TStringGrid*>(Form->Components(i)); grid && grid->Widget()->isVisibleTo(client)) {
            const QFontMetrics metrics(grid->Widget()->font());
            for (int r = 0; r < grid->RowCount(); ++r)
                for (int c = 0; c < grid->ColCount(); ++c)
                    for (const QString& line : QString::fromStdString(grid->ShownCells(c, r)).split('\n'))
                        if (metrics.horizontalAdvance(line) + 4 > grid->ColWidths(c))
                            misfits.push_back(grid->Name() + " cell \"" + line.toStdString() + "\"");
        }
    return misfits;
}

class Languages : public LabWindows {
protected:
    // Every window the game opens, open: the dialogs, the outcome, the challenge's result
    // and the sessions so far.
    std::vector<TForm*> OpenEveryWindow()
    {
        WriteSessions();
        AboutBox->Show();
        SetForm->Show();
        Resultform->Show();
        ShTimeForm->Show();
        MsgForm->Show();
        TChallengeSessionsForm* list = OpenSessions();
        list->Grid->SetRow(2);   // the stopped one, whose title says so
        list->OpenSelected();
        auto* sessions = static_cast<TForm*>(mainform->FindComponent("ChallengeSessionsForm"));
        QApplication::processEvents();
        return {mainform, AboutBox, SetForm, Resultform, ShTimeForm, MsgForm, Play->ResultForm(), sessions};
    }

    // Sessions with the widest figures they can have: a whole one of ten trials at each
    // display time, all right, and one stopped after a trial, with a slow first answer.
    void WriteSessions()
    {
        THistoryStore& store = InstalledHistory()->Store();
        int64_t at = 1767607200000;   // 2026-01-05
        for (const int trials : {10, 1}) {
            const int64_t session = store.BeginSession({0, at, 540, 3 * trials, false});
            for (int place = 1; place <= 3 * trials; ++place) {
                THistoryRow row;
                row.StartedUtcMs = at + place * 10000;
                row.UtcOffsetMinutes = 540;
                row.Kind = THistoryKind::Challenge;
                row.CardCount = 5;
                row.ShownMs = ChallengeDurations[static_cast<size_t>(place % 3)];
                row.Outcome = THistoryOutcome::Won;
                row.RightClicks = 5;
                row.ClickMs = {12345, 900, 1100, 1300, 1500};
                row.Trial = THistoryTrial{session, place, *row.ShownMs * 1000, {2, 4, 5, 7, 9}, {3, 11, 12, 20, 38},
                                          {3, 11, 12, 20, 38}};
                store.Append(row);
                if (trials == 1)
                    break;
            }
            if (trials == 10)
                store.FinishSession(session);
            at += 86400000;
        }
    }
};

// The translation file: every text the sources mark is in it (lupdate, run on the sources
// as the build's update_translations target runs it, finds nothing new) and every one of
// them is translated.
TEST(TranslationFile, HoldsEveryMarkedTextTranslated)
{
    if (!FirstScale())
        GTEST_SKIP() << "the file is the same at every scale";
    const QString ts = QStringLiteral(KVR_SOURCE_DIR "/i18n/kivora_en.ts");
    QTemporaryDir folder;
    const QString copy = folder.filePath("kivora_en.ts");
    ASSERT_TRUE(QFile::copy(ts, copy));
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(LUPDATE_PATH, {"-locations", "none", "-no-obsolete", "-tr-function-alias",
                                 "tr+=Ja,Q_DECLARE_TR_FUNCTIONS+=KVR_TEXTS", KVR_SOURCE_DIR "/src", "-ts", copy});
    ASSERT_TRUE(lupdate.waitForFinished(60000));
    const QString said = QString::fromUtf8(lupdate.readAll());
    EXPECT_TRUE(said.contains("(0 new and")) << said.toStdString() << "run the update_translations target";
    EXPECT_FALSE(said.contains("obsolete")) << said.toStdString();

    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int messages = 0;
    QString source;
    std::vector<std::string> unfinished;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
            ++messages;
        } else if (xml.name() == QLatin1String("translation")) {
            const bool open = xml.attributes().value("type") == QLatin1String("unfinished");
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (open || text.trimmed().isEmpty() || HasJapanese(text))
                unfinished.push_back(source.toStdString());
        }
    }
    EXPECT_GT(messages, 150);
    EXPECT_TRUE(unfinished.empty()) << unfinished.size() << " untranslated, the first: " << unfinished.front();
}

// Switched with every window open, every window speaks English at once and no Japanese is
// left in it; switched back, every text is the Japanese it showed before, exactly.
TEST_F(Languages, EveryOpenWindowSwitchesAtOnceAndBackExactly)
{
    if (!FirstScale())
        GTEST_SKIP() << "the texts are the same at every scale";
    const std::vector<TForm*> windows = OpenEveryWindow();
    std::vector<std::map<std::string, QString>> japanese;
    for (TForm* form : windows)
        japanese.push_back(ShownTexts(form));

    ASSERT_TRUE(Application->SetLanguage(TLanguage::English));
    for (size_t w = 0; w < windows.size(); ++w) {
        SCOPED_TRACE(windows[w]->Name());
        const auto english = ShownTexts(windows[w]);
        EXPECT_EQ(english.size(), japanese[w].size());
        for (const auto& [where, text] : english)
            EXPECT_FALSE(HasJapanese(text)) << where << ": " << text.toStdString();
    }
    EXPECT_EQ(mainform->Button1->ShownCaption(), "Start");
    EXPECT_EQ(mainform->Button1->Caption(), "スタート");   // what the game reads back

    ASSERT_TRUE(Application->SetLanguage(TLanguage::Japanese));
    for (size_t w = 0; w < windows.size(); ++w)
        EXPECT_EQ(ShownTexts(windows[w]), japanese[w]) << windows[w]->Name();
}

// In either language, at each scale, every caption of every window fits its control.
TEST_F(Languages, EveryCaptionFitsItsControlInEitherLanguage)
{
    const std::vector<TForm*> windows = OpenEveryWindow();
    for (const TLanguage language : {TLanguage::Japanese, TLanguage::English}) {
        SCOPED_TRACE(LanguageName(language));
        ASSERT_TRUE(Application->SetLanguage(language));
        QApplication::processEvents();
        for (TForm* form : windows)
            for (const std::string& misfit : Misfits(form))
                ADD_FAILURE() << form->Name() << ": " << misfit;
    }
}

// The history exported in English: the file offered, its header and its words (kinds,
// outcomes, modes) are English; the numbers and times as in Japanese.
TEST_F(Languages, TheHistoryExportedInEnglishReadsInEnglish)
{
    if (!FirstScale())
        GTEST_SKIP();
    WriteSessions();
    THistoryRow round;
    round.StartedUtcMs = 1767607200000;
    round.UtcOffsetMinutes = 540;
    round.CardCount = 4;
    round.ShownMs = 3000;
    round.Outcome = THistoryOutcome::Won;
    InstalledHistory()->Store().Append(round);
    ASSERT_TRUE(Application->SetLanguage(TLanguage::English));
    String offered;
    const String path = Folder.Path("export.csv");
    SetSaveFileAskForTesting([&](const String& Suggested) {
        offered = Suggested;
        return path;
    });
    static_cast<TMenuItem*>(mainform->FindComponent("Export1"))->Click();
    SetSaveFileAskForTesting(nullptr);
    EXPECT_TRUE(QString::fromStdString(offered).contains(QRegularExpression("/Kivora-history-\\d{8}\\.csv$"))) << offered;
    const Bytes bytes = ReadFileBytes(path);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    EXPECT_TRUE(text.contains("No.,Started (UTC),Started (local time),")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(",Challenge,Fixed time,")) << text.toStdString();
    EXPECT_TRUE(text.contains(",Normal,Fixed time,4,From 1,")) << text.toStdString();
    EXPECT_FALSE(HasJapanese(text)) << text.toStdString();
}

// Texts with a count read as English says them for one and for more.
TEST_F(Languages, CountsReadInEnglishFormsForOneAndMore)
{
    if (!FirstScale())
        GTEST_SKIP();
    ASSERT_TRUE(Application->SetLanguage(TLanguage::English));
    for (const auto& [count, status] : std::vector<std::pair<int, String>>{{1, "1 card  Time: 3.0 s"}, {7, "7 cards  Time: 3.0 s"}}) {
        Settings.CardCount = static_cast<int16_t>(count);
        ShowStatus();
        EXPECT_EQ(mainform->Label1->ShownCaption(), status);
        EXPECT_EQ(mainform->Label1->Caption(), "枚数：" + IntToStr(count) + "枚  時間：3.0 秒");
    }
}

// The help menu's item switches the language and keeps the choice in Language.dat; its
// caption names the other language.
TEST_F(Languages, TheHelpMenusItemSwitchesAndKeepsTheChoice)
{
    if (!FirstScale())
        GTEST_SKIP();
    TMenuItem* item = InstallLanguageChoice(mainform);
    EXPECT_EQ(item->Parent(), mainform->Help1);
    EXPECT_EQ(item->Caption(), "&English");
    item->Click();
    EXPECT_EQ(Language(), TLanguage::English);
    EXPECT_EQ(ReadFileBytes(Folder.Path(LanguageFileName)), Bytes({'l', 'a', 'n', 'g', 'u', 'a', 'g', 'e', '=', 'e', 'n', '\n'}));
    EXPECT_EQ(item->Caption(), "日本語(&J)");
    EXPECT_EQ(mainform->Help1->Items(1)->Action()->text(), "&About...");
    item->Click();
    EXPECT_EQ(Language(), TLanguage::Japanese);
    EXPECT_EQ(ReadFileBytes(Folder.Path(LanguageFileName)), Bytes({'l', 'a', 'n', 'g', 'u', 'a', 'g', 'e', '=', 'j', 'a', '\n'}));
    EXPECT_EQ(mainform->Help1->Items(1)->Action()->text(), "バージョン情報(&A)...");
}

// What a start takes: --lang for the run, else the file's choice, else Japanese; a file the
// game cannot use gives Japanese.
TEST(StartLanguage, TheCommandLineThenTheFileThenJapanese)
{
    if (!FirstScale())
        GTEST_SKIP();
    TTestFolder folder;
    EXPECT_EQ(LanguageAsked({"--lang=en"}), TLanguage::English);
    EXPECT_EQ(LanguageAsked({"--lang=ja"}), TLanguage::Japanese);
    EXPECT_EQ(LanguageAsked({"--lang=fr"}), std::nullopt);
    EXPECT_EQ(LanguageAsked({"other"}), std::nullopt);
    const struct {
        const char* Name;
        std::string Bytes;
        TLanguage Kept;
    } files[] = {{"english", "language=en\n", TLanguage::English},
                 {"japanese", "language=ja\n", TLanguage::Japanese},
                 {"no line break", "language=en", TLanguage::English},
                 {"another language", "language=fr\n", TLanguage::Japanese},
                 {"not ours", "\x01\x02\x03", TLanguage::Japanese},
                 {"empty", "", TLanguage::Japanese}};
    EXPECT_EQ(KeptLanguage(), TLanguage::Japanese);   // no file
    for (const auto& f : files) {
        WriteFileBytes(folder.Path(LanguageFileName), Bytes(f.Bytes.begin(), f.Bytes.end()));
        EXPECT_EQ(KeptLanguage(), f.Kept) << f.Name;
    }
}

} // namespace
