/*
 * Runs the rising credits text and its two side panels from loading to the return to the main
 * menu. Create finds the parts, notes their resting places and starts the slide-in; Update then
 * moves the text on. Leaving takes two steps: a click on Back or a call of OnBack sets mBusy and
 * starts SlideOut, and Update closes the menu once the right panel stands still. mBackdropHeld
 * ties the Acquire in Create to the Release in Clear.
 */
#include "GUI/menus/CSw3CreditsMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "re_dodeziz/console/console.h"
#include "ui/TimeManager.h"
#include "ui/core/UIEvent.h"
#include "ui/widgets/UIButton.h"

namespace {

constexpr float kCreditsPanelTime = 300.0f, kCreditsPairTime = 250.0f;

UIElement* CreditsElement(UIContainer& in, const char* id) {
    UIBase* found = in.FindById(id);
    return found ? found->AsElement() : nullptr;
}

UIGeneralButton* CreditsButton(UIContainer& in, const char* id) {
    UIBase* found = in.FindById(id);
    return found ? found->AsGeneralButton() : nullptr;
}

} // namespace

// The menu is made by the first call and lives on the heap, so program exit runs no destructor for
// it.
CSw3CreditsMenu& CSw3CreditsMenu::Instance() {
    static CSw3CreditsMenu* menu = new CSw3CreditsMenu();
    return *menu;
}

void CSw3CreditsMenu::ForgetElements() {
    mBox = nullptr;
    mBack = mBack2 = nullptr;
    mLeft = mRight = nullptr;
    mClicked = nullptr;
    mBusy = false;
}

bool CSw3CreditsMenu::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    mBox = CreditsElement(*this, "boxCredits");
    mBack = CreditsButton(*this, "btnCreditsBack");
    mBack2 = CreditsButton(*this, "btnCreditsBack2");
    mLeft = CreditsElement(*this, "CreditsSliderLeft");
    mRight = CreditsElement(*this, "CreditsSliderRight");
    UIElement* frame = CreditsElement(*this, "creditsmenu");
    // Picks the first absent part for the message. The text box is not in the list: a layout
    // without it still opens, and Update skips the scrolling.
    const char* missing = !mBack    ? "btnCreditsBack"
                          : !mBack2 ? "btnCreditsBack2"
                          : !mLeft  ? "CreditsSliderLeft"
                          : !mRight ? "CreditsSliderRight"
                          : !frame  ? "creditsmenu"
                                    : nullptr;
    if (missing) {
        // Without its Back pair or panels the menu could not be left.
        ConPrint("?CSw3CreditsMenu: missing element '%s'", missing);
        // The pointers are dropped before the children they point to are removed.
        ForgetElements();
        RemoveAllChildren();
        return false;
    }
    UIDualButton::Pair(mBack, mBack2);
    // Measured before SlideIn starts to move anything. SlideIn later ends at these places and
    // SlideOut starts from them.
    mButtonWidth = mBack->GetTransform().width;
    mLeftRestingX = mLeft->GetTransform().offsetX;
    mRightRestingX = mRight->GetTransform().offsetX;
    frame->CenterOnScreen();
    mMenuWidth = frame->GetTransform().width;
    // Forced, because the left panel stands at its resting place now and an unforced call would
    // return at once.
    SlideIn(true);
    if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) {
        backdrop->Acquire();
        mBackdropHeld = true;
    }
    return true;
}

// In milliseconds, the left panel runs from 0 to 300, the Back pair from 250 to 500 and the right
// panel from 290 to 590. The left panel starts at minus its own width, the right one at the
// frame's width.
void CSw3CreditsMenu::SlideIn(bool force) {
    if (!mLeft || !mRight) return;
    if (!force && mLeft->GetTransform().offsetX == mLeftRestingX) return;
    mLeft->StartFade(0.0f, 1.0f, kCreditsPanelTime, 0.0f);
    mLeft->StartMove(-mLeft->GetTransform().width, mLeftRestingX, kCreditsPanelTime, 0.0f);
    CSw3MainMenu::GrowButtonPair(mBack, mBack2, mButtonWidth, kCreditsPairTime, 250.0f);
    mRight->StartFade(0.0f, 1.0f, kCreditsPanelTime, 290.0f);
    mRight->StartMove(mMenuWidth, mRightRestingX, kCreditsPanelTime, 290.0f);
}

void CSw3CreditsMenu::SlideOut() {
    if (!mLeft || !mRight) return;
    mLeft->StartFade(1.0f, 0.0f, kCreditsPanelTime, 0.0f);
    mLeft->StartMove(mLeftRestingX, -mLeft->GetTransform().width, kCreditsPanelTime, 0.0f);
    CSw3MainMenu::ShrinkButtonPair(mBack, mBack2, mButtonWidth, kCreditsPairTime, 250.0f);
    mRight->StartFade(1.0f, 0.0f, kCreditsPanelTime, 40.0f);
    mRight->StartMove(mRightRestingX, mMenuWidth, kCreditsPanelTime, 40.0f);
}

bool CSw3CreditsMenu::IsSliding() const {
    return mLeft && mLeft->IsAnimating();
}

bool CSw3CreditsMenu::OnEvent(UIEvent* event) {
    // Events are swallowed while the panels slide out, so a second click cannot start SlideOut
    // again.
    if (mBusy) return true;
    UIElement* sender = event->GetSender();
    if (event->GetType() == 0 && sender && (sender == mBack || sender == mBack2)) {
        mClicked = mBack;
        mBusy = true;
        SlideOut();
        return true;
    }
    return CSw3Dialog::OnEvent(event);
}

void CSw3CreditsMenu::OnBack() {
    if (mBusy || (mLeft && mLeft->IsAnimating())) return;
    mClicked = mBack;
    mBusy = true;
    SlideOut();
}

void CSw3CreditsMenu::Update() {
    CSw3Dialog::Update();
    if (mBox) {
        // Upwards: once the whole text has passed it starts again from its place.
        float y = mBox->GetTransform().y - kRiseSpeed * GetSmoothedFrameTime();
        // A text 400 units high goes back to 0 once y drops below -400, about 20 seconds after it
        // set out from 0.
        if (y < -mBox->GetTransform().height) y = 0.0f;
        mBox->SetY(y, mBox->GetTransform().offsetY);
    }
    if (mBusy && mRight && !mRight->IsAnimating()) {
        mBusy = false;
        mClicked = nullptr;
        Close();
        if (CSw3MainMenu* main = SW3Interface::MainMenu) main->SlideIn(true);
    }
}

void CSw3CreditsMenu::Clear() {
    ForgetElements();
    CSw3Dialog::Clear();
    // Create can fail before its Acquire, and Clear can run more than once; the flag keeps Release
    // from running without an Acquire.
    if (mBackdropHeld) {
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
}
