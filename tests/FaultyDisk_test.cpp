// Writes and reads that fail, through the real main window: each step of a write failing in
// turn, a full disk, a read-only program folder, a data file that is a folder, a file that
// cannot be read. Each time the error report names the file and the system's reason, the
// old file stays whole, nothing else changes, the program goes on, and once the cause is
// gone the next round is recorded as usual.
#include "GameFixture.h"
#include "platform/RecordFile.h"
#include "records/RecordFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t TotalWinsAt = 2;

std::set<String> NamesIn(const String& Folder)
{
    std::set<String> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
        names.insert(entry.path().filename().string());
    return names;
}

class FaultyDisk : public GameWindows {
protected:
    // The program's folder; a small file system of its own in some tests.
    virtual String Disk() const { return Folder.Folder(); }
    String DiskPath(const String& Name) const { return Disk() + Name; }
    Bytes DiskFile(const String& Name) const { return ReadFileBytes(DiskPath(Name)); }

    // The three files of a player who has won one round, fixed time 0, two cards.
    void PrepareFiles()
    {
        WriteSettingsFile(11, 0, 2, 0);
        if (Disk() != Folder.Folder())
            std::filesystem::copy_file(Folder.Path("kvrgame.dat"), DiskPath("kvrgame.dat"));
        CheckRecordFiles();
        Bytes result = DiskFile("Result.dat");
        PutI16(result, TotalWinsAt, 1);
        WriteFileBytes(DiskPath("Result.dat"), result);
    }

    std::map<String, Bytes> Snapshot() const
    {
        std::map<String, Bytes> files;
        for (const String& name : NamesIn(Disk()))
            if (std::filesystem::is_regular_file(DiskPath(name)))
                files[name] = DiskFile(name);
        return files;
    }

    int16_t TotalWins() const { return I16At(DiskFile("Result.dat"), TotalWinsAt); }

    // The one box shown is the error report: the file, what could not be done with it
    // (Cannot, the whole predicate) and the system's reason.
    void ExpectErrorReport(const String& Name, const String& Cannot, int Error)
    {
        ASSERT_EQ(Dialogs->Boxes.size(), 1u);
        const auto& box = Dialogs->Boxes[0];
        EXPECT_EQ(box.Text, "ファイル " + DiskPath(Name) + " を" + Cannot + "（" + JapaneseReason(Error) + "）");
        EXPECT_EQ(box.Flags, MB_OK | MB_ICONERROR);
        EXPECT_EQ(box.Caption, "Kivora");
        Dialogs->Boxes.clear();
    }

    // Closes the outcome dialog, so that the next outcome shows it anew.
    void CloseOutcome()
    {
        if (MsgForm->Visible())
            Press(MsgForm->Button1);
    }

    // After the error: a round is recorded again and announced, without a box.
    void ExpectNextRoundRecorded()
    {
        CloseOutcome();
        const int16_t before = TotalWins();
        PlayWin();
        EXPECT_TRUE(Dialogs->Boxes.empty()) << Dialogs->Boxes[0].Text;
        EXPECT_EQ(TotalWins(), before + 1);
        EXPECT_TRUE(MsgForm->Visible());
        EXPECT_EQ(MsgForm->Label1->Caption(), WinText);
    }
};

// ---- Each step of a write failing in turn

struct TStep {
    const char* Name;
    int Error;
    const char* Cannot;   // the predicate of the error report
};

void PrintTo(const TStep& s, std::ostream* out) { *out << s.Name; }

const TStep Steps[] = {{"open", EACCES, "作成できません"},
                       {"write", ENOSPC, "書き込めません"},
                       {"flush", EIO, "書き込めません"},
                       {"rename", EROFS, "書き込めません"}};

String Alnum(const String& Text)
{
    String out;
    for (char c : Text)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

class FailingStepInARound : public FaultyDisk,
                            public ::testing::WithParamInterface<std::tuple<const char*, TStep>> {};

TEST_P(FailingStepInARound, IsReportedAndTheNextRoundIsRecorded)
{
    const auto& [name, step] = GetParam();
    PrepareFiles();
    ShowMain();
    const auto before = Snapshot();
    {
        TWriteFault fault(step.Name, step.Error, name);
        PlayWin();
        EXPECT_EQ(fault.Hits(), 1);
    }
    ExpectErrorReport(name, step.Cannot, step.Error);
    EXPECT_FALSE(RoundActive);
    EXPECT_FALSE(MsgForm->Visible());   // no outcome is announced for the round
    const auto after = Snapshot();
    EXPECT_EQ(after.at(name), before.at(name));
    // The statistics are written first: a failure on the shortest times finds them updated.
    EXPECT_EQ(TotalWins(), String(name) == "Shortest.dat" ? 2 : 1);
    EXPECT_EQ(NamesIn(Disk()), (std::set<String>{"kvrgame.dat", "Result.dat", "Shortest.dat"}));
    EXPECT_TRUE(mainform->Widget()->isVisible());

    ExpectNextRoundRecorded();
}

INSTANTIATE_TEST_SUITE_P(Steps, FailingStepInARound,
                         ::testing::Combine(::testing::Values("Result.dat", "Shortest.dat"), ::testing::ValuesIn(Steps)),
                         [](const auto& info) {
                             return Alnum(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name;
                         });

class FailingStepInSettings : public FaultyDisk, public ::testing::WithParamInterface<TStep> {};

TEST_P(FailingStepInSettings, CountChangeIsReportedAndTheNextOneIsStored)
{
    const TStep& step = GetParam();
    PrepareFiles();
    ShowMain();
    MsgForm->Show();
    const Bytes before = DiskFile("kvrgame.dat");
    {
        TWriteFault fault(step.Name, step.Error, "kvrgame.dat");
        Dialogs->Inputs = {"12"};
        Press(MsgForm->Button3);
        EXPECT_EQ(fault.Hits(), 1);
    }
    ExpectErrorReport("kvrgame.dat", step.Cannot, step.Error);
    EXPECT_EQ(DiskFile("kvrgame.dat"), before);
    EXPECT_EQ(NamesIn(Disk()), (std::set<String>{"kvrgame.dat", "Result.dat", "Shortest.dat"}));

    Dialogs->Inputs = {"5"};
    Press(MsgForm->Button3);
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_EQ(I16At(DiskFile("kvrgame.dat"), 4), 5);
    EXPECT_EQ(mainform->Label1->Caption(), "枚数：5枚  時間：0.0 秒");
}

TEST_P(FailingStepInSettings, SavingAtExitIsReportedAndKeepsTheFile)
{
    const TStep& step = GetParam();
    PrepareFiles();
    ShowMain();
    mainform->SetPosition(300, 200);
    const Bytes before = DiskFile("kvrgame.dat");
    {
        TWriteFault fault(step.Name, step.Error, "kvrgame.dat");
        mainform->Free();
        mainform = nullptr;
        EXPECT_EQ(fault.Hits(), 1);
    }
    ExpectErrorReport("kvrgame.dat", step.Cannot, step.Error);
    EXPECT_EQ(DiskFile("kvrgame.dat"), before);
    EXPECT_EQ(NamesIn(Disk()), (std::set<String>{"kvrgame.dat", "Result.dat", "Shortest.dat"}));
}

INSTANTIATE_TEST_SUITE_P(Steps, FailingStepInSettings, ::testing::ValuesIn(Steps),
                         [](const auto& info) { return String(info.param.Name); });

// ---- A small file system of the program's own: full, or read-only

class SmallDisk : public FaultyDisk {
protected:
    void SetUp() override
    {
        FaultyDisk::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small file system needs root";
        FDisk = Folder.Path("disk") + "/";
        std::filesystem::create_directory(FDisk);
        if (::mount("tmpfs", FDisk.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount tmpfs: " << std::strerror(errno);
        FMounted = true;
        SetProgramFolderForTesting(FDisk);
    }

    void TearDown() override
    {
        // The windows go first: saving at exit meets the disk as the test left it.
        FaultyDisk::TearDown();
        if (FMounted)
            ::umount2(FDisk.c_str(), MNT_DETACH);
    }

    String Disk() const override { return FDisk.empty() ? Folder.Folder() : FDisk; }

    void Remount(unsigned long Flags)
    {
        ASSERT_EQ(::mount(nullptr, FDisk.c_str(), nullptr, MS_REMOUNT | Flags, nullptr), 0) << std::strerror(errno);
    }

    // Fills every block that is left; gives the filler's path.
    String FillDisk()
    {
        const String filler = DiskPath("filler");
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
        EXPECT_GE(fd, 0);
        const Bytes block(512, 0);
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
        return filler;
    }

    String FDisk;
    bool FMounted = false;
};

using FullDisk = SmallDisk;

TEST_F(FullDisk, ARoundIsReportedWithNoSpaceAndRecordedOnceThereIsRoomAgain)
{
    PrepareFiles();
    ShowMain();
    ExpectNextRoundRecorded();
    CloseOutcome();
    const auto before = Snapshot();
    const String filler = FillDisk();

    PlayWin();
    ExpectErrorReport("Result.dat", "書き込めません", ENOSPC);
    EXPECT_FALSE(MsgForm->Visible());
    EXPECT_EQ(DiskFile("Result.dat"), before.at("Result.dat"));
    EXPECT_EQ(DiskFile("Shortest.dat"), before.at("Shortest.dat"));
    EXPECT_EQ(DiskFile("kvrgame.dat"), before.at("kvrgame.dat"));
    EXPECT_EQ(NamesIn(Disk()), (std::set<String>{"kvrgame.dat", "Result.dat", "Shortest.dat", "filler"}));

    std::filesystem::remove(filler);
    ExpectNextRoundRecorded();
    EXPECT_EQ(TotalWins(), 3);
}

TEST_F(FullDisk, ACountChangeIsReportedWithNoSpace)
{
    PrepareFiles();
    ShowMain();
    MsgForm->Show();
    const Bytes before = DiskFile("kvrgame.dat");
    const String filler = FillDisk();
    Dialogs->Inputs = {"12"};
    Press(MsgForm->Button3);
    ExpectErrorReport("kvrgame.dat", "書き込めません", ENOSPC);
    EXPECT_EQ(DiskFile("kvrgame.dat"), before);

    std::filesystem::remove(filler);
    Dialogs->Inputs = {"12"};
    Press(MsgForm->Button3);
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_EQ(I16At(DiskFile("kvrgame.dat"), 4), 12);
}

// What the player does when the folder has become read-only.
enum class TAction { Start, Round, CountChange, Exit };

struct TReadOnlyCase {
    const char* Name;
    const char* Missing;    // a file that is not there; "" for none
    TAction Action;
    const char* Reported;   // the file that the error report names
};

void PrintTo(const TReadOnlyCase& c, std::ostream* out) { *out << c.Name; }

class ReadOnlyFolder : public SmallDisk, public ::testing::WithParamInterface<TReadOnlyCase> {};

TEST_P(ReadOnlyFolder, GivesAClearErrorAndChangesNothing)
{
    const TReadOnlyCase& c = GetParam();
    PrepareFiles();
    if (*c.Missing)
        std::filesystem::remove(DiskPath(c.Missing));
    if (c.Action != TAction::Start)
        ShowMain();
    const auto before = Snapshot();
    Remount(MS_RDONLY);

    switch (c.Action) {
    case TAction::Start:
        ShowMain();
        break;
    case TAction::Round:
        PlayWin();
        break;
    case TAction::CountChange:
        MsgForm->Show();
        Dialogs->Inputs = {"12"};
        Press(MsgForm->Button3);
        break;
    case TAction::Exit:
        mainform->Free();
        mainform = nullptr;
        break;
    }
    ExpectErrorReport(c.Reported, "作成できません", EROFS);
    EXPECT_EQ(Snapshot(), before);
    if (c.Action == TAction::Exit)
        return;
    EXPECT_TRUE(mainform->Widget()->isVisible());

    Remount(0);
    if (c.Action == TAction::Start) {
        // The next start finds the folder writable again and makes the missing file.
        mainform->FormShow(mainform);
        EXPECT_TRUE(Dialogs->Boxes.empty());
        EXPECT_TRUE(std::filesystem::exists(DiskPath(c.Missing)));
        EXPECT_NE(mainform->Label1->Caption(), "Label1");
    } else {
        ExpectNextRoundRecorded();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ReadOnlyFolder,
    ::testing::Values(TReadOnlyCase{"StartWithoutSettings", "kvrgame.dat", TAction::Start, "kvrgame.dat"},
                      TReadOnlyCase{"StartWithoutStatistics", "Result.dat", TAction::Start, "Result.dat"},
                      TReadOnlyCase{"StartWithoutShortestTimes", "Shortest.dat", TAction::Start, "Shortest.dat"},
                      TReadOnlyCase{"Round", "", TAction::Round, "Result.dat"},
                      TReadOnlyCase{"CountChange", "", TAction::CountChange, "kvrgame.dat"},
                      TReadOnlyCase{"Exit", "", TAction::Exit, "kvrgame.dat"}),
    [](const auto& info) { return String(info.param.Name); });

// ---- A data file that is a folder, a file that cannot be read

class DataFileIsAFolder : public FaultyDisk, public ::testing::WithParamInterface<const char*> {};

TEST_P(DataFileIsAFolder, IsReportedAtStartAndAtTheRoundAndLeftAlone)
{
    const String name = GetParam();
    PrepareFiles();
    std::filesystem::remove(DiskPath(name));
    std::filesystem::create_directory(DiskPath(name));
    const auto before = Snapshot();

    ShowMain();
    ExpectErrorReport(name, "書き込めません", EISDIR);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(std::filesystem::is_directory(DiskPath(name)));
    EXPECT_TRUE(std::filesystem::is_empty(DiskPath(name)));
    EXPECT_EQ(mainform->Label1->Caption(), "Label1");   // the start-up stopped there
    EXPECT_TRUE(mainform->Widget()->isVisible());
    if (name == "kvrgame.dat")
        return;   // the settings were not read: nothing to play with

    PlayWin();
    ExpectErrorReport(name, "書き込めません", EISDIR);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(MsgForm->Visible());
}

INSTANTIATE_TEST_SUITE_P(Files, DataFileIsAFolder, ::testing::Values("kvrgame.dat", "Result.dat", "Shortest.dat"),
                         [](const auto& info) { return Alnum(info.param); });

// A file that the player may not read. Root reads every file, so as root the test takes
// the file-system identity of an ordinary user (setfsuid) while the program runs.
class UnreadableFile : public FaultyDisk, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override
    {
        BecomeOwner();
        FaultyDisk::TearDown();
    }

    void BecomeOtherUser()
    {
        if (::geteuid() == 0) {
            ::chmod(Folder.Folder().c_str(), 0777);
            ::setfsuid(65534);
            FOtherUser = true;
        }
    }

    void BecomeOwner()
    {
        if (FOtherUser)
            ::setfsuid(0);
        FOtherUser = false;
    }

    bool FOtherUser = false;
};

TEST_P(UnreadableFile, IsReportedAndLeftAsItWas)
{
    const String name = GetParam();
    PrepareFiles();
    ::chmod(DiskPath(name).c_str(), 0200);
    const auto before = Snapshot();
    BecomeOtherUser();
    if (const int fd = ::open(DiskPath(name).c_str(), O_RDONLY); fd >= 0) {
        ::close(fd);
        BecomeOwner();
        GTEST_SKIP() << "cannot take the identity of a user who may not read the file";
    }

    ShowMain();
    ExpectErrorReport(name, "開けません", EACCES);
    EXPECT_EQ(mainform->Label1->Caption(), "Label1");   // the start-up stopped there
    if (name != "kvrgame.dat") {
        PlayWin();
        ExpectErrorReport(name, "開けません", EACCES);
        EXPECT_FALSE(MsgForm->Visible());
    }
    BecomeOwner();
    EXPECT_EQ(Snapshot(), before);
    struct stat info {};
    ASSERT_EQ(::stat(DiskPath(name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0200u);
    if (name == "kvrgame.dat")
        return;

    ::chmod(DiskPath(name).c_str(), 0644);
    ExpectNextRoundRecorded();
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableFile, ::testing::Values("kvrgame.dat", "Result.dat", "Shortest.dat"),
                         [](const auto& info) { return Alnum(info.param); });

} // namespace
