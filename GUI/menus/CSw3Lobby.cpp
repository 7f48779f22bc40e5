/*
 * Runs the multiplayer lobby screen for both the host and a joining player. An EnterAs call comes
 * first: it resets the session and stores names, info texts and a pending start, which Create and
 * Open then show. Update drives the rest: the host copies player records into mRows, RefreshRows
 * draws and announces rows that differ from mShownRows, and the pending server or client start
 * fires once its countdown and the online service allow. Network events reach the same rows
 * through SetRow and SetRowReady. Leave, or the start of a match, ends the lobby; Clear then wipes
 * rows, texts and element pointers, so a new visit needs a new EnterAs call.
 */
#include "GUI/menus/CSw3Lobby.h"

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3CreateServerMenu.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/MenuElements.h"
#include "GUI/menus/MenuEscape.h"
#include "GUI/menus/Sw3HighscoreText.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/Player.h"
#include "Game/state/SessionType.h"
#include "net/game/mpsessionevents.h"
#include "net/game/onlineservice.h"
#include "net/netsession.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "ui/TimeManager.h"
#include "ui/core/UIDefine.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UITextEdit.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Slide timings, milliseconds.
constexpr float kLobbyPanelTime = 300.0f, kLobbyPairTime = 250.0f;

CSw3Lobby::Clock g_lobbyClock = nullptr;
EOnlineService* g_lobbyService = nullptr;
// The lobby whose callbacks MenuEscape currently holds; the destructor compares against it before
// removing them.
const CSw3Lobby* g_lobbyEscapeOwner = nullptr;

// Below the dialog only: the dialog's own id differs from its frame's ("lobby") only in
// letter case, and FindById would answer with the dialog.
template <class T>
T* LobbyFind(UIContainer& in, const char* id) {
    // Null both when the id is absent and when the element has another type, so callers test a
    // single result for either case.
    return dynamic_cast<T*>(in.FindChildById(id));
}

std::u16string LobbyText(const char* id) {
    const BLWString text = GetStringTable()->Lookup(id);
    return std::u16string(text.GetText() ? text.GetText() : u"");
}

std::u16string LobbyNumber(const char* format, int value) {
    char buffer[32];
    // An int needs at most 11 characters, so the buffer holds it with the leading space of the
    // host's format. The output is plain ASCII, which is why widening it character by character
    // below is enough.
    std::snprintf(buffer, sizeof buffer, format, value);
    return std::u16string(buffer, buffer + std::strlen(buffer));
}

// Names from other machines are shown literally: the markup's own literal marks go.
std::u16string LobbyLiteral(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        if (c != 0x1B && c != 0x1C) out += c;
    return out;
}

// Only the space character counts as blank; a tab or any other character makes the text non-blank.
bool LobbyHasNonBlank(const std::u16string& text) {
    return text.find_first_not_of(u' ') != std::u16string::npos;
}

std::u16string LobbyTrimmed(const std::u16string& text) {
    const size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos) return {};
    // For "  My game " the first non-space is at 2 and the last at 8, so 8 - 2 + 1 = 7 characters
    // remain: "My game". Inner spaces stay.
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// The server browser opens through the main menu's opener, which keeps the record of the
// menus opened.
void OpenServerBrowserFromLobby() {
    if (SW3Interface::MainMenu) SW3Interface::MainMenu->OpenMatchmaking();
}

} // namespace

CSw3Lobby& CSw3Lobby::Instance() {
    // Allocated on first use and not deleted at exit, so the destructor doesn't run during static
    // teardown, when the objects it calls might already be gone.
    static CSw3Lobby* lobby = new CSw3Lobby();
    return *lobby;
}

CSw3Lobby::CSw3Lobby() {
    ResetElements();
}

CSw3Lobby::~CSw3Lobby() {
    // The registered callbacks capture this object, so they must not outlive it. The owner check
    // keeps a dying lobby from removing the registration of another one created after it.
    if (g_lobbyEscapeOwner == this) {
        MenuEscape::SetScreen(MenuEscape::kLobby, {});
        g_lobbyEscapeOwner = nullptr;
    }
}

void CSw3Lobby::SetClock(Clock clock) {
    g_lobbyClock = clock;
}

// The pointer is only stored, so the service must live as long as it is set here; null goes back
// to the shared EOnlineService.
void CSw3Lobby::SetOnlineService(EOnlineService* service) {
    g_lobbyService = service;
}

double CSw3Lobby::Now() {
    // The connect timeout compares differences of this value, so a clock set through SetClock must
    // count in the same unit as TimeManager and not be swapped while a connect is running.
    if (g_lobbyClock) return g_lobbyClock();
    return TimeManager::Exists() ? TimeManager::GetInstance()->GetTime() : 0.0;
}

EOnlineService& CSw3Lobby::Online() {
    return g_lobbyService ? *g_lobbyService : EOnlineService::Get();
}

// Derived from the session type at each call, not remembered. It is therefore correct only after
// an EnterAs call has set the type, and false without a game.
bool CSw3Lobby::IsHost() const {
    const Game* game = Game::Current();
    return game && IsServerType(game->GetSessionType());
}

// --- Entering ----------------------------------------------------------------------

void CSw3Lobby::ForgetElements() {
    mBack = mStart = mKick = {};
    mReady = nullptr;
    for (int i = 0; i < kRows; ++i) {
        mHighlight[i] = nullptr;
        mName[i] = nullptr;
        mLampRed[i] = mLampGreen[i] = nullptr;
        mPlayerButton[i] = nullptr;
    }
    mNoOtherPlayers = nullptr;
    mChatEdit = nullptr;
    mScrollChat = nullptr;
    mChatBox = nullptr;
    for (UIStaticText*& e : mInfoElement) e = nullptr;
    mConnecting = nullptr;
    mTopLeft = mDownLeft = mRight = nullptr;
    mFrameTopLeft = mFrameDownLeft = mFrameRight = mBackground = nullptr;
}

void CSw3Lobby::ResetElements() {
    ForgetElements();
    // Drawn and wanted rows are reset together, so they compare equal and RefreshRows leaves a row
    // alone until it really changes. That matches Create, which hides the elements of all rows.
    for (int i = 0; i < kRows; ++i) mRows[i] = mShownRows[i] = LobbyRow();
    // The info texts and the game mode go as well, so after Clear a session has to be entered
    // again before the lobby is opened.
    for (std::u16string& info : mInfo) info.clear();
    mGameMode = -1;
    mOwnRow = -1;
    mSelectedRow = -1;
}

void CSw3Lobby::ResetSession() {
    for (int i = 0; i < kRows; ++i) mRows[i] = mShownRows[i] = LobbyRow();
    // A session entered knows its own row only when the host names it (or as the host):
    // one kept from a lobby whose screen never opened would toggle another player's.
    mOwnRow = -1;
    mSelectedRow = -1;
    if (Game* game = Game::Current()) game->EndSession(1);
    mServerStartPending = mClientConnectPending = false;
    // Update tests the countdown before lowering it: its frames see 3, 2, 1 and then 0, so a
    // pending start fires on the fourth visible frame at the earliest, after the connecting box
    // has had frames to appear.
    mFrameCountdown = 3;
}

void CSw3Lobby::SetInfoTexts(const std::u16string& player, const std::u16string& server,
                             const std::u16string& mode, const std::u16string& count) {
    // Stored rather than written to the screen, because the elements don't exist yet at this
    // point; Create copies the texts into them.
    mInfo[kPlayerLine] = LobbyText("ID_STATIC_PLAYERNAME") + u"  " + player;
    mInfo[kServerLine] = LobbyText("ID_MP_SERVERNAME") + u"  " + server;
    mInfo[kModeLine] = LobbyText("ID_MP_GAMEMODE") + u"  " + mode;
    mInfo[kCountLine] = LobbyText("ID_MP_PLAYERCOUNT") + u"  " + count;
}

void CSw3Lobby::EnterAsHost(const std::u16string& playerName, const std::u16string& serverName,
                            const std::u16string& password, int gameMode, bool privateServer,
                            const uint32_t checksums[4], int maxPlayers, std::u16string mapFile) {
    // Must come first: it ends the old session and clears the pending flags and mOwnRow, all of
    // which are set anew below. Without a game the method stops here with nothing pending.
    ResetSession();
    Game* game = Game::Current();
    if (!game) return;
    mGameMode = gameMode;
    // Only modes 3 and 4 have a caption; other modes leave the mode line with its label alone.
    const std::u16string modeText = gameMode == 4   ? LobbyText("ID_GAMEMODE_CHALLENGE")
                                    : gameMode == 3 ? LobbyText("ID_GAMEMODE_FREEPLAY")
                                                    : std::u16string();
    // Set before the session name and row 0, which both read the name back from the game.
    game->SetLocalPlayerName(playerName);
    game->SetSessionPassword(password);
    mMapFile = std::move(mapFile);
    // The join check picks the checksum a joining player must match by the map's kind.
    game->SetContentFlag(1, mMapFile == u"2012_fpd.q4m" || mMapFile == u"2013_fp.q4m");
    // One map can set two flags: 2013_fp.q4m turns on 1 and 2, 2012_fpd.q4m only 1, 2014_fp.q4m
    // only 3. Each flag is written either way, so none is left over from an earlier map.
    game->SetContentFlag(2, mMapFile == u"2013_fp.q4m");
    game->SetContentFlag(3, mMapFile == u"2014_fp.q4m");
    // A blank server name is advertised as the host's own name.
    game->SetSessionName(LobbyHasNonBlank(serverName) ? LobbyTrimmed(serverName)
                                                      : game->GetLocalPlayerName());
    for (int i = 0; i < 4; ++i) game->SetContentChecksum(i, checksums[i]);
    mOwnRow = 0;
    // The host is ready from the start. Open hides the ready button for it, so a row 0 that was
    // not ready would keep UpdateStartButton from ever offering the start.
    mRows[0] = LobbyRow{true, game->GetLocalPlayerName(), true};
    if (!privateServer) Online().PollState();
    mPrivate = privateServer;
    mServerStartPending = true;
    SetInfoTexts(playerName, serverName, modeText, LobbyNumber(" %d", maxPlayers));
    game->SetSessionType(session::ServerLobby);
    game->SetMaxPlayers(maxPlayers);
}

void CSw3Lobby::EnterAsClient(const std::u16string& playerName, const std::u16string& password,
                              const std::string& serverAddress, const uint32_t checksums[4], bool onlineCheck,
                              int playerCount, std::u16string serverName, std::u16string modeText) {
    ResetSession();
    Game* game = Game::Current();
    if (!game) return;
    game->SetLocalPlayerName(playerName);
    for (int i = 0; i < 4; ++i) game->SetContentChecksum(i, checksums[i]);
    game->SetSessionPassword(password);
    if (onlineCheck) Online().PollState();
    mServerAddress = serverAddress;
    // mOwnRow stays at -1 here: a client learns its row when the host announces one with its name
    // (see SetRow), and ToggleReady does nothing until then. The connection itself is made later
    // by UpdatePendingStart.
    mClientConnectPending = true;
    game->SetSessionType(session::ClientLobby);
    SetInfoTexts(playerName, serverName, modeText, LobbyNumber("%d", playerCount));
}

// --- Building and opening ----------------------------------------------------------

bool CSw3Lobby::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    // Lookups gather in this helper and are judged once by Missing() below. Until that check has
    // passed, any of the members may be null and must not be dereferenced.
    MenuElements::Required need(*this);
    char id[32];
    mBack = {need.Get<UIGeneralButton>("LobbyBtnBack"), need.Get<UIGeneralButton>("LobbyBtnBack2")};
    mStart = {need.Get<UIGeneralButton>("LobbyBtnStart"), need.Get<UIGeneralButton>("LobbyBtnStart2")};
    mKick = {need.Get<UIGeneralButton>("LobbyBtnKick"), need.Get<UIGeneralButton>("LobbyBtnKick2")};
    mReady = need.Get<UIGeneralButton>("LobbyBtnPlayerReady");
    for (int i = 0; i < kRows; ++i) {
        std::snprintf(id, sizeof id, "bmpHighlight%d", i);
        mHighlight[i] = need.Get<UIStaticBitmap>(id);
        std::snprintf(id, sizeof id, "textPlayerName%d", i);
        mName[i] = need.Get<UIStaticText>(id);
    }
    mNoOtherPlayers = need.Get<UIStaticText>("textNoOtherPlayers");
    for (int i = 0; i < kRows; ++i) {
        std::snprintf(id, sizeof id, "bmpReadyRed%d", i);
        mLampRed[i] = need.Get<UIStaticBitmap>(id);
        std::snprintf(id, sizeof id, "bmpReadyGreen%d", i);
        mLampGreen[i] = need.Get<UIStaticBitmap>(id);
    }
    // Starts at 1 because row 0 is the host, who can't be selected or kicked. mPlayerButton[0]
    // stays null.
    for (int i = 1; i < kRows; ++i) {
        std::snprintf(id, sizeof id, "btnPlayer%d", i);
        mPlayerButton[i] = need.Get<UIGeneralButton>(id);
    }
    mChatEdit = need.Get<UITextEdit>("editChat");
    mScrollChat = need.Get<UIElement>("scrollChat");
    mChatBox = need.Get<UIStaticText>("textBox");
    mInfoElement[kServerLine] = need.Get<UIStaticText>("mp_text_servername");
    mInfoElement[kPlayerLine] = need.Get<UIStaticText>("mp_text_playername");
    mInfoElement[kModeLine] = need.Get<UIStaticText>("mp_text_gamemode");
    mInfoElement[kCountLine] = need.Get<UIStaticText>("mp_text_countPlayers");
    mConnecting = need.Get<UIElement>("boxConnecting");
    mTopLeft = need.Get<UIElement>("LobbySliderTopLeft");
    mDownLeft = need.Get<UIElement>("LobbyLeftDownSlider");
    mRight = need.Get<UIElement>("LobbySliderRight");
    UIElement* lobby = need.Get<UIElement>("lobby");
    // The frames and the background are looked up outside the required set: a layout without them
    // still opens.
    mFrameTopLeft = LobbyFind<UIStaticBitmap>(*this, "BmpCreateServerSliderTopLeft");
    mFrameDownLeft = LobbyFind<UIStaticBitmap>(*this, "BmpCreateServerLeftDownSlider");
    mFrameRight = LobbyFind<UIStaticBitmap>(*this, "BmpSliderRight");
    mBackground = LobbyFind<UIStaticBitmap>(*this, "bmpBackground");
    if (const char* missing = need.Missing()) {
        // Layouts come from modifications: a lobby without one of its parts stays closed.
        ConPrint("?CSw3Lobby: missing element '%s'", missing);
        ForgetElements();
        // Calls the base version directly. The lobby's own Clear would also reset the rows, the
        // info texts and the game mode; the backdrop isn't held yet, so there is nothing to
        // release.
        UIDialog::Clear();
        return false;
    }
    UIDualButton::Pair(mBack.a, mBack.b);
    UIDualButton::Pair(mStart.a, mStart.b);
    UIDualButton::Pair(mKick.a, mKick.b);
    // The width of the start button's first half, taken before any animation runs. SlideIn uses it
    // as the width for all three button pairs.
    mButtonWidth = mStart.a->GetTransform().width;
    mKick.a->Disable();
    for (int i = 0; i < 4; ++i) mInfoElement[i]->SetText(BLWString(std::u16string_view(mInfo[i])));
    for (int i = 0; i < kRows; ++i) {
        mHighlight[i]->Hide();
        mName[i]->Hide();
        mLampRed[i]->Hide();
        mLampGreen[i]->Hide();
    }
    mNoOtherPlayers->Hide();
    // The resting positions have to be read before SlideIn moves the panels off screen; read
    // later, they would be a point halfway through a slide and the panels would stop there.
    mTopLeftX = mTopLeft->GetTransform().offsetX;
    mRightX = mRight->GetTransform().offsetX;
    mReadyColor = mNotReadyColor = mHighlightColor = UIColor();
    // The layout supplies the colours as defines of the right panel. A missing define, or one
    // without a value, leaves the default UIColor.
    const struct {
        const char* name;
        UIColor* colour;
    } colours[] = {{"colorReady", &mReadyColor},
                   {"colorNotReady", &mNotReadyColor},
                   {"colorHighLight", &mHighlightColor}};
    for (const auto& c : colours) {
        UIDefine* define = mRight->FindDefine(c.name, false);
        if (const char16_t* value = define ? define->FindValue(u"value") : nullptr)
            c.colour->FromWideString(value);
    }
    lobby->CenterOnScreen();
    mLobbyWidth = lobby->GetTransform().width;
    mConnecting->Show();
    mStart.a->Disable();
    mConnectStart = Now();
    if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) {
        backdrop->Acquire();
        // Remembers that this lobby took the backdrop, so that Clear releases it once and a second
        // Clear, or one after a failed Create, releases nothing.
        mBackdropHeld = true;
    }
    if (mBackground) mBackground->Hide();
    SlideIn(true);
    g_lobbyEscapeOwner = this;
    // The registration outlasts the closing of the page. Its first callback reports whether the
    // lobby is attached, the second performs the back action.
    MenuEscape::SetScreen(MenuEscape::kLobby,
                          MenuEscape::Screen{[this] { return IsAttached(); }, [this] { OnBack(); }});
    return true;
}

void CSw3Lobby::Open() {
    CSw3Dialog::Open();
    // Still unattached when Create failed; the element pointers below are null then.
    if (!IsAttached()) return;
    if (IsHost()) {
        mReady->Hide();
        mStart.a->Show();
        // Disabled until UpdateStartButton finds the conditions met. A client's start button keeps
        // the disabled state from Create, as UpdateStartButton works for the host only.
        mStart.a->Disable();
    } else {
        mReady->Show();
    }
    if (UIManager* manager = UIManager::GetInstance()) manager->SetFocus(mChatEdit);
    mChatEdit->BeginEditing();
    mChatEdit->SetCursor(10000);
    mChatEdit->SetMaxTextLength(kChatLength);
    mChatBox->SetText(BLWString(u""));
    // AddChatLine rebuilds the whole box from these lines, so clearing the box alone would bring
    // the previous lobby's chat back with the first new line.
    for (std::u16string& line : mChat) line.clear();
    SetButtonImages();
}

void CSw3Lobby::Clear() {
    ResetElements();
    CSw3Dialog::Clear();
    if (mBackdropHeld) {
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
}

void CSw3Lobby::SetButtonImages() {
    const struct {
        UIGeneralButton* button;
        const char16_t* folder;
        const char16_t* name;
    } buttons[] = {
        {mStart.a, u"base:gui/MainMenu/", u"btn_mainmenu"},
        {mStart.b, u"base:gui/Multiplayer/", u"btn_mainmenu-tp-start-mission"},
        {mKick.a, u"base:gui/MainMenu/", u"btn_mainmenu"},
        {mKick.b, u"base:gui/Multiplayer/", u"btn_mainmenu-kickplayer"},
        {mBack.a, u"base:gui/MainMenu/", u"btn_mainmenu"},
        {mBack.b, u"base:gui/MainMenu/Campaign/", u"btn_mainmenu-back"},
        {mReady, u"base:gui/Multiplayer/", u"btn_lobby"},
    };
    for (const auto& b : buttons)
        if (b.button) CSw3MainMenu::SetEditionButtonImages(b.button, BLWString(b.folder), BLWString(b.name));
    const struct {
        UIStaticBitmap* bitmap;
        const char16_t* file;
    } frames[] = {
        {mFrameTopLeft, u"base:gui/MainMenu/sm_menubtn-frame01-02"},
        {mFrameDownLeft, u"base:gui/MainMenu/sm_menubtn-frame02-01"},
        {mFrameRight, u"base:gui/Multiplayer/sm_teamplay-lobby"},
        {mBackground, u"base:gui/MainMenu/sm_mainmenu-frame"},
    };
    for (const auto& f : frames) CSw3MainMenu::SetEditionImage(f.bitmap, BLWString(f.file));
}

void CSw3Lobby::SlideIn(bool force) {
    if (!mTopLeft || !mDownLeft || !mRight) return;
    // Unless forced, nothing happens while the top left panel is at its resting place, so a
    // repeated call doesn't replay the slide.
    if (!force && mTopLeft->GetTransform().offsetX == mTopLeftX) return;
    // One panel width left of zero, just out of view. Both left panels start here and end at
    // mTopLeftX; the right one comes in from the lobby's right edge. The starts are staggered, and
    // the last panel begins at 410 and is done at 710 milliseconds.
    const float out = -mTopLeft->GetTransform().width;
    mTopLeft->StartFade(0.0f, 1.0f, kLobbyPanelTime, 0.0f);
    mTopLeft->StartMove(out, mTopLeftX, kLobbyPanelTime, 0.0f);
    CSw3MainMenu::GrowButtonPair(mStart.a, mStart.b, mButtonWidth, kLobbyPairTime, 250.0f);
    CSw3MainMenu::GrowButtonPair(mKick.a, mKick.b, mButtonWidth, kLobbyPairTime, 290.0f);
    mDownLeft->StartFade(0.0f, 1.0f, kLobbyPanelTime, 330.0f);
    mDownLeft->StartMove(out, mTopLeftX, kLobbyPanelTime, 330.0f);
    CSw3MainMenu::GrowButtonPair(mBack.a, mBack.b, mButtonWidth, kLobbyPairTime, 370.0f);
    mRight->StartFade(0.0f, 1.0f, kLobbyPanelTime, 410.0f);
    mRight->StartMove(mLobbyWidth, mRightX, kLobbyPanelTime, 410.0f);
}

// --- The frame ---------------------------------------------------------------------

void CSw3Lobby::Update() {
    CSw3Dialog::Update();
    // A hidden lobby stands still: no countdown, no pending start and no network update from here.
    if (IsHidden()) return;
    if (IsAttached()) {
        // Records are copied before the rows are drawn, so a joining or leaving player is shown
        // and announced in the same frame. CheckServerNotFound comes last in this block because it
        // can close the page.
        SyncRowsFromPlayers();
        if (mOwnRow >= 0 && mHighlight[mOwnRow] && mHighlight[mOwnRow]->IsHidden())
            mHighlight[mOwnRow]->Show();
        RefreshRows();
        UpdateStartButton();
        CheckServerNotFound();
    }
    UpdatePendingStart();
    if (mFrameCountdown > 0) --mFrameCountdown;
    if (Game* game = Game::Current()) game->UpdateNetwork();
}

void CSw3Lobby::SyncRowsFromPlayers() {
    const Game* game = Game::Current();
    if (!game || !IsServerType(game->GetSessionType())) return;
    bool others = false;
    // Row 0 is the host's own and is left alone; the row index doubles as the player number.
    for (int i = 1; i < kRows; ++i) {
        const Player& record = game->GetPlayer(i);
        mRows[i].inUse = record.IsInUse();
        if (!record.IsInUse()) {
            mRows[i].name.clear();
            // Cleared with the name, so the next player to take this slot doesn't inherit a ready
            // state. For a slot in use the flag isn't touched here: it arrives through
            // SetRowReady.
            mRows[i].ready = false;
        } else if (record.HasName()) {
            mRows[i].name = record.GetName();
            others = true;
        }
    }
    if (!mNoOtherPlayers) return;
    if (others && !mNoOtherPlayers->IsHidden()) mNoOtherPlayers->Hide();
    if (!others && mNoOtherPlayers->IsHidden()) mNoOtherPlayers->Show();
}

void CSw3Lobby::RefreshRows() {
    Game* game = Game::Current();
    for (int i = 0; i < kRows; ++i) {
        // Only changed rows are drawn and announced, so an idle lobby sends nothing. A client that
        // joins later can't rely on this and needs BroadcastState.
        if (mRows[i] == mShownRows[i]) continue;
        mShownRows[i] = mRows[i];
        const LobbyRow& row = mRows[i];
        if (row.inUse) {
            // Character 27 makes the rest literal: markup in a name shows as typed.
            const std::u16string prefix = i == 0 ? u"\u00a7(10)\u001b" : u"\u001b";
            if (mName[i]) {
                mName[i]->SetText(BLWString(std::u16string_view(prefix + row.name)));
                mName[i]->Show();
            }
            if (i > 0) {
                sw3::SetElementShown(mPlayerButton[i], true);
                if (mName[i]) mName[i]->SetColor(mNotReadyColor);
            }
            sw3::SetElementShown(mLampGreen[i], row.ready);
            sw3::SetElementShown(mLampRed[i], !row.ready);
        } else {
            sw3::SetElementShown(mName[i], false);
            sw3::SetElementShown(mLampRed[i], false);
            sw3::SetElementShown(mLampGreen[i], false);
            if (i > 0) sw3::SetElementShown(mPlayerButton[i], false);
        }
        if (game && IsHostingType(game->GetSessionType()))
            game->QueueEventToClients(new MPLobbyAnnouncementEvent(i, row.inUse, row.name, row.ready));
    }
}

void CSw3Lobby::UpdateStartButton() {
    const Game* game = Game::Current();
    if (!game || !IsServerType(game->GetSessionType()) || !mStart.a) return;
    bool allReady = true;
    // Empty rows don't count. With the host and one player ready, a third player who isn't ready
    // disables the button; when that player leaves, the next frame enables it again.
    for (const LobbyRow& row : mRows)
        if (row.inUse && !row.ready) allReady = false;
    if (game->CountConnectedPlayers() > 1 && allReady && game->GetServer())
        mStart.a->Enable();
    else
        mStart.a->Disable();
}

void CSw3Lobby::CheckServerNotFound() {
    if (mServerStartPending || mClientConnectPending) {
        // Pushed forward while a start is pending, so the frames of the countdown and a busy
        // online service don't use up the timeout. It runs from the frame in which the connection
        // attempt begins.
        mConnectStart = Now();
        return;
    }
    // The box doubles as the waiting state: a host hides it when its server starts, a client when
    // the server's name arrives. Once hidden, the timeout is off.
    if (!mConnecting || mConnecting->IsHidden()) return;
    EOnlineService& online = Online();
    if (online.HasUpdateUrl() || online.IsFinished()) return;
    if (Now() - mConnectStart < kConnectTimeout) return;
    // Leaving opens the next menu, so the message has to follow it to come up last.
    Leave();
    CSw3Notice::ShowMessage("ID_MULTIPLAYER_SERVERNOTFOUND");
}

void CSw3Lobby::UpdatePendingStart() {
    EOnlineService& online = Online();
    // Has to run each frame, even with nothing pending; while the service stays busy, no start
    // goes ahead.
    online.Update();
    if (online.IsBusy()) return;
    if (online.HasUpdateUrl() || online.IsFinished()) {
        // An open loading page means a match is already on its way, so the lobby doesn't leave
        // then.
        if (!GetGameDisplay()->IsLoadingPageOpen()) Leave();
        return;
    }
    Game* game = Game::Current();
    if (!game) return;
    if (mServerStartPending && mFrameCountdown == 0) {
        const int mode = mGameMode;
        game->StartServerLobby(GetGameServerPort());
        // The advertised record reads the mode from the session's lobby.
        game->GetLobbyRoster().SetGameMode(mode);
        if (!mPrivate) game->StartMasterServerAdvertising();
        sw3::SetElementShown(mConnecting, false);
        mServerStartPending = false;
    }
    if (mClientConnectPending && mFrameCountdown == 0) {
        std::string host = mServerAddress;
        int port = GetGameServerPort();
        // Split at the last colon: "host:1234" gives port 1234 and the host "host". Without a
        // colon the default game port applies.
        if (const size_t colon = host.rfind(':'); colon != std::string::npos) {
            port = std::atoi(host.c_str() + colon + 1);
            host.resize(colon);
        }
        game->StartClientLobby(host.c_str(), port);
        mClientConnectPending = false;
    }
}

// --- Events ------------------------------------------------------------------------

bool CSw3Lobby::OnEvent(UIEvent* event) {
    UIElement* sender = event->GetSender();
    const int type = event->GetType();
    // The null check matters: the element members are null after Clear, so an event without a
    // sender would otherwise match the first of them.
    if (type == 2 && sender) {
        if (sender == mBack.a || sender == mBack.b) {
            // Nothing may touch the elements after this, as leaving closes the page; hence the
            // immediate return.
            Leave();
            return true;
        }
        if (sender == mReady) {
            ToggleReady();
            return true;
        }
        if (sender == mStart.a) {
            StartMatch();
            return true;
        }
        for (int i = 1; i < kRows; ++i) {
            if (sender != mPlayerButton[i]) continue;
            // Only the host can select, and only a row in use. Other clicks on a player button are
            // consumed without effect.
            if (IsHost() && mRows[i].inUse) {
                if (mName[i]) mName[i]->SetColor(mHighlightColor);
                mSelectedRow = i;
                mKick.a->Enable();
            }
            return true;
        }
        if (sender == mKick.a) {
            if (IsHost() && mSelectedRow >= 1 && mSelectedRow < kRows) {
                KickPlayer(mSelectedRow);
                // The selection is used up, so another kick needs a new click on a player.
                mSelectedRow = -1;
                mKick.a->Disable();
            }
            return CSw3Dialog::OnEvent(event);
        }
    }
    if (sender && sender == mChatEdit) {
        if (type == UITextEdit::kEventReturn) {
            SendChat();
            return true;
        }
        if (type == UITextEdit::kEventEscape) {
            Leave();
            return true;
        }
    }
    return CSw3Dialog::OnEvent(event);
}

void CSw3Lobby::ToggleReady() {
    if (mOwnRow < 0 || !mRows[mOwnRow].inUse) return;
    SetReady(!mRows[mOwnRow].ready);
}

void CSw3Lobby::SetReady(bool ready) {
    // The own row changes at once, without waiting for the host's announcement; the host learns of
    // it from the event sent below.
    if (mOwnRow >= 0 && mRows[mOwnRow].inUse) mRows[mOwnRow].ready = ready;
    if (mReady) {
        const UIColor& c = ready ? mReadyColor : mNotReadyColor;
        mReady->SetModulationColor(BLColor::FromBytes(c.r, c.g, c.b, c.a));
    }
    if (Game* game = Game::Current()) game->QueueEventToServer(new MPLobbyReadyStateEvent(ready));
}

void CSw3Lobby::SetRowReady(int index, bool ready) {
    // A ready report for an empty row is dropped, as it would otherwise pass to the next player
    // there. An accepted one is drawn and announced by the next RefreshRows.
    if (index < 0 || index >= kRows || !mRows[index].inUse) return;
    mRows[index].ready = ready;
}

// The row is not emptied here; SyncRowsFromPlayers does that once the player's record is no longer
// in use.
void CSw3Lobby::KickPlayer(int row) {
    Game* game = Game::Current();
    if (!game || row < 1 || row >= kRows || !game->GetPlayer(row).IsInUse()) return;
    game->RejectClient(row, "ID_MULTIPLAYER_KICKED");
}

void CSw3Lobby::SetRow(int index, const LobbyRow& row) {
    // Only the four rows exist; anything else from the wire is dropped.
    if (index < 0 || index >= kRows) return;
    // An unused row is stored without name or ready state, whatever was sent, so that it equals an
    // empty row and RefreshRows sees no false change.
    mRows[index] =
        LobbyRow{row.inUse, row.inUse ? LobbyLiteral(row.name) : std::u16string(), row.inUse && row.ready};
    const Game* game = Game::Current();
    // This is how a client finds its own row: the first announced one that bears its player name.
    // Once found, or set to 0 by the host, it isn't changed by later announcements.
    if (mOwnRow < 0 && game && row.inUse && !row.name.empty() && row.name == game->GetLocalPlayerName())
        mOwnRow = index;
}

void CSw3Lobby::SetServerName(const std::u16string& name) {
    Game* game = Game::Current();
    if (!game) return;
    game->SetSessionName(name);
    // The name's arrival shows that the host has answered, so the connecting box goes, and with it
    // the timeout in CheckServerNotFound.
    if (IsClientType(game->GetSessionType())) sw3::SetElementShown(mConnecting, false);
}

// Sends the complete state, the server name and then each row including the empty ones, to all
// clients and not just the given player. It supplies what RefreshRows, which sends changes only,
// leaves out.
void CSw3Lobby::BroadcastState(int /*player*/) {
    Game* game = Game::Current();
    if (!game || !IsLobbyType(game->GetSessionType()) || !IsHostingType(game->GetSessionType())) return;
    game->QueueEventToClients(new MPLobbyServerNameEvent(game->GetSessionName()));
    for (int i = 0; i < kRows; ++i)
        game->QueueEventToClients(
            new MPLobbyAnnouncementEvent(i, mRows[i].inUse, mRows[i].name, mRows[i].ready));
}

void CSw3Lobby::StartMatch() {
    Game* game = Game::Current();
    if (!game) return;
    game->StartLobbyMatch(mGameMode, mMapFile, mPrivate);
    // The game closes the lobby through its display; a lobby still up closes here.
    if (IsAttached()) Close();
}

// --- Chat --------------------------------------------------------------------------

void CSw3Lobby::SendChat() {
    if (!mChatEdit || mChatEdit->GetText().IsEmpty()) return;
    const Game* game = Game::Current();
    // A copy, because sending the line can end the lobby and destroy the edit that holds the text.
    const std::u16string text(mChatEdit->GetText().GetText());
    SW3Interface::SendChatLine(game ? game->GetLocalPlayerName() : std::u16string(), text);
    if (!mChatEdit) return; // the line may have ended the lobby
    mChatEdit->SetText(BLWString(u""));
    if (UIManager* manager = UIManager::GetInstance()) manager->SetFocus(mChatEdit);
    mChatEdit->BeginEditing();
    mChatEdit->SetCursor(10000);
}

void CSw3Lobby::AddChatLine(const std::u16string& sender, const std::u16string& text) {
    // Moves the lines up by one: the oldest drops out and the last place is free for the new one.
    // Empty places are joined in too, so the newest line stays at the bottom of the box.
    for (int i = 0; i + 1 < kChatLines; ++i) mChat[i] = std::move(mChat[i + 1]);
    mChat[kChatLines - 1] = SW3Interface::FormatChatLine(sender, text);
    if (!mChatBox) return;
    std::u16string all;
    for (const std::u16string& line : mChat) all += line + u" \n";
    mChatBox->SetText(BLWString(std::u16string_view(all)));
}

// --- Leaving -----------------------------------------------------------------------

void CSw3Lobby::Leave() {
    Game* game = Game::Current();
    // Decided before anything is torn down, since the session type and the pending flag it reads
    // are both reset below. It picks the menu to return to: the create-server menu for a host, the
    // server browser for a client.
    const bool host = mServerStartPending || (game && IsServerType(game->GetSessionType()));
    // Marked before the connections are stopped, so that the game already knows the disconnect is
    // wanted when it happens.
    if (game) game->MarkDisconnectIntended();
    if (IsAttached()) Close();
    if (game) {
        // Both are stopped whichever role was held; the session type is cleared only afterwards.
        game->StopServer();
        game->StopClient();
        game->SetSessionType(0);
    }
    mServerStartPending = mClientConnectPending = false;
    if (host) {
        CSw3CreateServerMenu& menu = CSw3CreateServerMenu::Instance();
        if (!menu.IsAttached()) menu.Open();
    } else {
        OpenServerBrowserFromLobby();
    }
}
