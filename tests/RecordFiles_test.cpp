// The statistics and shortest-time files: new files, the start-up check with its
// conversions, names in any case, and failed writes. Bytes are checked at their offsets.
#include "platform/Exceptions.h"
#include "platform/RecordFile.h"
#include "TestSupport.h"
#include "game/GameState.h"
#include "records/RecordFiles.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Both files have a fixed size. A statistics record uses bytes 0 to 40 of its 64, and a
// shortest-time record uses bytes 0 to 813 of its 1024. The rest is spare, and a conversion has to
// carry it over too.
constexpr size_t ResultSize = 64, ShortestSize = 1024, OldShortestSize = 512;
// Statistics record.
constexpr size_t TotalWinsAt = 2, TotalLossesAt = 4, BestWinStreakAt = 6, BestWinDateAt = 8, BestLossStreakAt = 16,
                 BestLossDateAt = 20, CurrentStreakAt = 28, BestCountAt = 30, BestCountDateAt = 32, SpareByteAt = 40;

// Shortest-time record, slot (t, c).
size_t TimeOffset(int t, int c) { return 4 + 60 * t + 4 * (c - 2); }
// Each table has 15 slots, for counts 2 to 16, and the areas follow one another: times of 4 bytes
// from 4, dates of 8 bytes from 124, texts of 15 bytes from 364. Slot (1, 16) has its time at 4 +
// 60 + 56 = 120 and its date at 124 + 120 + 112 = 356.
size_t DateOffset(int t, int c) { return 124 + 120 * t + 8 * (c - 2); }
// A text slot is one length byte followed by 14 character bytes, so the last slot, at 799, ends
// with byte 813.
size_t TextOffset(int t, int c) { return 364 + 225 * t + 15 * (c - 2); }
// Older form, its one table.
size_t OldTimeOffset(int c) { return 4 + 4 * (c - 2); }
size_t OldDateOffset(int c) { return 64 + 8 * (c - 2); }
size_t OldTextOffset(int c) { return 184 + 15 * (c - 2); }

// A record whose bytes are all different from a new file's, with real dates at the date
// offsets, so that every byte carried over can be compared.
Bytes Pattern(size_t Size, int16_t Version, const std::vector<size_t>& DateOffsets)
{
    Bytes b(Size);
    // 37 is odd, so the filler goes through all 256 byte values before it repeats, and a byte
    // moved by a few places shows up in a comparison.
    for (size_t i = 0; i < Size; ++i)
        b[i] = static_cast<uint8_t>(i * 37 + 11);
    // Dates go in after the filler because they overwrite part of it. Each is one day later than
    // the one before, so two swapped dates are noticed.
    for (size_t k = 0; k < DateOffsets.size(); ++k)
        PutF64(b, DateOffsets[k], 44000.0 + static_cast<double>(k));
    PutI16(b, 0, Version);
    return b;
}

Bytes ResultPattern(int16_t Version) { return Pattern(ResultSize, Version, {BestWinDateAt, BestLossDateAt, BestCountDateAt}); }

Bytes ShortestPattern(int16_t Version)
{
    std::vector<size_t> dates;
    // Table 0 comes first, so slot (0, 2) gets 44000, slot (1, 2) gets 44015 and slot (1, 16) gets
    // 44029. The text length bytes keep their filler, which can exceed 14: at offset 364 it is
    // 167.
    for (int t = 0; t < 2; ++t)
        for (int c = 2; c <= 16; ++c)
            dates.push_back(DateOffset(t, c));
    return Pattern(ShortestSize, Version, dates);
}

String Reason(const std::exception& E) { return E.what(); }

// A test name part from a file name: letters and digits only.
String Alnum(const String& Text)
{
    String name;
    // GoogleTest accepts only letters, digits and underscores in a parameter's name, so
    // "Result.dat" has to become "Resultdat".
    std::copy_if(Text.begin(), Text.end(), std::back_inserter(name), [](char c) { return std::isalnum(c); });
    return name;
}

// Puts files as raw bytes into a folder made anew for each test, runs the record code on them and
// reads the bytes back, so a mistake shared by encoding and decoding can't hide. The record
// functions take no path; the tests count on them working in this folder.
class RecordFiles : public ::testing::Test {
protected:
    void SetUp() override { ResetGameState(); }
    String PathOf(const String& Name) const { return Folder.Path(Name); }
    Bytes File(const String& Name) const { return ReadFileBytes(PathOf(Name)); }
    void Put(const String& Name, const Bytes& Data) const { WriteFileBytes(PathOf(Name), Data); }
    // The whole listing is compared, so a leftover temporary file or a second spelling of a name
    // fails a test. The set makes the order of the directory irrelevant.
    std::set<String> Names() const
    {
        std::set<String> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder.Folder()))
            names.insert(entry.path().filename().string());
        return names;
    }

    TTestFolder Folder;
};

TEST_F(RecordFiles, NewFilesHoldTheEmptyRecords)
{
    CheckRecordFiles();

    EXPECT_EQ(Names(), (std::set<String>{"Result.dat", "Shortest.dat"}));
    const Bytes result = File("Result.dat");
    ASSERT_EQ(result.size(), ResultSize);
    EXPECT_EQ(I16At(result, 0), 11);
    for (size_t at : {TotalWinsAt, TotalLossesAt, BestWinStreakAt, BestLossStreakAt, CurrentStreakAt, BestCountAt})
        EXPECT_EQ(I16At(result, at), 0) << "offset " << at;
    // An empty date is stored as 2.0, not as zero bytes.
    for (size_t at : {BestWinDateAt, BestLossDateAt, BestCountDateAt})
        EXPECT_EQ(F64At(result, at), 2.0) << "offset " << at;
    EXPECT_EQ(result[SpareByteAt], 0);

    const Bytes shortest = File("Shortest.dat");
    ASSERT_EQ(shortest.size(), ShortestSize);
    EXPECT_EQ(I16At(shortest, 0), 11);
    for (int t = 0; t < 2; ++t)
        for (int c = 2; c <= 16; ++c) {
            EXPECT_EQ(I32At(shortest, TimeOffset(t, c)), 0) << t << "," << c;
            EXPECT_EQ(F64At(shortest, DateOffset(t, c)), 2.0) << t << "," << c;
            EXPECT_EQ(shortest[TextOffset(t, c)], 0) << t << "," << c;
        }
}

TEST_F(RecordFiles, SlotsLieAtTheirOffsets)
{
    struct Case { int Table, Count; size_t Time, Date, Text; };
    // The first and last slot of each table, with offsets written out as numbers so that they also
    // check the formulas above.
    const Case cases[] = {{0, 2, 4, 124, 364}, {0, 16, 60, 236, 574}, {1, 2, 64, 244, 589}, {1, 16, 120, 356, 799}};
    TShortestData data;
    for (const Case& c : cases) {
        // Time and date differ in all four cases, for example 1160 for (0, 16) and 1161 for (1,
        // 16), so a value landing in another case's slot is seen.
        data.TimeAt(c.Table, c.Count) = 1000 + c.Count * 10 + c.Table;
        data.DateAt(c.Table, c.Count) = 45000.0 + c.Count + c.Table;
        data.TextAt(c.Table, c.Count).Length = 14;
        data.TextAt(c.Table, c.Count).Chars.fill(static_cast<uint8_t>('a' + c.Table));
    }
    WriteShortestData(data);

    const Bytes file = File("Shortest.dat");
    ASSERT_EQ(file.size(), ShortestSize);
    for (const Case& c : cases) {
        EXPECT_EQ(I32At(file, c.Time), 1000 + c.Count * 10 + c.Table) << c.Table << "," << c.Count;
        EXPECT_EQ(F64At(file, c.Date), 45000.0 + c.Count + c.Table) << c.Table << "," << c.Count;
        EXPECT_EQ(file[c.Text], 14);
        EXPECT_EQ(file[c.Text + 14], 'a' + c.Table);  // the last character byte
    }
    EXPECT_EQ(TShortestData::Decode(file).Encode(), file);
}

TEST_F(RecordFiles, CountsWithoutASlotRaise)
{
    TShortestData data;
    for (int count : {1, 17})
        EXPECT_FALSE(TShortestData::HasSlot(count));
    // Each call has just one argument out of range: a count below 2, a count above 16, then a
    // table other than 0 and 1.
    EXPECT_THROW(data.TimeAt(0, 1), ERangeError);
    EXPECT_THROW(data.DateAt(1, 17), ERangeError);
    EXPECT_THROW(data.TextAt(2, 5), ERangeError);
}

// Any length but 1024 is the older form, read through its first 512 bytes.
class RecordFilesOldForm : public RecordFiles, public ::testing::WithParamInterface<size_t> {};

TEST_P(RecordFilesOldForm, IsConvertedIntoTableZero)
{
    // The filler is nonzero, so bytes taken from outside the old fields would show up in table 1,
    // which must come out empty.
    Bytes old(GetParam(), 0xCC);
    PutI16(old, 0, 10);
    for (int c = 2; c <= 16; ++c) {
        PutI32(old, OldTimeOffset(c), 1000 * c + 7);
        PutF64(old, OldDateOffset(c), 44000.0 + c);
        // Lengths run from 0 to 14 with the count, except that count 9 claims 20, more than the 14
        // characters a slot holds. The conversion must cut that to 14.
        old[OldTextOffset(c)] = static_cast<uint8_t>(c == 9 ? 20 : c - 2);
        for (size_t k = 1; k <= 14; ++k)
            old[OldTextOffset(c) + k] = static_cast<uint8_t>('A' + (c + k) % 26);
    }
    Put("Shortest.dat", old);

    CheckRecordFiles();

    const Bytes file = File("Shortest.dat");
    ASSERT_EQ(file.size(), ShortestSize);
    EXPECT_EQ(I16At(file, 0), 11);
    for (int c = 2; c <= 16; ++c) {
        EXPECT_EQ(I32At(file, TimeOffset(0, c)), 1000 * c + 7) << c;
        EXPECT_EQ(F64At(file, DateOffset(0, c)), 44000.0 + c) << c;
        EXPECT_EQ(file[TextOffset(0, c)], c == 9 ? 14 : c - 2) << c;
        // All 14 character bytes are compared, whatever the length says: count 2 has length 0 and
        // its characters must still be carried over. The offsets skip the length byte, and the end
        // at 15 is exclusive.
        EXPECT_TRUE(std::equal(old.begin() + static_cast<ptrdiff_t>(OldTextOffset(c) + 1),
                               old.begin() + static_cast<ptrdiff_t>(OldTextOffset(c) + 15),
                               file.begin() + static_cast<ptrdiff_t>(TextOffset(0, c) + 1)))
            << c;
        EXPECT_EQ(I32At(file, TimeOffset(1, c)), 0) << c;
        EXPECT_EQ(F64At(file, DateOffset(1, c)), 2.0) << c;
        EXPECT_EQ(file[TextOffset(1, c)], 0) << c;
    }
}

// 512 is the shortest length that can still be converted, and 1025 shows that one byte too many is
// enough to make a file count as the older form.
INSTANTIATE_TEST_SUITE_P(Lengths, RecordFilesOldForm,
                         ::testing::Values(OldShortestSize, size_t{1000}, ShortestSize + 1));

// Make is a function rather than ready bytes because the test builds the record twice, once for
// the file and once for the expected result.
struct TOldFileCase {
    const char* Name;
    Bytes (*Make)(int16_t Version);
    int16_t Version;
};

class RecordFilesOldVersion : public RecordFiles, public ::testing::WithParamInterface<TOldFileCase> {};

// Only bytes 0 and 1 may change. A text length above 14 stays as it is here, unlike in the older
// form, where it is cut.
TEST_P(RecordFilesOldVersion, GetsVersion11AndEveryOtherByteAsRead)
{
    const TOldFileCase& c = GetParam();
    Put(c.Name, c.Make(c.Version));

    CheckRecordFiles();

    Bytes expected = c.Make(c.Version);
    PutI16(expected, 0, 11);
    EXPECT_EQ(File(c.Name), expected);
}

// Version -1 needs a signed comparison: read as unsigned it would be 65535 and pass for a current
// file, which is left unwritten.
INSTANTIATE_TEST_SUITE_P(Files, RecordFilesOldVersion,
                         ::testing::Values(TOldFileCase{"Result.dat", ResultPattern, 5},
                                           TOldFileCase{"Result.dat", ResultPattern, -1},
                                           TOldFileCase{"Shortest.dat", ShortestPattern, 9},
                                           TOldFileCase{"Shortest.dat", ShortestPattern, 10}),
                         [](const auto& info) {
                             // A minus sign isn't allowed in a test name, so -1 becomes
                             // "VersionMinus1".
                             const int v = info.param.Version;
                             return Alnum(info.param.Name) + (v < 0 ? "VersionMinus" : "Version") + IntToStr(std::abs(v));
                         });

class RecordFilesCurrentVersion : public RecordFiles, public ::testing::WithParamInterface<int16_t> {};

TEST_P(RecordFilesCurrentVersion, AreReadButNotWritten)
{
    Put("Result.dat", ResultPattern(GetParam()));
    Put("Shortest.dat", ShortestPattern(GetParam()));
    // Armed after the files are in place, for any step of any file. The hit count also catches a
    // write whose error was swallowed.
    TWriteFault anyWrite("*", EIO);

    EXPECT_NO_THROW(CheckRecordFiles());

    EXPECT_EQ(anyWrite.Hits(), 0);
    EXPECT_EQ(File("Result.dat"), ResultPattern(GetParam()));
    EXPECT_EQ(File("Shortest.dat"), ShortestPattern(GetParam()));
}

// 300 stands for a version above 11, which must be kept and not lowered to 11.
INSTANTIATE_TEST_SUITE_P(Versions, RecordFilesCurrentVersion, ::testing::Values(int16_t{11}, int16_t{300}));

TEST_F(RecordFiles, ShortestFileOf300BytesRaisesAndIsLeftAsItWas)
{
    // 300 bytes is less than the 512 the older form needs. The filler makes the version 0x4242,
    // well above 11, so the length alone must cause the refusal.
    const Bytes cut(300, 0x42);
    Put("Shortest.dat", cut);

    try {
        CheckRecordFiles();
        FAIL() << "no error raised";
    } catch (const EInOutError& e) {
        EXPECT_NE(Reason(e).find("Shortest.dat"), String::npos) << e.what();
    }
    EXPECT_EQ(File("Shortest.dat"), cut);
}

struct TSpelling {
    const char* Result;
    const char* Shortest;
};

class RecordFilesSpelling : public RecordFiles, public ::testing::WithParamInterface<TSpelling> {};

TEST_P(RecordFilesSpelling, NamesInAnyCaseReachTheSameFile)
{
    const TSpelling& s = GetParam();
    // Both versions are old, so the check has to write, and must do so under the spelling found.
    Put(s.Result, ResultPattern(5));
    Put(s.Shortest, ShortestPattern(9));

    CheckRecordFiles();
    EXPECT_EQ(I16At(File(s.Result), 0), 11);
    EXPECT_EQ(I16At(File(s.Shortest), 0), 11);
    EXPECT_EQ(ReadResultData().Encode(), File(s.Result));

    // Creating over existing files must replace them under their own spelling; on a case-sensitive
    // file system a fixed name would leave four files here.
    CreateResultFile();
    CreateShortestFile();
    EXPECT_EQ(Names(), (std::set<String>{s.Result, s.Shortest}));
    EXPECT_EQ(File(s.Result), TResultData{}.Encode());
}

INSTANTIATE_TEST_SUITE_P(Names, RecordFilesSpelling,
                         ::testing::Values(TSpelling{"result.dat", "shortest.dat"},
                                           TSpelling{"RESULT.DAT", "ShOrTeSt.DaT"}),
                         [](const auto& info) { return Alnum(info.param.Result) + Alnum(info.param.Shortest); });

struct TStepFault {
    const char* Step;
    int Error;
};

class RecordFilesWriteFault
    : public RecordFiles,
      public ::testing::WithParamInterface<std::tuple<const char*, TStepFault>> {};

TEST_P(RecordFilesWriteFault, RaisesNamingTheFileAndKeepsTheOldOne)
{
    const auto& [name, fault] = GetParam();
    // Both files need converting, so whichever one the fault names is certain to be written.
    Put("Result.dat", ResultPattern(5));
    Put("Shortest.dat", ShortestPattern(9));
    const Bytes before = File(name);
    TWriteFault injected(fault.Step, fault.Error, name);

    try {
        CheckRecordFiles();
        FAIL() << "no error raised";
    } catch (const EInOutError& e) {
        EXPECT_NE(Reason(e).find(name), String::npos) << e.what();
        EXPECT_NE(Reason(e).find(JapaneseReason(fault.Error)), String::npos) << e.what();
    }
    // One hit means that the failed step was not tried again. The other file's bytes are not
    // compared, since its conversion may have gone through.
    EXPECT_EQ(injected.Hits(), 1);
    EXPECT_EQ(File(name), before);
    EXPECT_EQ(Names(), (std::set<String>{"Result.dat", "Shortest.dat"}));
}

// Two files times four steps gives eight tests, with names such as "Resultdat_open".
INSTANTIATE_TEST_SUITE_P(Steps, RecordFilesWriteFault,
                         ::testing::Combine(::testing::Values("Result.dat", "Shortest.dat"),
                                            ::testing::Values(TStepFault{"open", EACCES}, TStepFault{"write", ENOSPC},
                                                              TStepFault{"flush", EIO},
                                                              TStepFault{"rename", EROFS})),
                         [](const auto& info) {
                             return Alnum(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Step;
                         });

// A real file system that runs out of space: a small tmpfs, mounted when running as root.
class RecordFilesFullDisk : public RecordFiles {
protected:
    void SetUp() override
    {
        RecordFiles::SetUp();
        // A skip here leaves SetUp early, but TearDown still runs, which is why FMounted records
        // whether there is anything to unmount.
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small file system needs root";
        FDisk = Folder.Path("disk");
        std::filesystem::create_directory(FDisk);
        // With pages of 4 KiB, 12k is three pages: one for the old record and two for the filler.
        if (::mount("tmpfs", FDisk.c_str(), "tmpfs", 0, "size=12k") != 0)
            GTEST_SKIP() << "cannot mount tmpfs: " << std::strerror(errno);
        FMounted = true;
        SetProgramFolderForTesting(FDisk);
    }

    void TearDown() override
    {
        SetProgramFolderForTesting(Folder.Folder());
        // The lazy unmount detaches the disk at once even if something still has it open, and it
        // comes before the fixture's folder is destroyed.
        if (FMounted)
            ::umount2(FDisk.c_str(), MNT_DETACH);
    }

    void FillDisk() const
    {
        const int fd = ::open((FDisk + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const Bytes block(4096, 0);
        // A partial write returns a positive count and the loop goes on; it ends only when no byte
        // fits and write returns -1.
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }

    String FDisk;
    bool FMounted = false;
};

TEST_F(RecordFilesFullDisk, WriteRaisesWithTheSystemReasonAndKeepsTheOldFile)
{
    const String path = FDisk + "/Result.dat";
    // The old record has to be written before the disk is filled, as there would be no room for it
    // afterwards.
    WriteFileBytes(path, ResultPattern(5));
    FillDisk();

    try {
        CheckRecordFiles();
        FAIL() << "no error raised";
    } catch (const EInOutError& e) {
        EXPECT_NE(Reason(e).find("Result.dat"), String::npos) << e.what();
        EXPECT_NE(Reason(e).find(JapaneseReason(ENOSPC)), String::npos) << e.what();
    }
    EXPECT_EQ(ReadFileBytes(path), ResultPattern(5));
    // Names() lists the fixture's folder, not the mounted disk, so the disk is listed here. Only
    // the old record and the filler may remain, with no partly written file.
    std::set<String> names;
    for (const auto& entry : std::filesystem::directory_iterator(FDisk))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<String>{"Result.dat", "filler"}));
}

} // namespace
