#pragma once
// The moving picture behind every menu. Menus that stand on it acquire it when they are
// built and release it when they close, so it stays on screen while one menu hands the
// player on to the next and goes away once the last lets go.

#include "GUI/Sw3Dialog.h"

class CSw3MenuBackdrop : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/mainmenu_video.xml";

    // Loads the layout and stretches "mainmenu" and "fade" over the screen; the use count
    // starts at 0. False when the layout cannot be loaded.
    bool Create() override;
    // Shown when nobody used it yet; one more user.
    void Acquire();
    // One user fewer (never below 0), or none at all when forced; hidden once unused.
    void Release(bool force);
    int GetUseCount() const { return mUseCount; }

private:
    int mUseCount = 0;
};
