// The record-file layer's checks for data files that others open or replace: what stands in
// a data file's place is judged by what stat says, never by opening it.
#include "platform/Exceptions.h"
#include "platform/RecordFile.h"
#include "TestSupport.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TKindCase {
    const char* Name;
    void (*Make)(const String& Path);
    const char* Reason;   // of the refusal; "" when the path passes
};

void PrintTo(const TKindCase& c, std::ostream* out) { *out << c.Name; }

const TKindCase KindCases[] = {
    {"Missing", [](const String&) {}, ""},
    {"PlainFile", [](const String& p) { WriteFileBytes(p, Bytes(4, 0)); }, ""},
    {"Folder", [](const String& p) { fs::create_directory(p); }, ""},
    {"DanglingLink", [](const String& p) { fs::create_symlink(p + ".gone", p); }, ""},
    {"Fifo", [](const String& p) { ::mkfifo(p.c_str(), 0600); }, "通常のファイルではありません"},
    {"LinkToAFifo", [](const String& p) { ::mkfifo((p + ".fifo").c_str(), 0600); fs::create_symlink(p + ".fifo", p); },
     "通常のファイルではありません"},
    {"LinkToADevice", [](const String& p) { fs::create_symlink("/dev/null", p); }, "通常のファイルではありません"},
    {"LinkToItself", [](const String& p) { fs::create_symlink(p, p); }, "シンボリックリンクがループしています"},
};

class DataFileKind : public ::testing::TestWithParam<TKindCase> {
protected:
    TTestFolder Folder;
};

TEST_P(DataFileKind, IsRefusedOnlyWhenOpeningCouldBlockOrNeverEnd)
{
    const TKindCase& c = GetParam();
    const String path = Folder.Path("History.db");
    c.Make(path);
    if (!*c.Reason) {
        EXPECT_NO_THROW(CheckDataFileKind(path));
        return;
    }
    try {
        CheckDataFileKind(path);
        ADD_FAILURE() << "not refused";
    } catch (const EInOutError& e) {
        EXPECT_EQ(String(e.what()), "ファイル " + path + " を開けません（" + c.Reason + "）");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DataFileKind, ::testing::ValuesIn(KindCases),
                         [](const auto& info) { return String(info.param.Name); });

TEST(DataFileTarget, FollowsAChainOfRelativeAndAbsoluteLinksToItsEnd)
{
    TTestFolder folder;
    const String path = folder.Path("History.db");
    fs::create_directory(folder.Path("a"));
    fs::create_symlink("a/step", path);                          // relative to the data folder
    fs::create_symlink(folder.Path("a/end.db"), folder.Path("a/step"));
    EXPECT_EQ(DataFileTarget(path), folder.Path("a/end.db"));   // not there yet: to be created
    EXPECT_EQ(DataFileTarget(folder.Path("plain.db")), folder.Path("plain.db"));
}

// The steps of the writes the fault seam was asked about, as "step name".
std::vector<String>& AskedSteps()
{
    static std::vector<String> steps;
    return steps;
}

// Fails the flush of files named "bad*" with EIO; notes every step.
int NoteSteps(const char* Step, const String& Path)
{
    const String name = Path.substr(Path.rfind('/') + 1);
    AskedSteps().push_back(String(Step) + " " + name);
    return String(Step) == "flush" && name.rfind("bad", 0) == 0 ? EIO : 0;
}

// While the flush of new files is put off (a start-up until its first frame), a new file is
// there whole at once and flushed later, in the order made; a file replaced is flushed
// before the old one goes, as ever; a failed late flush names its file after the others are
// flushed, and putting off ends with the flush.
TEST(PutOffFlush, NewFilesAreWholeAtOnceAndFlushedLaterAndReplacedOnesAtOnce)
{
    TTestFolder folder;
    WriteFileBytes(folder.Path("old.dat"), Bytes(4, 1));
    AskedSteps().clear();
    SetRecordFileFaultForTesting(NoteSteps);
    PutOffFlushOfNewFiles();
    WriteRecord(folder.Path("bad.dat"), TBytes(8, 7));
    WriteRecord(folder.Path("new.dat"), TBytes(4, 2));
    WriteRecord(folder.Path("old.dat"), TBytes(4, 3));
    EXPECT_EQ(ReadFileBytes(folder.Path("bad.dat")), Bytes(8, 7));
    EXPECT_EQ(ReadFileBytes(folder.Path("new.dat")), Bytes(4, 2));
    EXPECT_EQ(ReadFileBytes(folder.Path("old.dat")), Bytes(4, 3));
    EXPECT_EQ(AskedSteps(), (std::vector<String>{"open bad.dat", "write bad.dat", "rename bad.dat", "open new.dat",
                                                 "write new.dat", "rename new.dat", "open old.dat", "write old.dat",
                                                 "flush old.dat", "rename old.dat"}));
    AskedSteps().clear();
    try {
        FlushNewFiles();
        ADD_FAILURE() << "the failed flush was not reported";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message().find("bad.dat"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("書き込めません"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(AskedSteps(), (std::vector<String>{"flush bad.dat", "flush new.dat"}));
    EXPECT_EQ(ReadFileBytes(folder.Path("bad.dat")), Bytes(8, 7));   // the file stays

    AskedSteps().clear();
    FlushNewFiles();   // nothing left
    WriteRecord(folder.Path("later.dat"), TBytes(2, 9));
    SetRecordFileFaultForTesting(nullptr);
    EXPECT_EQ(AskedSteps(), (std::vector<String>{"open later.dat", "write later.dat", "flush later.dat", "rename later.dat"}));
}

} // namespace
