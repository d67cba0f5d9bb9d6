// The desktop's settings as an X11 desktop's settings manager publishes them: the packed
// property read field by field in either byte order, and a property cut short or made by
// another program read no further than it holds.
#include "platform/XSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A property written as a settings manager writes it, field by field.
class TProperty {
public:
    explicit TProperty(bool MostFirst, uint32_t Count) : FMostFirst(MostFirst)
    {
        Bytes = {static_cast<uint8_t>(MostFirst ? 1 : 0), 0, 0, 0};
        Put(4, 7);   // the serial
        Put(4, Count);
    }
    TProperty& Number(const std::string& Name, int32_t Value)
    {
        Head(0, Name);
        Put(4, static_cast<uint32_t>(Value));
        return *this;
    }
    TProperty& Text(const std::string& Name, const std::string& Value)
    {
        Head(1, Name);
        Put(4, static_cast<uint32_t>(Value.size()));
        Padded(Value);
        return *this;
    }
    TProperty& Color(const std::string& Name, uint16_t Red, uint16_t Blue, uint16_t Green, uint16_t Alpha)
    {
        Head(2, Name);
        for (uint16_t part : {Red, Blue, Green, Alpha})
            Put(2, part);
        return *this;
    }
    TProperty& Kind(uint8_t Kind, const std::string& Name)
    {
        Head(Kind, Name);
        Put(4, 0);
        return *this;
    }
    std::vector<uint8_t> Bytes;

private:
    void Head(uint8_t Kind, const std::string& Name)
    {
        Bytes.push_back(Kind);
        Bytes.push_back(0);
        Put(2, static_cast<uint32_t>(Name.size()));
        Padded(Name);
        Put(4, 3);   // the serial of its last change
    }
    void Padded(const std::string& Text)
    {
        Bytes.insert(Bytes.end(), Text.begin(), Text.end());
        while (Bytes.size() % 4)
            Bytes.push_back(0);
    }
    void Put(int Size, uint32_t Value)
    {
        for (int i = 0; i < Size; ++i) {
            const int shift = 8 * (FMostFirst ? Size - 1 - i : i);
            Bytes.push_back(static_cast<uint8_t>(Value >> shift));
        }
    }
    bool FMostFirst;
};

std::vector<uint8_t> Cut(std::vector<uint8_t> Bytes, size_t Less)
{
    Bytes.resize(Bytes.size() - Less);
    return Bytes;
}

} // namespace

TEST(XSettings, EverySettingIsReadInEitherByteOrder)
{
    for (bool mostFirst : {false, true}) {
        SCOPED_TRACE(mostFirst ? "MSB first" : "LSB first");
        const TProperty p = TProperty(mostFirst, 4)
                                .Number("Net/EnableEventSounds", 0)
                                .Text("Net/SoundThemeName", "freedesktop")
                                .Color("Gtk/Color", 0x1234, 0x5678, 0x9abc, 0xffff)
                                .Number("Xft/DPI", -98304);
        const TXSettingMap settings = ParseXSettings(p.Bytes);
        ASSERT_EQ(settings.size(), 4u);
        EXPECT_EQ(XSettingNumber(settings, "Net/EnableEventSounds"), 0);
        EXPECT_EQ(XSettingText(settings, "Net/SoundThemeName"), "freedesktop");
        EXPECT_EQ(std::get<TXSettingColor>(settings.at("Gtk/Color")), (TXSettingColor{0x1234, 0x9abc, 0x5678, 0xffff}));
        EXPECT_EQ(XSettingNumber(settings, "Xft/DPI"), -98304);
        // Asked as the other kind, or not there: nothing.
        EXPECT_EQ(XSettingText(settings, "Net/EnableEventSounds"), std::nullopt);
        EXPECT_EQ(XSettingNumber(settings, "Net/SoundThemeName"), std::nullopt);
        EXPECT_EQ(XSettingNumber(settings, "Net/EnableInputFeedbackSounds"), std::nullopt);
    }
}

TEST(XSettings, APropertyCutShortOrOfAnUnknownKindIsReadUpToWhereItHolds)
{
    const TProperty two = TProperty(false, 2).Number("Net/EnableEventSounds", 1).Text("Net/SoundThemeName", "ocean");
    const size_t first = 4 + 4 + 4 + (4 + 24 + 4) + 4;   // the header and the whole first setting
    struct Case { const char* name; std::vector<uint8_t> bytes; size_t settings; };
    for (const Case& c : {
             Case{"whole", two.Bytes, 2},
             Case{"the last byte of the text's padding gone", Cut(two.Bytes, 1), 1},
             Case{"only the first setting", std::vector<uint8_t>(two.Bytes.begin(), two.Bytes.begin() + first), 1},
             Case{"the first setting's value cut", std::vector<uint8_t>(two.Bytes.begin(), two.Bytes.begin() + first - 1), 0},
             Case{"more settings counted than there are", TProperty(false, 9).Number("Net/EnableEventSounds", 1).Bytes, 1},
             Case{"a text longer than the property",
                  [] {
                      TProperty p(false, 1);
                      p.Text("Net/SoundThemeName", "abc");
                      p.Bytes[4 + 4 + 4 + 4 + 20 + 4] = 0xff;   // its length: 255 bytes
                      return p.Bytes;
                  }(),
                  0},
             Case{"a kind not known ends the reading",
                  TProperty(false, 3).Number("A", 1).Kind(7, "B").Number("C", 2).Bytes, 1},
             Case{"a byte order that is neither", [] { TProperty p(false, 1); p.Number("A", 1); p.Bytes[0] = 2; return p.Bytes; }(), 0},
             Case{"only the header", TProperty(false, 0).Bytes, 0},
             Case{"less than a header", {0, 0, 0, 0, 1, 0}, 0},
             Case{"empty", {}, 0},
         }) {
        EXPECT_EQ(ParseXSettings(c.bytes).size(), c.settings) << c.name;
    }
    EXPECT_EQ(XSettingNumber(ParseXSettings(Cut(two.Bytes, 1)), "Net/EnableEventSounds"), 1);
}

TEST(XSettings, WithoutADisplayNothingIsRead)
{
    TXSettingsReader none("");
    EXPECT_EQ(none.Read(), std::nullopt);
    TXSettingsReader unreachable(":9999");   // no X server there
    EXPECT_EQ(unreachable.Read(), std::nullopt);
}
