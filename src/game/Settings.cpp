#include "game/Settings.h"

#include "game/GameState.h"
#include "platform/RecordFile.h"

#include <optional>
#include <utility>

namespace {

// The version that introduced the window position and the timed mode in the file.
constexpr int16_t PositionVersion = 10;

void ReadSettingsFile(const String& Path)
{
    Settings = TGameSettings::Decode(ReadRecord(Path, TGameSettings::Size));
}

void WriteSettingsFile()
{
    WriteRecord(SettingsFilePath(), Settings.Encode());
}

// A missing file starts from a version-9 record, so that the conversion below fills in
// everything that version lacked.
void MakeStartDefaults()
{
    Settings.Version = 9;
    Settings.CardCount = 7;
    Settings.ShowTime = 30;
    Settings.SpareFlag = 0;
}

void ConvertOlderVersion(int CurrentLeft, int CurrentTop)
{
    Settings.SequentialNumbers = 1;
    Settings.NumberLow = 1;
    Settings.NumberHigh = 16;
    Settings.ShortestView = 0;
    if (Settings.Version < PositionVersion) {
        Settings.DisplayMode = 0;
        Settings.WindowLeft = static_cast<int16_t>(CurrentLeft);
        Settings.WindowTop = static_cast<int16_t>(CurrentTop);
    }
    Settings.Version = CurrentVersion;
}

// The file vanished while the program ran. NumberLow becomes 0 here, unlike the start
// defaults; kept as the program has always written it.
void MakeExitDefaults()
{
    Settings.CardCount = 7;
    Settings.ShowTime = 30;
    Settings.DisplayMode = 0;
    Settings.SequentialNumbers = 1;
    Settings.NumberLow = 0;
    Settings.NumberHigh = 16;
    Settings.SpareFlag = 0;
}

} // namespace

String SettingsFilePath() { return DataFilePath(SettingsFileName); }

void LoadSettings(int CurrentLeft, int CurrentTop)
{
    const String path = SettingsFilePath();
    if (FileExists(path))
        ReadSettingsFile(path);
    else
        MakeStartDefaults();
    if (Settings.Version < CurrentVersion) {
        ConvertOlderVersion(CurrentLeft, CurrentTop);
        WriteSettingsFile();
    }
}

void StoreSettings() { WriteSettingsFile(); }

namespace {

void SaveOnExit(std::optional<std::pair<int, int>> Place)
{
    const int16_t shortestView = Settings.ShortestView;
    const String path = SettingsFilePath();
    if (FileExists(path))
        ReadSettingsFile(path);
    else
        MakeExitDefaults();   // the place read at start stays in memory
    Settings.Version = CurrentVersion;
    if (Place) {
        Settings.WindowLeft = static_cast<int16_t>(Place->first);
        Settings.WindowTop = static_cast<int16_t>(Place->second);
    }
    Settings.ShortestView = shortestView;
    WriteSettingsFile();
}

} // namespace

void SaveSettingsOnExit(int Left, int Top) { SaveOnExit(std::pair{Left, Top}); }

void SaveSettingsOnExitKeepingPlace() { SaveOnExit(std::nullopt); }
