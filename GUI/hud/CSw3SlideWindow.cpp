/*
 * Slides a panel down from the top edge and back, and steps the ticker, objectives and quest box
 * from its own frame update. Collapse and Expand only choose a state and start a slide; Update
 * then moves the window, swaps the buttons and serves timed requests. A collapse that finds the
 * vehicle info panel open is parked until that panel has stopped animating. mState names the place
 * being headed for, so it already changes when a slide starts.
 */
#include "GUI/hud/CSw3SlideWindow.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3QuestBox.h"
#include "GUI/menus/Sw3HighscoreText.h"
#include "Game/common/archive.h"
#include "Game/sound/Supervisor.h"
#include "Game/state/Game.h"
#include "ui/TimeManager.h"
#include "ui/widgets/UIButton.h"

#include <cstdio>

namespace {

// An empty callback counts as "no"; calling an empty std::function would throw.
bool SlideWindowAsk(const std::function<bool()>& question) {
    return question && question();
}

} // namespace

// One set shared by all windows, returned by reference so that other code can fill in the
// callbacks.
CSw3SlideWindow::Neighbours& CSw3SlideWindow::GetNeighbours() {
    static Neighbours neighbours;
    return neighbours;
}

CSw3SlideWindow::~CSw3SlideWindow() = default;

bool CSw3SlideWindow::Create() {
    mOpen = mClose = nullptr;
    // Cleared before loading, so a failed load leaves null pointers and no stale ones.
    for (auto& b : mButtons) b = nullptr;
    if (!Load(kLayout)) return false;
    auto button = [&](const char* id) -> UIGeneralButton* {
        UIBase* found = FindById(id);
        return found ? found->AsGeneralButton() : nullptr;
    };
    mOpen = button("btnOpen");
    mClose = button("btnClose");
    for (int i = 0; i < kButtons; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "btn%d", i + 1);
        mButtons[i] = button(id);
        if (mButtons[i]) mButtons[i]->Disable();
    }
    return true;
}

// Adds the offset because PlaceY moves the window through its offset alone.
float CSw3SlideWindow::GetY() const {
    UITransform t;
    GetScreenTransform(t);
    return t.y + t.offsetY;
}

void CSw3SlideWindow::PlaceY(float y) {
    // Drawing places an element by its offsets (its own position only turns it); every
    // place goes there, so no two ways of placing add up.
    SetY(0.0f, y);
}

void CSw3SlideWindow::StartSlide(int state) {
    mMoving = true;
    mState = state;
    mElapsed = 0.0f;
    // Starting from the present place lets a slide turn round midway without a jump.
    mStartY = GetY();
    // Callers that have a reason must set it after this call.
    mReason = 0;
}

// Runs a second time from Update when parked. The reason is passed by value, so it survives
// StartSlide clearing mReason.
void CSw3SlideWindow::CollapseBody(int reason) {
    const Neighbours& n = GetNeighbours();
    if (SlideWindowAsk(n.vehicleInfoOpen)) {
        mCollapsePending = true;
        if (n.closeVehicleInfo) n.closeVehicleInfo();
    } else {
        StartSlide(2);
        sw3::SetElementShown(mOpen, false);
        sw3::SetElementShown(mClose, true);
        if (SlideWindowAsk(n.tutorialInstructionActive) && n.hideTutorialInstruction)
            n.hideTutorialInstruction();
    }
    mReason = reason;
}

void CSw3SlideWindow::Collapse(int reason) {
    // Also true while still sliding down: only the reason changes, the slide is not restarted.
    if (mState == 2) {
        mReason = reason;
        return;
    }
    CollapseBody(reason);
}

// Goes to state 0 when forced or when neither hold is set, otherwise to state 1.
void CSw3SlideWindow::Expand(bool force) {
    const int target = force || (!mHoldHalfOpen && !mHoldHalfOpen2) ? 0 : 1;
    if (mState == target) return;
    StartSlide(target);
    const Neighbours& n = GetNeighbours();
    if (target == 1) {
        sw3::SetElementShown(mOpen, false);
        sw3::SetElementShown(mClose, true);
        UIElement* info = n.vehicleInfoElement ? n.vehicleInfoElement() : nullptr;
        if (info && GetParent()) GetParent()->MoveChildAfter(info, this);
    }
    if (SlideWindowAsk(n.tutorialInstructionActive) && n.showTutorialInstruction) n.showTutorialInstruction();
}

void CSw3SlideWindow::ResetPosition(bool force) {
    mMoving = false;
    if (force || (!mHoldHalfOpen && !mHoldHalfOpen2)) {
        mState = 0;
        PlaceY(-200.0f);
    } else {
        mState = 1;
        PlaceY(-150.0f);
    }
}

// Repeating the current request changes neither its timer nor its delay; reason 0 withdraws it.
void CSw3SlideWindow::RequestCollapse(int reason, float delay) {
    if (reason == mRequestedReason) return;
    mRequestedReason = reason;
    mRequestDelay = delay;
    // Makes a new request due at once: with delay 5 at time 100, 100 - (-5) = 105 passes the test
    // in Update. The delay counts only after the window has stood for this reason and left it.
    mRequestTimer = -delay;
}

void CSw3SlideWindow::ResetForGame() {
    Show();
    ResetPosition(true);
    mHoldHalfOpen = mHoldHalfOpen2 = false;
    RequestCollapse(0, 0.0f);
}

void CSw3SlideWindow::SwitchObjectives() {
    // If the window is down for another reason, the first press only takes over the reason and the
    // next one sends it up.
    if (mReason == kReasonPlayer)
        Expand(false);
    else
        Collapse(kReasonPlayer);
    if (SW3Interface::Objectives) SW3Interface::Objectives->Toggle();
}

void CSw3SlideWindow::Update() {
    UIWindow::Update();
    const Neighbours& n = GetNeighbours();
    if (mCollapsePending) {
        // The panels updated at the end of this method also wait during these frames.
        if (SlideWindowAsk(n.vehicleInfoAnimating)) return;
        mCollapsePending = false;
        if (mState != 2) CollapseBody(mReason);
        return;
    }
    if (mMoving) {
        const float target = TargetY(mState);
        mElapsed += GetSmoothedFrameTime();
        const float t = mElapsed / kSlideTime;
        if (t >= 1.0f) {
            mMoving = false;
            PlaceY(target);
            if (mState != 2) {
                sw3::SetElementShown(mOpen, true);
                sw3::SetElementShown(mClose, false);
            }
            if (mState == 0) {
                UIElement* info = n.vehicleInfoElement ? n.vehicleInfoElement() : nullptr;
                if (info && GetParent()) GetParent()->MoveChildBefore(info, this);
            }
        } else {
            // Linear: from -200 to 0, after 0.05 of 0.2 seconds t is 0.25 and y is -150.
            PlaceY(mStartY + t * (target - mStartY));
        }
    } else if (mRequestedReason != 0) {
        const float now = float(GetRawRunningTime());
        if (mRequestedReason == mReason) {
            // Restarted each resting frame while the reason holds, so the delay runs from the
            // moment it is lost.
            mRequestTimer = now;
        } else if (now - mRequestTimer >= mRequestDelay) {
            const int reason = mRequestedReason;
            Collapse(reason);
            if (reason == kReasonMapHint && Game::Current()) Supervisor::ShowHint(u"HINT_MAP", u"");
        }
    }
    if (SW3Interface::MessageTicker) SW3Interface::MessageTicker->Update();
    if (SW3Interface::Objectives) SW3Interface::Objectives->Update();
    // The quest rows follow the tasks and the money.
    if (SW3Interface::QuestBox) SW3Interface::QuestBox->RefreshIfShown();
}

bool CSw3SlideWindow::OnEvent(UIEvent* event) {
    if (SW3Interface::QuestBox && SW3Interface::QuestBox->OnPress(event)) return true;
    return UINonModalDialog::OnEvent(event);
}

// State and position are not written; LoadState derives them from the hold and the reason, read in
// this same order.
bool CSw3SlideWindow::SaveState(EArchive& archive) {
    archive.Write(static_cast<unsigned char>(mHoldHalfOpen ? 1 : 0));
    archive.Write(int32_t(mReason));
    return true;
}

bool CSw3SlideWindow::LoadState(EArchive& archive) {
    unsigned char hold = 0;
    int32_t reason = 0;
    archive.Read(hold);
    archive.Read(reason);
    // Checked before any member is touched, so a damaged archive leaves the window as it was.
    if (archive.IsDamaged()) return false;
    mHoldHalfOpen = hold != 0;
    mReason = reason;
    mMoving = false;
    if (reason != 0) {
        // Set before Collapse, which then just records the reason and starts no slide.
        mState = 2;
        PlaceY(0.0f);
        Collapse(reason);
    } else if (mHoldHalfOpen) {
        mState = 1;
        PlaceY(-150.0f);
    } else {
        mState = 0;
        PlaceY(-200.0f);
    }
    return true;
}
