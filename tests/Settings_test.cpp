// The settings file kvrgame.dat: defaults, conversion of older versions, the writes at
// start, on a settings change and at exit. Bytes are checked at their offsets.
#include "platform/Exceptions.h"
#include "TestSupport.h"
#include "game/GameState.h"
#include "game/Settings.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Offsets of the settings record.
constexpr size_t VersionAt = 0, ShowTimeAt = 2, CardCountAt = 4, DisplayModeAt = 6, LeftAt = 8, TopAt = 10,
                 SequentialAt = 12, PaddingAt = 13, LowAt = 14, HighAt = 16, ViewAt = 18, SpareAt = 20,
                 ReservedAt = 21, RecordSize = 64;

// A record as another version of the program left it: every field differs from the
// defaults, and the padding and reserved bytes hold a pattern that must survive.
Bytes StoredFile(int16_t Version)
{
    Bytes b(RecordSize);
    for (size_t i = ReservedAt; i < RecordSize; ++i)
        b[i] = static_cast<uint8_t>(0xA0 + i);
    PutI16(b, VersionAt, Version);
    PutI16(b, ShowTimeAt, 45);
    PutI16(b, CardCountAt, 9);
    PutI16(b, DisplayModeAt, 1);
    PutI16(b, LeftAt, 50);
    PutI16(b, TopAt, 60);
    b[SequentialAt] = 0;
    b[PaddingAt] = 0x5A;
    PutI16(b, LowAt, 3);
    PutI16(b, HighAt, 40);
    PutI16(b, ViewAt, 2);
    b[SpareAt] = 0x77;
    return b;
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override { ResetGameState(); }
    String FilePath() const { return Folder.Path("kvrgame.dat"); }
    Bytes File() const { return ReadFileBytes(FilePath()); }

    TTestFolder Folder;
};

TEST_F(SettingsFile, MissingFileIsCreatedWithTheDefaultsAndTheWindowPosition)
{
    LoadSettings(200, 107);

    Bytes expected(RecordSize, 0);
    PutI16(expected, VersionAt, 11);
    PutI16(expected, ShowTimeAt, 30);
    PutI16(expected, CardCountAt, 7);
    PutI16(expected, LeftAt, 200);
    PutI16(expected, TopAt, 107);
    expected[SequentialAt] = 1;
    PutI16(expected, LowAt, 1);
    PutI16(expected, HighAt, 16);
    EXPECT_EQ(File(), expected);
    EXPECT_EQ(Settings.Encode(), expected);
}

struct TConversionCase {
    int16_t Version;
    int16_t DisplayMode, Left, Top;  // expected
};

class SettingsConversion : public SettingsFile, public ::testing::WithParamInterface<TConversionCase> {};

TEST_P(SettingsConversion, OlderVersionIsBroughtUpToDateAndWritten)
{
    const TConversionCase& c = GetParam();
    WriteFileBytes(FilePath(), StoredFile(c.Version));

    LoadSettings(200, 107);

    // Kept: ShowTime, CardCount, padding, SpareFlag, reserved; the mode and position only from version 10.
    Bytes expected = StoredFile(c.Version);
    PutI16(expected, VersionAt, 11);
    PutI16(expected, DisplayModeAt, c.DisplayMode);
    PutI16(expected, LeftAt, c.Left);
    PutI16(expected, TopAt, c.Top);
    expected[SequentialAt] = 1;
    PutI16(expected, LowAt, 1);
    PutI16(expected, HighAt, 16);
    PutI16(expected, ViewAt, 0);
    EXPECT_EQ(File(), expected);
    EXPECT_EQ(Settings.Encode(), expected);
}

INSTANTIATE_TEST_SUITE_P(Versions, SettingsConversion,
                         ::testing::Values(TConversionCase{10, 1, 50, 60}, TConversionCase{9, 0, 200, 107},
                                           TConversionCase{-4, 0, 200, 107}),
                         [](const auto& info) {
                             const int v = info.param.Version;
                             return (v < 0 ? "VersionMinus" : "Version") + IntToStr(v < 0 ? -v : v);
                         });

class SettingsCurrent : public SettingsFile, public ::testing::WithParamInterface<int16_t> {};

TEST_P(SettingsCurrent, IsNotWrittenAtStartAndAtExitOnlyVersionPositionAndViewChange)
{
    const Bytes stored = StoredFile(GetParam());
    WriteFileBytes(FilePath(), stored);
    {
        TWriteFault anyWrite("*", EIO);
        LoadSettings(200, 107);
        EXPECT_EQ(anyWrite.Hits(), 0);
    }
    EXPECT_EQ(File(), stored);
    EXPECT_EQ(Settings.Version, GetParam());
    EXPECT_EQ(Settings.CardCount, 9);

    // Changes never stored lose to the file, except the view chosen in memory.
    Settings.CardCount = 3;
    Settings.ShowTime = 99;
    Settings.ShortestView = 1;
    SaveSettingsOnExit(300, 400);

    Bytes expected = stored;
    PutI16(expected, VersionAt, 11);
    PutI16(expected, LeftAt, 300);
    PutI16(expected, TopAt, 400);
    PutI16(expected, ViewAt, 1);
    EXPECT_EQ(File(), expected);
}

INSTANTIATE_TEST_SUITE_P(Versions, SettingsCurrent, ::testing::Values(int16_t{11}, int16_t{12}));

TEST_F(SettingsFile, FileDeletedWhileRunningIsWrittenAtExitFromTheFallback)
{
    WriteFileBytes(FilePath(), StoredFile(11));
    LoadSettings(200, 107);
    std::filesystem::remove(FilePath());
    Settings.ShortestView = 1;

    SaveSettingsOnExit(321, 654);

    // The fallback's NumberLow is 0; padding and reserved bytes come from memory.
    Bytes expected = StoredFile(11);
    PutI16(expected, ShowTimeAt, 30);
    PutI16(expected, CardCountAt, 7);
    PutI16(expected, DisplayModeAt, 0);
    PutI16(expected, LeftAt, 321);
    PutI16(expected, TopAt, 654);
    expected[SequentialAt] = 1;
    PutI16(expected, LowAt, 0);
    PutI16(expected, HighAt, 16);
    PutI16(expected, ViewAt, 1);
    expected[SpareAt] = 0;
    EXPECT_EQ(File(), expected);
}

// Where the window system gives no place (Wayland), the exit keeps the stored one: with
// the file there and with it deleted while the game ran (then the place read at start).
TEST_F(SettingsFile, AnExitWithoutAWindowPlaceKeepsTheStoredPlaceBytes)
{
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "file deleted" : "file there");
        Bytes stored = StoredFile(11);
        PutI16(stored, LeftAt, 1234);
        PutI16(stored, TopAt, -56);
        WriteFileBytes(FilePath(), stored);
        LoadSettings(200, 107);
        if (deleted)
            std::filesystem::remove(FilePath());
        else
            Settings.WindowLeft = Settings.WindowTop = 0;   // the file's place wins over memory

        SaveSettingsOnExitKeepingPlace();

        const Bytes saved = File();
        ASSERT_EQ(saved.size(), 64u);
        EXPECT_EQ(I16At(saved, 8), 1234);
        EXPECT_EQ(I16At(saved, 10), -56);
        if (!deleted)
            EXPECT_EQ(saved, stored);
    }
}

TEST_F(SettingsFile, StoreWritesTheRecordInMemory)
{
    WriteFileBytes(FilePath(), StoredFile(11));
    LoadSettings(200, 107);
    Settings.CardCount = 12;
    Settings.ShortestView = 1;

    StoreSettings();

    // The position stays the one read at start.
    Bytes expected = StoredFile(11);
    PutI16(expected, CardCountAt, 12);
    PutI16(expected, ViewAt, 1);
    EXPECT_EQ(File(), expected);
}

class SettingsShortFile : public SettingsFile, public ::testing::WithParamInterface<size_t> {};

TEST_P(SettingsShortFile, RaisesAndWritesNothing)
{
    Bytes cut = StoredFile(10);
    cut.resize(GetParam());
    WriteFileBytes(FilePath(), cut);

    EXPECT_THROW(LoadSettings(200, 107), EInOutError);
    EXPECT_EQ(Settings.Encode(), TGameSettings{}.Encode());
    EXPECT_THROW(SaveSettingsOnExit(1, 2), EInOutError);
    EXPECT_EQ(File(), cut);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SettingsShortFile, ::testing::Values(size_t{0}, size_t{21}, size_t{63}));

TEST_F(SettingsFile, LongerFileGivesItsFirstRecordAndTheNextWriteCutsIt)
{
    Bytes longer = StoredFile(11);
    longer.resize(100, 0xEE);
    WriteFileBytes(FilePath(), longer);

    LoadSettings(200, 107);
    EXPECT_EQ(File().size(), 100u);
    EXPECT_EQ(Settings.Encode(), StoredFile(11));

    StoreSettings();
    EXPECT_EQ(File(), StoredFile(11));
}

TEST_F(SettingsFile, FailedWriteAtStartNamesTheFileAndKeepsIt)
{
    WriteFileBytes(FilePath(), StoredFile(10));
    TWriteFault fault("rename", EIO);

    try {
        LoadSettings(200, 107);
        FAIL() << "no error raised";
    } catch (const EInOutError& e) {
        EXPECT_NE(String(e.what()).find("kvrgame.dat"), String::npos) << e.what();
        EXPECT_NE(String(e.what()).find(JapaneseReason(EIO)), String::npos) << e.what();
    }
    EXPECT_EQ(File(), StoredFile(10));
}

} // namespace
