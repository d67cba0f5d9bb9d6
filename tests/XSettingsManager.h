#pragma once
// A desktop's settings manager on the test's own X server, as far as the game sees one: it
// owns the screen's XSETTINGS selection and publishes the desktop's switch for event
// sounds and its sound theme in the settings property, written field by field (little-
// endian) as a manager writes it. Changed while a program runs, as a player's change in
// the desktop's settings would be.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

class TXSettingsManager {
public:
    explicit TXSettingsManager(const std::string& Display)
    {
        int screenNumber = 0;
        FConnection = xcb_connect(Display.c_str(), &screenNumber);
        if (xcb_connection_has_error(FConnection))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(FConnection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        FWindow = xcb_generate_id(FConnection);
        xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, FWindow, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        FProperty = Atom("_XSETTINGS_SETTINGS");
        FSelection = Atom("_XSETTINGS_S" + std::to_string(screenNumber));
    }

    ~TXSettingsManager() { xcb_disconnect(FConnection); }

    bool Up() const { return !xcb_connection_has_error(FConnection) && FWindow != 0; }

    // Publishes the two settings (and takes the selection, the first time).
    void Publish(bool EventSounds, const std::string& Theme)
    {
        std::vector<uint8_t> p = {0, 0, 0, 0};   // little-endian, three unused bytes
        Put(p, ++FSerial);
        Put(p, 2);
        Setting(p, 0, "Net/EnableEventSounds");
        Put(p, EventSounds ? 1 : 0);
        Setting(p, 1, "Net/SoundThemeName");
        Put(p, static_cast<uint32_t>(Theme.size()));
        Padded(p, Theme);
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, FWindow, FProperty, FProperty, 8,
                            static_cast<uint32_t>(p.size()), p.data());
        xcb_set_selection_owner(FConnection, FWindow, FSelection, XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));   // done on the server
    }

private:
    xcb_atom_t Atom(const std::string& Name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(FConnection, xcb_intern_atom(FConnection, 0, static_cast<uint16_t>(Name.size()), Name.c_str()), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return atom;
    }
    static void Put(std::vector<uint8_t>& P, uint32_t Value)
    {
        for (int i = 0; i < 4; ++i)
            P.push_back(static_cast<uint8_t>(Value >> (8 * i)));
    }
    static void Padded(std::vector<uint8_t>& P, const std::string& Text)
    {
        P.insert(P.end(), Text.begin(), Text.end());
        while (P.size() % 4)
            P.push_back(0);
    }
    void Setting(std::vector<uint8_t>& P, uint8_t Kind, const std::string& Name)
    {
        P.push_back(Kind);
        P.push_back(0);
        P.push_back(static_cast<uint8_t>(Name.size()));
        P.push_back(static_cast<uint8_t>(Name.size() >> 8));
        Padded(P, Name);
        Put(P, FSerial);
    }

    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FWindow = 0;
    xcb_atom_t FProperty = XCB_ATOM_NONE, FSelection = XCB_ATOM_NONE;
    uint32_t FSerial = 0;
};
