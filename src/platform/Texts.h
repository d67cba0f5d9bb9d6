#pragma once
// The texts the player reads. Each is written in Japanese where it is defined, marked with
// Texts::Ja so that Qt's lupdate collects it into the translation file (i18n/kivora_en.ts,
// context "Texts"). The layer shows a text in the language in use as it puts it on the
// screen, and again whenever the language changes, while the program reads back the
// Japanese it wrote (a button's caption is "スタート" whatever the player sees).
#include "platform/SysUtils.h"

#include <optional>
#include <vector>

// For lupdate, the class whose tr() Texts::Ja stands for; nothing for the compiler.
#define KVR_TEXTS(Context)

struct Texts {
    KVR_TEXTS(Texts)
    // A text the player reads, as written. Ja(Text, nullptr, 0) marks one with a count (%n)
    // that English says in a form for one and another for more.
    static constexpr const char* Ja(const char* Text) { return Text; }
    static constexpr const char* Ja(const char* Text, const char*, int) { return Text; }
};

// A text as the player reads it: a whole marked text, or a marked pattern whose "%1" to
// "%9" stand for its parts (each shown in the language in use itself; a number stays a
// number) and whose "%n" stands for Count. It converts to its Japanese, so that a text the
// program builds reads back as it always did.
class TPhrase {
public:
    TPhrase() = default;
    TPhrase(const String& Text) : FPattern(Text), FJapanese(Text) {}
    TPhrase(const char* Text) : TPhrase(String(Text)) {}
    TPhrase(const String& Pattern, std::vector<TPhrase> Parts, std::optional<int> Count = std::nullopt);

    // As written: what the program reads back.
    const String& Japanese() const { return FJapanese; }
    operator const String&() const { return FJapanese; }
    bool empty() const { return FJapanese.empty(); }
    // In the language in use.
    String Shown() const;

    // Two phrases read the same in Japanese.
    friend bool operator==(const TPhrase& A, const TPhrase& B) { return A.FJapanese == B.FJapanese; }
    // The phrase followed by Tail (a separator, a number, another phrase), each part shown
    // in the language in use.
    friend TPhrase operator+(const TPhrase& Head, const TPhrase& Tail);

private:
    String FPattern;
    std::vector<TPhrase> FParts;
    std::optional<int> FCount;
    String FJapanese;
};

// The languages the game speaks: Japanese, as written, and English from the translation.
enum class TLanguage { Japanese, English };

// The language in use; Japanese until SetLanguage says otherwise.
TLanguage Language();
// Puts Language in use: the game's translation and Qt's own texts (its dialogs' buttons);
// false when the translation could not be loaded, in which case Japanese stays. The caller
// tells the windows to show their texts again (TApplication::SetLanguage).
bool UseLanguage(TLanguage Language);
// "en" or "ja", and back; nullopt for any other name.
std::optional<TLanguage> LanguageNamed(const String& Name);
String LanguageName(TLanguage Language);
