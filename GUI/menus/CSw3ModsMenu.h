#pragma once
// The installed modification packages with author and comment; OK (or a double click on
// a usable one) switches the game to the chosen package and starts the menu music again
// from its media.

#include "GUI/Sw3Dialog.h"

struct ModInfo;
class UIGeneralButton;
class UIStaticText;
class UISw3ModList;

class CSw3ModsMenu : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/mods/modsmenu.xml";

    static CSw3ModsMenu& Instance();
    const char* GetClassName() const override { return "CSw3ModsMenu"; }
    bool Create() override;
    void Update() override;
    void Clear() override;
    bool OnEvent(UIEvent* event) override;
    // Escape closes.
    void OnBack() { Close(); }

    // Music off, the package switched on, the list of packages read again, music again.
    void Activate(const ModInfo& mod);
    UISw3ModList* GetList() const { return mList; }
    int GetLastShown() const { return mLastShown; }

private:
    void ForgetElements();
    const ModInfo* GetSelected() const;

    UIGeneralButton* mOk = nullptr;
    UIGeneralButton* mCancel = nullptr;
    UIGeneralButton* mScrollUp = nullptr;
    UIGeneralButton* mScrollDown = nullptr;
    UISw3ModList* mList = nullptr;
    UIStaticText* mAuthor = nullptr;
    UIStaticText* mComment = nullptr;
    int mLastShown = -1;
    bool mBackdropHeld = false;
};
