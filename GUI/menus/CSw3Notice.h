#pragma once
// The main menu's notice: one message box over the menu telling the player why a
// session ended. For now it keeps the text identifier it was opened with; the menus
// draw it once they exist.

#include <string>

class CSw3Notice {
public:
    // Opens the notice with the text identifier (replacing an open one's text).
    static void Show(const char* textId);
    static bool IsOpen();
    static void Close();
    // The identifier it was opened with; empty when closed.
    static const std::string& GetTextId();
};
