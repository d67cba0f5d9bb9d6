// The help command: the help page beside the program, opened in the desktop's viewer.
#include "GameFixture.h"
#include "platform/Menus.h"
#include "platform/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

TEST(HelpPage, IsBesideTheBuiltProgramAsWritten)
{
    const QString built = QFileInfo(KVRGAME_PATH).absolutePath() + "/kvrgame.html";
    const QByteArray page = ReadAll(QString(KVR_SOURCE_DIR) + "/data/kvrgame.html");
    ASSERT_FALSE(page.isEmpty());
    EXPECT_EQ(ReadAll(built), page);
}

TEST(HelpPage, IsTheGamesOwnPageInJapanese)
{
    const QString page = QString::fromUtf8(ReadAll(QString(KVR_SOURCE_DIR) + "/data/kvrgame.html"));
    EXPECT_TRUE(page.contains("<html lang=\"ja\">"));
    EXPECT_TRUE(page.contains("<meta charset=\"utf-8\">"));
    // How to play, the two modes, the settings, the statistics, the shortest times, the history.
    for (const char* topic : {"遊び方", "時間一定モード", "時間計測モード", "かくす", "設定", "表示時間",
                              "表示する数字は1から順番にする", "成績表", "最高クリア枚数", "最短時間", "小さい順",
                              "記録 → グラフ", "CSVに書き出す", "履歴を消去", "History.db", "挑戦 → これまでの結果"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(topic))) << topic;
    EXPECT_FALSE(page.contains(QChar::ReplacementCharacter));
}
