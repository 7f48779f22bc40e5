#pragma once
// Several peers of one session in one process: a host and up to three clients, each its
// own Game, serial string table (and, when given, its own scene), stepped round-robin.
// While a peer steps it is the current game, its table the current table and its scene
// the current scene (ScopedPeer), so events execute on the peer that received them and
// table strings are counted on each side as they would be on separate machines. The
// transport's threads are real; waits poll with the loaded machine's deadline.

#include "Game/common/serialstringtable.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "net/netsession.h"
#include "support/net/nettestutil.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nettest {

class ScopedPeer {
public:
    ScopedPeer(Game& game, EScene* scene, ESerialStringTable* strings = nullptr)
        : mGame(Game::Current()), mScene(GetScene()) {
        game.MakeCurrent();
        if (scene) SetScene(scene);
        if (strings) {
            mStrings = ESerialStringTable::SetCurrentForTest(strings);
            mSwapped = true;
        }
    }
    ~ScopedPeer() {
        if (mSwapped) ESerialStringTable::SetCurrentForTest(mStrings);
        if (mGame) mGame->MakeCurrent();
        SetScene(mScene);
    }
    ScopedPeer(const ScopedPeer&) = delete;
    ScopedPeer& operator=(const ScopedPeer&) = delete;

private:
    Game* mGame;
    EScene* mScene;
    ESerialStringTable* mStrings = nullptr;
    bool mSwapped = false;
};

class PeerWorld {
public:
    struct Peer {
        std::unique_ptr<Game> game;
        EScene* scene = nullptr; // not owned
        std::unique_ptr<ESerialStringTable> strings = std::make_unique<ESerialStringTable>();
    };

    ~PeerWorld() {
        // Clients first, so the host sees them go before it stops.
        while (mPeers.size() > 1) mPeers.pop_back();
        mPeers.clear();
    }

    // The host's lobby on 127.0.0.1 with a port the system picks.
    Game& StartHost(const std::u16string& name, EScene* scene = nullptr) {
        mPeers.push_back({std::make_unique<Game>(), scene});
        Game& host = *mPeers.back().game;
        ScopedPeer current(host, scene, mPeers.back().strings.get());
        host.SetLocalPlayerName(name);
        host.StartServerLobby(0, "127.0.0.1");
        mPort = host.GetServer() ? host.GetServer()->GetListeningPort() : 0;
        return host;
    }
    // A client joining the host's lobby (through another port, a proxy's, when given).
    Game& AddClient(const std::u16string& name, EScene* scene = nullptr, int port = 0) {
        mPeers.push_back({std::make_unique<Game>(), scene});
        Game& client = *mPeers.back().game;
        ScopedPeer current(client, scene, mPeers.back().strings.get());
        client.SetLocalPlayerName(name);
        client.StartClientLobby("127.0.0.1", port ? port : mPort);
        return client;
    }
    Game& Host() { return *mPeers.front().game; }
    Game& Client(int i) { return *mPeers[size_t(i) + 1].game; }
    // The peer's own serial string table.
    ESerialStringTable& Strings(Game& game) {
        for (Peer& p : mPeers)
            if (p.game.get() == &game) return *p.strings;
        return *ESerialStringTable::Get();
    }
    int Port() const { return mPort; }

    // One round: each peer pumps its network, then runs its network step (a flush when
    // due), as the frame loop does after a simulation step.
    void Step() {
        for (Peer& p : mPeers) {
            ScopedPeer current(*p.game, p.scene, p.strings.get());
            p.game->PumpNetwork();
            p.game->NetworkStep(mSettings);
        }
    }
    // Rounds until the condition holds; false when the deadline passed first.
    bool Until(const std::function<bool()>& condition, int ms = 30000) {
        return WaitUntil(
            [&] {
                Step();
                return condition();
            },
            ms);
    }
    // Runs f with the peer current.
    template <class F>
    void With(Game& game, F&& f) {
        for (Peer& p : mPeers)
            if (p.game.get() == &game) {
                ScopedPeer current(game, p.scene, p.strings.get());
                f();
                return;
            }
    }

    SimulationSettings mSettings;

private:
    std::vector<Peer> mPeers;
    int mPort = 0;
};

} // namespace nettest
