/*
 * Decides the language at the start and lets the player switch it from the menu. The command line
 * is asked first, then the small text file, then Japanese stands. The menu item switches the
 * running program before it writes the file, so a failed write costs the choice at the next start
 * and nothing now.
 */
#include "lang/LanguageChoice.h"

#include "game/Main.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/RecordFile.h"
#include "platform/Texts.h"

#include <exception>

namespace {

constexpr int64_t MaxFileSize = 4096;   // a longer file is not ours

// The item's caption: the other language, named in itself.
String OtherLanguageCaption() { return Language() == TLanguage::English ? "日本語(&J)" : "&English"; }

} // namespace

std::optional<TLanguage> LanguageAsked(const std::vector<String>& Arguments)
{
    // The last "--lang=" argument decides, since each one overwrites the one before; the 7 below
    // is the length of that prefix.
    std::optional<TLanguage> asked;
    for (const String& argument : Arguments)
        if (argument.rfind("--lang=", 0) == 0)
            asked = LanguageNamed(argument.substr(7));
    return asked;
}

TLanguage KeptLanguage()
{
    try {
        const String path = DataFilePath(LanguageFileName);
        if (!FileExists(path))
            return TLanguage::Japanese;
        const int64_t size = FileSizeOf(path);
        // An empty file has no line to offer, and the upper limit bounds what is read into memory.
        if (size <= 0 || size > MaxFileSize)
            return TLanguage::Japanese;
        const TBytes bytes = ReadRecord(path, static_cast<size_t>(size));
        String text(bytes.begin(), bytes.end());
        // Walks the text line by line. For "language=en\n" the end is found at 11, the line is
        // "language=en" and start becomes 12, the size, which ends the loop. A last line without a
        // newline ends at the size instead. A line with an unknown name is passed over and the
        // search goes on.
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == String::npos)
                end = text.size();
            const String line = text.substr(start, end - start);
            start = end + 1;
            if (line.rfind("language=", 0) == 0)
                if (const auto language = LanguageNamed(line.substr(9)))
                    return *language;
        }
    } catch (const std::exception&) {
        // Unreadable: the default.
    }
    return TLanguage::Japanese;
}

void KeepLanguage(TLanguage Language)
{
    const String text = "language=" + LanguageName(Language) + "\n";
    WriteRecord(DataFilePath(LanguageFileName), TBytes(text.begin(), text.end()));
}

void UseStartLanguage(const std::vector<String>& Arguments)
{
    // The argument of value_or is worked out in any case, so the file is read even when the
    // command line decides.
    const TLanguage language = LanguageAsked(Arguments).value_or(KeptLanguage());
    if (Application)
        Application->SetLanguage(language);
}

TMenuItem* InstallLanguageChoice(Tmainform* Form)
{
    // What a killed write of the file left; a second copy, about to end, leaves it.
    if (!Application->Terminated())
        RemoveStaleTempFiles(DataFolder(), {LanguageFileName});
    auto* item = new TMenuItem(Form);
    item->SetName("Language1");
    item->SetCaption(OtherLanguageCaption());
    Form->Help1->Add(item);
    Form->SetMenu(Form->MainMenu1);
    item->OnClick = [item](TObject*) {
        const TLanguage next = Language() == TLanguage::English ? TLanguage::Japanese : TLanguage::English;
        // When the switch is refused, neither the caption nor the file changes.
        if (!Application->SetLanguage(next))
            return;
        // Asked again after the switch, so that the item now offers the language just left.
        item->SetCaption(OtherLanguageCaption());
        try {
            KeepLanguage(next);
        } catch (const Exception& e) {
            // The game speaks the language chosen; only the next start will not.
            MessageBox(TPhrase(Texts::Ja("言語の選択を次回のために保存できませんでした。\n%1"), {e.Phrase()}), "Kivora",
                       MB_OK | MB_ICONEXCLAMATION);
        }
    };
    return item;
}
