#pragma once
// The language the game speaks, chosen by the player: ヘルプ → English (in English, Help →
// 日本語) switches every window at once and keeps the choice for the next start in
// Language.dat beside the other data files, as a line "language=en" or "language=ja".
// "--lang=en" or "--lang=ja" on the command line chooses for one run. Japanese, as written,
// is the default whatever the locale.
#include "platform/SysUtils.h"
#include "platform/Texts.h"

#include <optional>
#include <vector>

class Tmainform;
class TMenuItem;

inline const char* const LanguageFileName = "Language.dat";

// The language the command line asks for ("--lang=…"), if any.
std::optional<TLanguage> LanguageAsked(const std::vector<String>& Arguments);
// The language kept in Language.dat; Japanese when the file is missing or unreadable.
TLanguage KeptLanguage();
// Keeps Language for the next start; raises EInOutError when the file cannot be written.
void KeepLanguage(TLanguage Language);

// Puts the language of the start in use (the command line's, else the one kept), before
// the windows are made.
void UseStartLanguage(const std::vector<String>& Arguments);
// Adds the item that switches the language to the main window's help menu; gives it.
TMenuItem* InstallLanguageChoice(Tmainform* Form);
