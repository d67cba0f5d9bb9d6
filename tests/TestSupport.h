#pragma once
// Helpers shared by the tests: a temporary program folder, file bytes read at their
// offsets, and scripted message and input boxes.
#include "platform/Dialogs.h"
#include "platform/Sounds.h"
#include "platform/SysUtils.h"

#include <QTemporaryDir>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The reason a box gives for the system's error number Error, as the player reads it
// (written out here, apart from the game's own table).
String JapaneseReason(int Error);

Bytes ReadFileBytes(const String& Path);
void WriteFileBytes(const String& Path, const Bytes& Data);
// Fills the file system of the file Path with it, one block at a time, and gives back the
// last Room bytes of it: room for small files, none for what needs more. False when it
// could not be made.
bool FillDiskLeaving(const String& Path, long Room);
int16_t I16At(const Bytes& Data, size_t Offset);
int32_t I32At(const Bytes& Data, size_t Offset);
double F64At(const Bytes& Data, size_t Offset);
void PutI16(Bytes& Data, size_t Offset, int16_t Value);
void PutI32(Bytes& Data, size_t Offset, int32_t Value);
void PutF64(Bytes& Data, size_t Offset, double Value);
// A history row's click times, from its packed gaps (each from the one before, the first
// from the mask or the deal; unsigned LEB128), in the row's own unit.
std::vector<int64_t> ClickTimesOf(const Bytes& Packed);

// A fresh folder that the program takes as its own for the life of the object.
class TTestFolder {
public:
    TTestFolder();
    ~TTestFolder();
    String Path(const String& Name) const;   // folder + name
    String Folder() const;                   // with a trailing separator

private:
    QTemporaryDir FDir;
};

// Message and input boxes answered from a script, every box recorded.
class TScriptedDialogs : public TDialogProvider {
public:
    struct TBox {
        String Text, Caption;
        int Flags;
    };
    struct TQuery {
        String Caption, Prompt, Default;
    };

    int MessageBox(const TPhrase& Text, const TPhrase& Caption, int Flags) override;
    bool InputQuery(const TPhrase& Caption, const TPhrase& Prompt, String& Value) override;

    std::vector<TBox> Boxes;
    std::vector<TQuery> Queries;
    std::deque<int> Answers;          // for Yes/No boxes; IDYES when empty
    // Each entry answers one input box: a text confirms it, nullopt-like "\x1b" cancels.
    std::deque<String> Inputs;
    // Called when a box is shown, before it is answered (for example to look at the focus).
    std::function<void(const TBox&)> OnBox;
};

// Installs a TScriptedDialogs for the life of the object.
class TDialogScript {
public:
    TDialogScript();
    ~TDialogScript();
    TScriptedDialogs& operator*() { return *FDialogs; }
    TScriptedDialogs* operator->() { return FDialogs; }

private:
    TScriptedDialogs* FDialogs;
};

inline const String CancelInput = "\x1b";

// Makes record-file writes fail at Step ("open", "write", "flush", "rename", or "*" for the
// first step of any write) with Error, only for files named FileName (any case; "" for every
// file), for the life of the object. Hits() counts the failures it caused.
class TWriteFault {
public:
    TWriteFault(const String& Step, int Error, const String& FileName = "");
    ~TWriteFault();
    int Hits() const;
};

// The sounds the program plays, heard by a stand-in of the sound port put in place for the
// life of the object (the port before it comes back after).
class TSoundLog final : public TSoundPort {
public:
    TSoundLog() : FBefore(SetSoundPort(this)) {}
    ~TSoundLog() override { SetSoundPort(FBefore); }
    TSoundLog(const TSoundLog&) = delete;
    TSoundLog& operator=(const TSoundLog&) = delete;

    void Play(const String& EventName, const String& Description) override
    {
        Played.push_back(EventName);
        Descriptions.push_back(Description);
        if (OnPlay)
            OnPlay(EventName);
    }
    void Silence() override { ++Silences; }
    void Prepare() override { ++Prepares; }

    std::vector<String> Played, Descriptions;   // the theme's names, and what each said
    int Silences = 0, Prepares = 0;
    // Called as each sound is played, for looking at what the program shows meanwhile.
    std::function<void(const String&)> OnPlay;

private:
    TSoundPort* FBefore;
};
