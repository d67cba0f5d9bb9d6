#pragma once
// The settings file kvrgame.dat: the one place where the in-memory Settings record is read
// from and written to disk.
#include "platform/SysUtils.h"

inline const String SettingsFileName = "kvrgame.dat";

String SettingsFilePath();

// Start-up: reads the file, or makes the defaults when it is missing, and brings a record
// older than the current version up to date (writing it). CurrentLeft/CurrentTop are the
// main window's position at that moment, taken by records older than version 10.
void LoadSettings(int CurrentLeft, int CurrentTop);

// Writes the in-memory record as it is.
void StoreSettings();

// Exit: the file's own content wins except for the version, the window's position
// (Left, Top) and the in-memory ShortestView.
void SaveSettingsOnExit(int Left, int Top);
// The same where the window system gives no window place (Wayland): the stored place stays
// as it is, for the next run where it can be used.
void SaveSettingsOnExitKeepingPlace();
