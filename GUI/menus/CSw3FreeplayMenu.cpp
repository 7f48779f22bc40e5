/*
 * Runs one setup screen for three editions, which differ only in the data handed to the
 * constructor. Button events do not act at once: they store an action and start a slide-out, and
 * the per-frame update runs the action when the lower left panel has come to rest. From there a
 * game is started, the results are opened or the edition choice returns, and an action that leads
 * nowhere slides the panels back in. Towns are counted from 0 as positions in the arrays and from
 * 1 as map indexes, so the two differ by one throughout.
 */
#include "GUI/menus/CSw3FreeplayMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3FreeplayHighscoreMenu.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/MenuEscape.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <utility>

namespace {

// The mode switch is shared by all three menus, so a change made in one shows in the others when
// they next read their flags. The training switches below are separate for each edition.
BLVariable q2012_freeplay_endless("q2012_freeplay_endless", true, BLVariable::kPersistent);
BLVariable q2012_freeplay_training("q2012_freeplay_training", false, BLVariable::kPersistent);
BLVariable q2013_freeplay_training("q2013_freeplay_training", false, BLVariable::kPersistent);
BLVariable q2014_freeplay_training("q2014_freeplay_training", false, BLVariable::kPersistent);
// The comma expression runs the four calls during static initialization, after the variables above
// it, since objects in one source file are initialized in order of definition. The constant only
// gives the calls a place to run.
[[maybe_unused]] const bool kFreeplaySwitchesTyped =
    (SetVariableTyped(q2012_freeplay_endless), SetVariableTyped(q2012_freeplay_training),
     SetVariableTyped(q2013_freeplay_training), SetVariableTyped(q2014_freeplay_training), true);

// Slide timings, milliseconds.
constexpr float kFreeplayMenuPanelTime = 300.0f, kFreeplayMenuPairTime = 250.0f;
// Each delay is 40 ms after the one before, so the parts move in a cascade. The lower left panel,
// which a pending action waits for, ends its move at 330 + 300 = 630 ms.
constexpr float kOkDelay = 250.0f, kHighscoreDelay = 290.0f, kDownLeftDelay = 330.0f, kCancelDelay = 370.0f,
                kRightDelay = 410.0f;

// The standard menu's towns: button, thumbnail, file; the index is the position + 1.
struct MapRow {
    const char* button;
    const char* thumb;
};
// The row order ties together the buttons, thumbnails, chosen looks and the first four files
// below: row 3 is index 4 and so 2012_fpd.q4m. Reordering one list alone would start the wrong
// town.
constexpr MapRow kMapRows[CSw3FreeplayMenu::kMaps] = {{"mapButton1", "mapThumb1"},
                                                      {"mapButton2", "mapThumb2"},
                                                      {"mapButton3", "mapThumb3"},
                                                      {"mapButtonGildra1", "mapThumbGildra1"}};
// Index 5 is the 2013 town: the standard menu also stands in for that edition.
constexpr const char16_t* kStandardFiles[] = {u"2012_fp1.q4m", u"2012_fp2.q4m", u"2012_fp3.q4m",
                                              u"2012_fpd.q4m", u"2013_fp.q4m"};

// Which object holds each Escape place, so that a menu that goes away gives up only its own.
const CSw3FreeplayMenu* g_freeplayEscapeOwner[MenuEscape::kPlaces] = {};

// A part of the menu by id, searched below the dialog only: ids compare without case, and
// the dialog's own id may read like one of its parts.
UIBase* FindPart(UIContainer& dialog, const char* id) {
    // The first child whose subtree holds the id wins, so an id used twice in a layout yields the
    // earlier one.
    for (BLListNode<UIElement*>* node = dialog.GetChildren().GetHead(); node; node = node->next)
        if (UIBase* found = node->value->FindById(id)) return found;
    return nullptr;
}

// The layout gives a town's button its chosen look as the disabled picture; the chosen
// button wears it as its highlighted one. Only the pictures change places: each state
// keeps its own sizes and texts.
void SwapChosenLook(UIGeneralButton* button) {
    // The swap is its own inverse: a second call restores the first pictures. Callers must
    // therefore track which buttons are swapped, as mSelectedLook does.
    if (!button) return;
    UIButtonLook& disabled = button->GetStateLook(UISelectable::kDisabled);
    UIButtonLook& highlighted = button->GetStateLook(UISelectable::kHighlighted);
    std::swap(disabled.image, highlighted.image);
}

} // namespace

// Without a current game the start reports failure, which the menu handles like a map that did not
// load. The existence test puts the folder before the bare file name, as in mod:Maps/2012_fp1.q4m.
CSw3FreeplayMenu::Neighbours CSw3FreeplayMenu::DefaultNeighbours() {
    Neighbours n;
    n.showLoadingScreen = [](int mode, const std::u16string& mapFile) {
        Game* game = Game::Current();
        return game && game->ShowLoadingScreen(mode, mapFile);
    };
    n.mapExists = [](const std::u16string& mapFile) {
        return BLFileSystem::Exists(BLWString((u"mod:Maps/" + mapFile).c_str()));
    };
    return n;
}

// Returned by reference, so a replaced function takes effect for all three menus from the next
// call on.
CSw3FreeplayMenu::Neighbours& CSw3FreeplayMenu::GetNeighbours() {
    static Neighbours neighbours = DefaultNeighbours();
    return neighbours;
}

CSw3FreeplayMenu& CSw3FreeplayMenu::Instance() {
    // Created at the first call and not deleted at program exit, so its destructor does not run
    // during static destruction. The two edition menus do the same.
    static CSw3FreeplayMenu* menu = new CSw3FreeplayMenu();
    return *menu;
}

CSw3FreeplayMenu2013& CSw3FreeplayMenu2013::Instance() {
    static CSw3FreeplayMenu2013* menu = new CSw3FreeplayMenu2013();
    return *menu;
}

CSw3FreeplayMenu2014& CSw3FreeplayMenu2014::Instance() {
    static CSw3FreeplayMenu2014* menu = new CSw3FreeplayMenu2014();
    return *menu;
}

// The 2014 test comes first and wins if both tests hold.
CSw3FreeplayMenu& CSw3FreeplayMenu::ForActiveEdition() {
    if (CSw3MainMenu::IsEdition2014()) return CSw3FreeplayMenu2014::Instance();
    if (CSw3MainMenu::IsEdition2013()) return CSw3FreeplayMenu2013::Instance();
    return Instance();
}

// The null map file is what makes HasMaps() true. The results index 0 is a mere filler here,
// because the index is then worked out from the selected town.
CSw3FreeplayMenu::CSw3FreeplayMenu()
    : CSw3FreeplayMenu(Edition{kLayout, nullptr, 0, &q2012_freeplay_training, MenuEscape::kFreeplay}) {}

// kLayout here is the derived class's own constant, which hides the one of the base. The town is
// index 1 when it is started but 5 when its results are looked up.
CSw3FreeplayMenu2013::CSw3FreeplayMenu2013()
    : CSw3FreeplayMenu(
          Edition{kLayout, u"2013_fp.q4m", 5, &q2013_freeplay_training, MenuEscape::kFreeplay2013}) {}

CSw3FreeplayMenu2014::CSw3FreeplayMenu2014()
    : CSw3FreeplayMenu(
          Edition{kLayout, u"2014_fp.q4m", 6, &q2014_freeplay_training, MenuEscape::kFreeplay2014}) {}

// The pairs must stand in the order of the enum kCancel, kOk, kHighscore, which indexes them.
// Reset() reads the training switch through mEdition, so that pointer must not be null.
CSw3FreeplayMenu::CSw3FreeplayMenu(const Edition& edition)
    : mEdition(edition), mPairs{{"btnCancel", "btnCancel2"},
                                {"btnOk", "btnOk2"},
                                {"btnHighscore", "btnHighscore2"}} {
    Reset();
}

// The registered Escape callbacks hold this object's pointer and must not outlive it. If another
// menu of the same edition has registered since, the place is left to that one.
CSw3FreeplayMenu::~CSw3FreeplayMenu() {
    const int place = mEdition.escapePlace;
    if (g_freeplayEscapeOwner[place] == this) {
        MenuEscape::SetScreen(MenuEscape::Place(place), {});
        g_freeplayEscapeOwner[place] = nullptr;
    }
}

// Both members are the inverse of their switches: endless on gives mChallenge 0, and training on
// gives mTrainingOff 0.
void CSw3FreeplayMenu::ReadFlags() {
    mChallenge = q2012_freeplay_endless.GetBool() ? 0 : 1;
    mTrainingOff = mEdition.training->GetBool() ? 0 : 1;
}

// Only forgets the element pointers; it destroys nothing. mBackdropHeld is left alone on purpose,
// since Clear() calls this first and still has to know whether a backdrop must be released.
void CSw3FreeplayMenu::Reset() {
    for (Pair& pair : mPairs) pair.a = pair.b = nullptr;
    for (int i = 0; i < kMaps; ++i) mMapButtons[i] = mMapThumbs[i] = nullptr;
    mToggleLeft = mToggleRight = mTrainingLeft = mTrainingRight = nullptr;
    mModeText = mTrainingText = nullptr;
    mTopLeft = mDownLeft = mRight = nullptr;
    mPendingAction = nullptr;
    mSelectedMap = nullptr;
    mSelectionChanged = mPending = false;
    for (bool& look : mSelectedLook) look = false;
    ReadFlags();
}

// Everything is looked up and checked before anything is paired, measured or registered, so the
// code after the check can use the pointers without testing them. A failed build leaves no Escape
// registration and no backdrop held.
bool CSw3FreeplayMenu::Create() {
    Reset();
    if (!Load(mEdition.layout)) return false;
    // Keeps the first id that was not found, or was found with the wrong type; later ones are not
    // reported.
    const char* missing = nullptr;
    auto element = [&](const char* id) -> UIElement* {
        UIBase* found = FindPart(*this, id);
        UIElement* e = found ? found->AsElement() : nullptr;
        if (!e && !missing) missing = id;
        return e;
    };
    auto button = [&](const char* id) -> UIGeneralButton* {
        UIBase* found = FindPart(*this, id);
        UIGeneralButton* b = found ? found->AsGeneralButton() : nullptr;
        if (!b && !missing) missing = id;
        return b;
    };
    auto text = [&](const char* id) -> UIStaticText* {
        // A part that was not found arrives as null, and dynamic_cast of null is null, so both
        // failures end in the same test.
        UIStaticText* t = dynamic_cast<UIStaticText*>(FindPart(*this, id));
        if (!t && !missing) missing = id;
        return t;
    };
    for (Pair& pair : mPairs) {
        pair.a = button(pair.first);
        pair.b = button(pair.second);
    }
    // The one-town layouts need no town buttons, so they are not searched for there and the arrays
    // stay null.
    if (HasMaps()) {
        for (int i = 0; i < kMaps; ++i) {
            mMapButtons[i] = button(kMapRows[i].button);
            mMapThumbs[i] = button(kMapRows[i].thumb);
        }
    }
    mToggleLeft = button("btnToggleLeft");
    mToggleRight = button("btnToggleRight");
    mModeText = text("textGameModeToggle");
    mTrainingLeft = button("btnTrainingLeft");
    mTrainingRight = button("btnTrainingRight");
    mTrainingText = text("textTrainingToggle");
    mTopLeft = element("FreeplaySliderTopLeft");
    mDownLeft = element("FreeplaySliderDownLeft");
    mRight = element("FreeplaySliderRight");
    UIElement* frame = element("freeplaymenu");
    if (missing) {
        // Layouts come from modifications: a menu without one of its parts stays closed
        // rather than offering buttons that do nothing.
        ConPrint("?%s: missing element '%s'", GetClassName(), missing);
        Reset();
        RemoveAllChildren();
        return false;
    }
    for (Pair& pair : mPairs) UIDualButton::Pair(pair.a, pair.b);
    for (int i = 0; HasMaps() && i < kMaps; ++i) UIDualButton::Pair(mMapButtons[i], mMapThumbs[i]);
    if (HasMaps()) {
        // Nothing to start or look up before a town is chosen.
        mPairs[kOk].a->Disable();
        mPairs[kHighscore].a->Disable();
        // A town whose map our media lack is shown but cannot be chosen.
        for (int i = 0; i < kMaps; ++i)
            if (!IsMapOffered(i + 1)) {
                // Both halves are disabled, because a click on either the button or its thumbnail
                // counts as choosing the town.
                mMapButtons[i]->Disable();
                mMapThumbs[i]->Disable();
            }
    } else if (!IsMapOffered(1)) {
        // Only the start is barred; the results of the single town can still be opened.
        mPairs[kOk].a->Disable();
    }
    ShowModeText();
    ShowTrainingText();
    // The resting places must be read before SlideIn() below starts moving the panels, as both
    // slides use them as end points.
    mButtonWidth = mPairs[kCancel].a->GetTransform().width;
    mLeftRestingX = mTopLeft->GetTransform().offsetX;
    mRightRestingX = mRight->GetTransform().offsetX;
    frame->CenterOnScreen();
    mMenuWidth = frame->GetTransform().width;
    // The backdrop is given back on closing; taking it here keeps the count honest, so
    // that it stays on screen while the next menu takes over.
    if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) {
        backdrop->Acquire();
        mBackdropHeld = true;
    }
    // Taking the place replaces an earlier owner, whose destructor will then leave this
    // registration alone.
    const int place = mEdition.escapePlace;
    g_freeplayEscapeOwner[place] = this;
    MenuEscape::SetScreen(MenuEscape::Place(place),
                          MenuEscape::Screen{[this] { return IsAttached(); }, [this] { OnBack(); }});
    // Forced, because the panels stand at their resting places after loading and an unforced call
    // would return at once.
    SlideIn(true);
    return true;
}

// The pointers are dropped before the base class destroys the elements, so none is left dangling.
// The flag allows one release for each acquire: a second Clear(), or one after a failed Create(),
// releases nothing.
void CSw3FreeplayMenu::Clear() {
    Reset();
    CSw3Dialog::Clear();
    if (mBackdropHeld) {
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
}

void CSw3FreeplayMenu::ShowModeText() {
    // The mode can be toggled while the menu is not built; then there is no text element to
    // update.
    if (mModeText)
        mModeText->SetTextId(BLWString(mChallenge ? u"ID_GAMEMODE_CHALLENGE" : u"ID_GAMEMODE_FREEPLAY"));
}

void CSw3FreeplayMenu::ShowTrainingText() {
    if (mTrainingText)
        mTrainingText->SetTextId(BLWString(mTrainingOff ? u"ID_TRAINING_OFF" : u"ID_TRAINING_ON"));
}

// Unforced, it only brings back panels that have left their resting place. The left panels start
// one panel width off to the left: with a width of 400 they move from -400 to mLeftRestingX. The
// right panel comes in from the menu's full width.
void CSw3FreeplayMenu::SlideIn(bool force) {
    if (!mTopLeft || !mDownLeft || !mRight) return;
    if (!force && mTopLeft->GetTransform().offsetX == mLeftRestingX) return;
    const float out = -mTopLeft->GetTransform().width;
    mTopLeft->StartFade(0.0f, 1.0f, kFreeplayMenuPanelTime, 0.0f);
    mTopLeft->StartMove(out, mLeftRestingX, kFreeplayMenuPanelTime, 0.0f);
    CSw3MainMenu::GrowButtonPair(mPairs[kOk].a, mPairs[kOk].b, mButtonWidth, kFreeplayMenuPairTime, kOkDelay);
    CSw3MainMenu::GrowButtonPair(mPairs[kHighscore].a, mPairs[kHighscore].b, mButtonWidth,
                                 kFreeplayMenuPairTime, kHighscoreDelay);
    mDownLeft->StartFade(0.0f, 1.0f, kFreeplayMenuPanelTime, kDownLeftDelay);
    mDownLeft->StartMove(out, mLeftRestingX, kFreeplayMenuPanelTime, kDownLeftDelay);
    CSw3MainMenu::GrowButtonPair(mPairs[kCancel].a, mPairs[kCancel].b, mButtonWidth, kFreeplayMenuPairTime,
                                 kCancelDelay);
    mRight->StartFade(0.0f, 1.0f, kFreeplayMenuPanelTime, kRightDelay);
    mRight->StartMove(mMenuWidth, mRightRestingX, kFreeplayMenuPanelTime, kRightDelay);
}

// Does nothing if the top left panel is already fully out. In the middle of a slide the position
// differs from that end, so the move starts again from the resting place.
void CSw3FreeplayMenu::SlideOut() {
    if (!mTopLeft || !mDownLeft || !mRight) return;
    const float out = -mTopLeft->GetTransform().width;
    if (mTopLeft->GetTransform().offsetX == out) return;
    mTopLeft->StartFade(1.0f, 0.0f, kFreeplayMenuPanelTime, 0.0f);
    mTopLeft->StartMove(mLeftRestingX, out, kFreeplayMenuPanelTime, 0.0f);
    CSw3MainMenu::ShrinkButtonPair(mPairs[kOk].a, mPairs[kOk].b, mButtonWidth, kFreeplayMenuPairTime,
                                   kOkDelay);
    CSw3MainMenu::ShrinkButtonPair(mPairs[kHighscore].a, mPairs[kHighscore].b, mButtonWidth,
                                   kFreeplayMenuPairTime, kHighscoreDelay);
    mDownLeft->StartFade(1.0f, 0.0f, kFreeplayMenuPanelTime, kDownLeftDelay);
    mDownLeft->StartMove(mLeftRestingX, out, kFreeplayMenuPanelTime, kDownLeftDelay);
    CSw3MainMenu::ShrinkButtonPair(mPairs[kCancel].a, mPairs[kCancel].b, mButtonWidth, kFreeplayMenuPairTime,
                                   kCancelDelay);
    mRight->StartFade(1.0f, 0.0f, kFreeplayMenuPanelTime, kRightDelay);
    mRight->StartMove(mRightRestingX, mMenuWidth, kFreeplayMenuPanelTime, kRightDelay);
}

// Both left panels must be moving for this to hold; the right panel is not considered.
bool CSw3FreeplayMenu::IsSliding() const {
    return mTopLeft && mDownLeft && mTopLeft->IsAnimating() && mDownLeft->IsAnimating();
}

int CSw3FreeplayMenu::PairOf(const UIElement* element) const {
    // Before the menu is built the pair pointers are null, so a null element would otherwise match
    // the first pair.
    if (!element) return -1;
    for (int i = 0; i < kPairs; ++i)
        if (element == mPairs[i].a || element == mPairs[i].b) return i;
    return -1;
}

int CSw3FreeplayMenu::MapPositionOf(const UIElement* element) const {
    // As with the pairs, null must be refused here: a pending action can be null, and so can the
    // town arrays.
    if (!element || !HasMaps()) return -1;
    for (int i = 0; i < kMaps; ++i)
        if (element == mMapButtons[i] || element == mMapThumbs[i]) return i;
    return -1;
}

// The button serves only as a token for the action, compared later in RunPendingAction(). If the
// panels are already out, nothing moves and the next Update() can run the action.
void CSw3FreeplayMenu::Choose(UIGeneralButton* action) {
    // A later choice replaces an earlier one and starts the slide-out over.
    mPendingAction = action;
    mPending = true;
    SlideOut();
}

// A type 2 event works the buttons and toggles or selects a town; a type 1 event on a town starts
// it without Ok. Whatever is not handled here goes to the base dialog.
bool CSw3FreeplayMenu::OnEvent(UIEvent* event) {
    if (!event) return false;
    UIElement* sender = event->GetSender();
    const int type = event->GetType();
    if (type == 2 && sender) {
        if (const int pair = PairOf(sender); pair >= 0) {
            // Passes the first button of the pair even if the second was the sender, because
            // RunPendingAction() compares with the first only.
            Choose(mPairs[pair].a);
            return true;
        }
        if (sender == mToggleLeft || sender == mToggleRight) {
            ToggleMode();
            return true;
        }
        if (sender == mTrainingLeft || sender == mTrainingRight) {
            ToggleTraining();
            return true;
        }
        if (const int position = MapPositionOf(sender); position >= 0) {
            SelectMap(position);
            return true;
        }
    }
    if (type == 1 && sender) {
        if (const int position = MapPositionOf(sender); position >= 0) {
            // The event is consumed for a town that is not offered, so the base dialog does not
            // get it either.
            if (!IsMapOffered(position + 1)) return true;
            Choose(mMapButtons[position]);
            return true;
        }
    }
    return CSw3Dialog::OnEvent(event);
}

void CSw3FreeplayMenu::OnBack() {
    // Prevents a repeated Escape from starting the slide-out over again, or replacing an action
    // just chosen, while both left panels move.
    if (IsSliding()) return;
    Choose(mPairs[kCancel].a);
}

// Selecting the current town again changes nothing. Otherwise all four buttons are reset, but only
// those whose look must change are swapped: going from position 0 to 2 swaps back button 0, swaps
// button 2 and leaves 1 and 3 as they are.
void CSw3FreeplayMenu::SelectMap(int position) {
    if (!HasMaps() || position < 0 || position >= kMaps || !mMapButtons[position]) return;
    if (!IsMapOffered(position + 1)) return;
    if (mSelectedMap == mMapButtons[position]) return;
    for (int i = 0; i < kMaps; ++i) {
        // Only the state: the button's looks stay as they are. The reset skips leaving the
        // old state, so its picture would stay on screen until hidden here.
        mMapButtons[i]->UISelectable::ResetState();
        mMapButtons[i]->HideRenderObjects();
        const bool chosen = i == position;
        if (mSelectedLook[i] != chosen) {
            SwapChosenLook(mMapButtons[i]);
            mSelectedLook[i] = chosen;
        }
    }
    // The Ok and results buttons are not enabled here; the next Update() sees this flag and does
    // it.
    mSelectionChanged = true;
    mSelectedMap = mMapButtons[position];
}

// The new mode is written to the switch at once, so it survives the Reset() of the next opening,
// which reads it back.
void CSw3FreeplayMenu::ToggleMode() {
    mChallenge = mChallenge ? 0 : 1;
    ShowModeText();
    q2012_freeplay_endless.SetBool(mChallenge == 0);
}

// Stored in this edition's own switch; the other editions keep their choice.
void CSw3FreeplayMenu::ToggleTraining() {
    mTrainingOff = mTrainingOff ? 0 : 1;
    ShowTrainingText();
    mEdition.training->SetBool(mTrainingOff == 0);
}

// A multiplayer game only masks the choice; the stored switch is not changed.
bool CSw3FreeplayMenu::IsTrainingOn() const {
    if (Game::IsMultiplayer()) return false;
    return mTrainingOff == 0;
}

// The standard menu maps 4 to 2012_fpd.q4m and 5 to 2013_fp.q4m, while 0 and 6 give null. Index 5
// has no button and is reached only through the public start methods.
const char16_t* CSw3FreeplayMenu::MapFileOf(int index) const {
    if (!HasMaps()) return index == 1 ? mEdition.mapFile : nullptr;
    if (index < 1 || index > int(std::size(kStandardFiles))) return nullptr;
    return kStandardFiles[index - 1];
}

// An unknown index is refused before the file test, so the test is not called without a name.
bool CSw3FreeplayMenu::IsMapOffered(int index) const {
    const char16_t* file = MapFileOf(index);
    if (!file) return false;
    const Neighbours& n = GetNeighbours();
    return !n.mapExists || n.mapExists(std::u16string(file));
}

void CSw3FreeplayMenu::StartChallenge(int index) {
    Start(kChallenge, index);
}

void CSw3FreeplayMenu::StartNeverEnding(int index) {
    Start(kNeverEnding, index);
}

// The file name points to a string literal, so it stays valid while the menus close. Both menus
// are closed before the loading screen is asked for, and a start function that is not set counts
// as a failed start.
void CSw3FreeplayMenu::Start(int mode, int index) {
    const char16_t* file = MapFileOf(index);
    // Closing first for a town that cannot start would leave the player before an empty
    // backdrop.
    if (!file || !IsMapOffered(index)) {
        // The slide-out has usually finished by now, so the panels must be brought back for the
        // player to choose again.
        SlideIn(false);
        return;
    }
    CSw3MainMenu* main = SW3Interface::MainMenu;
    const bool mainWasOpen = main && main->IsAttached();
    if (mainWasOpen) main->Close();
    Close();
    const Neighbours& n = GetNeighbours();
    if (n.showLoadingScreen && n.showLoadingScreen(mode, std::u16string(file))) return;
    // The start failed (its log line names the map): the player stays in this menu, told
    // why, rather than finding the main menu without a word.
    if (main && !main->IsAttached()) {
        main->Open();
        main->SetSlidOut();
    }
    if (!IsAttached()) Open();
    CSw3Notice::Instance().Show(BLWString(u"ID_FP_START_FAILED"), true, false, this, false);
}

void CSw3FreeplayMenu::Update() {
    CSw3Dialog::Update();
    if (HasMaps()) {
        // Repeated in each update so that the chosen town stays highlighted, the state that
        // carries its chosen picture after the swap.
        if (mSelectedMap) mSelectedMap->Highlight();
        if (mSelectionChanged) {
            mSelectionChanged = false;
            if (mPairs[kOk].a) mPairs[kOk].a->Enable();
            if (mPairs[kHighscore].a) mPairs[kHighscore].a->Enable();
            // Leaves any pending action for a later update, after the buttons have been enabled.
            return;
        }
    }
    if (mPending && mDownLeft && !mDownLeft->IsAnimating()) {
        // Cleared before the action runs, because Ok in the standard menu sets it again to have
        // the town started in the next update; clearing it afterwards would lose that start.
        mPending = false;
        RunPendingAction();
    }
}

// Expects the flag to be cleared already and the action to be the first button of a pair, a town
// button or null. Null, such as Ok with no town selected, matches nothing and ends in the slide-in
// at the bottom.
void CSw3FreeplayMenu::RunPendingAction() {
    UIGeneralButton* action = mPendingAction;
    if (action && action == mPairs[kCancel].a) {
        CSw3MainMenu::SelectEdition2014();
        if (CSw3MainMenu* main = SW3Interface::MainMenu)
            main->OpenVersionSelection(CSw3MainMenu::kPurposeFreeplay);
        Close();
        return;
    }
    if (action && action == mPairs[kOk].a) {
        if (HasMaps()) {
            // The chosen town starts in the next frame, as a double click on it would.
            mPendingAction = mSelectedMap;
            mPending = true;
        } else if (mChallenge) {
            StartChallenge(1);
        } else {
            StartNeverEnding(1);
        }
        return;
    }
    if (action && action == mPairs[kHighscore].a) {
        // A one-town menu uses its fixed index, 5 or 6. The standard menu derives it from the
        // selected button, so mapButton3 at position 2 gives 3; with no selection it stays 0 and
        // the results are not opened.
        int index = mEdition.highscoreIndex;
        if (HasMaps()) {
            index = 0;
            for (int i = 0; i < kMaps; ++i)
                if (mSelectedMap && mSelectedMap == mMapButtons[i]) index = i + 1;
        }
        if (index > 0) {
            // Copied before closing, since Reset() reads the mode anew. The index is a local for
            // the same reason: the selected town is forgotten by then.
            const int challenge = mChallenge;
            Close();
            CSw3FreeplayHighscoreMenu::Instance().OpenFor(index, 1, challenge);
            return;
        }
    }
    // Reached by a type 1 event on a town, or one update after Ok. Position 1 becomes index 2 and
    // so starts 2012_fp2.q4m.
    if (const int position = MapPositionOf(action);
        action && position >= 0 && action == mMapButtons[position]) {
        if (mChallenge)
            StartChallenge(position + 1);
        else
            StartNeverEnding(position + 1);
        return;
    }
    // No action matched, so the panels return and the menu stays usable.
    SlideIn(false);
}
