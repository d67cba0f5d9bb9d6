// Something other than a plain file in a data file's place, met through the real main
// window at each moment that touches the files: a FIFO, a socket, a device behind a link,
// and links that dangle, loop or lead to another folder. Nothing may block: a FIFO the
// program waits on is opened from outside after a few seconds, so a fault fails the test
// instead of hanging it. Each case ends with the game still playing and exiting, the
// special file left as it was and nothing changed but what the case writes.
#include "GameFixture.h"
#include "controls/RetEdit.h"
#include "platform/Menus.h"
#include "platform/RecordFile.h"
#include "records/RecordFiles.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr size_t TotalWinsAt = 2;
constexpr size_t CardCountAt = 4;
constexpr size_t WindowLeftAt = 8;
const String NotRegular = "通常のファイルではありません";

// What stands at a path, without following a link: a plain file by its bytes, a link by
// its text, anything else by its kind.
String Describe(const String& Path)
{
    struct stat info {};
    if (::lstat(Path.c_str(), &info) != 0)
        return "missing";
    if (S_ISREG(info.st_mode)) {
        const Bytes bytes = ReadFileBytes(Path);
        return "file:" + String(bytes.begin(), bytes.end());
    }
    if (S_ISLNK(info.st_mode))
        return "link:" + fs::read_symlink(Path).string();
    if (S_ISFIFO(info.st_mode))
        return "fifo";
    if (S_ISSOCK(info.st_mode))
        return "socket";
    return "other";
}

// Opens the FIFOs of a case from outside once Limit has passed: an open or read blocked
// on one returns, and the test fails instead of hanging.
class TFifoWatchdog {
public:
    explicit TFifoWatchdog(std::chrono::seconds Limit) : FThread([this, Limit] { Watch(Limit); }) {}
    ~TFifoWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FDone = true;
        }
        FWake.notify_all();
        FThread.join();
    }
    void Add(const String& Fifo)
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FFifos.push_back(Fifo);
    }

private:
    void Watch(std::chrono::seconds Limit)
    {
        std::unique_lock<std::mutex> lock(FMutex);
        if (FWake.wait_for(lock, Limit, [this] { return FDone; }))
            return;
        ADD_FAILURE() << "the program was still busy after " << Limit.count() << " s: it blocked on a FIFO";
        // Read-write opens never block; they stand in for both ends until the program lets go.
        while (!FDone) {
            for (const String& fifo : FFifos)
                if (const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK); fd >= 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    ::close(fd);
                }
            FWake.wait_for(lock, std::chrono::milliseconds(200), [this] { return FDone; });
        }
    }

    std::mutex FMutex;
    std::condition_variable FWake;
    bool FDone = false;
    std::vector<String> FFifos;
    std::thread FThread;
};

enum class TKind { Fifo, Socket, LinkToDevice, DanglingLink, LinkIntoAMissingFolder, LinkLoop, LinkElsewhere };
enum class TMoment { Start, RoundEnd, Dialog, Exit };

struct TSpecialCase {
    const char* Name;
    const char* File;      // the data file replaced
    TKind Kind;
    TMoment Moment;
    const char* Cannot;    // the predicate of the one error report; "" when there is none
    int Error;             // its system reason; 0 for "not a regular file"
    std::vector<String> Changed;   // what the moment writes: "data/NAME" or "other/NAME"
};

void PrintTo(const TSpecialCase& c, std::ostream* out) { *out << c.Name; }

class SpecialFileFixture : public GameWindows {
protected:
    String DataPath(const String& Name) const { return Folder.Path(Name); }
    String OtherPath(const String& Name) const { return Elsewhere.path().toStdString() + "/" + Name; }

    // The three files of a player who has won one round, fixed time 0, two cards.
    void PrepareFiles()
    {
        WriteSettingsFile(11, 0, 2, 0);
        CheckRecordFiles();
        Bytes result = ReadFileBytes(DataPath("Result.dat"));
        PutI16(result, TotalWinsAt, 1);
        WriteFileBytes(DataPath("Result.dat"), result);
    }

    // Puts the case's kind of file in place of Name.
    void Place(TKind Kind, const String& Name)
    {
        const String path = DataPath(Name);
        if (Kind == TKind::LinkElsewhere) {
            fs::copy_file(path, OtherPath(Name));
            fs::remove(path);
            // Relative: read from the link's own folder.
            fs::create_symlink(fs::relative(OtherPath(Name), Folder.Folder()), path);
            return;
        }
        fs::remove(path);
        switch (Kind) {
        case TKind::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
            Watchdog.Add(path);
            break;
        case TKind::Socket: {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            ASSERT_LT(path.size(), sizeof address.sun_path);
            std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
            ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
            ::close(fd);
            break;
        }
        case TKind::LinkToDevice:
            fs::create_symlink("/dev/zero", path);
            break;
        case TKind::DanglingLink:
            fs::create_symlink(OtherPath(Name), path);
            break;
        case TKind::LinkIntoAMissingFolder:
            fs::create_symlink(OtherPath("gone/" + Name), path);
            break;
        case TKind::LinkLoop:
            fs::create_symlink(Name + ".loop", path);
            fs::create_symlink(Name, DataPath(Name + ".loop"));
            break;
        case TKind::LinkElsewhere:
            break;
        }
    }

    // Everything in both folders, by what it is.
    std::map<String, String> Snapshot() const
    {
        std::map<String, String> all;
        for (const auto& [prefix, folder] : {std::pair<String, String>{"data/", Folder.Folder()},
                                             std::pair<String, String>{"other/", OtherPath("")}})
            for (const auto& entry : fs::directory_iterator(folder))
                all[prefix + entry.path().filename().string()] = Describe(entry.path().string());
        return all;
    }

    void Exit()
    {
        mainform->Free();
        mainform = nullptr;
    }

    void Act(TMoment Moment, const String& Name)
    {
        switch (Moment) {
        case TMoment::Start:
            ShowMain();
            break;
        case TMoment::RoundEnd:
            PlayWin();
            break;
        case TMoment::Dialog:
            if (Name == "kvrgame.dat") {
                mainform->O1->Click();
                SetForm->RetEdit1->SetTextValue("5");
                Press(SetForm->Button1);
            } else {
                (Name == "Result.dat" ? mainform->T1 : mainform->B1)->Click();
            }
            break;
        case TMoment::Exit:
            mainform->SetPosition(300, 200);
            Exit();
            break;
        }
    }

    void ExpectReport(const TSpecialCase& c)
    {
        if (!*c.Cannot) {
            EXPECT_TRUE(Dialogs->Boxes.empty()) << Dialogs->Boxes[0].Text;
            return;
        }
        ASSERT_EQ(Dialogs->Boxes.size(), 1u);
        const auto& box = Dialogs->Boxes[0];
        const String reason = c.Error ? JapaneseReason(c.Error) : NotRegular;
        EXPECT_EQ(box.Text, "ファイル " + DataPath(c.File) + " を" + c.Cannot + "（" + reason + "）");
        EXPECT_EQ(box.Flags, MB_OK | MB_ICONERROR);
        EXPECT_EQ(box.Caption, "Kivora");
    }

    // Every entry as before, except the ones the case writes.
    void ExpectOnlyChanged(const std::map<String, String>& Before, const std::vector<String>& Changed)
    {
        std::map<String, String> after = Snapshot();
        for (const String& name : Changed) {
            EXPECT_NE(after[name], Before.count(name) ? Before.at(name) : String("missing")) << name << " unchanged";
            after.erase(name);
        }
        std::map<String, String> expected = Before;
        for (const String& name : Changed)
            expected.erase(name);
        EXPECT_EQ(after, expected);
    }

    // The game goes on: a round ends (recorded, or reported again when its file is the
    // special one) and the program exits; the special file is still as it was.
    void ExpectGameGoesOn(const TSpecialCase& c, const String& Special)
    {
        if (!mainform)
            return;
        for (TForm* form : {static_cast<TForm*>(SetForm), static_cast<TForm*>(Resultform),
                            static_cast<TForm*>(ShTimeForm), static_cast<TForm*>(MsgForm)})
            form->Hide();
        Dialogs->Boxes.clear();
        // Without the settings there is nothing to deal: the start-up stopped before them.
        const bool settingsRead = !(c.Moment == TMoment::Start && String(c.File) == "kvrgame.dat" && *c.Cannot);
        if (settingsRead) {
            PlayWin();
            EXPECT_FALSE(RoundActive);
            EXPECT_LE(Dialogs->Boxes.size(), 1u);
            EXPECT_EQ(MsgForm->Visible(), Dialogs->Boxes.empty());
        }
        EXPECT_TRUE(mainform->Widget()->isVisible());
        Exit();
        EXPECT_EQ(Describe(DataPath(c.File)), Special);
    }

    QTemporaryDir Elsewhere;   // another folder, beside the program's
    TFifoWatchdog Watchdog{std::chrono::seconds(5)};
};

class SpecialFiles : public SpecialFileFixture, public ::testing::WithParamInterface<TSpecialCase> {};

TEST_P(SpecialFiles, AreRefusedAtOnceOrWrittenThroughAndTheGameGoesOn)
{
    const TSpecialCase& c = GetParam();
    PrepareFiles();
    if (c.Moment != TMoment::Start)
        ShowMain();
    ASSERT_TRUE(Dialogs->Boxes.empty()) << Dialogs->Boxes[0].Text;
    Place(c.Kind, c.File);
    const String special = Describe(DataPath(c.File));
    const auto before = Snapshot();

    Act(c.Moment, c.File);

    ExpectReport(c);
    EXPECT_EQ(Describe(DataPath(c.File)), special) << "the special file was not left alone";
    ExpectOnlyChanged(before, c.Changed);
    ExpectGameGoesOn(c, special);
}

using K = TKind;
using M = TMoment;

const TSpecialCase Cases[] = {
    // A FIFO for each file at each moment: what the moment reads is refused, what it
    // writes beside it is written.
    {"FifoSettingsAtStart", "kvrgame.dat", K::Fifo, M::Start, "開けません", 0, {}},
    {"FifoStatisticsAtStart", "Result.dat", K::Fifo, M::Start, "開けません", 0, {}},
    {"FifoShortestAtStart", "Shortest.dat", K::Fifo, M::Start, "開けません", 0, {}},
    {"FifoSettingsAtRoundEnd", "kvrgame.dat", K::Fifo, M::RoundEnd, "", 0, {"data/Result.dat"}},
    {"FifoStatisticsAtRoundEnd", "Result.dat", K::Fifo, M::RoundEnd, "開けません", 0, {}},
    {"FifoShortestAtRoundEnd", "Shortest.dat", K::Fifo, M::RoundEnd, "開けません", 0, {}},
    {"FifoSettingsInTheSettingsDialog", "kvrgame.dat", K::Fifo, M::Dialog, "書き込めません", 0, {}},
    {"FifoStatisticsInTheStatisticsSheet", "Result.dat", K::Fifo, M::Dialog, "開けません", 0, {}},
    {"FifoShortestInTheShortestTable", "Shortest.dat", K::Fifo, M::Dialog, "開けません", 0, {}},
    {"FifoSettingsAtExit", "kvrgame.dat", K::Fifo, M::Exit, "開けません", 0, {}},
    {"FifoStatisticsAtExit", "Result.dat", K::Fifo, M::Exit, "", 0, {"data/kvrgame.dat"}},
    {"FifoShortestAtExit", "Shortest.dat", K::Fifo, M::Exit, "", 0, {"data/kvrgame.dat"}},
    // Other special files.
    {"SocketShortestAtStart", "Shortest.dat", K::Socket, M::Start, "開けません", 0, {}},
    {"SocketSettingsAtExit", "kvrgame.dat", K::Socket, M::Exit, "開けません", 0, {}},
    {"LinkToADeviceStatisticsInTheStatisticsSheet", "Result.dat", K::LinkToDevice, M::Dialog, "開けません", 0, {}},
    {"LinkToADeviceSettingsInTheSettingsDialog", "kvrgame.dat", K::LinkToDevice, M::Dialog, "書き込めません", 0, {}},
    // Links: written through, the link stays; a dangling one gets its target.
    {"DanglingLinkStatisticsAtStart", "Result.dat", K::DanglingLink, M::Start, "", 0, {"other/Result.dat"}},
    {"DanglingLinkSettingsAtExit", "kvrgame.dat", K::DanglingLink, M::Exit, "", 0, {"other/kvrgame.dat"}},
    {"LinkIntoAMissingFolderShortestAtStart", "Shortest.dat", K::LinkIntoAMissingFolder, M::Start, "作成できません",
     ENOENT, {}},
    {"LinkLoopStatisticsAtStart", "Result.dat", K::LinkLoop, M::Start, "開けません", ELOOP, {}},
    {"LinkLoopSettingsAtStart", "kvrgame.dat", K::LinkLoop, M::Start, "開けません", ELOOP, {}},
    {"LinkElsewhereStatisticsAtRoundEnd", "Result.dat", K::LinkElsewhere, M::RoundEnd, "", 0, {"other/Result.dat"}},
    {"LinkElsewhereSettingsInTheSettingsDialog", "kvrgame.dat", K::LinkElsewhere, M::Dialog, "", 0,
     {"other/kvrgame.dat"}},
    {"LinkElsewhereSettingsAtExit", "kvrgame.dat", K::LinkElsewhere, M::Exit, "", 0, {"other/kvrgame.dat"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SpecialFiles, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return String(info.param.Name); });

// What was written through a link, checked at its offsets in the target.
using LinkedFiles = SpecialFileFixture;

TEST_F(LinkedFiles, ARoundCountsTheWinInTheLinkedFile)
{
    PrepareFiles();
    ShowMain();
    Place(TKind::LinkElsewhere, "Result.dat");
    PlayWin();
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_EQ(I16At(ReadFileBytes(OtherPath("Result.dat")), TotalWinsAt), 2);
    EXPECT_TRUE(fs::is_symlink(DataPath("Result.dat")));
}

TEST_F(LinkedFiles, TheSettingsDialogAndTheExitWriteTheLinkedFile)
{
    PrepareFiles();
    ShowMain();
    Place(TKind::DanglingLink, "kvrgame.dat");
    mainform->O1->Click();
    SetForm->RetEdit1->SetTextValue("5");
    Press(SetForm->Button1);
    EXPECT_EQ(I16At(ReadFileBytes(OtherPath("kvrgame.dat")), CardCountAt), 5);
    mainform->SetPosition(300, 200);
    Exit();
    EXPECT_TRUE(Dialogs->Boxes.empty());
    const Bytes settings = ReadFileBytes(OtherPath("kvrgame.dat"));
    EXPECT_EQ(I16At(settings, WindowLeftAt), 300);
    EXPECT_EQ(I16At(settings, WindowLeftAt + 2), 200);
    EXPECT_EQ(fs::read_symlink(DataPath("kvrgame.dat")), OtherPath("kvrgame.dat"));
}

// ---- The sweep at start

using StartUpSweep = SpecialFileFixture;

TEST_F(StartUpSweep, RemovesOnlyTheTemporaryFilesOfTheGamesOwnFiles)
{
    PrepareFiles();
    const std::vector<String> own = {".kvrgame.dat.kvrtmp-a1B2c3", ".Result.dat.kvrtmp-XXXXXX",
                                     ".SHORTEST.DAT.kvrtmp-000000"};
    const std::vector<String> others = {".Other.dat.kvrtmp-a1B2c3", ".Result.dat.kvrtmp-a1B2c3d", ".Result.dat.kvrtmp-",
                                        "Result.dat.kvrtmp-a1B2c3", ".Result.dat.kvrtmp-a1B2c3.old"};
    for (const String& name : own)
        WriteFileBytes(DataPath(name), Bytes(64, 1));
    for (const String& name : others)
        WriteFileBytes(DataPath(name), Bytes(64, 2));
    const auto before = Snapshot();

    mainform->FormCreate(mainform);

    std::map<String, String> expected = before;
    for (const String& name : own)
        expected.erase("data/" + name);
    EXPECT_EQ(Snapshot(), expected);
}

} // namespace
