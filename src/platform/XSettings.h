#pragma once
// The desktop's settings as an X11 desktop publishes them (XSETTINGS): a settings manager
// of the desktop owns the selection _XSETTINGS_S<screen> and keeps the settings in a
// property of its window, in a packed binary form that any client can read.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct TXSettingColor {
    uint16_t Red = 0, Green = 0, Blue = 0, Alpha = 0;
    bool operator==(const TXSettingColor&) const = default;
};
using TXSettingValue = std::variant<int32_t, std::string, TXSettingColor>;
using TXSettingMap = std::map<std::string, TXSettingValue>;

// The settings in the property's bytes. The bytes come from another program: a setting
// whose lengths run past the end, or of a kind not known, ends the reading there, and what
// was read before it stands.
TXSettingMap ParseXSettings(const std::vector<uint8_t>& Bytes);

// A connection of its own to an X display, which reads the desktop's settings on demand.
// For one thread at a time (the sound thread keeps one).
class TXSettingsReader {
public:
    // Display: an X display name (":0"); empty for none, and then no settings are ever read.
    explicit TXSettingsReader(const std::string& Display);
    ~TXSettingsReader();
    TXSettingsReader(const TXSettingsReader&) = delete;
    TXSettingsReader& operator=(const TXSettingsReader&) = delete;

    // The settings as the desktop's manager publishes them now; none when there is no
    // display or no manager runs (the desktop publishes nothing).
    std::optional<TXSettingMap> Read();

private:
    struct TConnection;
    TConnection* FConnection = nullptr;
};

// One setting's whole number; none when it is missing or of another kind.
std::optional<int32_t> XSettingNumber(const TXSettingMap& Settings, const std::string& Name);
std::optional<std::string> XSettingText(const TXSettingMap& Settings, const std::string& Name);
