/*
 * Reads the desktop's settings over an X connection and turns their packed bytes into a map. Read
 * asks the server who owns the settings selection, fetches the property from that window and hands
 * a copy of its bytes to ParseXSettings, which walks them with a bounds-aware cursor. The lookups
 * at the end of the parsing half take one value out of the finished map. The connection is opened
 * once in the constructor, and each Read asks the server anew, so nothing is cached between calls.
 */
#include "platform/XSettings.h"
#include "X11Connection.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Reads the property's fields in the byte order its first byte gives, never past its end.
class TFieldReader {
public:
    TFieldReader(const std::vector<uint8_t>& Bytes, bool MostFirst) : FBytes(Bytes), FMostFirst(MostFirst) {}

    // The subtraction is unsigned, so it holds only while FAt has not passed the end. Number, Skip
    // and Text do no checking: the caller asks Has first, with the padded length for text.
    bool Has(size_t Count) const { return Count <= FBytes.size() - FAt; }
    void Skip(size_t Count) { FAt += Count; }
    // Strings are padded to a multiple of four bytes.
    static size_t Padded(size_t Count) { return (Count + 3) & ~size_t{3}; }

    uint32_t Number(size_t Size)
    {
        uint32_t value = 0;
        for (size_t i = 0; i < Size; ++i) {
            // Takes the most significant byte first in either order: bytes 01 02 give 258 when
            // MostFirst, otherwise 513.
            const uint8_t byte = FBytes[FAt + (FMostFirst ? i : Size - 1 - i)];
            value = (value << 8) | byte;
        }
        FAt += Size;
        return value;
    }

    std::string Text(size_t Count)
    {
        std::string text(FBytes.begin() + static_cast<ptrdiff_t>(FAt), FBytes.begin() + static_cast<ptrdiff_t>(FAt + Count));
        // The text keeps its exact length while the cursor passes the padding too: a Count of 5
        // moves it by 8.
        FAt += Padded(Count);
        return text;
    }

private:
    const std::vector<uint8_t>& FBytes;
    bool FMostFirst;
    size_t FAt = 0;
};

enum : uint8_t { KindNumber = 0, KindText = 1, KindColor = 2 };

} // namespace

TXSettingMap ParseXSettings(const std::vector<uint8_t>& Bytes)
{
    TXSettingMap settings;
    // Byte order, three unused bytes, the serial, the number of settings.
    if (Bytes.size() < 12 || Bytes[0] > 1)
        return settings;
    TFieldReader in(Bytes, Bytes[0] == 1);
    in.Skip(8);
    const uint32_t count = in.Number(4);
    // The count comes from the other program and is not relied on: the Has checks end the loop
    // when the bytes run out, however large it is.
    for (uint32_t k = 0; k < count; ++k) {
        // Kind, an unused byte, the name's length; the name; the serial of its last change.
        if (!in.Has(4))
            break;
        const uint8_t kind = static_cast<uint8_t>(in.Number(1));
        in.Skip(1);
        const size_t nameLength = in.Number(2);
        // The extra 4 covers the serial skipped after the name.
        if (!in.Has(TFieldReader::Padded(nameLength) + 4))
            break;
        std::string name = in.Text(nameLength);
        in.Skip(4);
        if (kind == KindNumber) {
            if (!in.Has(4))
                break;
            // The unsigned field is reinterpreted as signed, so FFFFFFFF becomes -1. A name that
            // occurs twice keeps its later value.
            settings[name] = static_cast<int32_t>(in.Number(4));
        } else if (kind == KindText) {
            if (!in.Has(4))
                break;
            const uint32_t length = in.Number(4);
            if (!in.Has(TFieldReader::Padded(length)))
                break;
            settings[name] = in.Text(length);
        } else if (kind == KindColor) {
            if (!in.Has(8))
                break;
            TXSettingColor color;
            color.Red = static_cast<uint16_t>(in.Number(2));
            // Blue comes before green in the format, so these reads must stay in this order.
            color.Blue = static_cast<uint16_t>(in.Number(2));
            color.Green = static_cast<uint16_t>(in.Number(2));
            color.Alpha = static_cast<uint16_t>(in.Number(2));
            settings[name] = color;
        } else {
            break;   // a kind of setting not known: its length cannot be told
        }
    }
    return settings;
}

std::optional<int32_t> XSettingNumber(const TXSettingMap& Settings, const std::string& Name)
{
    const auto found = Settings.find(Name);
    // The kind is checked first because std::get throws on a variant holding another type.
    if (found == Settings.end() || !std::holds_alternative<int32_t>(found->second))
        return std::nullopt;
    return std::get<int32_t>(found->second);
}

std::optional<std::string> XSettingText(const TXSettingMap& Settings, const std::string& Name)
{
    const auto found = Settings.find(Name);
    if (found == Settings.end() || !std::holds_alternative<std::string>(found->second))
        return std::nullopt;
    return std::get<std::string>(found->second);
}

// ---------------------------------------------------------------------------------------

struct TXSettingsReader::TConnection {
    xcb_connection_t* Connection = nullptr;
    xcb_atom_t Selection = XCB_ATOM_NONE, Property = XCB_ATOM_NONE;
};

// On an empty name or a failed connection FConnection stays null, which Read answers with none.
TXSettingsReader::TXSettingsReader(const std::string& Display)
{
    if (Display.empty())
        return;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(Display.c_str(), &screen);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even when it fails, and that must be released as well.
        xcb_disconnect(connection);
        return;
    }
    // The selection is named after the screen that xcb_connect reports: display ":0.1" gives
    // _XSETTINGS_S1.
    FConnection = new TConnection{connection, InternAtom(connection, "_XSETTINGS_S" + std::to_string(screen)),
                                  InternAtom(connection, "_XSETTINGS_SETTINGS")};
}

TXSettingsReader::~TXSettingsReader()
{
    if (FConnection)
        xcb_disconnect(FConnection->Connection);
    delete FConnection;
}

std::optional<TXSettingMap> TXSettingsReader::Read()
{
    if (!FConnection || xcb_connection_has_error(FConnection->Connection) || FConnection->Selection == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_connection_t* c = FConnection->Connection;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, FConnection->Selection), nullptr), &std::free);
    // No owner means no settings manager is running, which is reported as none rather than as an
    // empty map.
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return std::nullopt;
    // A quarter of a megabyte: far more than any desktop's settings take.
    constexpr uint32_t MostWords = 1 << 16;
    // The limit is in four-byte units: 65536 of them make 262144 bytes. A longer property arrives
    // cut off, and the parser then keeps the settings that are whole.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(c, xcb_get_property(c, 0, owner->owner, FConnection->Property, FConnection->Property, 0, MostWords),
                               nullptr),
        &std::free);
    // The owner may have gone between the two requests: then there is no reply, or no value.
    if (!property || property->format != 8)
        return std::nullopt;
    const auto* data = static_cast<const uint8_t*>(xcb_get_property_value(property.get()));
    // The bytes are copied while the reply still owns them. A malformed header yields an empty map
    // here, not none.
    return ParseXSettings(std::vector<uint8_t>(data, data + xcb_get_property_value_length(property.get())));
}
