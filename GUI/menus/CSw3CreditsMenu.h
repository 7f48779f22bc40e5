#pragma once
// The credits: a text that rises slowly between two side panels until the player leaves
// with Back or Escape; the panels slide out and the main menu slides in again.

#include "GUI/Sw3Dialog.h"

class UIGeneralButton;

class CSw3CreditsMenu : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/Credits/credits.xml";
    // Units per second the text rises.
    static constexpr float kRiseSpeed = 20.0f;

    static CSw3CreditsMenu& Instance();
    const char* GetClassName() const override { return "CSw3CreditsMenu"; }
    bool Create() override;
    void Update() override;
    void Clear() override;
    bool OnEvent(UIEvent* event) override;
    // Escape: Back, unless the left panel is still moving.
    void OnBack();

    void SlideIn(bool force);
    void SlideOut();
    bool IsSliding() const;
    bool IsBusy() const { return mBusy; }
    UIElement* GetCreditsBox() const { return mBox; }

private:
    void ForgetElements();

    UIElement* mBox = nullptr; // optional
    UIGeneralButton* mBack = nullptr;
    UIGeneralButton* mBack2 = nullptr;
    UIElement* mLeft = nullptr;
    UIElement* mRight = nullptr;
    UIGeneralButton* mClicked = nullptr;
    bool mBusy = false;
    float mLeftRestingX = 0.0f, mRightRestingX = 0.0f;
    float mButtonWidth = 0.0f, mMenuWidth = 0.0f;
    bool mBackdropHeld = false;
};
