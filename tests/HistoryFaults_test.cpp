// The history failing under the real main window: a folder, a link or a locked, read-only
// or damaged file in its place, a full disk and a read-only file system. Each time the
// round is recorded in the record files first and announced as usual, the player is told
// once, naming the file and the reason (a damaged file: where it was moved), play goes on,
// and once the cause is gone the rounds that waited are kept with the next one.
#include "HistoryFixture.h"
#include "platform/RecordFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class HistoryFaults : public HistoryGame {
protected:
    void TearDown() override
    {
        if (FOtherUser)
            ::setfsuid(0);
        if (FLock)
            sqlite3_close_v2(FLock);
        HistoryGame::TearDown();
        if (FMounted)
            ::umount2(FDisk.c_str(), MNT_DETACH);
    }

    String Disk() const { return FDisk.empty() ? Folder.Folder() : FDisk; }
    String Db() const { return Disk() + "History.db"; }

    // The player's files: settings for two cards shown for no time, then the start.
    void Start()
    {
        // A box about the history comes after the round's outcome is on the screen.
        Dialogs->OnBox = [this](const TScriptedDialogs::TBox&) {
            FOutcomeShownAtBox.push_back(MsgForm->Visible() && MsgForm->Widget()->isVisible() &&
                                         MsgForm->Label1->Caption() == "成功");
        };
        WriteSettingsFile(11, 0, 2, 0);
        if (!FDisk.empty())
            std::filesystem::copy_file(Folder.Path("kvrgame.dat"), Disk() + "kvrgame.dat");
        ShowMain();
        // The history is the game's from here on (opened in the background).
        Settle();
    }

    // A history of one round, made and closed by a store of the test's own.
    void MakeHistory()
    {
        THistoryStore store(Db());
        THistoryRow row;
        row.CardCount = 2;
        store.Append(row);
    }

    // A round won on the board: recorded and announced whatever the history does.
    void PlayAndExpectRecorded()
    {
        const int16_t wins = TotalWins();
        PlayWin();
        Settle();   // what the history's writer had to tell, told
        EXPECT_EQ(TotalWins(), wins + 1);
        EXPECT_TRUE(MsgForm->Visible());
        EXPECT_EQ(MsgForm->Label1->Caption(), "成功");
        EXPECT_TRUE(mainform->Widget()->isVisible());
    }

    // The one box shown tells of the history file and Reason.
    void ExpectTold(const String& Doing, const String& Reason)
    {
        ASSERT_EQ(Dialogs->Boxes.size(), 1u);
        ExpectOutcomeShownFirst();
        const auto& box = Dialogs->Boxes[0];
        EXPECT_TRUE(box.Text.starts_with("履歴ファイル " + Db() + " を" + Doing + "（" + Reason + "）\n")) << box.Text;
        EXPECT_NE(box.Text.find("ゲームはこのまま続けられます"), String::npos);
        EXPECT_EQ(box.Caption, "Kivora");
        EXPECT_EQ(box.Flags, MB_OK | MB_ICONWARNING);
        Dialogs->Boxes.clear();
    }

    // Every box so far was shown over the round's outcome dialog.
    void ExpectOutcomeShownFirst()
    {
        ASSERT_FALSE(FOutcomeShownAtBox.empty());
        for (const bool shown : FOutcomeShownAtBox)
            EXPECT_TRUE(shown) << "a box about the history came before the outcome";
        FOutcomeShownAtBox.clear();
    }

    int64_t RowsNow()
    {
        InstalledHistory()->Store().Close();
        THistoryStore reader(Db());
        return reader.Count();
    }

    bool MountSmallDisk()
    {
        if (::geteuid() != 0)
            return false;
        FDisk = Folder.Path("disk") + "/";
        std::filesystem::create_directory(FDisk);
        if (::mount("tmpfs", FDisk.c_str(), "tmpfs", 0, "size=64k") != 0)
            return false;
        FMounted = true;
        SetProgramFolderForTesting(FDisk);
        return true;
    }

    String FDisk;
    std::vector<bool> FOutcomeShownAtBox;
    bool FMounted = false;
    bool FOtherUser = false;
    sqlite3* FLock = nullptr;
};

// ---- Something in the file's place, told and tried again after the cause is gone

struct TInPlace {
    const char* Name;
    const char* Doing;
    const char* Reason;
    void (*Make)(HistoryFaults& F, const String& Db);
    void (*Remove)(HistoryFaults& F, const String& Db);
};

void PrintTo(const TInPlace& c, std::ostream* out) { *out << c.Name; }

class InItsPlace : public HistoryFaults, public ::testing::WithParamInterface<TInPlace> {
public:
    using HistoryFaults::FLock;
    using HistoryFaults::FOtherUser;
    using HistoryFaults::Folder;
    using HistoryFaults::MakeHistory;
};

const TInPlace Places[] = {
    {"Folder", "開けません", "同じ名前のフォルダーがあります",
     [](HistoryFaults&, const String& db) { std::filesystem::create_directory(db); },
     [](HistoryFaults&, const String& db) { std::filesystem::remove(db); }},
    {"LinkToADevice", "開けません", "通常のファイルではありません",
     [](HistoryFaults&, const String& db) { std::filesystem::create_symlink("/dev/null", db); },
     [](HistoryFaults&, const String& db) { std::filesystem::remove(db); }},
    {"Fifo", "開けません", "通常のファイルではありません",
     [](HistoryFaults&, const String& db) { ASSERT_EQ(::mkfifo(db.c_str(), 0600), 0); },
     [](HistoryFaults&, const String& db) { std::filesystem::remove(db); }},
    {"LockedByAnotherProgram", "開けません", "ほかのプログラムが使っています",
     [](HistoryFaults& f, const String& db) {
         static_cast<InItsPlace&>(f).MakeHistory();
         sqlite3*& lock = static_cast<InItsPlace&>(f).FLock;
         sqlite3_open(db.c_str(), &lock);
         ASSERT_EQ(sqlite3_exec(lock, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
                   SQLITE_OK);
     },
     [](HistoryFaults& f, const String&) {
         sqlite3*& lock = static_cast<InItsPlace&>(f).FLock;
         sqlite3_close_v2(lock);
         lock = nullptr;
     }},
};

TEST_P(InItsPlace, IsToldOnceAndTheRoundsAreKeptOnceTheCauseIsGone)
{
    const TInPlace& c = GetParam();
    c.Make(*this, Db());
    Start();
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(Db()));

    PlayAndExpectRecorded();
    ExpectTold(c.Doing, c.Reason);
    PlayAndExpectRecorded();
    EXPECT_TRUE(Dialogs->Boxes.empty()) << "told again";
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(Db())), existed);
    if (String(c.Name) == "Folder") {
        EXPECT_TRUE(std::filesystem::is_empty(Db()));
    }

    const int64_t before = String(c.Name) == "LockedByAnotherProgram" ? 1 : 0;
    c.Remove(*this, Db());
    PlayAndExpectRecorded();
    EXPECT_TRUE(Dialogs->Boxes.empty());
    // The two rounds that waited are kept with the third, in their order.
    EXPECT_EQ(RowsNow(), before + 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, InItsPlace, ::testing::ValuesIn(Places),
                         [](const auto& info) { return String(info.param.Name); });

// A link in the history file's place is followed, as for the other data files: the rounds
// go to its target and the link stays.
TEST_F(HistoryFaults, ALinkIsFollowedAndStays)
{
    const String elsewhere = Folder.Path("elsewhere");
    std::filesystem::create_directory(elsewhere);
    std::filesystem::create_symlink(elsewhere + "/History.db", Db());
    Start();
    PlayAndExpectRecorded();
    PlayAndExpectRecorded();
    EXPECT_TRUE(Dialogs->Boxes.empty());
    InstalledHistory()->Store().Close();
    EXPECT_TRUE(std::filesystem::is_symlink(Db()));
    EXPECT_EQ(THistoryStore(elsewhere + "/History.db").Count(), 2);
}

// A history file the player may not write. Root writes every file, so as root the test
// takes the file-system identity of an ordinary user while the program runs.
TEST_F(HistoryFaults, AReadOnlyFileIsToldAndTheRecordFilesGoOn)
{
    MakeHistory();
    ::chmod(Db().c_str(), 0444);
    WriteSettingsFile(11, 0, 2, 0);
    CheckRecordFiles();
    // Before the game starts, so that the history's writer, started by the game, has the
    // same identity.
    if (::geteuid() == 0) {
        ::chmod(Folder.Folder().c_str(), 0777);
        for (const char* name : {"kvrgame.dat", "Result.dat", "Shortest.dat"})
            ::chmod(Folder.Path(name).c_str(), 0666);
        ::setfsuid(65534);
        FOtherUser = true;
    }
    Start();
    const Bytes before = ReadFileBytes(Db());
    PlayAndExpectRecorded();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_TRUE(Dialogs->Boxes[0].Text.starts_with("履歴ファイル " + Db() + " を")) << Dialogs->Boxes[0].Text;
    EXPECT_NE(Dialogs->Boxes[0].Text.find("書き込みが許されていません"), String::npos) << Dialogs->Boxes[0].Text;
    EXPECT_EQ(ReadFileBytes(Db()), before);
}

// A box about the history never stands in a memorising time: a round dropped by a new deal
// that cannot be kept is told once the new numbers are hidden.
TEST_F(HistoryFaults, TheBoxAboutADroppedRoundWaitsForTheHide)
{
    std::filesystem::create_directory(Db());   // a folder in its place
    WriteSettingsFile(11, 0, 2, 1);            // the timed mode
    ShowMain();
    Settle();
    Press(mainform->Button1);   // shown
    Press(mainform->Button1);   // hidden
    ClickOrders(1, 1);
    Press(mainform->Button1);   // a new deal drops the round, whose write fails
    ASSERT_EQ(mainform->Button1->Caption(), "かくす");
    Settle();
    QTest::qWait(150);
    EXPECT_TRUE(Dialogs->Boxes.empty()) << "told while the numbers were being memorised";
    Press(mainform->Button1);   // hidden: the memorising time is over
    QTest::qWait(150);
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_NE(Dialogs->Boxes[0].Text.find("同じ名前のフォルダーがあります"), String::npos) << Dialogs->Boxes[0].Text;
}

// ---- A damaged file: set aside, a new history, the player told where the old one is

class DamagedInTheGame : public HistoryFaults, public ::testing::WithParamInterface<String> {};

TEST_P(DamagedInTheGame, IsMovedAsideAndTheRoundIsKeptInANewFile)
{
    const String bytes = GetParam();
    WriteFileBytes(Db(), Bytes(bytes.begin(), bytes.end()));
    Start();

    PlayAndExpectRecorded();
    String aside;
    for (const auto& entry : std::filesystem::directory_iterator(Disk()))
        if (entry.path().filename().string().starts_with("History-damaged-"))
            aside = entry.path().string();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(ReadFileBytes(aside), Bytes(bytes.begin(), bytes.end()));
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    ExpectOutcomeShownFirst();
    EXPECT_EQ(Dialogs->Boxes[0].Text, "履歴ファイル " + Db() + " が壊れていたため、" + aside + " に移して新しい履歴を始めました。");
    Dialogs->Boxes.clear();
    PlayAndExpectRecorded();
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_EQ(RowsNow(), 2);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedInTheGame,
                         ::testing::Values(String("not a database at all"), String("SQLite format 3\0broken", 22),
                                           String("SQLite format 3\0\x10\0\x02\x02\0@  \0\0\0\x01\0\0\0\x05", 32)),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// ---- A small file system: full, or read-only

TEST_F(HistoryFaults, AFullDiskIsToldAndTheRoundsAreKeptOnceThereIsRoom)
{
    if (!MountSmallDisk())
        GTEST_SKIP() << "mounting a small file system needs root";
    Start();
    // Room for the record files' replacements, one block at a time, but not for a page of
    // the history's log.
    const String filler = Disk() + "filler";
    ASSERT_TRUE(FillDiskLeaving(filler, 4096));

    PlayAndExpectRecorded();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_TRUE(Dialogs->Boxes[0].Text.starts_with("履歴ファイル " + Db() + " を")) << Dialogs->Boxes[0].Text;
    EXPECT_NE(Dialogs->Boxes[0].Text.find("（ディスクがいっぱいです）"), String::npos) << Dialogs->Boxes[0].Text;
    Dialogs->Boxes.clear();
    PlayAndExpectRecorded();
    EXPECT_TRUE(Dialogs->Boxes.empty());

    std::filesystem::remove(filler);
    PlayAndExpectRecorded();
    EXPECT_TRUE(Dialogs->Boxes.empty());
    // The two that waited, and the third.
    EXPECT_EQ(RowsNow(), 3);
}

TEST_F(HistoryFaults, AReadOnlyFileSystemStopsTheRecordFilesFirstAndTheHistoryAddsNothing)
{
    if (!MountSmallDisk())
        GTEST_SKIP() << "mounting a small file system needs root";
    Start();
    PlayAndExpectRecorded();
    // A file system with a file open for writing cannot be made read-only: the history is
    // closed first, as after a failure.
    InstalledHistory()->Store().Close();
    ASSERT_EQ(::mount(nullptr, FDisk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    PlayWin();
    Settle();
    // The record file's report, then the history's own, which could not keep the round yet.
    ASSERT_EQ(Dialogs->Boxes.size(), 2u);
    EXPECT_NE(Dialogs->Boxes[0].Text.find("Result.dat"), String::npos);
    EXPECT_TRUE(Dialogs->Boxes[1].Text.starts_with("履歴ファイル " + Db() + " を")) << Dialogs->Boxes[1].Text;
    Dialogs->Boxes.clear();
    ASSERT_EQ(::mount(nullptr, FDisk.c_str(), nullptr, MS_REMOUNT, nullptr), 0) << std::strerror(errno);
    PlayAndExpectRecorded();
    EXPECT_TRUE(Dialogs->Boxes.empty());
    // The round that waited is kept with the next.
    EXPECT_EQ(RowsNow(), 3);
}

} // namespace
