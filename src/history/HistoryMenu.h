#pragma once
// The history beside the game, wired in at start-up: the menu "記録(&R)" between the game
// and help menus, the recorder that follows the rounds into History.db, the progress
// window, the CSV export and the clearing. Nothing of it is opened before it is used.
#include "platform/SysUtils.h"

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;
class THistory;

// After the main window is created.
void InstallHistory();
// The end of the run (and of a test): writes what is queued to the file, waiting for it,
// closes the file and takes the history away (the menu stays with its window).
void RemoveHistory();
// The installed history; nullptr before InstallHistory.
THistory* InstalledHistory();

// The challenge's session under way, whose row and trials a clearing of the history keeps
// (nothing when none runs or none of its trials is stored yet); the lab tells it.
void SetRunningSession(std::function<std::optional<int64_t>()> Running);

// An entry of the charts module (kvrcharts.so), which is loaded on the first call and
// holds the charts library; nullptr, with Error saying why, when it cannot be loaded.
using TChartsEntry = void (*)();
TChartsEntry ChartsModuleEntry(const char* Symbol, String& Error);

// Test-only seams: the save-file dialog (gives the chosen path, "" when cancelled), the
// path of the charts module, and the progress window once it has been made.
void SetSaveFileAskForTesting(std::function<String(const String& Suggested)> Ask);
void SetChartsModuleForTesting(const String& Path);
QWidget* ProgressWindowForTesting();
