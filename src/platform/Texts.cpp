#include "platform/Texts.h"

#include "QtBridge.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Pattern with "%1" to "%9" replaced by Parts (a "%" before anything else stays).
template <class Part>
String Filled(const String& Pattern, const std::vector<TPhrase>& Parts, Part&& Text)
{
    String out;
    out.reserve(Pattern.size());
    for (size_t i = 0; i < Pattern.size(); ++i) {
        const char c = Pattern[i];
        if (c == '%' && i + 1 < Pattern.size() && Pattern[i + 1] >= '1' && Pattern[i + 1] <= '9') {
            const size_t k = static_cast<size_t>(Pattern[i + 1] - '1');
            if (k < Parts.size()) {
                out += Text(Parts[k]);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

String WithCount(const String& Pattern, std::optional<int> Count)
{
    if (!Count)
        return Pattern;
    String out;
    for (size_t at = 0;;) {
        const size_t mark = Pattern.find("%n", at);
        out += Pattern.substr(at, mark == String::npos ? String::npos : mark - at);
        if (mark == String::npos)
            return out;
        out += IntToStr(*Count);
        at = mark + 2;
    }
}

struct TTranslators {
    TLanguage Language = TLanguage::Japanese;
    QTranslator* Game = nullptr;   // the game's own texts, in English
    QTranslator* Qt = nullptr;     // Qt's own texts (its dialogs), in Japanese
};

TTranslators& Translators()
{
    static TTranslators translators;
    return translators;
}

void Drop(QTranslator*& Translator)
{
    if (!Translator)
        return;
    QCoreApplication::removeTranslator(Translator);
    delete Translator;
    Translator = nullptr;
}

} // namespace

TPhrase::TPhrase(const String& Pattern, std::vector<TPhrase> Parts, std::optional<int> Count)
    : FPattern(Pattern), FParts(std::move(Parts)), FCount(Count),
      FJapanese(Filled(WithCount(Pattern, Count), FParts, [](const TPhrase& P) { return P.Japanese(); }))
{
}

TPhrase operator+(const TPhrase& Head, const TPhrase& Tail) { return TPhrase("%1%2", {Head, Tail}); }

String TPhrase::Shown() const
{
    if (Translators().Language == TLanguage::Japanese)
        return FJapanese;
    // Qt puts the count in place of "%n", in the form the translation has for it.
    const String pattern =
        StdStr(QCoreApplication::translate("Texts", FPattern.c_str(), nullptr, FCount.value_or(-1)));
    return Filled(pattern, FParts, [](const TPhrase& P) { return P.Shown(); });
}

TLanguage Language() { return Translators().Language; }

bool UseLanguage(TLanguage Language)
{
    TTranslators& t = Translators();
    if (!QCoreApplication::instance())
        return false;
    if (Language == TLanguage::English) {
        // The translation is built into the program; Qt's own texts are English as written.
        auto* game = new QTranslator;
        if (!game->load(QStringLiteral(":/kivora/i18n/kivora_en.qm"))) {
            delete game;
            return false;
        }
        Drop(t.Qt);
        Drop(t.Game);
        t.Game = game;
        QCoreApplication::installTranslator(game);
    } else {
        Drop(t.Game);
        Drop(t.Qt);
        // Qt's own texts (the file dialog, Yes/No, OK/Cancel) in Japanese whatever the
        // locale; without Qt's translation installed, its English texts remain.
        auto* qt = new QTranslator;
        if (qt->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            t.Qt = qt;
            QCoreApplication::installTranslator(qt);
        } else {
            delete qt;
        }
    }
    t.Language = Language;
    return true;
}

std::optional<TLanguage> LanguageNamed(const String& Name)
{
    if (Name == "en")
        return TLanguage::English;
    if (Name == "ja")
        return TLanguage::Japanese;
    return std::nullopt;
}

String LanguageName(TLanguage Language) { return Language == TLanguage::English ? "en" : "ja"; }
