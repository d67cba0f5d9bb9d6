#include "history/HistoryCsv.h"
#include "history/HistoryCheck.h"
#include "platform/Texts.h"

#include <cstdio>
#include <ctime>
#include <algorithm>

namespace {

// A word of the file in the language in use, as the player reads the windows.
String Said(const char* Text) { return TPhrase(Text).Shown(); }

String Join(const std::vector<String>& Fields)
{
    String line;
    bool first = true;
    for (const String& field : Fields) {
        if (!first)
            line += ',';
        first = false;
        line += CsvField(field);
    }
    return line + "\r\n";
}

// The stored columns each field of a line is written from, in the header's order; a field
// made of two (the local time) needs both.
const std::vector<std::vector<const char*>>& FieldSources()
{
    static const std::vector<std::vector<const char*>> sources{
        {"rounds.id"}, {"rounds.started"}, {"rounds.started", "rounds.utc_offset"}, {"rounds.utc_offset"},
        {"rounds.kind"}, {"rounds.mode"}, {"rounds.cards"}, {"rounds.sequential"}, {"rounds.low"}, {"rounds.high"},
        {"rounds.shown_ms"}, {"rounds.outcome"}, {"rounds.right_cards"}, {"rounds.clicks"}, {"rounds.new_shortest"},
        {"trials.session"}, {"trials.place"}, {"trials.shown_us"}, {"trials.numerals"}, {"trials.cells"},
        {"trials.answer_cells"}, {"rounds.presented_us"}, {"rounds.clicks_us"}};
    return sources;
}

String KindText(THistoryKind Kind)
{
    switch (Kind) {
    case THistoryKind::Normal:
        return Said(Texts::Ja("通常"));
    case THistoryKind::Challenge:
        return Said(Texts::Ja("チャレンジ"));
    case THistoryKind::Masking:
        return Said(Texts::Ja("マスク"));
    }
    return IntToStr(static_cast<int>(Kind));
}

String OutcomeText(THistoryOutcome Outcome)
{
    switch (Outcome) {
    case THistoryOutcome::Won:
        return Said(Texts::Ja("成功"));
    case THistoryOutcome::Lost:
        return Said(Texts::Ja("失敗"));
    case THistoryOutcome::Abandoned:
        return Said(Texts::Ja("中断"));
    }
    return IntToStr(static_cast<int>(Outcome));
}

template <typename T>
String ClickText(const std::vector<T>& Clicks)
{
    String text;
    for (const T time : Clicks)
        text += (text.empty() ? "" : " ") + std::to_string(time);
    return text;
}

} // namespace

String CsvField(const String& Text)
{
    if (Text.find_first_of(",\"\r\n") == String::npos)
        return Text;
    String quoted = "\"";
    for (const char c : Text)
        quoted += c == '"' ? String("\"\"") : String(1, c);
    return quoted + "\"";
}

String IsoUtc(int64_t UtcMs)
{
    int64_t seconds = UtcMs / 1000;
    int64_t ms = UtcMs % 1000;
    if (ms < 0) {
        ms += 1000;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (!gmtime_r(&t, &utc))
        return IntToStr(UtcMs);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
    return text;
}

String LocalDateTime(int64_t UtcMs, int32_t OffsetMinutes)
{
    int64_t seconds = UtcMs / 1000 + int64_t{OffsetMinutes} * 60;
    if (UtcMs % 1000 < 0)
        --seconds;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!gmtime_r(&t, &local))
        return String();
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

String CsvHeader()
{
    // The six after the new record are a challenge trial's own, empty for the game's
    // rounds; the last is the compositor's account of the display (Wayland), empty where
    // nothing measured it; after it the click times in microseconds, empty for the rounds
    // stored before they were kept. The very last says which values of the line could not
    // be used, and why.
    return Join({Said(Texts::Ja("番号")), Said(Texts::Ja("開始(UTC)")), Said(Texts::Ja("開始(現地時刻)")), Said(Texts::Ja("UTCとの差(分)")), Said(Texts::Ja("種類")), Said(Texts::Ja("モード")), Said(Texts::Ja("枚数")), Said(Texts::Ja("数字")), Said(Texts::Ja("下限")), Said(Texts::Ja("上限")),
                 Said(Texts::Ja("表示・記憶時間(ms)")), Said(Texts::Ja("結果")), Said(Texts::Ja("正解枚数")), Said(Texts::Ja("クリック時刻(ms)")), Said(Texts::Ja("新記録")), Said(Texts::Ja("セッション")),
                 Said(Texts::Ja("セッション内の順")), Said(Texts::Ja("実測表示時間(μs)")), Said(Texts::Ja("表示した数字")), Said(Texts::Ja("数字のマス")), Said(Texts::Ja("答えたマス")),
                 Said(Texts::Ja("画面上の表示時間(μs)")), Said(Texts::Ja("クリック時刻(μs)")),
                 Said(Texts::Ja("使えない値"))});
}

namespace {
std::vector<String> Fields(const THistoryRow& Row)
{
    return {IntToStr(Row.Id), IsoUtc(Row.StartedUtcMs), LocalDateTime(Row.StartedUtcMs, Row.UtcOffsetMinutes),
            IntToStr(Row.UtcOffsetMinutes), KindText(Row.Kind),
            Row.DisplayMode == 0 ? Said(Texts::Ja("時間一定")) : Said(Texts::Ja("時間計測")), IntToStr(Row.CardCount),
            Row.Sequential ? Said(Texts::Ja("1から順")) : Said(Texts::Ja("範囲から")), IntToStr(Row.NumberLow), IntToStr(Row.NumberHigh),
            Row.ShownMs ? IntToStr(*Row.ShownMs) : String(), OutcomeText(Row.Outcome), IntToStr(Row.RightClicks),
            ClickText(Row.ClickMs), Row.NewShortest ? Said(Texts::Ja("はい")) : Said(Texts::Ja("いいえ")),
            Row.Trial ? IntToStr(Row.Trial->Session) : String(), Row.Trial ? IntToStr(Row.Trial->Place) : String(),
            Row.Trial && Row.Trial->ShownUs ? IntToStr(*Row.Trial->ShownUs) : String(),
            Row.Trial ? TextOfNumbers(Row.Trial->Numerals) : String(),
            Row.Trial ? TextOfNumbers(Row.Trial->Cells) : String(),
            Row.Trial ? TextOfNumbers(Row.Trial->AnswerCells) : String(),
            Row.PresentedUs ? IntToStr(*Row.PresentedUs) : String(),
            Row.ClickUs ? ClickText(*Row.ClickUs) : String()};
}
}

String CsvLine(const THistoryRow& Row)
{
    std::vector<String> fields = Fields(Row);
    fields.emplace_back();   // every value could be used
    return Join(fields);
}

String CsvLine(const THistoryRead& Read)
{
    if (Read.Usable())
        return CsvLine(Read.Row);
    std::vector<String> fields = Fields(Read.Row);
    const bool round = !Read.Faulty("rounds");
    for (size_t f = 0; f < fields.size(); ++f) {
        const std::vector<const char*>& sources = FieldSources()[f];
        if (!round && String(sources.front()).starts_with("rounds.")) {
            // Only the trial is stored: its round's number, nothing of the round.
            if (f > 0)
                fields[f].clear();
            continue;
        }
        const bool faulty = std::any_of(sources.begin(), sources.end(), [&Read](const char* c) { return Read.Faulty(c); });
        if (!faulty)
            continue;
        // What is stored, marked; a field made of more than one value has nothing to show.
        fields[f] = UnusableMark + (sources.size() == 1 ? Read.StoredOf(sources.front()).AsStored() : String());
    }
    fields.push_back(FaultsText(Read.Faults).Shown());
    return Join(fields);
}
