#pragma once
// The choice between the standard free play and the far valley's. Either way OK leads to
// the standard free-play menu, whose towns include the valley; the choice only stays
// marked from one opening to the next while the program runs.

#include "GUI/Sw3Dialog.h"

class UIElement;
class UIGeneralButton;
class UIToggleButton;

class CSw3FreeplayGildraMenu : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/Freeplay/freeplaygildramenu.xml";

    static CSw3FreeplayGildraMenu& Instance();
    CSw3FreeplayGildraMenu() = default;
    ~CSw3FreeplayGildraMenu() override;
    const char* GetClassName() const override { return "CSw3FreeplayGildraMenu"; }

    // False (not attached) when the layout cannot be loaded or lacks a part.
    bool Create() override;
    // Closing: the parts forgotten, the content destroyed, the backdrop given back.
    void Clear() override;
    bool OnEvent(UIEvent* event) override;
    // Escape: as Cancel.
    virtual void OnBack();

    void SelectStandard();
    void SelectGildra();
    // True for the standard free play.
    bool IsStandardChosen() const { return mStandard; }

private:
    void Forget();
    void Cancel();

    UIGeneralButton* mCancel = nullptr;
    UIGeneralButton* mOk = nullptr;
    UIToggleButton* mSelectOriginal = nullptr;
    UIToggleButton* mSelectGildra = nullptr;
    UIElement* mBoxOriginal = nullptr;
    UIElement* mBoxGildra = nullptr;
    bool mStandard = false;
    bool mBackdropHeld = false;
};
