#pragma once
// The side window that hangs from the top edge of a running game and slides between
// three resting places: state 0 (y -200), state 1 (y -150) and state 2 (y 0). It carries
// the tips scroller and drives the message ticker and the objectives panel each frame.
// The player's "SwitchObjectives" key, timed requests of the freeplay and the in-game
// reset move it; its place and the reason for it are kept in save games.

#include "ui/core/UIDialog.h"

#include <cstdint>
#include <functional>

class EArchive;
class UIElement;
class UIGeneralButton;

class CSw3SlideWindow : public UINonModalDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/BaseWindow/BaseWindow.xml";
    static constexpr float kSlideTime = 0.2f;
    static constexpr int kButtons = 5;
    // Reasons for standing in state 2.
    enum Reason { kReasonNone = 0, kReasonMapHint = 1, kReasonPlayer = 2, kReasonNewQuest = 5 };

    // The panels the window moves along with it that come with later work: the vehicle
    // info panel (open, animating, closed animated, its element in the window's parent)
    // and the tutorial instruction (active, shown, hidden). Empty: closed, still, absent.
    struct Neighbours {
        std::function<bool()> vehicleInfoOpen;
        std::function<bool()> vehicleInfoAnimating;
        std::function<void()> closeVehicleInfo;
        std::function<UIElement*()> vehicleInfoElement;
        std::function<bool()> tutorialInstructionActive;
        std::function<void()> showTutorialInstruction, hideTutorialInstruction;
    };
    static Neighbours& GetNeighbours();

    static float TargetY(int state) { return state == 2 ? 0.0f : state == 1 ? -150.0f : -200.0f; }

    ~CSw3SlideWindow() override;
    const char* GetClassName() const override { return "UINonModalDialog"; }
    // "btnOpen", "btnClose" and "btn1" to "btn5" (disabled); false when the layout
    // cannot be read.
    bool Create() override;
    void Update() override;
    // A press of a quest row's buy button goes to the quest box first.
    bool OnEvent(UIEvent* event) override;

    void Collapse(int reason);
    void Expand(bool force);
    void ResetPosition(bool force);
    void RequestCollapse(int reason, float delay);
    bool SaveState(EArchive& archive);
    bool LoadState(EArchive& archive);
    // The in-game reset: shown, placed at state 0, both holds cleared, no request.
    void ResetForGame();
    // The "SwitchObjectives" key's step: back for reason 2, else up for reason 2; then
    // the objectives panel toggled.
    void SwitchObjectives();

    void SetHoldHalfOpen(bool on) { mHoldHalfOpen = on; }
    bool IsHoldHalfOpen() const { return mHoldHalfOpen; }
    void SetHoldHalfOpen2(bool on) { mHoldHalfOpen2 = on; }
    int GetState() const { return mState; }
    bool IsMoving() const { return mMoving; }
    bool IsCollapsePending() const { return mCollapsePending; }
    int GetReason() const { return mReason; }
    int GetRequestedReason() const { return mRequestedReason; }
    float GetY() const;
    UIGeneralButton* GetOpenButton() const { return mOpen; }
    UIGeneralButton* GetCloseButton() const { return mClose; }
    UIGeneralButton* GetButton(int n) const { return n >= 1 && n <= kButtons ? mButtons[n - 1] : nullptr; }

private:
    void StartSlide(int state);
    void CollapseBody(int reason);
    void PlaceY(float y);

    UIGeneralButton* mOpen = nullptr;
    UIGeneralButton* mClose = nullptr;
    int32_t mState = 0;
    bool mMoving = false;
    bool mHoldHalfOpen = false;
    bool mCollapsePending = false;
    bool mHoldHalfOpen2 = false;
    float mElapsed = 0.0f;
    float mStartY = 0.0f;
    float mRequestTimer = 0.0f;
    float mRequestDelay = 0.0f;
    int32_t mReason = 0;
    UIGeneralButton* mButtons[kButtons] = {};
    int32_t mRequestedReason = 0;
};
