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

} // namespace
