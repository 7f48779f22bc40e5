/*
 * Runs the edition choice as a small deferred state machine. Create binds the elements and slides
 * the panels in, while OpenFor puts the captioned panels on screen and stores the purpose. A click
 * or OnBack merely records a button in mClicked, sets mBusy and starts the slide-out. Update waits
 * until both panels stand still and then lets RunChoice combine the recorded button with mPurpose,
 * open the next screen and end in Close. The pointers to buttons and panels are borrowed from the
 * loaded layout and are dropped by Reset.
 */
#include "GUI/menus/CSw3SelectGameVersionMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3CampaignMenu2013.h"
#include "GUI/menus/CSw3CampaignMenu2014.h"
#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/state/Game.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

namespace {

constexpr float kSelectGameVersionMenuPanelTime = 300.0f, kPairTime = 250.0f;
// The rows follow the order of k2012, k2013, k2014 and kBack, because the row index is also the
// index into mPairs.
constexpr const char* kPairIds[][2] = {{"btnSV_za2012", "btnSV_za2012_icon"},
                                       {"btnSV_sw2013", "btnSV_sw2013_icon"},
                                       {"btnSV_sw2014", "btnSV_sw2014_icon"},
                                       {"btnSV_back", "btnSV_back_icon"}};
// When each pair grows or shrinks after the upper panel started.
constexpr float kPairDelays[] = {250.0f, 290.0f, 330.0f, 410.0f};
// The lower panel has to finish last, since IsSliding asks only the two panels. It ends at 370 +
// 300 = 670, just after the Back pair at 410 + 250 = 660; a longer pair delay would let RunChoice
// start while buttons still shrink.
constexpr float kDownDelay = 370.0f;

UIElement* SelectGameVersionMenuElementById(UIContainer& in, const char* id) {
    UIBase* found = in.FindById(id);
    return found ? found->AsElement() : nullptr;
}

UIGeneralButton* SelectGameVersionMenuButtonById(UIContainer& in, const char* id) {
    UIBase* found = in.FindById(id);
    return found ? found->AsGeneralButton() : nullptr;
}

// The cast gives null both for an id that is not found and for an element of another kind, so
// either case leaves the main menu as it is.
void SetMainMenuBitmap(const char* id, const char16_t* name) {
    CSw3MainMenu* main = SW3Interface::MainMenu;
    if (!main) return;
    if (auto* bitmap = dynamic_cast<UIStaticBitmap*>(main->FindById(id)))
        bitmap->SetBitmap(BLWString(name), false);
}

// A missing progress object counts as no progress, which sends the player down the new campaign
// path of RunChoice.
bool HasCampaignProgress() {
    const ECampaignProgress* progress = GetCampaignProgress();
    return progress && progress->HasProgress();
}

} // namespace

CSw3SelectGameVersionMenu& CSw3SelectGameVersionMenu::Instance() {
    static CSw3SelectGameVersionMenu* menu = new CSw3SelectGameVersionMenu();
    return *menu;
}

// mRestingX and mPairWidth are left alone here; Create measures them anew from the loaded layout.
void CSw3SelectGameVersionMenu::Reset() {
    mTop = mDown = nullptr;
    for (Pair& pair : mPairs) pair = {};
    mPurpose = -1;
    mShown = false;
    mBusy = false;
    mClicked = nullptr;
}

// The purpose is stored after Open, because Create begins with Reset and would put it back to -1.
// Without an upper panel neither the purpose nor mShown is changed.
void CSw3SelectGameVersionMenu::OpenFor(int purpose) {
    CSw3Dialog::Open();
    // Pauses only a running mission that is not paused yet.
    if (Game* game = Game::Current(); game && Game::GetMission() && !game->IsPaused())
        game->Pause(false, false);
    BringToFront();
    SetMainMenuEdition(2);
    // Must follow SetMainMenuEdition, which has just put the plain 2014 frame into this same
    // bitmap.
    SetMainMenuBitmap("bmpBackgroundFrame", u"base:gui/MainMenu/sm_mainmenu-frame-choice_2014.dds");
    if (!mTop) return;
    mShown = true;
    mTop->Show();
    if (mDown) mDown->Show();
    mPurpose = purpose;
    static const char16_t* const kCaptions[] = {u"ID_STATIC_CAMPAIGN", u"ID_STATIC_MULTIPLAYER",
                                                u"ID_STATIC_FREEPLAY", u"ID_ACHIEVEMENTS"};
    auto* top = dynamic_cast<UIContainer*>(mTop);
    auto* label = top ? dynamic_cast<UIStaticText*>(top->FindById("btnSV_label")) : nullptr;
    // The range test keeps a purpose such as -1 from indexing the table; purpose 2 picks
    // ID_STATIC_FREEPLAY.
    if (label) label->SetTextId(BLWString(purpose >= 0 && purpose < 4 ? kCaptions[purpose] : u""));
}

bool CSw3SelectGameVersionMenu::Create() {
    Reset();
    if (!Load(kLayout)) return false;
    for (int i = 0; i < kPairs; ++i) {
        mPairs[i].a = SelectGameVersionMenuButtonById(*this, kPairIds[i][0]);
        mPairs[i].b = SelectGameVersionMenuButtonById(*this, kPairIds[i][1]);
        UIDualButton::Pair(mPairs[i].a, mPairs[i].b);
    }
    mTop = SelectGameVersionMenuElementById(*this, "SliderTopLeft_SelectVersion");
    mDown = SelectGameVersionMenuElementById(*this, "SliderDownLeft_SelectVersion");
    if (mTop) mTop->Hide();
    if (mDown) mDown->Hide();
    if (UIElement* frame = SelectGameVersionMenuElementById(*this, "selectgameversionmenu"))
        frame->CenterOnScreen();
    // Measured before SlideIn moves the panel away, as this is the position every later slide
    // returns to or starts from.
    if (mTop) mRestingX = mTop->GetTransform().offsetX;
    if (mDown) mPairWidth = mDown->GetTransform().width;
    CSw3Dialog::Show();
    // Forced, because the panel still stands at mRestingX and an unforced call would take it as
    // already slid in.
    SlideIn(true);
    return true;
}

// Both panels start one upper panel width left of zero, so a width of 400 gives a start at -400,
// and both end at the resting position of the upper one.
void CSw3SelectGameVersionMenu::SlideIn(bool force) {
    if (!mTop || !mDown) return;
    if (!force && mTop->GetTransform().offsetX == mRestingX) return;
    const float out = -mTop->GetTransform().width;
    mTop->StartFade(0.0f, 1.0f, kSelectGameVersionMenuPanelTime, 0.0f);
    mTop->StartMove(out, mRestingX, kSelectGameVersionMenuPanelTime, 0.0f);
    for (int i = 0; i < kPairs; ++i)
        CSw3MainMenu::GrowButtonPair(mPairs[i].a, mPairs[i].b, mPairWidth, kPairTime, kPairDelays[i]);
    mDown->StartFade(0.0f, 1.0f, kSelectGameVersionMenuPanelTime, kDownDelay);
    mDown->StartMove(out, mRestingX, kSelectGameVersionMenuPanelTime, kDownDelay);
}

void CSw3SelectGameVersionMenu::SlideOut() {
    if (!mTop || !mDown) return;
    const float out = -mTop->GetTransform().width;
    // A panel already out is not animated again; Update then finds nothing moving and can run the
    // choice at once.
    if (mTop->GetTransform().offsetX == out) return;
    mTop->StartFade(1.0f, 0.0f, kSelectGameVersionMenuPanelTime, 0.0f);
    mTop->StartMove(mRestingX, out, kSelectGameVersionMenuPanelTime, 0.0f);
    for (int i = 0; i < kPairs; ++i)
        CSw3MainMenu::ShrinkButtonPair(mPairs[i].a, mPairs[i].b, mPairWidth, kPairTime, kPairDelays[i]);
    mDown->StartFade(1.0f, 0.0f, kSelectGameVersionMenuPanelTime, kDownDelay);
    mDown->StartMove(mRestingX, out, kSelectGameVersionMenuPanelTime, kDownDelay);
}

bool CSw3SelectGameVersionMenu::IsSliding() const {
    return !mTop || !mDown || mTop->IsAnimating() || mDown->IsAnimating();
}

void CSw3SelectGameVersionMenu::SetMainMenuEdition(int edition) {
    static const char16_t* const kImages[3][3] = {
        {u"base:gui/MainMenu/bg_2012.dds", u"base:gui/MainMenu/sm_mainmenu-frame.dds",
         u"base:gui/MainMenu/sm_menubtn-frame01-04"},
        {u"base:gui/MainMenu/bg_2013.dds", u"base:gui/MainMenu/sm_mainmenu-frame_2013.dds",
         u"base:gui/MainMenu/sm_menubtn-frame01-04_2013"},
        {u"base:gui/MainMenu/bg_2014.dds", u"base:gui/MainMenu/sm_mainmenu-frame_2014.dds",
         u"base:gui/MainMenu/sm_menubtn-frame01-04_2014"}};
    // The row is the edition and the columns are background, frame and upper panel, so the check
    // protects the table index.
    if (edition < 0 || edition > 2) return;
    SetMainMenuBitmap("bmpBackground", kImages[edition][0]);
    SetMainMenuBitmap("bmpBackgroundFrame", kImages[edition][1]);
    SetMainMenuBitmap("bmpSliderTopLeft", kImages[edition][2]);
}

// Either half of a pair gives the same index. Null is refused first, because a button the layout
// lacks is stored as null and would otherwise match a missing sender.
int CSw3SelectGameVersionMenu::PairOf(const UIElement* element) const {
    if (!element) return -1;
    for (int i = 0; i < kPairs; ++i)
        if (element == mPairs[i].a || element == mPairs[i].b) return i;
    return -1;
}

bool CSw3SelectGameVersionMenu::OnEvent(UIEvent* event) {
    // While a choice is pending no event gets through, not even to the base dialog, so a second
    // click cannot replace mClicked.
    if (mBusy) return false;
    if (!event) return false;
    if (event->GetType() == 2) {
        const int pair = PairOf(event->GetSender());
        if (pair >= 0) {
            // The edition is switched before the slide-out, so that the screens opened later and
            // the repaint in Close already find it active. Back matches none of the three and
            // leaves the edition as it was.
            if (pair == k2012) CSw3MainMenu::SelectEdition2012();
            if (pair == k2013) CSw3MainMenu::SelectEdition2013();
            if (pair == k2014) CSw3MainMenu::SelectEdition2014();
            // The first half is stored whichever half was clicked, as RunChoice compares with that
            // one only.
            mClicked = mPairs[pair].a;
            mBusy = true;
            SlideOut();
            return true;
        }
    }
    return CSw3Dialog::OnEvent(event);
}

// Takes the same path as a click on Back, with RunChoice doing the rest after the slide-out.
void CSw3SelectGameVersionMenu::OnBack() {
    if (IsSliding()) return;
    mClicked = mPairs[kBack].a;
    mBusy = true;
    SlideOut();
}

void CSw3SelectGameVersionMenu::Update() {
    CSw3Dialog::Update();
    if (!mBusy || IsSliding()) return;
    RunChoice();
}

void CSw3SelectGameVersionMenu::RunChoice() {
    // The pending choice is copied and cleared before any other menu is called, so it runs once
    // even if one of those calls leads back here.
    UIGeneralButton* clicked = mClicked;
    mClicked = nullptr;
    mBusy = false;
    CSw3MainMenu* main = SW3Interface::MainMenu;
    // The null test keeps an empty click from matching a Back button that was not bound.
    if (clicked && clicked == mPairs[kBack].a) {
        mPurpose = -1;
        Close();
        if (main) main->RefreshEdition(false);
        return;
    }
    // Anything but the 2014 and 2013 buttons counts as edition 0, whose campaign is the Gildra
    // one.
    const int edition = clicked == mPairs[k2014].a ? 2 : clicked == mPairs[k2013].a ? 1 : 0;
    switch (mPurpose) {
        case CSw3MainMenu::kPurposeCampaign:
            if (!HasCampaignProgress()) {
                // A new player goes straight into the edition's first mission; a campaign
                // without it leaves the player at the edition's menu rather than nowhere.
                CSw3CampaignMenu& menu =
                    edition == 2   ? static_cast<CSw3CampaignMenu&>(CSw3CampaignMenu2014::Instance())
                    : edition == 1 ? static_cast<CSw3CampaignMenu&>(CSw3CampaignMenu2013::Instance())
                                   : static_cast<CSw3CampaignMenu&>(CSw3CampaignMenuGildra::Instance());
                // The menu is opened only when the mission did not start and the menu is not on
                // screen already.
                if (!menu.NewCampaign() && !menu.IsAttached()) menu.Open();
            } else if (main) {
                if (edition == 2)
                    main->OpenCampaign2014();
                else if (edition == 1)
                    main->OpenCampaign2013();
                else
                    main->OpenCampaignGildra();
            }
            break;
        case CSw3MainMenu::kPurposeMultiplayer:
            if (main) main->OpenMatchmaking();
            break;
        case CSw3MainMenu::kPurposeAchievements:
            if (main) main->OpenAchievements();
            break;
        case CSw3MainMenu::kPurposeFreeplay:
            if (main) main->OpenFreeplay();
            break;
        // With no purpose set, such as -1, the dialog just closes.
        default: break;
    }
    // Closing gives the main menu the look of the edition just chosen.
    Close();
}

void CSw3SelectGameVersionMenu::Close() {
    mShown = false;
    // The look is restored only while the main menu is open, and from its active edition, not from
    // mClicked, so it also suits Back.
    if (CSw3MainMenu* main = SW3Interface::MainMenu; main && main->IsOpen()) {
        if (CSw3MainMenu::IsEdition2014())
            SetMainMenuEdition(2);
        else if (CSw3MainMenu::IsEdition2013())
            SetMainMenuEdition(1);
        else if (CSw3MainMenu::IsEdition2012())
            SetMainMenuEdition(0);
    }
    if (mTop && mDown) {
        const float out = -mTop->GetTransform().width;
        // Equal start and end with no duration put the panels out at once instead of sliding them.
        mTop->StartMove(out, out, 0.0f, 0.0f);
        mDown->StartMove(out, out, 0.0f, 0.0f);
    }
    // A dialog that is not attached skips the base Close, so its state is reset here directly.
    if (IsAttached())
        CSw3Dialog::Close();
    else
        Reset();
}

void CSw3SelectGameVersionMenu::Clear() {
    Reset();
    CSw3Dialog::Clear();
}
