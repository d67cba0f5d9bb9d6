/*
 * Turns the view into name=value lines and back. Reading starts from the defaults and lets each
 * usable line overwrite its own field, so an unknown name, a line without an equals sign or a bad
 * number costs only that line. The place is gathered apart and handed over after the last line,
 * whole or not at all. An exception while reading drops what was gathered and gives plain
 * defaults; one while saving comes back as false.
 */
#include "history/HistoryView.h"

#include "platform/RecordFile.h"

#include <charconv>
#include <exception>

namespace {

// Longer than any view the game writes; a larger file is not ours.
constexpr int64_t MaxViewSize = 64 * 1024;

// The whole text must be a number: "12px" or a trailing carriage return fails the test against
// end. Value may already hold 12 by then, so use it only after true.
bool ToInt(const String& Text, int& Value)
{
    const char* end = Text.data() + Text.size();
    const auto [at, error] = std::from_chars(Text.data(), end, Value);
    return error == std::errc() && at == end;
}

} // namespace

THistoryView ReadHistoryView()
{
    THistoryView view;
    try {
        const String path = DataFilePath(HistoryViewFileName);
        if (!FileExists(path))
            return view;
        const int64_t size = FileSizeOf(path);
        if (size <= 0 || size > MaxViewSize)
            return view;
        const TBytes bytes = ReadRecord(path, static_cast<size_t>(size));
        const String text(bytes.begin(), bytes.end());
        int place[4] = {0, 0, 0, 0};
        int placed = 0;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == String::npos)
                end = text.size();
            const String line = text.substr(start, end - start);
            // With no final line break, end is the text's size and start passes it, which ends the
            // loop.
            start = end + 1;
            const size_t equals = line.find('=');
            if (equals == String::npos)
                continue;
            // Only the first equals sign splits the line, so a folder name may contain others.
            const String name = line.substr(0, equals), value = line.substr(equals + 1);
            int number = 0;
            static const char* const PlaceNames[4] = {"left", "top", "width", "height"};
            for (int i = 0; i < 4; ++i)
                if (name == PlaceNames[i] && ToInt(value, number)) {
                    place[i] = number;
                    // One bit per name: the sum reaches 0xF only when all four were read, and a
                    // repeated name just replaces its number.
                    placed |= 1 << i;
                }
            if (name == "tab" && ToInt(value, number) && number >= 0 && number < 5)
                view.Tab = number;
            else if (name == "export-folder")
                view.ExportFolder = value;
        }
        // A place only when whole, and of a size a window can have.
        if (placed == 0xF && place[2] > 0 && place[3] > 0 && place[2] <= 100000 && place[3] <= 100000) {
            // Left and Top have no range check: a screen left of or above the main one gives
            // negative numbers.
            view.HasPlace = true;
            view.Left = place[0];
            view.Top = place[1];
            view.Width = place[2];
            view.Height = place[3];
        }
    } catch (const std::exception&) {
        return THistoryView{};   // unreadable: the defaults
    }
    return view;
}

bool WriteHistoryView(const THistoryView& View)
{
    String text;
    if (View.HasPlace)
        text += "left=" + IntToStr(View.Left) + "\ntop=" + IntToStr(View.Top) + "\nwidth=" + IntToStr(View.Width) +
                "\nheight=" + IntToStr(View.Height) + "\n";
    text += "tab=" + IntToStr(View.Tab) + "\n";
    // A folder's name with a line break in it is not kept (it would end the line).
    if (!View.ExportFolder.empty() && View.ExportFolder.find_first_of("\r\n") == String::npos)
        text += "export-folder=" + View.ExportFolder + "\n";
    try {
        WriteRecord(DataFilePath(HistoryViewFileName), TBytes(text.begin(), text.end()));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
