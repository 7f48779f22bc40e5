/*
 * Lets a host choose the settings of a multiplayer game and passes them to the lobby. Create binds
 * the layout's elements and registers the Escape handler, and Open then fills in the names and
 * stored settings. Each setter keeps three things in step: the member, the console variable and
 * the text shown. Create and Back don't leave at once: they note a pending action, and Update
 * closes the menu and opens the next screen when that action's button has stopped animating. While
 * an action is pending, OnEvent takes no further events.
 */
#include "GUI/menus/CSw3CreateServerMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3Lobby.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/MenuElements.h"
#include "GUI/menus/MenuEscape.h"
#include "Game/state/ContentList.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UITextEdit.h"

#include <cstdio>

// The defaults describe a public endless game for four. Apart from the server name, which Update
// copies from its edit, these are written by the setters, so a value out of range is replaced by
// the corrected one as soon as it is applied.
BLVariable q4_createserver_servername("q4_createserver_servername", "", 0);
BLVariable q4_createserver_visibility("q4_createserver_visibility", 1, 0);
BLVariable q4_createserver_gamemode("q4_createserver_gamemode", 3, 0);
BLVariable q4_createserver_numplayers("q4_createserver_numplayers", 4, 0);
// SetMap stores the index as given, even one outside the table; Open is where such a value is put
// right.
BLVariable q2012_multiplay_map("q2012_multiplay_map", 0, BLVariable::kPersistent);
// A map index the edition lacks falls back to the first map on opening.
[[maybe_unused]] const bool kMultiplayMapTyped = (SetVariableTyped(q2012_multiplay_map), true);

namespace {

// Slide timings, milliseconds.
constexpr float kCreateServerPanelTime = 300.0f, kCreateServerPairTime = 250.0f;
// The back pair's shrinking on the way out is that slow on purpose: the menu leaves
// after the create pair's.
constexpr float kCreateServerBackShrinkTime = 1750.0f;

// The menu whose `this` the registered Escape callbacks hold. The destructor compares against it
// so that destroying one menu can't unregister the callbacks of another that was created later.
const CSw3CreateServerMenu* g_createServerEscapeOwner = nullptr;

// One selectable map: the text id of its title, the picture shown beside it and the file name
// handed to the game and the lobby.
struct CreateServerMap {
    const char16_t* title;
    const char16_t* thumb;
    const char16_t* file;
};
// The position in this table is the value kept in q2012_multiplay_map, and Open tests for 4 and 5
// by number. Inserting or reordering rows would change what a stored index means and which rows
// are tied to an edition; a new row also needs kMaps raised.
constexpr CreateServerMap kCreateServerMaps[CSw3CreateServerMenu::kMaps] = {
    {u"ID_FP_TITLE_MAP1", u"base:gui/MainMenu/Freeplay/za2012_fp01_thumb_server.dds", u"2012_fp1.q4m"},
    {u"ID_FP_TITLE_MAP2", u"base:gui/MainMenu/Freeplay/za2012_fp02_thumb_server.dds", u"2012_fp2.q4m"},
    {u"ID_FP_TITLE_MAP3", u"base:gui/MainMenu/Freeplay/za2012_fp03_thumb_server.dds", u"2012_fp3.q4m"},
    {u"ID_FP_TITLE_MAP_GILDRA_1", u"base:gui/MainMenu/Freeplay/za2012_fp04_thumb_server.dds",
     u"2012_fpd.q4m"},
    {u"ID_FP_TITLE_MAP_2013", u"base:gui/MainMenu/Freeplay/sw2013_fp01_thumb_server.dds", u"2013_fp.q4m"},
    {u"ID_FP_TITLE_MAP_2014", u"base:gui/MainMenu/Freeplay/sw2014_fp01_thumb_server.dds", u"2014_fp.q4m"},
};

// The characters no edit of the menu takes: they would break the stored settings.
BLWString CreateServerForbidden() {
    // Besides the four printable characters, the loop adds codes 1 to 31, so tabs and line breaks
    // are refused as well.
    std::u16string chars = u"\";=_";
    for (char16_t c = 1; c < 32; ++c) chars += c;
    return BLWString(std::u16string_view(chars));
}

// Below the dialog only: the dialog's own id differs from its frame's ("lobby") only in
// letter case, and FindById would answer with the dialog.
template <class T>
T* CreateServerFind(UIContainer& in, const char* id) {
    // Null both when no child has the id and when the child is of another type, so callers must
    // check. Create uses this for parts a layout may leave out, unlike those it asks of `need`.
    return dynamic_cast<T*>(in.FindChildById(id));
}

// A copy of the edit's text; a missing edit and a null text pointer both give an empty string, so
// callers need no checks of their own.
std::u16string CreateServerEditText(const UITextEdit* edit) {
    return edit && edit->GetText().GetText() ? std::u16string(edit->GetText().GetText()) : std::u16string();
}

// The server browser opens through the main menu's opener, which keeps the record of the
// menus opened.
void OpenServerBrowserFromCreateServer() {
    // Without a main menu nothing opens.
    if (SW3Interface::MainMenu) SW3Interface::MainMenu->OpenMatchmaking();
}

} // namespace

// Never null: an index outside the table, such as -1 or 6, gives an empty string, so StartHosting
// can build a std::u16string from the result directly.
const char16_t* CSw3CreateServerMenu::GetMapFile(int index) {
    return index >= 0 && index < kMaps ? kCreateServerMaps[index].file : u"";
}

// Created at the first call and held through a pointer that is not deleted, so the destructor
// doesn't run for this object when the program ends.
CSw3CreateServerMenu& CSw3CreateServerMenu::Instance() {
    static CSw3CreateServerMenu* menu = new CSw3CreateServerMenu();
    return *menu;
}

CSw3CreateServerMenu::CSw3CreateServerMenu() {
    Reset();
}

// The registered callbacks capture `this`, so they must be replaced by an empty screen before the
// object goes away.
CSw3CreateServerMenu::~CSw3CreateServerMenu() {
    if (g_createServerEscapeOwner == this) {
        MenuEscape::SetScreen(MenuEscape::kCreateServer, {});
        g_createServerEscapeOwner = nullptr;
    }
}

// Forgets the elements and any pending action. The chosen settings, the measured positions and
// mBackdropHeld are left alone on purpose of the callers: Clear still needs the flag after calling
// this to know whether a release is due.
void CSw3CreateServerMenu::Reset() {
    mCreate = mCreate2 = mBack = mBack2 = nullptr;
    mPlayerName = mServerName = mPassword = nullptr;
    mPrevVisibility = mNextVisibility = mPrevMap = mNextMap = nullptr;
    mPrevMode = mNextMode = mPrevPlayers = mNextPlayers = nullptr;
    mVisibilityText = mMapText = mModeText = mPlayersText = nullptr;
    mBackgroundFrame = mThumb = nullptr;
    mTopLeft = mDownLeft = mRight = nullptr;
    mFrameTopLeft = mFrameDownLeft = mFrameRight = nullptr;
    mPendingAction = nullptr;
    mPending = false;
}

// Runs in a fixed order: find the elements, check that none is missing, measure the resting
// layout, then start the slide. Nothing outside the dialog is touched before the check, so the
// failure path has no backdrop or Escape entry to undo.
bool CSw3CreateServerMenu::Create() {
    Reset();
    if (!Load(kLayout)) return false;
    // Collects the lookups so that one test of Missing() covers them all; the pointers may not be
    // dereferenced before that test.
    MenuElements::Required need(*this);
    mCreate = need.Get<UIGeneralButton>("CreateServerBtnCreate");
    mCreate2 = need.Get<UIGeneralButton>("CreateServerBtnCreate2");
    mBack = need.Get<UIGeneralButton>("CreateServerBtnBack");
    mBack2 = need.Get<UIGeneralButton>("CreateServerBtnBack2");
    mPlayerName = need.Get<UITextEdit>("editPlayerName");
    mServerName = need.Get<UITextEdit>("editServerName");
    mPassword = need.Get<UITextEdit>("editPassword");
    mPrevVisibility = need.Get<UIGeneralButton>("btnPrevVisibility");
    mNextVisibility = need.Get<UIGeneralButton>("btnNextVisibility");
    mVisibilityText = need.Get<UIStaticText>("textVisibility");
    mPrevMap = need.Get<UIGeneralButton>("btnPrevMap");
    mNextMap = need.Get<UIGeneralButton>("btnNextMap");
    mMapText = need.Get<UIStaticText>("textMap");
    mPrevMode = need.Get<UIGeneralButton>("btnPrevMode");
    mNextMode = need.Get<UIGeneralButton>("btnNextMode");
    mModeText = need.Get<UIStaticText>("textMode");
    mPrevPlayers = need.Get<UIGeneralButton>("btnPrevNumPlayers");
    mNextPlayers = need.Get<UIGeneralButton>("btnNextNumPlayers");
    mPlayersText = need.Get<UIStaticText>("textNumPlayers");
    // Optional, hence the plain lookup: a layout without this frame still opens, and the pointer
    // is tested before it is hidden.
    mBackgroundFrame = CreateServerFind<UIStaticBitmap>(*this, "bmpBackgroundFrame");
    mThumb = need.Get<UIStaticBitmap>("picMapThumb");
    mTopLeft = need.Get<UIElement>("CreateServerSliderTopLeft");
    mDownLeft = need.Get<UIElement>("CreateServerLeftDownSlider");
    mRight = need.Get<UIElement>("CreateServerRightSlider");
    UIElement* menu = need.Get<UIElement>("createserver");
    if (const char* missing = need.Missing()) {
        // Layouts come from modifications: a menu without one of its parts stays closed.
        ConPrint("?CSw3CreateServerMenu: missing element '%s'", missing);
        // Drops the pointers already found before the elements behind them are destroyed.
        Reset();
        UIDialog::Clear();
        return false;
    }
    UIDualButton::Pair(mCreate, mCreate2);
    UIDualButton::Pair(mBack, mBack2);
    // Taken while the button still has its layout width, because SlideIn animates the pair's width
    // up to this value.
    mButtonWidth = mCreate->GetTransform().width;
    const BLWString forbidden = CreateServerForbidden();
    // The password is included, so it can't contain the forbidden characters either.
    for (UITextEdit* e : {mPlayerName, mServerName, mPassword}) {
        e->ClearReplaceOnType();
        e->SetForbiddenChars(forbidden);
    }
    // The text elements are bound by now, so these calls bring the members and the labels into
    // line with the stored values. An index from an unavailable edition can pass here; Open
    // replaces it.
    SetGameMode(q4_createserver_gamemode.GetInt());
    SetMap(q2012_multiplay_map.GetInt());
    SetPlayerCount(q4_createserver_numplayers.GetInt());
    SetVisibility(q4_createserver_visibility.GetInt());
    // The resting positions must be read before SlideIn moves the panels; read later, they would
    // be positions in mid-slide. The lower left panel has none of its own and shares mTopLeftX.
    mTopLeftX = mTopLeft->GetTransform().offsetX;
    mRightX = mRight->GetTransform().offsetX;
    // Remembers that the backdrop was really acquired, so that Clear gives it back once and only
    // then.
    if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) {
        backdrop->Acquire();
        mBackdropHeld = true;
    }
    if (mBackgroundFrame) mBackgroundFrame->Hide();
    menu->CenterOnScreen();
    // Needed before SlideIn, which starts the right panel at this offset, just past the menu's
    // width.
    mMenuWidth = menu->GetTransform().width;
    mFrameTopLeft = CreateServerFind<UIStaticBitmap>(*this, "BmpCreateServerSliderTopLeft");
    mFrameDownLeft = CreateServerFind<UIStaticBitmap>(*this, "BmpCreateServerLeftDownSlider");
    mFrameRight = CreateServerFind<UIStaticBitmap>(*this, "BmpCreateServerRightSlider");
    // Forced because the panels still stand at their resting places, where an unforced call would
    // return without animating.
    SlideIn(true);
    g_createServerEscapeOwner = this;
    // IsAttached decides whether the entry is active, so it can stay registered while the menu is
    // closed.
    MenuEscape::SetScreen(MenuEscape::kCreateServer,
                          MenuEscape::Screen{[this] { return IsAttached(); }, [this] { OnBack(); }});
    return true;
}

// Refreshes the shown values from the console variables at each opening, since they may have
// changed since the last one.
void CSw3CreateServerMenu::Open() {
    CSw3Dialog::Open();
    // Create may have failed, which leaves the element pointers null; everything below relies on
    // them.
    if (!IsAttached()) return;
    // A name the player has set wins; otherwise s_username is offered.
    if (q4_playername.DiffersFrom(u""))
        mPlayerName->SetText(q4_playername.GetWString());
    else
        mPlayerName->SetText(s_username.GetString().ToWide());
    SetVisibility(q4_createserver_visibility.GetInt());
    SetGameMode(q4_createserver_gamemode.GetInt());
    SetPlayerCount(q4_createserver_numplayers.GetInt());
    // Must follow the player name, which serves as the default server name.
    if (q4_createserver_servername.DiffersFrom(u""))
        mServerName->SetText(q4_createserver_servername.GetWString());
    else
        mServerName->SetText(mPlayerName->GetText());
    SetButtonImages();
    // An edition's map is only offered with its edition; a stored index outside the
    // table would give a server without a map.
    if ((mMap == 5 && !CSw3MainMenu::IsEdition2014()) || (mMap == 4 && !CSw3MainMenu::IsEdition2013()) ||
        mMap < 0 || mMap >= kMaps)
        SetMap(0);
}

// The pointers go first, then the elements they refer to. Clearing the flag before the release
// means a second call doesn't release the backdrop again.
void CSw3CreateServerMenu::Clear() {
    Reset();
    CSw3Dialog::Clear();
    if (mBackdropHeld) {
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
}

// --- The settings ------------------------------------------------------------------

void CSw3CreateServerMenu::SetVisibility(int value) {
    // Clamps to 0 (private) or 1 (public): -3 becomes 0 and 7 becomes 1.
    mVisibility = value < 0 ? 0 : value > 1 ? 1 : value;
    q4_createserver_visibility = mVisibility;
    if (mVisibilityText)
        mVisibilityText->SetTextId(
            BLWString(mVisibility == 1 ? u"ID_MULTIPLAYER_PUBLICSERVER" : u"ID_MULTIPLAYER_PRIVATSERVER"));
}

void CSw3CreateServerMenu::NextVisibility() {
    SetVisibility(mVisibility == 1 ? 0 : mVisibility + 1);
}

void CSw3CreateServerMenu::PrevVisibility() {
    SetVisibility(mVisibility == 0 ? 1 : mVisibility - 1);
}

void CSw3CreateServerMenu::SetGameMode(int mode) {
    // Only 4 selects the challenge mode; any other value, 0 or 9 for instance, becomes 3, the
    // endless one.
    mGameMode = mode == 4 ? 4 : 3;
    q4_createserver_gamemode = mGameMode;
    if (mModeText)
        mModeText->SetTextId(
            BLWString(mGameMode == 4 ? u"ID_FREEPLAY_CHALLENGE" : u"ID_FREEPLAY_NEVERENDING"));
}

void CSw3CreateServerMenu::ToggleGameMode() {
    SetGameMode(mGameMode == 3 ? 4 : 3);
}

// Accepts any index. One outside the table is kept and stored, but the title and picture stay as
// they were, so callers have to bring it into range.
void CSw3CreateServerMenu::SetMap(int index) {
    mMap = index;
    if (index >= 0 && index < kMaps) {
        if (mMapText) mMapText->SetTextId(BLWString(kCreateServerMaps[index].title));
        if (mThumb) mThumb->SetBitmap(BLWString(kCreateServerMaps[index].thumb), false);
    }
    q2012_multiplay_map = index;
}

// Wraps at the start and recovers from a bad index: 3 gives 2, while 0, -1 and 6 all give 5.
void CSw3CreateServerMenu::PrevMap() {
    SetMap(mMap <= 0 || mMap >= kMaps ? kMaps - 1 : mMap - 1);
}

// The mirror of PrevMap: 2 gives 3, while 5, 6 and -1 all give 0.
void CSw3CreateServerMenu::NextMap() {
    SetMap(mMap >= kMaps - 1 || mMap < 0 ? 0 : mMap + 1);
}

void CSw3CreateServerMenu::SetPlayerCount(int count) {
    // Keeps the count within 2 to 4, so 1 becomes 2 and 9 becomes 4. The text id ends in this
    // number, which means the texts need entries for 2, 3 and 4 only.
    mPlayers = count < 2 ? 2 : count > 4 ? 4 : count;
    q4_createserver_numplayers = mPlayers;
    if (mPlayersText) {
        char id[48];
        std::snprintf(id, sizeof id, "ID_MULTIPLAYER_NUMBER_OF_PLAYERS_%d", mPlayers);
        mPlayersText->SetTextId(BLWString(id));
    }
}

// Goes round within the limits: 4, 3, 2 and then 4 again.
void CSw3CreateServerMenu::PrevPlayerCount() {
    SetPlayerCount(mPlayers <= 2 ? 4 : mPlayers - 1);
}

void CSw3CreateServerMenu::NextPlayerCount() {
    SetPlayerCount(mPlayers >= 4 ? 2 : mPlayers + 1);
}

void CSw3CreateServerMenu::SetButtonImages() {
    const struct {
        UIGeneralButton* button;
        const char16_t* folder;
        const char16_t* name;
    } buttons[] = {
        {mCreate, u"base:gui/MainMenu/", u"btn_mainmenu"},
        {mCreate2, u"base:gui/Multiplayer/", u"btn_mainmenu-create-server"},
        {mBack, u"base:gui/MainMenu/", u"btn_mainmenu"},
        {mBack2, u"base:gui/MainMenu/Campaign/", u"btn_mainmenu-back"},
        {mPrevVisibility, u"base:gui/ui_standard/", u"btn_arrow-left"},
        {mPrevMap, u"base:gui/ui_standard/", u"btn_arrow-left"},
        {mPrevMode, u"base:gui/ui_standard/", u"btn_arrow-left"},
        {mPrevPlayers, u"base:gui/ui_standard/", u"btn_arrow-left"},
        {mNextVisibility, u"base:gui/ui_standard/", u"btn_arrow-right"},
        {mNextMap, u"base:gui/ui_standard/", u"btn_arrow-right"},
        {mNextMode, u"base:gui/ui_standard/", u"btn_arrow-right"},
        {mNextPlayers, u"base:gui/ui_standard/", u"btn_arrow-right"},
    };
    // Null entries are skipped.
    for (const auto& b : buttons)
        if (b.button) CSw3MainMenu::SetEditionButtonImages(b.button, BLWString(b.folder), BLWString(b.name));
    const struct {
        UIStaticBitmap* bitmap;
        const char16_t* file;
    } frames[] = {
        {mFrameTopLeft, u"base:gui/MainMenu/sm_menubtn-frame01-01"},
        {mFrameDownLeft, u"base:gui/MainMenu/sm_menubtn-frame02-01"},
        {mFrameRight, u"base:gui/Multiplayer/sm_teamplay-server"},
        {mBackgroundFrame, u"base:gui/MainMenu/sm_mainmenu-frame"},
    };
    for (const auto& f : frames) CSw3MainMenu::SetEditionImage(f.bitmap, BLWString(f.file));
}

// --- Sliding -----------------------------------------------------------------------

void CSw3CreateServerMenu::SlideIn(bool force) {
    // Also covers calls made before Create or after Clear, when the panels are null.
    if (!mTopLeft || !mDownLeft || !mRight) return;
    // At rest there is nothing to slide in, unless the caller forces it.
    if (!force && mTopLeft->GetTransform().offsetX == mTopLeftX) return;
    // One full panel width to the left of zero; a panel 400 wide starts at -400.
    const float out = -mTopLeft->GetTransform().width;
    mTopLeft->StartFade(0.0f, 1.0f, kCreateServerPanelTime, 0.0f);
    mTopLeft->StartMove(out, mTopLeftX, kCreateServerPanelTime, 0.0f);
    CSw3MainMenu::GrowButtonPair(mCreate, mCreate2, mButtonWidth, kCreateServerPairTime, 250.0f);
    mDownLeft->StartFade(0.0f, 1.0f, kCreateServerPanelTime, 290.0f);
    mDownLeft->StartMove(out, mTopLeftX, kCreateServerPanelTime, 290.0f);
    CSw3MainMenu::GrowButtonPair(mBack, mBack2, mButtonWidth, kCreateServerPairTime, 330.0f);
    // The last argument staggers the parts. The right panel begins at 370 and runs for 300, so it
    // is the last to settle, at 670.
    mRight->StartFade(0.0f, 1.0f, kCreateServerPanelTime, 370.0f);
    mRight->StartMove(mMenuWidth, mRightX, kCreateServerPanelTime, 370.0f);
}

void CSw3CreateServerMenu::SlideOut() {
    if (!mTopLeft || !mDownLeft || !mRight) return;
    const float out = -mTopLeft->GetTransform().width;
    // Already out: starting again would make the panel jump back to its resting place and leave a
    // second time.
    if (mTopLeft->GetTransform().offsetX == out) return;
    mTopLeft->StartFade(1.0f, 0.0f, kCreateServerPanelTime, 0.0f);
    mTopLeft->StartMove(mTopLeftX, out, kCreateServerPanelTime, 0.0f);
    CSw3MainMenu::ShrinkButtonPair(mCreate, mCreate2, mButtonWidth, kCreateServerPairTime, 250.0f);
    mDownLeft->StartFade(1.0f, 0.0f, kCreateServerPanelTime, 290.0f);
    mDownLeft->StartMove(mTopLeftX, -mDownLeft->GetTransform().width, kCreateServerPanelTime, 290.0f);
    CSw3MainMenu::ShrinkButtonPair(mBack, mBack2, mButtonWidth, kCreateServerBackShrinkTime, 330.0f);
}

// True only while both left panels are animating; the right panel isn't consulted. Without
// elements the answer is false.
bool CSw3CreateServerMenu::IsSliding() const {
    return mTopLeft && mDownLeft && mTopLeft->IsAnimating() && mDownLeft->IsAnimating();
}

// --- Events and the frame ----------------------------------------------------------

bool CSw3CreateServerMenu::HasPlayerName() const {
    // A name of blanks alone, such as three spaces, counts as none.
    return CreateServerEditText(mPlayerName).find_first_not_of(u' ') != std::u16string::npos;
}

bool CSw3CreateServerMenu::OnEvent(UIEvent* event) {
    // The menu is on its way out; a second click must not start hosting twice or replace the
    // chosen action.
    if (mPending) return false;
    UIElement* sender = event->GetSender();
    // Only events of type 2 with a sender are handled here; the rest belong to the base dialog.
    if (event->GetType() != 2 || !sender) return CSw3Dialog::OnEvent(event);
    if (sender == mCreate || sender == mCreate2) {
        // Saved before hosting starts, so the next opening offers the same name.
        if (mPlayerName && !mPlayerName->GetText().IsEmpty())
            q4_playername.SetWString(mPlayerName->GetText());
        StartHosting();
        // Either button of the pair can be clicked, but mCreate stands for both: Update waits on
        // its animation and compares against it.
        mPendingAction = mCreate;
        mPending = true;
    } else if (sender == mBack || sender == mBack2) {
        SlideOut();
        mPendingAction = mBack;
        mPending = true;
    } else if (sender == mPrevVisibility) {
        // Crossed on purpose: with two values both arrows toggle.
        NextVisibility();
    } else if (sender == mNextVisibility) {
        PrevVisibility();
    } else if (sender == mPrevMap) {
        PrevMap();
    } else if (sender == mNextMap) {
        NextMap();
    } else if (sender == mPrevMode || sender == mNextMode) {
        ToggleGameMode();
    } else if (sender == mPrevPlayers) {
        PrevPlayerCount();
    } else if (sender == mNextPlayers) {
        NextPlayerCount();
    } else {
        return CSw3Dialog::OnEvent(event);
    }
    return true;
}

// Takes the same path as the Back button, with Update doing the actual closing. A press during the
// slide is dropped, not remembered.
void CSw3CreateServerMenu::OnBack() {
    if (IsSliding()) return;
    mPendingAction = mBack;
    mPending = true;
    SlideOut();
}

// Gives the lobby its host settings while this menu is still on screen; the lobby itself is opened
// later, by Update. Without a usable player name it returns before touching the game or the lobby.
void CSw3CreateServerMenu::StartHosting() {
    if (!HasPlayerName()) return;
    const std::u16string player = CreateServerEditText(mPlayerName);
    const std::u16string server = CreateServerEditText(mServerName);
    const std::u16string password = CreateServerEditText(mPassword);
    const bool privateServer = mVisibility == 0;
    uint32_t checksums[4];
    // One checksum for each index from 0 to 3, in the order in which the lobby receives them.
    for (int i = 0; i < 4; ++i) checksums[i] = ContentList::GetChecksum("", i);
    const std::u16string mapFile = GetMapFile(mMap);
    // The game and the lobby get the same file name, so both refer to the same map.
    if (Game* game = Game::Current()) game->SetMapName(mapFile);
    CSw3Lobby::Instance().EnterAsHost(player, server, password, mGameMode, privateServer, checksums, mPlayers,
                                      mapFile);
    SlideOut();
}

void CSw3CreateServerMenu::Update() {
    CSw3Dialog::Update();
    if (!IsAttached()) return;
    // Holds the change of screen until the chosen button has finished animating, so the slide out
    // is seen. After Create the pair shrinks for 250 following a delay of 250, which makes the
    // wait about half a second.
    if (mPending && mPendingAction && !mPendingAction->IsAnimating()) {
        UIGeneralButton* action = mPendingAction;
        // Decided before the pending state is cleared. That state is cleared before Close, so the
        // action can't run again in a later frame.
        const bool create = action == mCreate;
        mPending = false;
        mPendingAction = nullptr;
        Close();
        if (create)
            CSw3Lobby::Instance().Open();
        else
            OpenServerBrowserFromCreateServer();
        // The menu has just been closed, so the rest of the frame must not work on its elements.
        return;
    }
    if (!mCreate) return;
    // Checked in each frame, so the button follows the typing: it is disabled as soon as the name
    // is empty or blank.
    if (HasPlayerName())
        mCreate->Enable();
    else
        mCreate->Disable();
    // Keeps the stored name equal to the edit, so the text survives however the menu is left and
    // Open can restore it.
    q4_createserver_servername = CreateServerEditText(mServerName).c_str();
}
