#pragma once
// The honours the player holds, of the edition chosen before: Back on the left, the
// edition's honour badges in a window on the right (the first edition's thirty scroll).
// An honour not yet earned stays hidden; each badge's tooltip says what earns it. Built
// from its layout at each opening, so an honour earned meanwhile shows at the next one;
// Back slides the panels out and hands the player back to the edition choice.

#include "GUI/Sw3Dialog.h"

class UIGeneralButton;
class UIStaticBitmap;

class CSw3AchievementsMenu : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/Achievements/achievements.xml";
    static constexpr int kBadges = 46;
    // What one scroll button moves the list.
    static constexpr float kScrollStep = 486.0f;

    static CSw3AchievementsMenu& Instance();
    const char* GetClassName() const override { return "CSw3AchievementsMenu"; }
    bool Create() override;
    void OnAttached() override;
    void Update() override;
    void Clear() override;
    bool OnEvent(UIEvent* event) override;
    // Escape: Back, unless the left panel is still moving.
    void OnBack();

    void ApplyEditionSkin();
    void SlideIn();
    void SlideOut();
    bool IsClosing() const { return mClosing; }
    // The badge of achievement number n (1 to 46), null when the layout lacks it.
    UIElement* GetBadge(int number) const;
    UIElement* GetList() const { return mInside; }
    // The word that none of the edition's honours is held yet (optional in the layout).
    UIElement* GetNoneText() const { return mNone; }
    // The first and last achievement number the chosen edition shows.
    static void GetEditionRange(int& first, int& last);

private:
    void ForgetElements();
    void PressBack();

    UIGeneralButton* mBack = nullptr;
    UIGeneralButton* mBack2 = nullptr;
    UIGeneralButton* mScrollDown = nullptr;
    UIGeneralButton* mScrollUp = nullptr;
    UIElement* mVisible = nullptr;
    UIElement* mInside = nullptr;
    UIElement* mLeft = nullptr;
    UIElement* mRight = nullptr;
    UIElement* mBadges[kBadges] = {};
    UIStaticBitmap* mSliderPicture = nullptr;
    UIStaticBitmap* mFrame = nullptr;
    UIElement* mNone = nullptr;
    UIGeneralButton* mClicked = nullptr;
    float mButtonWidth = 0.0f;
    float mLeftX = 0.0f, mRightX = 0.0f;
    float mMenuWidth = 0.0f;
    bool mClosing = false;
    bool mBackdropHeld = false;
};
