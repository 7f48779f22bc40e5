/*
 * Answers queries for a hosted lobby and turns the replies to a search into server browser
 * entries, over a single UDP socket. A query that passes the tests in OnQuery gets a record from
 * BuildGameInfo, within the limits TakeAnswer keeps. A reply in OnReply is either a master server
 * listing, which leads to a direct query and a start time in mPending, or a game's own record,
 * which becomes a MatchmakingGame for the display. mPending joins the two halves: a host's answer
 * finds its start time there for the ping.
 */
#include "net/game/gamefinder.h"

#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "Game/state/LobbyRoster.h"
#include "Game/state/SessionType.h"
#include "net/keyvalues.h"
#include "net/netsession.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"

#include <cmath>
#include <cstdlib>

BLVariable match_making_port("match_making_port", 12345, BLVariable::kPersistent);
BLVariable master_server_port("master_server_port", 54322, 0);
// The comma expression sets both ranges during static initialization. It must stay below the two
// variables, since definitions in one file are initialized in their order.
[[maybe_unused]] const bool kFinderPortRanges =
    (SetVariableRange(match_making_port, 1, 65535), SetVariableRange(master_server_port, 1, 65535), true);
// No master server is named by default: a plain build asks no outside service.
BLVariable master_server_addr("master_server_addr", "", BLVariable::kPersistent);

namespace {

// A record's separators inside a value would make the record unreadable on the other
// side: names with ";" or "=" travel with blanks there.
std::string RecordValue(std::string text) {
    // One character replaces one, so the length stays: "a;b=c" becomes "a b c".
    for (char& c : text)
        if (c == ';' || c == '=') c = ' ';
    return text;
}

std::string RecordValue(const std::u16string& text) {
    return RecordValue(os::WideToNarrow(text));
}

// A missing key and a text without leading digits both give 0; trailing text is ignored, so "12x"
// gives 12.
int ReadDecimal(const NetKeyValues& record, const char* key) {
    std::string value;
    return record.Get(key, value) ? std::atoi(value.c_str()) : 0;
}

std::string ReadText(const NetKeyValues& record, const char* key) {
    std::string value;
    record.Get(key, value);
    return value;
}

} // namespace

std::unique_ptr<NetKeyValues> BuildGameInfo(const Game& game) {
    auto info = std::make_unique<NetKeyValues>();
    info->Set("game_mode", std::to_string(const_cast<Game&>(game).GetLobbyRoster().GetGameMode()));
    info->Set("map", RecordValue(game.GetMapName()));
    info->Set("maxpl", std::to_string(game.GetMaxPlayers()));
    info->Set("mod", RecordValue(GetActiveModVariable()));
    info->Set("nation", RecordValue(s_language.GetWString().GetText()));
    int inUse = 0;
    for (int i = 0; i < Player::kPlayerCount; ++i)
        if (game.GetPlayer(i).IsInUse()) ++inUse;
    info->Set("numpl", std::to_string(inUse));
    // Only whether a password is set goes into the record, not the password.
    info->Set("password", game.GetSessionPassword().empty() ? "0" : "1");
    // The host's name in the interface's highlight, closed again after it.
    std::u16string players = u"\u00a7(10)\x1b" + game.GetPlayer(0).GetName() + u"\x1c\u00a7(-1)\x1b";
    // Slot 0 is already in the text, so the loop begins at 1. A player without a name counts in
    // numpl but is not listed: a named host with one named and one unnamed guest gives numpl 3 and
    // two names.
    for (int i = 1; i < Player::kPlayerCount; ++i)
        if (game.GetPlayer(i).IsInUse() && game.GetPlayer(i).HasName())
            players += u", " + game.GetPlayer(i).GetName();
    info->Set("players", RecordValue(players));
    info->Set("server_name", RecordValue(game.GetSessionName()));
    const NetServerSession* server = game.GetServer();
    info->Set("server_port", std::to_string(server ? server->GetListeningPort() : 0));
    info->Set("vmaj", std::to_string(GetVersionMajor()));
    info->Set("vmin", std::to_string(GetVersionMinor()));
    info->Set("vtype", RecordValue(GetVersionType()));
    return info;
}

NetGameFinder::NetGameFinder(int port, Game* game, Role role) : mGame(game) {
    // A port that is taken leaves the finder without a socket: it then neither finds
    // nor is found, and the game goes on.
    if (role == kHost)
        mSocket.Open(port, this, false);
    else
        mSocket.OpenOnFreePort(this, false);
}

NetGameFinder::~NetGameFinder() {
    // The socket has this finder as its handler, so it is closed while the finder's members still
    // exist.
    mSocket.Close();
    mPending.clear();
}

bool NetGameFinder::Send(int port, const NetKeyValues* record, const std::string& address, bool keepId) {
    if (!keepId) mPending.clear();
    return mSocket.Send(port, record, address, keepId);
}

bool NetGameFinder::Update() {
    return mSocket.Update();
}

// Counts in windows of one second that begin with the first query after the last window ran out.
// With queries from one source at 10.0, 10.2, 10.4, 10.6 and 10.8, the first four are answered and
// the fifth is not; one at 11.0 opens a new window. A clock that has gone back also opens a new
// window.
bool NetGameFinder::TakeAnswer(const std::string& sender, double now) {
    auto fresh = [now](Window& w) {
        if (now - w.start >= 1.0 || now < w.start) {
            w.start = now;
            w.count = 0;
        }
    };
    fresh(mAllWindow);
    if (mAllWindow.count >= kAnswersInAll) return false;
    // Old sources are forgotten once their second is over, so that the table stays small.
    if (mSourceWindows.size() > 1024)
        for (auto it = mSourceWindows.begin(); it != mSourceWindows.end();)
            it = now - it->second.start >= 1.0 ? mSourceWindows.erase(it) : std::next(it);
    // Taken after the clean-up above, which could otherwise erase the entry this reference points
    // to.
    Window& source = mSourceWindows[sender];
    fresh(source);
    if (source.count >= kAnswersPerSource) return false;
    // Both counts rise only once both limits have let the query through, so a refused query uses
    // up nothing.
    ++source.count;
    ++mAllWindow.count;
    return true;
}

void NetGameFinder::OnQuery(const std::string& sender, const NetKeyValues& record,
                            std::vector<std::unique_ptr<NetKeyValues>>& replies) {
    if (!mGame || !IsLobbyType(mGame->GetSessionType()) || !mGame->GetLobbyRoster().IsOpen() ||
        !mGame->GetServer())
        return;
    std::string game;
    if (!record.Get("game", game) || game != kDiscoveryGameId) return;
    // Asked last, so that a query for another game or one to a closed lobby costs none of the
    // allowance.
    if (!TakeAnswer(sender, GameState::GetNetTime())) return;
    replies.push_back(BuildGameInfo(*mGame));
}

void NetGameFinder::OnReply(const std::string& sender, const NetKeyValues& record, double roundTrip) {
    // The test for an empty address keeps an unset master server from matching a sender.
    const bool fromMaster = !mMasterAddress.empty() && sender == mMasterAddress;
    std::string address = sender;
    std::string named;
    if (fromMaster && record.Get("server_addr", named)) address = named;
    const bool running = ReadDecimal(record, "run") != 0;
    std::string inet;
    if (!running && record.Get("inet", inet)) {
        // Only the master server lists games to be asked directly; a host on the local
        // network that claims so is not believed (it could aim our queries anywhere).
        if (!fromMaster) return;
        // A host already pending may be asked again even when the table is full; only a new one is
        // turned away at the limit.
        auto pending = mPending.find(address);
        if (pending == mPending.end() && mPending.size() >= kMaxPending) return;
        NetKeyValues query;
        query.Set("game", kDiscoveryGameId);
        if (!mSocket.Send(match_making_port.GetInt(), &query, address, true)) return;
        // Noted only after a successful send, and not renewed for a host asked again, so the time
        // runs from the first query.
        if (pending == mPending.end()) mPending[address] = GameState::GetNetTime();
        return;
    }
    // Listings that led to a direct query have returned above, so their mod is compared only when
    // the host itself answers.
    if (os::CompareNoCase(ReadText(record, "mod"), GetActiveModVariable()) != 0) return;
    MatchmakingGame found;
    found.address = address;
    found.serverName = ReadText(record, "server_name");
    found.gameMode = ReadDecimal(record, "game_mode");
    found.password = ReadDecimal(record, "password") != 0;
    found.players = ReadText(record, "players");
    found.nation = ReadText(record, "nation");
    found.playerCount = ReadDecimal(record, "numpl");
    found.maxPlayers = ReadDecimal(record, "maxpl");
    found.map = ReadText(record, "map");
    found.running = running;
    double t = roundTrip;
    if (auto pending = mPending.find(address); pending != mPending.end())
        t = GameState::GetNetTime() - pending->second;
    // Seconds become the nearest whole millisecond: 0.0426 gives 42.6, plus 0.5 is 43.1, so 43. A
    // running game has no ping and carries -1.
    found.ping = running ? -1 : int(std::floor(1000.0 * t + 0.5));
    if (EGameDisplay* display = GetGameDisplay()) display->AddMatchmakingGame(found);
}
