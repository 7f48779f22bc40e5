#pragma once
// The page shown while a match's map loads. For now it keeps whether it is shown; the
// menus draw it once they exist.

class CSw3LoadingPage {
public:
    static void Show();
    static void Hide();
    static bool IsShown();
};
