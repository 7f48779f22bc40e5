/*
 * Shows the achievements held in the chosen edition as badges and leads back to the version
 * selection. Create loads the layout, checks the elements it cannot do without, picks the badges,
 * starts the slide-in, acquires the backdrop and registers the escape handling. Leaving takes two
 * stages: a press starts the slide-out and sets mClosing, and Update changes screens once the left
 * panel has come to rest. Clear forgets the elements and gives the backdrop back.
 */
#include "GUI/menus/CSw3AchievementsMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/MenuElements.h"
#include "GUI/menus/MenuEscape.h"
#include "Game/mission/EAchievements.h"
#include "re_dodeziz/console/console.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/widgets/UIButton.h"

#include <cstdio>

namespace {

constexpr float kAchievementsPanelTime = 300.0f, kAchievementsPairTime = 250.0f;

} // namespace

CSw3AchievementsMenu& CSw3AchievementsMenu::Instance() {
    // Held by pointer and not deleted here, so no destructor runs at program exit. The same object
    // serves every visit, which is why Create begins by resetting it.
    static CSw3AchievementsMenu* menu = new CSw3AchievementsMenu();
    return *menu;
}

// Both ends are inclusive and count from 1. The three ranges join without overlap, so a number
// belongs to one edition: 30, 8 and 8 badges, 46 in all.
void CSw3AchievementsMenu::GetEditionRange(int& first, int& last) {
    if (CSw3MainMenu::IsEdition2014()) {
        first = 39, last = 46;
    } else if (CSw3MainMenu::IsEdition2013()) {
        first = 31, last = 38;
    } else {
        first = 1, last = 30;
    }
}

UIElement* CSw3AchievementsMenu::GetBadge(int number) const {
    // Number 1 sits in slot 0; a number out of range gives null, as does a badge the layout lacks.
    return number >= 1 && number <= kBadges ? mBadges[number - 1] : nullptr;
}

// Drops pointers and deletes nothing. mBackdropHeld is left out on purpose: Clear calls this first
// and still needs the flag to know whether to release the backdrop.
void CSw3AchievementsMenu::ForgetElements() {
    mBack = mBack2 = mScrollDown = mScrollUp = nullptr;
    mVisible = mInside = mLeft = mRight = nullptr;
    for (UIElement*& badge : mBadges) badge = nullptr;
    mSliderPicture = mFrame = nullptr;
    mNone = nullptr;
    mClicked = nullptr;
    mClosing = false;
}

bool CSw3AchievementsMenu::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    mBack = MenuElements::Button(*this, "btnAchievementsBack");
    mBack2 = MenuElements::Button(*this, "btnAchievementsBack2");
    mScrollDown = MenuElements::Button(*this, "btnScrollDown");
    mScrollUp = MenuElements::Button(*this, "btnScrollUp");
    mVisible = MenuElements::Element(*this, "AchievementsVisibleBox");
    mInside = MenuElements::Element(*this, "AchievementsInside");
    mLeft = MenuElements::Element(*this, "AchievementsSliderLeft");
    mRight = MenuElements::Element(*this, "AchievementsSliderRight");
    UIElement* menu = MenuElements::Element(*this, "AchievementsMenu");
    // Yields the first missing name in this order, or null when all five are there. The scroll
    // buttons and the list boxes are not required, so OnEvent tests the boxes before it uses them.
    const char* missing = !mBack    ? "btnAchievementsBack"
                          : !mBack2 ? "btnAchievementsBack2"
                          : !mLeft  ? "AchievementsSliderLeft"
                          : !mRight ? "AchievementsSliderRight"
                          : !menu   ? "AchievementsMenu"
                                    : nullptr;
    if (missing) {
        // Without its Back pair or its panels the screen could not be left.
        ConPrint("?CSw3AchievementsMenu: missing element '%s'", missing);
        // The pointers go before the children do, so no member is left pointing at a removed
        // element.
        ForgetElements();
        RemoveAllChildren();
        return false;
    }
    UIDualButton::Pair(mBack, mBack2);
    // The resting width and places must be read before SlideIn starts, since they are the end
    // points of both slides; read later, they could be values from the middle of a move.
    mButtonWidth = mBack->GetTransform().width;
    mLeftX = mLeft->GetTransform().offsetX;
    mRightX = mRight->GetTransform().offsetX;
    mMenuWidth = menu->GetTransform().width;
    menu->CenterOnScreen();

    // Only the chosen edition's group stands, and only the first edition's list scrolls.
    const char* const groups[] = {"za2012Achievments", "sw2013Achievments", "sw2014Achievments"};
    for (const char* group : groups) MenuElements::ShowIf(MenuElements::Element(*this, group), false);
    const int edition = CSw3MainMenu::IsEdition2014() ? 2 : CSw3MainMenu::IsEdition2013() ? 1 : 0;
    MenuElements::ShowIf(MenuElements::Element(*this, groups[edition]), true);
    MenuElements::ShowIf(mScrollDown, edition == 0);
    MenuElements::ShowIf(mScrollUp, edition == 0);

    int first = 1, last = 0;
    GetEditionRange(first, last);
    const EAchievements* held = GetAchievements();
    bool anyHeld = false;
    // Ids and tooltips use n, the slots and IsAchieved use n - 1. For n = 7 that is
    // "Achievement_7", "tooltip_achievement_07", slot 6 and IsAchieved(6). Without an achievements
    // object no badge shows and the explaining text does.
    for (int n = first; n <= last; ++n) {
        char id[24];
        std::snprintf(id, sizeof id, "Achievement_%d", n);
        UIElement* badge = MenuElements::Element(*this, id);
        mBadges[n - 1] = badge;
        // A badge the layout lacks is skipped before it can count towards anyHeld, so the text
        // depends on what is really on screen.
        if (!badge) continue;
        char tooltip[32];
        std::snprintf(tooltip, sizeof tooltip, "tooltip_achievement_%02d", n);
        if (auto* selectable = dynamic_cast<UISelectable*>(badge)) selectable->SetTooltip(BLWString(tooltip));
        const bool shown = held && held->IsAchieved(n - 1);
        MenuElements::ShowIf(badge, shown);
        anyHeld = anyHeld || shown;
    }
    // An empty window would look broken: it says why it is empty.
    mNone = MenuElements::Element(*this, "textAchievementsNone");
    MenuElements::ShowIf(mNone, !anyHeld);
    mSliderPicture = dynamic_cast<UIStaticBitmap*>(FindById("AchievementsBmpSliderDownLeft"));
    mFrame = dynamic_cast<UIStaticBitmap*>(FindById("AchievementsFrame"));

    SlideIn();
    if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) {
        backdrop->Acquire();
        // Remembers the hold, because Clear may also run when Create failed early or found no
        // backdrop, and then there is nothing to release.
        mBackdropHeld = true;
    }
    // The callbacks keep this pointer after the screen closes, which works because the instance is
    // not deleted; the first one tells whether the screen is attached.
    MenuEscape::SetScreen(MenuEscape::kAchievements, {[this] { return IsAttached(); }, [this] { OnBack(); }});
    return true;
}

void CSw3AchievementsMenu::OnAttached() {
    CSw3Dialog::OnAttached();
    ApplyEditionSkin();
}

void CSw3AchievementsMenu::ApplyEditionSkin() {
    CSw3MainMenu::SetEditionButtonImages(mBack, BLWString(u"base:gui/MainMenu/"), BLWString(u"btn_mainmenu"));
    CSw3MainMenu::SetEditionButtonImages(mBack2, BLWString(u"base:gui/MainMenu/Campaign/"),
                                         BLWString(u"btn_mainmenu-back"));
    CSw3MainMenu::SetEditionButtonImages(mScrollDown, BLWString(u"base:gui/ui_standard/"),
                                         BLWString(u"btn_arrow-right"));
    CSw3MainMenu::SetEditionButtonImages(mScrollUp, BLWString(u"base:gui/ui_standard/"),
                                         BLWString(u"btn_arrow-left"));
    // The panel under Back keeps the picture of its own height that the layout gives it
    // (the tall menu frame would be squeezed into it); the list's frame follows the edition.
    CSw3MainMenu::SetEditionImage(mFrame, BLWString(u"base:gui/MainMenu/Achievements/sm_achievements"));
}

void CSw3AchievementsMenu::SlideIn() {
    if (!mLeft || !mRight) return;
    // The left panel comes from one full width left of zero, the right one from the menu's full
    // width. The right one's delay of 290 against a duration of 300 lets it set off just before
    // the left one arrives.
    mLeft->StartFade(0.0f, 1.0f, kAchievementsPanelTime, 0.0f);
    mLeft->StartMove(-mLeft->GetTransform().width, mLeftX, kAchievementsPanelTime, 0.0f);
    CSw3MainMenu::GrowButtonPair(mBack, mBack2, mButtonWidth, kAchievementsPairTime, 250.0f);
    mRight->StartFade(0.0f, 1.0f, kAchievementsPanelTime, 290.0f);
    mRight->StartMove(mMenuWidth, mRightX, kAchievementsPanelTime, 290.0f);
}

// The slide-in with start and end exchanged but the same delays, so the left panel again moves
// first.
void CSw3AchievementsMenu::SlideOut() {
    if (!mLeft || !mRight) return;
    mLeft->StartFade(1.0f, 0.0f, kAchievementsPanelTime, 0.0f);
    mLeft->StartMove(mLeftX, -mLeft->GetTransform().width, kAchievementsPanelTime, 0.0f);
    CSw3MainMenu::ShrinkButtonPair(mBack, mBack2, mButtonWidth, kAchievementsPairTime, 250.0f);
    mRight->StartFade(1.0f, 0.0f, kAchievementsPanelTime, 290.0f);
    mRight->StartMove(mRightX, mMenuWidth, kAchievementsPanelTime, 290.0f);
}

void CSw3AchievementsMenu::PressBack() {
    mClicked = mBack;
    // From here OnEvent and OnBack ignore further input, so a second press cannot restart the
    // slide.
    mClosing = true;
    SlideOut();
}

bool CSw3AchievementsMenu::OnEvent(UIEvent* event) {
    // Events are reported as handled during the slide-out and do not reach the base class.
    if (mClosing) return true;
    UIElement* sender = event ? event->GetSender() : nullptr;
    if (event && event->GetType() == 0 && sender) {
        if (sender == mBack || sender == mBack2) {
            PressBack();
            return true;
        }
        if (sender == mScrollDown && mInside && mVisible) {
            const UITransform& list = mInside->GetTransform();
            // A step is taken whole or not at all, and only while the list's lower edge would stay
            // below the window's. If the step were 50, with a list of 620 in a window of 400, y =
            // -150 gives 420 and moves to -200; the next would give 370 and is refused.
            if (list.height + list.y - kScrollStep > mVisible->GetTransform().height)
                mInside->SetY(list.y - kScrollStep, list.offsetY);
            return true;
        }
        if (sender == mScrollUp && mInside) {
            const UITransform& list = mInside->GetTransform();
            // The top may come back to 0 but not go past it. The offset is handed through
            // unchanged, so just y moves.
            if (list.y + kScrollStep <= 0.0f) mInside->SetY(list.y + kScrollStep, list.offsetY);
            return true;
        }
    }
    return CSw3Dialog::OnEvent(event);
}

void CSw3AchievementsMenu::OnBack() {
    // Escape waits for the slide-in to end: SlideOut starts from the resting place, and a panel
    // still on its way would jump there.
    if (mClosing || (mLeft && mLeft->IsAnimating())) return;
    PressBack();
}

void CSw3AchievementsMenu::Update() {
    CSw3Dialog::Update();
    if (!mClosing || !mLeft || mLeft->IsAnimating()) return;
    // Reset before the screens change, so that a further Update does not leave a second time.
    mClosing = false;
    mClicked = nullptr;
    CSw3MainMenu::SelectEdition2014();
    if (CSw3MainMenu* main = SW3Interface::MainMenu)
        main->OpenVersionSelection(CSw3MainMenu::kPurposeAchievements);
    Close();
}

void CSw3AchievementsMenu::Clear() {
    ForgetElements();
    CSw3Dialog::Clear();
    if (mBackdropHeld) {
        // Lowered before the release, so a repeated Clear gives the backdrop back once for one
        // Acquire.
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
}
