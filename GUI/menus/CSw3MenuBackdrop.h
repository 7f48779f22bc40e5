#pragma once
// The moving picture behind every menu. Menus that stand on it acquire it when they are
// built and release it when they close, so it stays on screen while one menu hands the
// player on to the next and goes away once the last lets go.

#include "GUI/Sw3Dialog.h"

class UIStaticVideo;

class CSw3MenuBackdrop : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/mainmenu_video.xml";
    // The film and the still picture under it, when the layout has them.
    static constexpr const char* kFilm = "videoBackdrop";
    static constexpr const char* kStill = "bmpBackdrop";
    // The shape both are made in (width by height).
    static constexpr float kFilmAspect = 16.0f / 9.0f;

    // Loads the layout and stretches "mainmenu" and "fade" over the screen; the film and
    // its still picture cover the screen at their own shape, centred. The use count
    // starts at 0. False when the layout cannot be loaded.
    bool Create() override;
    // Shown when nobody used it yet; one more user.
    void Acquire();
    // One user fewer (never below 0), or none at all when forced; hidden once unused.
    void Release(bool force);
    int GetUseCount() const { return mUseCount; }
    // A film that ran to its end starts again while the backdrop is shown (our film
    // ends where it began); until the film shows a frame it is see-through, so the still
    // picture stands in for it.
    void Update() override;
    // The film of the layout; null without one (or once the content is gone).
    UIStaticVideo* GetFilm();
    // Whether the film plays at all (true at first): without a display nobody sees it,
    // and the still picture alone costs nothing.
    static void SetFilmShown(bool shown);
    static bool IsFilmShown() { return s_filmShown; }

private:
    static bool s_filmShown;
    int mUseCount = 0;
    // The film could not be opened: it is not tried again every frame.
    bool mFilmFailed = false;
};
