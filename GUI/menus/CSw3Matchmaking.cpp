/*
 * Drives the multiplayer server browser, from finding hosts to handing a join over to the lobby.
 * Create binds the layout's elements and slides the panels in; Open then picks the local or
 * internet mode and fills in the player's name. Answers from hosts arrive through AddServer, and
 * the list's selection feeds both the details box and the test that allows joining. Clicks on back
 * and create are parked as a pending action that Update carries out on a later frame, while
 * joining closes the screen at once. Callbacks in the neighbours, where wired, replace the direct
 * calls to the game and to other screens.
 */
#include "GUI/menus/CSw3Matchmaking.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3ServerList.h"
#include "GUI/ingame/CSw3NewHighscore.h"
#include "GUI/menus/CSw3CreateServerMenu.h"
#include "GUI/menus/CSw3DownloadPage.h"
#include "GUI/menus/CSw3Lobby.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SessionType.h"
#include "net/game/gamefinder.h"
#include "platform/os/keys.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "ui/TimeManager.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UITextEdit.h"

#include <algorithm>

// SetMode and Join write this back, so the next Open starts in the mode last used. Open clamps
// what it reads: a stored 5 becomes 1.
BLVariable q4_matchmakingmode("q4_matchmakingmode", 1);

namespace {

// Times share one scale with the delays below. The pair with the latest start, back, runs from 410
// to 660, the lower panel from 370 to 670 and the right box from 450 to 750, so the right box
// finishes last.
constexpr float kMatchmakingPanelTime = 300.0f, kMatchmakingPairTime = 250.0f;
// Each row names the two halves of one button. Rows are indexed together with mPairs and
// kMatchmakingPairDelays, so reordering one means reordering the others and the pair constants
// too.
constexpr const char* kMatchmakingPairIds[][2] = {{"MatchmakingBtnEnter", "MatchmakingBtnEnter2"},
                                                  {"MatchmakingBtnBack", "MatchmakingBtnBack2"},
                                                  {"btnCreateServer", "btnCreateServer2"},
                                                  {"btnMatchmakingRefresh", "btnMatchmakingRefresh2"}};
// When each pair grows or shrinks after the upper panel started (enter, back, create,
// refresh).
constexpr float kMatchmakingPairDelays[] = {250.0f, 410.0f, 290.0f, 330.0f};
constexpr float kMatchmakingDownDelay = 370.0f, kMatchmakingRightDelay = 450.0f;

// One column heading of the list: its element in the layout, the stem of its picture and the key
// handed to SortBy when it is clicked.
struct SortButton {
    const char* id;
    const char16_t* image;
    int key;
};
// Row i belongs to mSort[i]: FindAll, OnEvent and SetButtonImages each walk the table by that
// index up to kSortButtons, so the table needs at least that many rows.
constexpr SortButton kSortTable[] = {
    {"MatchmakingBtnSortProtected", u"btn_teamplay01", ServerSortKey::kLocked},
    {"MatchmakingBtnSortServerName", u"btn_teamplay02", ServerSortKey::kName},
    {"MatchmakingBtnSortSlots", u"btn_teamplay03", ServerSortKey::kFreeSlots},
    {"MatchmakingBtnSortMission", u"btn_teamplay04", ServerSortKey::kMapTitle},
    {"MatchmakingBtnSortGametype", u"btn_teamplay05", ServerSortKey::kGameMode},
    {"MatchmakingBtnSortLatency", u"btn_teamplay06", ServerSortKey::kPing}};

// Layouts come from modifications: a required element that is absent or of another kind
// fails the screen, named.
template <typename T>
bool FindMatchmakingElement(UIContainer& in, const char* id, T*& out) {
    UIBase* found = in.FindById(id);
    // The cast gives null for an element of the wrong kind, so a wrong type and an absent id end
    // in the same report and out never keeps an earlier pointer.
    out = found ? dynamic_cast<T*>(found) : nullptr;
    if (out) return true;
    UIBase::Report("?CSw3Matchmaking: missing element '%s'", id);
    return false;
}

// A host's text shown as it came: no markup of ours can be smuggled in.
BLWString MatchmakingLiteral(const std::u16string& text) {
    // The leading 0x1b opens a literal run and 0x1c would close it, so both are dropped from the
    // text itself. For example 'a', 0x1c, 'b' becomes 0x1b, 'a', 'b'. The run is left open, so
    // whatever is appended after this string would be literal as well.
    std::u16string out(1, u'\x1b');
    for (char16_t c : text)
        if (c != u'\x1b' && c != u'\x1c') out += c;
    return BLWString(std::u16string_view(out));
}

// The players of a host's answer: the host puts his own name first between the
// highlight's markup ("\u00a7(10)\x1b" name "\x1c\u00a7(-1)\x1b", the others after it). That
// exact frame is shown as the highlight it means, everything else as plain text: the
// rest of the answer cannot bring markup of its own.
BLWString MatchmakingPlayersText(const std::u16string& text) {
    constexpr std::u16string_view open = u"\u00a7(10)\x1b", close = u"\x1c\u00a7(-1)\x1b";
    const std::u16string_view all = text;
    // The opening frame is 6 characters and the closing one 7. With the name Bob the close is
    // found at 9, the name is taken from 6 to 9 and the remaining players start at 16. A text
    // shorter than the frame simply fails the comparison, because substr clamps its length.
    if (all.substr(0, open.size()) == open) {
        const size_t end = all.find(close, open.size());
        if (end != std::u16string_view::npos) {
            std::u16string out(open);
            for (char16_t c : all.substr(open.size(), end - open.size()))
                if (c != u'\x1b' && c != u'\x1c') out += c;
            // The closing frame ends in 0x1b, which starts a new literal run, so the remaining
            // players are plain text without a further marker. Both copies still drop the two
            // control characters, otherwise a name could end its run early.
            out += close;
            for (char16_t c : all.substr(end + close.size()))
                if (c != u'\x1b' && c != u'\x1c') out += c;
            return BLWString(std::u16string_view(out));
        }
    }
    // Reached when the opening frame is absent and also when it has no matching close; in both
    // cases the whole answer, frame included, is shown literally.
    return MatchmakingLiteral(text);
}

std::u16string ReplyText(const std::string& text) {
    // The cut happens on the narrow text before it is widened, so an overlong answer is never
    // converted in full.
    return os::NarrowToWide(std::string_view(text).substr(0, CSw3Matchmaking::kMaxReplyText));
}

UIMouseCursor* MatchmakingCursor() {
    UIManager* manager = UIManager::GetInstance();
    return manager ? manager->GetCursor() : nullptr;
}

bool IsBlankText(const BLWString& text) {
    // An empty text counts as blank, since all_of is true for an empty range. Just the space
    // character is tested; a tab makes the text non-blank.
    const std::u16string_view view(text.GetText());
    return std::all_of(view.begin(), view.end(), [](char16_t c) { return c == u' '; });
}

void OpenCreateServerMenu() {
    CSw3CreateServerMenu& menu = CSw3CreateServerMenu::Instance();
    if (!menu.IsAttached()) menu.Open();
}

// The lobby takes the join, then opens: it connects and waits for the host.
void EnterLobbyAsClient(const MatchmakingJoin& join) {
    CSw3Lobby& lobby = CSw3Lobby::Instance();
    lobby.EnterAsClient(join.playerName, join.password, join.address, join.checksums, join.onlineCheck,
                        join.maxPlayers, join.serverName, join.modeText);
    // An attached lobby is not opened a second time; it has still received the new join from the
    // call above.
    if (!lobby.IsAttached()) lobby.Open();
}

} // namespace

// Reports how far a download has come and lets the player stop it. Escape is tested before the
// size, so aborting works even while the total is unknown. With 50 of 200 the fraction is 25
// percent, passed on as 0.25. The arithmetic is done in double, so large byte counts cannot
// overflow in the multiplication by 100.
DownloadProgressCallback::Result DownloadProgressCallback::OnProgress(uint64_t progress, uint64_t maximum) {
    const bool escape = escapeHeld ? escapeHeld() : os::IsKeyDown(os::VK_ESCAPE);
    if (escape) return kAbort;
    if (maximum == 0) return kOk;
    // As a percentage first, the way the page's 1 % steps count it.
    const float fraction = float(double(progress) * 100.0 / double(maximum)) * 0.01f;
    // A wired callback replaces the download page rather than adding to it; with neither present
    // the progress is dropped and the download goes on.
    if (setProgress)
        setProgress(fraction);
    else if (CSw3DownloadPage* page = SW3Interface::DownloadPage)
        page->SetProgress(fraction, false);
    return kOk;
}

CSw3Matchmaking::Neighbours& CSw3Matchmaking::GetNeighbours() {
    static Neighbours neighbours;
    return neighbours;
}

CSw3Matchmaking& CSw3Matchmaking::Instance() {
    // The browser lives on the heap behind a static pointer, so no destructor runs for it at
    // program exit.
    static CSw3Matchmaking* browser = new CSw3Matchmaking();
    return *browser;
}

// Drops every element pointer and returns the per-opening state to its start. It leaves
// mBackdropHeld alone, because Clear calls this first and must still know whether a release is
// due. mUpdateAttempted is not touched either, so an update tried once is not tried again at the
// next opening.
void CSw3Matchmaking::Reset() {
    for (Pair& pair : mPairs) pair = {};
    mModeLeft = mModeRight = nullptr;
    mModeText = nullptr;
    mList = nullptr;
    mEmptyList = nullptr;
    mPlayers = mNationality = nullptr;
    mListUp = mListDown = nullptr;
    mPlayerName = mPassword = nullptr;
    mPasswordTitle = mDetails = mPasswordFrame = nullptr;
    mServerName = nullptr;
    for (UIGeneralButton*& button : mSort) button = nullptr;
    mTopSlider = mDownSlider = mRightBox = mFrame = nullptr;
    mTopBitmap = mDownBitmap = mRightBitmap = nullptr;
    mPendingAction = nullptr;
    mPending = false;
    // No selection has the value -2, not even the -1 for none, so the next Update that gets as far
    // as the comparison rebuilds the details.
    mShownSelection = -2;
    // A time far in the past lets the first Refresh through its interval test.
    mLastQueryTime = -100000000.0;
    mOnlineCheckWaiting = false;
    mDownloading = false;
}

// Stops at the first required element that fails, leaving the pointers partly filled; Create
// answers that with Reset. The password frame is the one element looked up here that may be
// missing, so its users test it for null.
bool CSw3Matchmaking::FindAll() {
    for (int i = 0; i < kPairs; ++i)
        if (!FindMatchmakingElement(*this, kMatchmakingPairIds[i][0], mPairs[i].a) ||
            !FindMatchmakingElement(*this, kMatchmakingPairIds[i][1], mPairs[i].b))
            return false;
    if (!FindMatchmakingElement(*this, "MatchmakingBtnConnectionTypeLeft", mModeLeft) ||
        !FindMatchmakingElement(*this, "MatchmakingBtnConnectionTypeRight", mModeRight) ||
        !FindMatchmakingElement(*this, "textMode", mModeText) ||
        !FindMatchmakingElement(*this, "listServers", mList) ||
        !FindMatchmakingElement(*this, "textEmptyList", mEmptyList) ||
        !FindMatchmakingElement(*this, "textPlayers", mPlayers) ||
        !FindMatchmakingElement(*this, "textNationality", mNationality) ||
        !FindMatchmakingElement(*this, "MatchmakingBtnServerListUp", mListUp) ||
        !FindMatchmakingElement(*this, "MatchmakingBtnServerListDown", mListDown) ||
        !FindMatchmakingElement(*this, "editPlayerName", mPlayerName) ||
        !FindMatchmakingElement(*this, "editPassword", mPassword) ||
        !FindMatchmakingElement(*this, "MatchmakingPasswordTitle", mPasswordTitle) ||
        !FindMatchmakingElement(*this, "boxServerDetails", mDetails) ||
        !FindMatchmakingElement(*this, "textTitleServerName", mServerName))
        return false;
    for (int i = 0; i < kSortButtons; ++i)
        if (!FindMatchmakingElement(*this, kSortTable[i].id, mSort[i])) return false;
    // Without it the field stands framed and unlabelled where no password can be typed.
    if (UIBase* frame = FindById("bmpFieldeditPassword")) mPasswordFrame = frame->AsElement();
    return FindMatchmakingElement(*this, "MatchmakingLeftTopSlider", mTopSlider) &&
           FindMatchmakingElement(*this, "MatchmakingLeftDownSlider", mDownSlider) &&
           FindMatchmakingElement(*this, "boxServerList", mRightBox) &&
           FindMatchmakingElement(*this, "matchmaking", mFrame);
}

bool CSw3Matchmaking::Create() {
    Reset();
    if (!Load(kLayout)) return false;
    if (!FindAll()) {
        // What was loaded goes too: a later opening must not find these elements.
        Reset();
        UIContainer::RemoveAllChildren();
        return false;
    }
    for (Pair& pair : mPairs) UIDualButton::Pair(pair.a, pair.b);
    // The width, the resting offsets and the frame's width are all read before SlideIn, because
    // the animations change those transforms and need the layout's values as their targets.
    mPairWidth = mPairs[kEnter].a->GetTransform().width;
    for (UITextEdit* edit : {mPlayerName, mPassword}) {
        edit->ClearReplaceOnType();
        edit->SetForbiddenChars(sw3::GetNameForbiddenCharacters());
    }
    mTopX = mTopSlider->GetTransform().offsetX;
    mRightX = mRightBox->GetTransform().offsetX;
    if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) {
        // Taken only after every required element was found, so the failure path above has nothing
        // to release. The flag lets Clear give back exactly this hold.
        backdrop->Acquire();
        mBackdropHeld = true;
    }
    mFrame->CenterOnScreen();
    mFrameWidth = mFrame->GetTransform().width;
    // These three pictures are optional: a missing one stays null, and SetEditionImage does
    // nothing for null.
    mTopBitmap = dynamic_cast<UIStaticBitmap*>(FindById("BmpMatchmakingLeftTopSlider"));
    mDownBitmap = dynamic_cast<UIStaticBitmap*>(FindById("BmpMatchmakingLeftDownSlider"));
    mRightBitmap = dynamic_cast<UIStaticBitmap*>(FindById("BmpMatchmakingRightSlider"));
    // The slide must be forced: the upper panel still stands at its resting offset here, which
    // SlideIn otherwise takes to mean that it has already arrived.
    SlideIn(true);
    return true;
}

void CSw3Matchmaking::Clear() {
    // The pointers are dropped before the base class clears the dialog, so none of them outlives
    // its element.
    Reset();
    CSw3Dialog::Clear();
    if (mBackdropHeld) {
        // The flag falls before the release, so a repeated Clear cannot give back the same hold
        // twice.
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
}

void CSw3Matchmaking::Open() {
    CSw3Dialog::Open();
    // Opening can fail when the layout does not load or lacks an element; then the list is null
    // and the rest would work on missing elements.
    if (!IsAttached() || !mList) return;
    SetMode(std::clamp(q4_matchmakingmode.GetInt(), 0, 1));
    mPlayerName->SetText(q4_playername.DiffersFrom(u"") ? q4_playername.GetWString()
                                                        : s_username.GetWString());
    SetButtonImages();
}

void CSw3Matchmaking::SetMode(int mode) {
    mode = std::clamp(mode, 0, 1);
    // Stored before SendQuery runs, since that reads mMode to decide what to ask and whom.
    mMode = mode;
    q4_createserver_visibility.SetInt(mode);
    if (mList) mList->Clear();
    mShownSelection = -2;
    const char16_t* text = u"ID_MULTIPLAYER_LAN";
    if (mode == kLan) {
        // Sent directly and not through Refresh, so a change of mode is not held back by the
        // refresh interval.
        SendQuery();
    } else {
        if (!mUpdateAttempted) {
            // The notice and the hidden cursor last until StepOnlineCheck finds the online service
            // idle, dismisses the one and shows the other. Once an update has been attempted, this
            // branch is skipped.
            CSw3Notice::Instance().Show(BLWString(u"ID_WAIT_WHILE_UPDATING"), true, true, nullptr, true);
            if (UIMouseCursor* cursor = MatchmakingCursor()) cursor->Hide();
            if (auto& poll = CSw3MainMenu::GetNeighbours().onlinePollState) poll();
            mOnlineCheckWaiting = true;
        }
        text = u"ID_MULTIPLAYER_INTERNET";
    }
    if (mModeText) mModeText->SetTextId(BLWString(text));
    q4_matchmakingmode.SetInt(mode);
}

// Builds the request as key=value parts joined by semicolons: the game id alone for the local
// network, and game, mod and lang in that order for the internet. An unknown mode gives an empty
// string, which SendQuery takes as nothing to send.
std::string CSw3Matchmaking::BuildQuery(int mode) {
    std::string query = std::string("game=") + kGameId;
    if (mode == kLan) return query;
    if (mode != kInternet) return {};
    return query + ";mod=" + GetActiveModVariable() +
           ";lang=" + os::WideToNarrow(s_language.GetWString().GetText());
}

void CSw3Matchmaking::SendQuery() {
    // The time is noted before it is known whether anything can be sent, so an attempt without a
    // running game also starts the refresh interval.
    mLastQueryTime = GetAppTime();
    const std::string query = BuildQuery(mMode);
    if (query.empty()) return;
    if (auto& send = GetNeighbours().sendQuery) {
        send(mMode, query);
        return;
    }
    Game* game = Game::Current();
    if (!game) return;
    // The local network is asked by game id alone; the master server is told the
    // modification and the language as well.
    if (mMode == kLan)
        game->QueryLocalNetwork();
    else
        game->QueryMasterServer(query);
}

void CSw3Matchmaking::Refresh() {
    // Within the interval the click has no effect and the list stays as it is. Past it the list is
    // emptied first, so hosts that no longer answer disappear.
    if (GetAppTime() - mLastQueryTime < kRefreshSeconds) return;
    if (mList) mList->Clear();
    mShownSelection = -2;
    SendQuery();
}

void CSw3Matchmaking::AddServer(const ServerQueryResult& server) {
    if (!mList) return;
    mList->AddOrUpdate(server);
    // An answer can change the selected host without moving the selection, which the comparison in
    // Update would miss, so the details are rebuilt here directly.
    RefreshDetails();
}

void CSw3Matchmaking::AddServer(const MatchmakingGame& game) {
    ServerQueryResult server;
    // What a host sends is bounded before it reaches the list: the address to 255 characters, the
    // texts through ReplyText. The numbers are passed on as they came.
    server.address = game.address.substr(0, 255);
    server.name = ReplyText(game.serverName);
    server.gameMode = game.gameMode;
    server.ping = game.ping;
    server.locked = game.password;
    server.players = ReplyText(game.players);
    server.nation = ReplyText(game.nation);
    server.playerCount = game.playerCount;
    server.maxPlayers = game.maxPlayers;
    server.running = game.running;
    server.mapFile = ReplyText(game.map);
    AddServer(server);
}

void CSw3Matchmaking::SortBy(int key) {
    if (!mList || key < 0 || key >= ServerSortKey::kKeyCount) return;
    // Choosing the current key again flips the direction, 0 to 1 and 1 to 0; another key goes to
    // SetSortKey. Reordering may put a different host under an unchanged index, hence the rebuild
    // that follows.
    if (UISw3ServerList::GetSortKey() == key)
        mList->SetSortDirection(1 - UISw3ServerList::GetSortDirection());
    else
        mList->SetSortKey(key);
    RefreshDetails();
}

const ServerInfo* CSw3Matchmaking::GetSelectedServer() const {
    // The result points at the list's own item, so take what is needed from it before the list is
    // changed or the screen closes.
    return mList ? mList->GetItem(mList->GetSelected()) : nullptr;
}

std::string CSw3Matchmaking::GetSelectedAddress() const {
    const ServerInfo* server = GetSelectedServer();
    return server ? server->address : std::string();
}

void CSw3Matchmaking::RefreshDetails() {
    if (!mList) return;
    const ServerInfo* server = GetSelectedServer();
    bool password = false;
    if (!server) {
        // Matches the -1 that Update computes for no selection, so the details are not rebuilt on
        // each frame while nothing is selected.
        mShownSelection = -1;
        mDetails->Hide();
    } else {
        mDetails->Show();
        mShownSelection = mList->GetSelected();
        mServerName->SetText(MatchmakingLiteral(server->name));
        BLStringTable* table = GetStringTable();
        // The value has to come last, because MatchmakingLiteral leaves its literal run open.
        // Without a string table the label is empty and the line is a space and the value.
        auto line = [&](const char* id, const BLWString& value) {
            BLWString text = table ? table->Lookup(id) : BLWString();
            text += u" ";
            text += value;
            return text;
        };
        mPlayers->SetText(line("ID_MULTIPLAYER_PLAYERNAME", MatchmakingPlayersText(server->players)));
        mNationality->SetText(line("ID_MULTIPLAYER_NATIONALITY", MatchmakingLiteral(server->nation)));
        // A running game cannot be joined, so its password field stays off even when it is locked.
        password = server->locked && !server->running;
    }
    if (password) {
        mPasswordTitle->Show();
        if (mPasswordFrame) mPasswordFrame->Show();
        mPassword->Enable();
    } else {
        mPasswordTitle->Hide();
        if (mPasswordFrame) mPasswordFrame->Hide();
        mPassword->Disable();
        // Emptied along with disabling, so a password typed for one host is not sent to a host
        // that needs none.
        mPassword->SetText(BLWString());
    }
}

// The one test for joining: Update uses it to enable the enter button and Join repeats it, so a
// double click in the list is held to the same conditions as the button.
bool CSw3Matchmaking::CanJoin() const {
    if ((mMode != kLan && mMode != kInternet) || !mPlayerName) return false;
    const ServerInfo* server = GetSelectedServer();
    return server && !server->running && !IsBlankText(mPlayerName->GetText());
}

void CSw3Matchmaking::Join() {
    if (!CanJoin()) return;
    q4_matchmakingmode.SetInt(mMode);
    // Not null here, since CanJoin has just found a selected server.
    const ServerInfo& server = *GetSelectedServer();
    MatchmakingJoin join;
    join.playerName = mPlayerName->GetText().GetText();
    join.password = mPassword->GetText().GetText();
    join.address = server.address;
    // Mode 4 gives the challenge title and 3 the freeplay title; for other values the mode text is
    // left unset.
    const char* modeId = server.gameMode == 4   ? "ID_GAMEMODE_CHALLENGE"
                         : server.gameMode == 3 ? "ID_GAMEMODE_FREEPLAY"
                                                : nullptr;
    if (BLStringTable* table = GetStringTable(); modeId && table)
        join.modeText = table->Lookup(modeId).GetText();
    join.onlineCheck = mMode == kInternet;
    Neighbours& n = GetNeighbours();
    if (n.contentChecksums) {
        n.contentChecksums(join.checksums);
    } else if (const Game* game = Game::Current()) {
        for (int i = 0; i < 4; ++i) join.checksums[i] = game->GetContentChecksum(i);
    }
    join.maxPlayers = server.maxPlayers;
    join.serverName = server.name;
    // Everything the lobby needs has been copied into join by now. The server reference points
    // into this screen's list and must not be used after this line.
    Close();
    if (n.enterLobby)
        n.enterLobby(join);
    else
        EnterLobbyAsClient(join);
}

void CSw3Matchmaking::StoreName() {
    // An empty field leaves the stored name as it was.
    if (mPlayerName && mPlayerName->GetText().GetLength() > 0)
        q4_playername.SetWString(mPlayerName->GetText());
}

void CSw3Matchmaking::Back() {
    // The first half of the pair stands for the action whichever half was clicked, and Escape uses
    // the same marker; RunPending compares against it.
    mPendingAction = mPairs[kBack].a;
    mPending = true;
    SlideOut();
}

void CSw3Matchmaking::OnBack() {
    // Escape during a slide is ignored, so it cannot restart the animation or leave before the
    // panels have arrived.
    if (!IsAttached() || !mTopSlider || IsSliding()) return;
    Back();
}

bool CSw3Matchmaking::OnEvent(UIEvent* event) {
    // Once an action is waiting, further events are neither handled nor passed to the base class,
    // so a second click cannot replace it.
    if (mPending) return false;
    if (!event || !mList) return CSw3Dialog::OnEvent(event);
    UIElement* sender = event->GetSender();
    if (event->GetType() == 2) {
        if (mPairs[kEnter].Holds(sender)) {
            // The name is stored before Join, which may close the screen that holds the field.
            StoreName();
            Join();
            return true;
        }
        if (mPairs[kBack].Holds(sender)) {
            Back();
            return true;
        }
        if (mPairs[kCreate].Holds(sender)) {
            StoreName();
            mPendingAction = mPairs[kCreate].a;
            // No slide is started here, so unless the upper panel is still moving, the next Update
            // runs the action straight away.
            mPending = true;
            return true;
        }
        if (mPairs[kRefresh].Holds(sender)) {
            Refresh();
            return true;
        }
        if (sender == mListUp || sender == mListDown) {
            mList->Scroll(sender == mListUp ? -1 : 1);
            return true;
        }
        if (sender == mModeLeft || sender == mModeRight) {
            if (sender == mModeLeft)
                PrevMode();
            else
                NextMode();
            return true;
        }
        for (int i = 0; i < kSortButtons; ++i)
            if (sender == mSort[i]) {
                SortBy(kSortTable[i].key);
                return true;
            }
    }
    if (event->GetType() == UISw3ServerList::kDoubleSelectEvent && sender == mList) {
        Join();
        return true;
    }
    return CSw3Dialog::OnEvent(event);
}

void CSw3Matchmaking::RunPending() {
    // Kept in a local and cleared first, because the calls below close this screen and open
    // others, and the action must not be found pending again.
    UIGeneralButton* action = mPendingAction;
    mPendingAction = nullptr;
    mPending = false;
    if (action == mPairs[kCreate].a) {
        Close();
        if (auto& open = GetNeighbours().openCreateServer)
            open();
        else
            OpenCreateServerMenu();
    } else if (action == mPairs[kBack].a) {
        // Going back always leaves the 2014 edition selected, whichever was on before, and the
        // version selection is opened with that already in force.
        CSw3MainMenu::SelectEdition2014();
        if (CSw3MainMenu* main = SW3Interface::MainMenu)
            main->OpenVersionSelection(CSw3MainMenu::kPurposeMultiplayer);
        Close();
    }
}

// Called from Update on each frame while the check waits. It drives the online service and returns
// until that is no longer busy; with no busy callback wired it finishes on the first call.
void CSw3Matchmaking::StepOnlineCheck() {
    CSw3MainMenu::Neighbours& n = CSw3MainMenu::GetNeighbours();
    if (n.onlineUpdate) n.onlineUpdate();
    if (n.onlineIsBusy && n.onlineIsBusy()) return;
    CSw3Notice& notice = CSw3Notice::Instance();
    if (notice.IsAttached()) notice.Dismiss();
    if (UIMouseCursor* cursor = MatchmakingCursor()) cursor->Show();
    if (n.onlineHasUpdateUrl && n.onlineHasUpdateUrl()) {
        // Raised around the download so that an Update run from inside that call does not start
        // the check again.
        mDownloading = true;
        if (n.downloadAndRunUpdate)
            n.downloadAndRunUpdate(n.onlineUpdateUrl ? n.onlineUpdateUrl() : std::string());
        mDownloading = false;
        // Set only when an update was offered. Otherwise the next change to the internet mode runs
        // the check anew.
        mUpdateAttempted = true;
    }
    mOnlineCheckWaiting = false;
}

void CSw3Matchmaking::Update() {
    CSw3Dialog::Update();
    // Tested after the base class's step, which may have closed or hidden the screen.
    if (!IsAttached() || IsHidden() || !mList) return;
    if (mPending) {
        // Waits for the upper panel alone; the other parts start later and may still be moving
        // when the action runs. The return keeps the rest of the step away from a screen that may
        // just have closed.
        if (!mTopSlider->IsAnimating()) RunPending();
        return;
    }
    if (!mDownloading && mOnlineCheckWaiting && !mUpdateAttempted) {
        StepOnlineCheck();
        if (!mOnlineCheckWaiting) return;
    }
    // Any negative selection becomes -1, so different values for none do not look like a change.
    const int selected = std::max(mList->GetSelected(), -1);
    if (selected != mShownSelection) RefreshDetails();
    if (mList->GetCount() > 0)
        mEmptyList->Hide();
    else
        mEmptyList->Show();
    if (CanJoin())
        mPairs[kEnter].a->Enable();
    else
        mPairs[kEnter].a->Disable();
    // A wired callback takes the place of the game's finder. Without either a callback or a game
    // nothing is done.
    if (auto& announce = GetNeighbours().announce)
        announce();
    else if (Game* game = Game::Current(); game && !IsMultiplayerType(game->GetSessionType()))
        game->GetGameFinder().Update(); // a session's own network step does it
}

bool CSw3Matchmaking::IsSliding() const {
    // The right box is not asked, so this can turn false while that box is still travelling.
    if (!mTopSlider || !mDownSlider) return false;
    return mTopSlider->IsAnimating() || mDownSlider->IsAnimating();
}

void CSw3Matchmaking::SlideIn(bool force) {
    if (!mTopSlider) return;
    if (!force && mTopSlider->GetTransform().offsetX == mTopX) return;
    // One panel width to the left of zero: a panel 400 wide starts at -400 and moves to its
    // resting offset. The lower panel uses the same two positions, so the layout has to give both
    // panels the same width and offset.
    const float out = -mTopSlider->GetTransform().width;
    mTopSlider->StartFade(0.0f, 1.0f, kMatchmakingPanelTime, 0.0f);
    mTopSlider->StartMove(out, mTopX, kMatchmakingPanelTime, 0.0f);
    for (int i = 0; i < kPairs; ++i)
        CSw3MainMenu::GrowButtonPair(mPairs[i].a, mPairs[i].b, mPairWidth, kMatchmakingPairTime,
                                     kMatchmakingPairDelays[i]);
    mDownSlider->StartFade(0.0f, 1.0f, kMatchmakingPanelTime, kMatchmakingDownDelay);
    mDownSlider->StartMove(out, mTopX, kMatchmakingPanelTime, kMatchmakingDownDelay);
    mRightBox->StartFade(0.0f, 1.0f, kMatchmakingPanelTime, kMatchmakingRightDelay);
    // The right box comes from the other side, starting one frame width to the right.
    mRightBox->StartMove(mFrameWidth, mRightX, kMatchmakingPanelTime, kMatchmakingRightDelay);
}

void CSw3Matchmaking::SlideOut() {
    if (!mTopSlider) return;
    const float out = -mTopSlider->GetTransform().width;
    // Already outside, so a repeated call does not bring the panel back just to slide it out
    // again.
    if (mTopSlider->GetTransform().offsetX == out) return;
    mTopSlider->StartFade(1.0f, 0.0f, kMatchmakingPanelTime, 0.0f);
    mTopSlider->StartMove(mTopX, out, kMatchmakingPanelTime, 0.0f);
    for (int i = 0; i < kPairs; ++i)
        CSw3MainMenu::ShrinkButtonPair(mPairs[i].a, mPairs[i].b, mPairWidth, kMatchmakingPairTime,
                                       kMatchmakingPairDelays[i]);
    mDownSlider->StartFade(1.0f, 0.0f, kMatchmakingPanelTime, kMatchmakingDownDelay);
    mDownSlider->StartMove(mTopX, out, kMatchmakingPanelTime, kMatchmakingDownDelay);
    mRightBox->StartFade(1.0f, 0.0f, kMatchmakingPanelTime, kMatchmakingRightDelay);
    mRightBox->StartMove(mRightX, mFrameWidth, kMatchmakingPanelTime, kMatchmakingRightDelay);
}

// Run at each opening, since the edition may have changed since the last one. The first halves
// share one blank stem and the second halves carry their own; with the 2013 edition on,
// btn_mainmenu becomes btn_mainmenu_2013 before the state ending and .dds are added.
void CSw3Matchmaking::SetButtonImages() {
    if (!mList) return;
    const BLWString mainMenu(u"base:gui/MainMenu/"), multiplayer(u"base:gui/Multiplayer/"),
        standard(u"base:gui/ui_standard/");
    for (int i = 0; i < kPairs; ++i)
        CSw3MainMenu::SetEditionButtonImages(mPairs[i].a, mainMenu, BLWString(u"btn_mainmenu"));
    CSw3MainMenu::SetEditionButtonImages(mPairs[kEnter].b, multiplayer, BLWString(u"btn_mainmenu-join"));
    CSw3MainMenu::SetEditionButtonImages(mPairs[kCreate].b, multiplayer,
                                         BLWString(u"btn_mainmenu-create-server"));
    CSw3MainMenu::SetEditionButtonImages(mPairs[kRefresh].b, multiplayer, BLWString(u"btn_mainmenu-reload"));
    CSw3MainMenu::SetEditionButtonImages(mPairs[kBack].b, BLWString(u"base:gui/MainMenu/Campaign/"),
                                         BLWString(u"btn_mainmenu-back"));
    for (int i = 0; i < kSortButtons; ++i)
        CSw3MainMenu::SetEditionButtonImages(mSort[i], multiplayer, BLWString(kSortTable[i].image));
    CSw3MainMenu::SetEditionButtonImages(mModeLeft, standard, BLWString(u"btn_arrow-left"));
    CSw3MainMenu::SetEditionButtonImages(mModeRight, standard, BLWString(u"btn_arrow-right"));
    CSw3MainMenu::SetEditionButtonImages(mListUp, standard, BLWString(u"btn_scrollbar-up"));
    CSw3MainMenu::SetEditionButtonImages(mListDown, standard, BLWString(u"btn_scrollbar-down"));
    CSw3MainMenu::SetEditionImage(mTopBitmap, BLWString(u"base:gui/MainMenu/sm_menubtn-frame01-03"));
    CSw3MainMenu::SetEditionImage(mDownBitmap, BLWString(u"base:gui/MainMenu/sm_menubtn-frame02-01"));
    CSw3MainMenu::SetEditionImage(mRightBitmap, BLWString(u"base:gui/Multiplayer/sm_teamplay"));
}
