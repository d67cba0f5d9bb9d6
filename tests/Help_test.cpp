// The help command: the help page of the language in use beside the program, opened in
// the desktop's viewer; the English page a whole translation of the Japanese one, and each
// page naming the program's menus and buttons as the program shows them in its language.
#include "GameFixture.h"
#include "history/HistoryMenu.h"
#include "lab/Lab.h"
#include "lang/LanguageChoice.h"
#include "platform/Menus.h"
#include "platform/RecordFile.h"
#include "platform/Texts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <string_view>

#ifndef KVRGAME_PATH
#error "KVRGAME_PATH names the built program"
#endif
#ifndef KVR_SOURCE_DIR
#error "KVR_SOURCE_DIR names the source tree"
#endif

namespace {

// PATH of this process for the life of the object: the viewer is looked up there.
class TSearchPath {
public:
    explicit TSearchPath(const QByteArray& Value) : FOld(qgetenv("PATH")) { qputenv("PATH", Value); }
    ~TSearchPath() { qputenv("PATH", FOld); }

private:
    QByteArray FOld;
};

QByteArray ReadAll(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Page(const char* Name) { return QString::fromUtf8(ReadAll(QString(KVR_SOURCE_DIR "/data/") + Name)); }

// Every match of Pattern's first group in Text, in order.
QStringList Captured(const QString& Text, const QString& Pattern)
{
    QStringList found;
    for (auto i = QRegularExpression(Pattern).globalMatch(Text); i.hasNext();)
        found << i.next().captured(1);
    return found;
}

// The page's block elements in order, opening and closing: its outline, whatever language
// the words are in.
std::string Outline(const QString& Page)
{
    return Captured(Page, "<(/?(?:h[1-3]|p|ol|ul|li|table|tr|th|td|nav))\\b").join(' ').toStdString();
}

// A caption without its access key ("(&G)", or the "&" before a letter).
QString WithoutKey(QString Caption)
{
    Caption.remove(QRegularExpression("\\(&.\\)"));
    Caption.remove('&');
    return Caption;
}

// A menu item as the player reads it in running text: no access key, and no dots after an
// item that opens a window.
QString MenuText(TMenuItem* Item)
{
    QString text = WithoutKey(Item->Action()->text());
    if (text.endsWith("..."))
        text.chop(3);
    return text;
}

} // namespace

class HelpCommand : public GameWindows {
protected:
    // A stand-in for the desktop's viewer: it writes the arguments it was given, each
    // ended by a NUL byte, to a file beside itself, and stays open a while after, as a
    // browser does (the game may end first: the viewer is left running, not leaked).
    void SetUp() override
    {
        GameWindows::SetUp();
        ASSERT_TRUE(Bin.isValid());
        const QString viewer = Bin.path() + "/xdg-open";
        QFile script(viewer);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "out=\"$(dirname \"$0\")/arguments\"\n"
                     "printf '%s\\0' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n"
                     "exec sleep 1\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        Recorded = Bin.path() + "/arguments";
    }

    void TearDown() override
    {
        Application->SetLanguage(TLanguage::Japanese);
        GameWindows::TearDown();
    }

    QTemporaryDir Bin;
    QString Recorded;
};

TEST_F(HelpCommand, OpensThePageBesideTheProgramInTheViewerAsOneArgument)
{
    // A folder whose name a shell would take apart.
    const String folder = Folder.Path("help dir; touch injected $(id) 'q' \"d\" *");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    SetProgramFolderForTesting(folder);
    const TSearchPath path(Bin.path().toLocal8Bit() + ":" + qgetenv("PATH"));

    ShowMain();
    mainform->H1->Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(Recorded); }, 10000)) << "the viewer was not started";
    EXPECT_EQ(ReadAll(Recorded), QByteArray::fromStdString(folder + "/kvrgame.html") + '\0');
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Folder.Path("injected"))));
    EXPECT_FALSE(QFile::exists("injected"));
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

// No viewer to be had: xdg-open cannot be started, or it ends saying that it found no
// program for the page (exit code 3). A box says so and names the page; play goes on.
// A viewer that opened the page says nothing.
struct TViewerCase {
    const char* Name;
    const char* Script;   // the stand-in's body; "" for one that cannot be started
    bool Told;
};

class HelpWithoutViewer : public HelpCommand, public ::testing::WithParamInterface<TViewerCase> {};

TEST_P(HelpWithoutViewer, IsToldWithThePagesPath)
{
    const QString viewer = Bin.path() + "/xdg-open";
    if (*GetParam().Script) {
        QFile script(viewer);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(QByteArray("#!/bin/sh\n") + GetParam().Script + "\n");
    } else {
        ASSERT_TRUE(QFile::setPermissions(viewer, QFile::ReadOwner));
    }
    const TSearchPath path(Bin.path().toLocal8Bit());   // the stand-in alone
    ShowMain();
    EXPECT_NO_THROW(mainform->H1->Click());
    (void)QTest::qWaitFor([&] { return !Dialogs->Boxes.empty(); }, GetParam().Told ? 10000 : 500);
    if (!GetParam().Told) {
        EXPECT_TRUE(Dialogs->Boxes.empty()) << Dialogs->Boxes[0].Text;
        return;
    }
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, "ヘルプを表示するプログラムが見つかりませんでした。\nヘルプのページ：" +
                                          Folder.Path("kvrgame.html"));
    EXPECT_EQ(Dialogs->Boxes[0].Flags, MB_OK | MB_ICONWARNING);
    EXPECT_TRUE(mainform->Widget()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(, HelpWithoutViewer,
                         ::testing::Values(TViewerCase{"CannotBeStarted", "", true},
                                           TViewerCase{"FindsNoProgram", "echo 'xdg-open: no method available' >&2; exit 3", true},
                                           TViewerCase{"OpensThePage", "exit 0", false},
                                           TViewerCase{"ViewerFailsLater", "exit 1", false}),
                         [](const ::testing::TestParamInfo<TViewerCase>& info) { return std::string(info.param.Name); });

// The page of the language in use, the Japanese one when the English page is missing: the
// viewer is asked to open it, and the box of a missing viewer names it.
struct TPageCase {
    const char* Name;
    TLanguage Language;
    bool EnglishPageThere;
    const char* Opened;
};

class HelpPageOfTheLanguage : public HelpCommand, public ::testing::WithParamInterface<TPageCase> {};

TEST_P(HelpPageOfTheLanguage, IsTheOneOpenedAndNamed)
{
    WriteFileBytes(Folder.Path("kvrgame.html"), Bytes{'j', 'a'});
    if (GetParam().EnglishPageThere)
        WriteFileBytes(Folder.Path("kvrgame-en.html"), Bytes{'e', 'n'});
    ShowMain();
    ASSERT_TRUE(Application->SetLanguage(GetParam().Language));
    {
        const TSearchPath path(Bin.path().toLocal8Bit() + ":" + qgetenv("PATH"));
        mainform->H1->Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(Recorded); }, 10000)) << "the viewer was not started";
        EXPECT_EQ(ReadAll(Recorded), QByteArray::fromStdString(Folder.Path(GetParam().Opened)) + '\0');
    }

    // The stand-in alone, and it cannot be started.
    const TSearchPath path(Bin.path().toLocal8Bit());
    ASSERT_TRUE(QFile::setPermissions(Bin.path() + "/xdg-open", QFile::ReadOwner));
    mainform->H1->Click();
    (void)QTest::qWaitFor([&] { return !Dialogs->Boxes.empty(); }, 10000);
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, "ヘルプを表示するプログラムが見つかりませんでした。\nヘルプのページ：" +
                                          Folder.Path(GetParam().Opened));
}

INSTANTIATE_TEST_SUITE_P(, HelpPageOfTheLanguage,
                         ::testing::Values(TPageCase{"Japanese", TLanguage::Japanese, true, "kvrgame.html"},
                                           TPageCase{"English", TLanguage::English, true, "kvrgame-en.html"},
                                           TPageCase{"EnglishWithoutItsPage", TLanguage::English, false, "kvrgame.html"}),
                         [](const ::testing::TestParamInfo<TPageCase>& info) { return std::string(info.param.Name); });

TEST(HelpPage, BothAreBesideTheBuiltProgramAsWritten)
{
    for (const char* name : {"kvrgame.html", "kvrgame-en.html"}) {
        const QString built = QFileInfo(KVRGAME_PATH).absolutePath() + "/" + name;
        const QByteArray page = ReadAll(QString(KVR_SOURCE_DIR "/data/") + name);
        ASSERT_FALSE(page.isEmpty()) << name;
        EXPECT_EQ(ReadAll(built), page) << name;
    }
}

TEST(HelpPage, IsTheGamesOwnPageInJapanese)
{
    const QString page = QString::fromUtf8(ReadAll(QString(KVR_SOURCE_DIR) + "/data/kvrgame.html"));
    EXPECT_TRUE(page.contains("<html lang=\"ja\">"));
    EXPECT_TRUE(page.contains("<meta charset=\"utf-8\">"));
    // How to play, the two modes, the settings, the statistics, the shortest times, the history.
    for (const char* topic : {"遊び方", "時間一定モード", "時間計測モード", "かくす", "設定", "表示時間",
                              "表示する数字は1から順番にする", "成績表", "最高クリア枚数", "最短時間", "小さい順",
                              "記録 → グラフ", "CSVに書き出す", "履歴を消去", "History.db", "挑戦 → これまでの結果",
                              "--lang=en", "--lang=ja", "Language.dat", "kvrgame-en.html"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(topic))) << topic;
    EXPECT_FALSE(page.contains(QChar::ReplacementCharacter));
}

// The English page is the Japanese one translated whole: the same sections under the same
// ids, the same paragraphs, lists and tables in the same order, links that lead somewhere,
// and no Japanese but the name of the language the help menu switches to.
TEST(HelpPage, TheEnglishPageIsTheWholeJapanesePageInEnglish)
{
    const QString japanese = Page("kvrgame.html");
    const QString english = Page("kvrgame-en.html");
    ASSERT_FALSE(japanese.isEmpty());
    EXPECT_TRUE(english.contains("<html lang=\"en\">"));
    EXPECT_TRUE(english.contains("<meta charset=\"utf-8\">"));
    const QStringList ids = Captured(english, "\\bid=\"([^\"]+)\"");
    EXPECT_GE(ids.size(), 12);
    EXPECT_EQ(ids.join(' ').toStdString(), Captured(japanese, "\\bid=\"([^\"]+)\"").join(' ').toStdString());
    EXPECT_EQ(Outline(english), Outline(japanese));
    for (const QString& page : {japanese, english})
        for (const QString& target : Captured(page, "href=\"#([^\"]+)\""))
            EXPECT_TRUE(ids.contains(target)) << target.toStdString();

    // How to switch the language, for good or for one run, and where the other page is.
    for (const char* topic : {"--lang=en", "--lang=ja", "Language.dat", "kvrgame.html"})
        EXPECT_TRUE(english.contains(topic)) << topic;

    QString rest = english;
    rest.remove(QString::fromUtf8("日本語"));
    const QStringList left = Captured(rest, QString::fromUtf8("([\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]+)"));
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    EXPECT_FALSE(english.contains(QChar::ReplacementCharacter));
}

// Each page names every item of the program's menus ("Game → Best times") and the
// buttons and captions it tells of as the program shows them in the page's language, the
// language switched as the player switches it, with the help menu's item.
class HelpPageNames : public GameWindows {
protected:
    void SetUp() override
    {
        GameWindows::SetUp();
        InstallLab(mainform);
        InstallHistory();
        Switch = InstallLanguageChoice(mainform);
        ShowMain();
    }

    void TearDown() override
    {
        Application->SetLanguage(TLanguage::Japanese);
        RemoveHistory();
        GameWindows::TearDown();
    }

    TMenuItem* Switch = nullptr;   // ヘルプ → English, Help → 日本語
};

TEST_F(HelpPageNames, EveryMenuItemAndCaptionAsTheProgramShowsIt)
{
    // Written in Japanese where the program defines them; shown in the language in use
    // (a pattern's part, the challenge's progress, left out).
    const char* const captions[] = {"スタート", "かくす", "もう一度", "枚数変更", "成功", "失敗", "時間一定モード",
                                    "時間計測モード", "表示モード", "時間一定", "時間計測", "表示する数字は1から順番にする",
                                    "今回", "トータル", "その他の記録", "表示する数字", "総合", "1から順", "小さい順",
                                    "はい", "種類", "マスク", "チャレンジ", "新記録", "クリック時刻(ms)", "セッション",
                                    "セッション内の順", "実測表示時間(μs)", "表示した数字", "数字のマス", "答えたマス",
                                    "正解　%1", "不正解　%1", "結果を見る(&O)", "中断", "実施中",
                                    "レベル", "レベルの回", "レベルモード：成功", "レベルモード：失敗", "レベルモードの結果",
                                    "新記録！"};
    for (const auto& [language, name] : {std::pair{TLanguage::Japanese, "kvrgame.html"}, {TLanguage::English, "kvrgame-en.html"}}) {
        SCOPED_TRACE(name);
        if (Language() != language)
            Switch->Click();
        ASSERT_EQ(Language(), language);
        const QString page = Page(name);
        ASSERT_FALSE(page.isEmpty());
        int items = 0;
        TMenuItem* bar = mainform->MainMenu1->Items();
        for (int m = 0; m < bar->Count(); ++m)
            for (int i = 0; i < bar->Items(m)->Count(); ++i, ++items) {
                const QString item = MenuText(bar->Items(m)) + " → " + MenuText(bar->Items(m)->Items(i));
                EXPECT_TRUE(page.contains(item)) << item.toStdString();
            }
        EXPECT_EQ(items, 17);
        for (const char* caption : captions) {
            const TPhrase phrase = std::string_view(caption).find("%1") != std::string_view::npos ? TPhrase(caption, {TPhrase()}) : TPhrase(caption);
            const QString shown = WithoutKey(QString::fromStdString(phrase.Shown())).trimmed();
            EXPECT_TRUE(page.contains(shown)) << caption << " shown as " << shown.toStdString();
        }
    }
}
