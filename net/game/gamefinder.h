#pragma once
// Game discovery: the game's one discovery socket and what it does with the datagrams.
// A hosting lobby answers "game=ZA2012" queries with its game-info record; a searching
// side lists the answers in the server browser, asking the hosts of a master-server
// listing directly first (their answer measures the ping).
//
// Guards of ours: only the master server's own replies may name other addresses
// ("server_addr", "inet"), the hosts waiting for a direct answer are at most 256, and a
// host answers at most 4 queries a second per source and 20 in all (its answer is
// about twenty times the query's size).

#include "net/udpsocket.h"

#include <map>
#include <memory>
#include <string>

class Game;
class NetKeyValues;
class BLVariable;

extern BLVariable match_making_port;
extern BLVariable master_server_port;
extern BLVariable master_server_addr;

// The game id every query and heartbeat names.
inline constexpr const char* kDiscoveryGameId = "ZA2012";

// The hosted game's record, keys in text order: game_mode, map, maxpl, mod, nation,
// numpl, password, players, server_name, server_port, vmaj, vmin, vtype.
std::unique_ptr<NetKeyValues> BuildGameInfo(const Game& game);

class NetGameFinder final : public NetUdpHandler {
public:
    static constexpr size_t kMaxPending = 256;
    static constexpr int kAnswersPerSource = 4;
    static constexpr int kAnswersInAll = 20;

    // Opens the socket with this finder as its handler: a host's on the port, where the
    // searches come; a searching side's on a free port of its own, where the answers come.
    // Two programs on one machine cannot both hold the port and both be reached there: a
    // query to 127.0.0.1 goes to one of them only, so a searcher that held it too could
    // ask itself instead of the host beside it.
    enum Role { kHost, kSearcher };
    NetGameFinder(int port, Game* game, Role role);
    ~NetGameFinder();

    // Without keepId the pending hosts are forgotten first (a new search).
    bool Send(int port, const NetKeyValues* record, const std::string& address, bool keepId);
    bool Update();

    // The master server's dotted address: only its replies may carry "server_addr" and
    // "inet". Empty: no reply may.
    void SetMasterServerAddress(const std::string& address) { mMasterAddress = address; }
    const std::string& GetMasterServerAddress() const { return mMasterAddress; }

    NetUdpSocket& GetSocket() { return mSocket; }
    size_t GetPendingCount() const { return mPending.size(); }

    void OnReply(const std::string& sender, const NetKeyValues& record, double roundTrip) override;
    void OnQuery(const std::string& sender, const NetKeyValues& record,
                 std::vector<std::unique_ptr<NetKeyValues>>& replies) override;

private:
    // False once the source or everyone has had this second's answers.
    bool TakeAnswer(const std::string& sender, double now);

    NetUdpSocket mSocket;
    Game* mGame;
    std::map<std::string, double> mPending;
    std::string mMasterAddress;
    struct Window {
        double start = -1.0e18;
        int count = 0;
    };
    std::map<std::string, Window> mSourceWindows;
    Window mAllWindow;
};
