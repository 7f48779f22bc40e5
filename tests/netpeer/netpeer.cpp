// q4_netpeer: one peer of a multiplayer session in a process of its own, and the soak
// that runs four of them. Roles (first argument):
//   host                   the session's host; prints "port <n>", then follows the
//                          commands it reads ("start") and runs a match of the soak's mix
//   client <port> <name> [seconds]
//                          joins the host at 127.0.0.1:<port> and plays until the host goes
//                          (a match of that length, 150 s when not given)
//   join <port>            tries to join and prints the text the host refused it with
//   lobbyhost              hosts through the create-server menu and the lobby screen
//                          (headless, on the build's media), prints "port <n>" and starts
//                          the match once the other player is ready
//   lobbyclient <port>     joins that lobby through the lobby screen and turns ready
//   lobby                  runs both and checks that both load the same map in one mode
//   soak                   starts a host and three clients (the third through an impaired
//                          path), runs the soak's timeline and compares what host and
//                          client saw; exit code 0 when everything held
//   floodhost <discovery port> <match seconds>, floodclient <name>, hostile
//                          the host, an honest client and the hostile peer of the soak
//                          under floods, each following the driver's commands
//   floodsoak [seconds] [lobby seconds] [match seconds]
//                          rounds of a lobby and a match for at least that long (1800 s,
//                          lobbies of 90 s and matches of 45 s when not given) with the
//                          hostile peer flooding every lobby; exit code 0 when everything
//                          held
// Every peer writes a digest at its end: the actors it has with their positions and
// counters, the host also its pool block counts; each passes its console's error lines on
// to the driver, which allows only those of a peer without media. Everything runs on
// 127.0.0.1 only and every wait is bounded: a peer ends by itself at its deadline.

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3CreateServerMenu.h"
#include "GUI/menus/CSw3Lobby.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/objects/EObject.h"
#include "Game/run/MapFile.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "net/game/gamefinder.h"
#include "net/game/mpeffectevents.h"
#include "net/game/mpinputevents.h"
#include "net/game/mpsessionevents.h"
#include "net/game/mpsoundevents.h"
#include "net/huffman.h"
#include "net/mpeffectevents.h"
#include "net/mpsceneevents.h"
#include "net/netsession.h"
#include "net/transport.h"
#include "platform/os/files.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "support/net/impairmentproxy.h"
#include "support/net/lobbyflooder.h"
#include "support/net/nettestutil.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UITextEdit.h"

#include "bench/GUI/buildmediaui.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += c >= 32 && c < 128 ? char(c) : '?';
    return out;
}

// The process's resident memory in KiB (0 when it cannot be read).
long ResidentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The soak's moving actors: a position and a counter travel in the object data.
constexpr int kMovingActors = 300;
constexpr int32_t kFirstCreatedId = 10000;
constexpr int32_t kCreatedIdRange = 2000;
constexpr int32_t kFirstUnitId = 20000;

class SoakActor : public Actor {
public:
    explicit SoakActor(int32_t id) : Actor(kActorUnknown) {
        mID = id;
        mNetSyncClass = kSyncAlways;
        x = float(id % 20) * 500.0f;
        y = float(id / 20) * 500.0f;
    }
    void Move(int32_t tick) {
        x += std::sin(float(tick + mID) * 0.05f) * 20.0f;
        y += std::cos(float(tick + mID) * 0.03f) * 20.0f;
        ++counter;
    }
    int WriteNetState(EArchive& archive, int mode) override {
        const bool changed = x != sentX || y != sentY || counter != sentCounter;
        if (mode == 0) return changed ? 1 : 0;
        archive.Write(x);
        archive.Write(y);
        archive.Write(counter);
        sentX = x, sentY = y, sentCounter = counter;
        mNetWaitCount = 0;
        return 1;
    }
    void ReadNetState(EArchive& archive) override {
        float nx = 0, ny = 0;
        int32_t n = 0;
        if (!archive.Read(nx) || !archive.Read(ny) || !archive.Read(n)) return;
        if (!std::isfinite(nx) || !std::isfinite(ny)) return;
        x = nx, y = ny, counter = n;
    }
    float x, y;
    int32_t counter = 0;
    float sentX = -1e30f, sentY = -1e30f;
    int32_t sentCounter = -1;
};

// The actors in identifier order with whole-unit positions.
std::string Digest(EScene& scene) {
    std::string out;
    int created = 0;
    for (int32_t id = 1; id <= kMovingActors; ++id) {
        auto* a = dynamic_cast<SoakActor*>(scene.FindActor(id));
        if (!a) {
            out += " " + std::to_string(id) + ":missing";
            continue;
        }
        out += " " + std::to_string(id) + ":" + std::to_string(std::lround(a->x)) + "," +
               std::to_string(std::lround(a->y)) + "," + std::to_string(a->counter);
    }
    for (int32_t id = kFirstCreatedId; id < kFirstCreatedId + kCreatedIdRange; ++id)
        if (scene.FindActor(id)) {
            out += " c" + std::to_string(id);
            ++created;
        }
    return "actors " + std::to_string(created) + out;
}

void AddMovingActors(EScene& scene, bool host) {
    for (int32_t id = 1; id <= kMovingActors; ++id) {
        Actor* a = scene.AddActor(new SoakActor(id), false);
        if (host) scene.mSyncList.Add(a);
    }
}

// One step of the soak's world on the host: every moving actor moves, and two actors a
// second come while the oldest go once ten are there. Their identifiers come round again
// after the range: a long soak keeps creating, and only the last ten live.
void StepSoakWorld(EScene& scene, int32_t tick, std::vector<int32_t>& created, int32_t& nextCreated) {
    for (int32_t id = 1; id <= kMovingActors; ++id) static_cast<SoakActor*>(scene.FindActor(id))->Move(tick);
    if (tick % 10 != 0) return;
    if (nextCreated >= kFirstCreatedId + kCreatedIdRange) nextCreated = kFirstCreatedId;
    if (Actor* a = scene.CreateActorOfType(kActorPath, nextCreated++, false))
        scene.AddActor(a, false), created.push_back(a->mID);
    if (created.size() > 10) {
        if (Actor* old = scene.FindActor(created.front())) scene.RemoveActor(old);
        created.erase(created.begin());
    }
}

// The session's clock: real seconds (the program has no frame loop to move the
// application's time).
double RealTime() {
    static const Clock::time_point start = Clock::now();
    return 1000.0 + Seconds(start);
}

// The towns the matches load ("soak.q4m", and the lobby's "2012_fp2.q4m"): empty maps
// below a "mod:" of the process's own, so that each peer loads the map it is sent as a
// player's program does; one that cannot leaves the match.
void ProvidePeerMaps(EScene& empty) {
    static std::string root;
    if (!root.empty()) return;
    root = (std::filesystem::temp_directory_path() / ("q4netpeer_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(root + "/Maps");
    for (const char* name : {"soak.q4m", "2012_fp2.q4m"}) {
        BLFile* out = BLFileSystem::Open(BLWString((root + "/Maps/" + name).c_str()), BLFM_WRITE, true, 0);
        if (!out || !WriteMapFile(out, empty)) Say("could not write the map %s", name);
        if (out) BLFileSystem::Close(&out);
    }
    BLFileSystem::AddDevice(u"mod", BLWString((root + "/").c_str()));
    os::InvalidatePathCache();
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    });
}

struct Peer {
    Peer() {
        Game::SetNetTimeSource(RealTime);
        NetHuffmanCoder::Create();
        CreateSerialStringTable();
        scene = std::make_unique<EScene>();
        SetScene(scene.get());
        ProvidePeerMaps(*scene);
        game = std::make_unique<Game>();
        game->MakeCurrent();
    }
    // The soak's world, set up on the town each match loads (the load empties the scene):
    // the moving actors, the host's sync list, and a game minute each second so that the
    // match sees its clock go on.
    void SetUpWorld(bool host) {
        AddMovingActors(*scene, host);
        scene->mTimeSpeed = 60;
    }
    // On a client, once a frame: the world goes up as soon as the load order has loaded
    // the town, before the host's first states can come; true in that frame.
    bool SetUpWorldAfterLoad() {
        const int type = game->GetSessionType();
        const bool loaded = type == session::ClientLoading || IsMatchClientType(type);
        const bool now = loaded && !worldLoaded;
        worldLoaded = loaded || (worldLoaded && game->GetClient() != nullptr);
        if (now) SetUpWorld(false);
        return now;
    }
    bool worldLoaded = false;
    ~Peer() {
        game.reset();
        SetScene(nullptr);
        scene.reset();
        NetHuffmanCoder::Destroy();
    }
    // One frame of 50 ms: the network, the steps that are due, the network step; then the
    // console's error lines go to the driver, which knows the ones to expect.
    void Frame(double dt) {
        game->RunSimulationSteps(float(dt), settings);
        ForwardConsoleErrors();
    }
    static void ForwardConsoleErrors() {
        BLConsole* console = GetConsole();
        if (!console) return;
        for (int i = 0; i < BLConsole::kLines; ++i) {
            const BLString* line = console->GetLines()[i];
            if (line && !line->IsEmpty() && line->GetAt(0) == '?') Say("console %s", line->GetText());
        }
        console->Clear();
    }
    std::unique_ptr<EScene> scene;
    std::unique_ptr<Game> game;
    SimulationSettings settings;
};

// Sleeps until the next frame of a 20-Hz loop; answers the frame's length.
double Pace(Clock::time_point& last) {
    const auto due = last + std::chrono::milliseconds(50);
    std::this_thread::sleep_until(due);
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    return std::min(dt, 0.25);
}

// A command line from the driver, when one is there; "quit" once the driver is gone (its
// end of the pipe closed), so that no peer outlives it.
std::string ReadCommand() {
    static std::string pending;
    char buffer[256];
    const ssize_t n = ::read(0, buffer, sizeof(buffer));
    if (n > 0) pending.append(buffer, size_t(n));
    const size_t end = pending.find('\n');
    if (end == std::string::npos) return n == 0 ? "quit" : "";
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    return line;
}

// Prints the host's system chat lines (who left) as they come; the lines kept are
// emptied each time, so every line is seen once however many come.
void PrintSystemLines(const Game& game, const char* who) {
    for (const auto& line : SW3Interface::GetChatLines())
        if (line.game == &game && line.sender == SW3Interface::kSystemSender)
            Say("%s: system %s", who, Narrow(line.text).c_str());
    SW3Interface::ClearChatLines();
}

int RunHost(double matchSeconds) {
    Peer p;
    Game& game = *p.game;
    ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
    std::vector<EGenericObject*> units;
    const auto owners = [&] {
        std::string out;
        for (EGenericObject* u : units) out += " " + std::to_string(u->mOwnerPlayer);
        return out;
    };
    GetStringTable()->Add(u"ID_MULTIPLAY_LEAVE", u"%s has left the game");
    game.SetLocalPlayerName(u"Host");
    // Its searches answered on a port of its own: the game's own may be another test's.
    if (BLVariable* port = GetVariableManager()->Find("match_making_port"))
        port->SetInt(nettest::FreeLoopbackPort(SOCK_DGRAM));
    game.StartServerLobby(0, "127.0.0.1");
    if (!game.GetServer()) return 2;
    Say("port %d", game.GetServer()->GetListeningPort());
    const auto deadline = Clock::now() + std::chrono::seconds(int(matchSeconds) + 120);
    auto last = Clock::now();
    bool announcedFull = false, loading = false, started = false, frozen = false;
    Clock::time_point matchStart;
    bool inUse[4] = {true, false, false, false};
    std::vector<int32_t> created;
    int32_t nextCreated = kFirstCreatedId;
    std::vector<std::pair<int32_t, int32_t>> loops; // handle, tick to stop at
    int32_t nextEffect = 1;
    int64_t sounds = 0, stops = 0, effects = 0;
    NetTransportPoolCounts at60{};
    long resident60 = 0, residentThird = 0;
    bool have60 = false, haveThird = false;
    int quietFlushes = 0;
    ETimeOfDay timeSent = p.scene->GetTimeOfDay();
    int timeEvents = 0;
    while (Clock::now() < deadline) {
        const double dt = Pace(last);
        const std::string command = ReadCommand();
        const int32_t tickBefore = game.GetTick();
        p.Frame(dt);
        PrintSystemLines(game, "host");
        for (int i = 1; i < 4; ++i) {
            const bool now = game.GetPlayer(i).IsInUse();
            if (inUse[i] && !now) Say("host: player %d gone, units owned by%s", i, owners().c_str());
            inUse[i] = now;
        }
        if (!announcedFull && game.GetPlayer(1).HasName() && game.GetPlayer(2).HasName() &&
            game.GetPlayer(3).HasName()) {
            Say("lobby full");
            announcedFull = true;
        }
        if (command == "start" && !loading) {
            game.StartLobbyMatch(3, u"soak.q4m");
            loading = true;
            if (game.GetSessionType() != session::ServerLoading) return Say("host: the town did not load"), 3;
            p.SetUpWorld(true);
            // Two units of each client's player: a player who goes passes them on.
            for (int owner : {1, 1, 2, 2, 3, 3}) {
                auto* unit = new EObject;
                unit->mID = kFirstUnitId + int32_t(units.size());
                unit->mOwnerPlayer = owner;
                units.push_back(static_cast<EGenericObject*>(p.scene->AddActor(unit, false)));
            }
        }
        if (loading && !started && game.GetPlayer(1).IsMapLoaded() && game.GetPlayer(2).IsMapLoaded() &&
            game.GetPlayer(3).IsMapLoaded()) {
            game.StartMatch();
            started = true;
            matchStart = Clock::now();
            Say("match started");
        }
        if (!started) continue;
        const double t = Seconds(matchStart);
        if (!have60 && t >= 60.0) {
            at60 = GetNetTransportPoolCounts();
            resident60 = ResidentKiB();
            have60 = true;
        }
        // A third into the match the warm-up is long over: from there on the memory stays
        // flat.
        if (!haveThird && t >= matchSeconds / 3) {
            residentThird = ResidentKiB();
            haveThird = true;
        }
        if (t < matchSeconds) {
            // The simulation's changes, once per step that ran.
            for (int32_t tick = tickBefore + 1; tick <= game.GetTick(); ++tick) {
                StepSoakWorld(*p.scene, tick, created, nextCreated);
                if (tick % 2 == 0) {
                    // Ten sounds a second, every fifth looping until three seconds later.
                    const int32_t handle = ESoundPlayer::Instance().NextNetworkedSampleId();
                    const bool loop = tick % 10 == 0;
                    game.QueueEventToClients(new MPPlaySample3dEvent(u"mod:Audio/FX/soak.wav",
                                                                     VisVector_cl(1, 2, 0), loop, handle));
                    ++sounds;
                    if (loop) loops.push_back({handle, tick + 60});
                }
                while (!loops.empty() && loops.front().second <= tick) {
                    game.QueueEventToClients(new MPStopSampleEvent(loops.front().first));
                    loops.erase(loops.begin());
                    ++stops;
                }
                if (tick % 4 == 0) {
                    const float at[3] = {float(tick % 100), 5, 0};
                    const float turn[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
                    game.QueueEventToClients(
                        new MPRunParticleEffectEvent(BLString("soak"), at, turn, nextEffect));
                    if (nextEffect > 3)
                        game.QueueEventToClients(new MPRemoveParticleEffectEvent(nextEffect - 3));
                    ++nextEffect;
                    ++effects;
                }
                if (tick % 20 == 0) SW3Interface::SendChatLine(u"Host", u"status " + std::u16string(u"ok"));
                // The time of day once a game minute.
                const ETimeOfDay& now = p.scene->GetTimeOfDay();
                if (now.SecondsSince(timeSent) >= 60) {
                    game.QueueEventToClients(
                        new MPUpdateSceneTimeEvent(now.mHours, now.mMinutes, now.mSeconds));
                    timeSent = now;
                    ++timeEvents;
                }
            }
            continue;
        }
        // The end: nothing moves any more; once every actor's last state went out, the
        // digest, then the session ends and the clients see the host go.
        if (!frozen) {
            frozen = true;
            Say("host: match over after %.1f s, %lld sounds, %lld stops, %lld effects", t,
                static_cast<long long>(sounds), static_cast<long long>(stops),
                static_cast<long long>(effects));
        }
        bool pending = false;
        for (int32_t id = 1; id <= kMovingActors && !pending; ++id) {
            EMemoryArchive scratch;
            pending = static_cast<SoakActor*>(p.scene->FindActor(id))->WriteNetState(scratch, 0) != 0;
        }
        quietFlushes = pending ? 0 : quietFlushes + 1;
        if (quietFlushes < 40) continue; // two seconds without anything left to send
        const NetTransportPoolCounts at150 = GetNetTransportPoolCounts();
        Say("pools60 %zu %zu %zu %zu", at60.apc, at60.sendRecords, at60.entries, at60.chunks);
        Say("pools150 %zu %zu %zu %zu", at150.apc, at150.sendRecords, at150.entries, at150.chunks);
        Say("memory %ld KiB at 60 s, %ld KiB at the end", resident60, ResidentKiB());
        Say("memorythird %ld %ld", residentThird, ResidentKiB());
        Say("clock %d", p.scene->GetTimeOfDay().ToSeconds());
        Say("digest %s", Digest(*p.scene).c_str());
        std::fflush(stdout);
        game.EndSession();
        for (int i = 0; i < 20; ++i) p.Frame(Pace(last));
        return 0;
    }
    Say("host: deadline passed");
    return 3;
}

int RunClient(int port, const std::u16string& name, bool joinOnly, double matchSeconds) {
    Peer p;
    Game& game = *p.game;
    game.SetLocalPlayerName(name);
    game.StartClientLobby("127.0.0.1", port);
    // As long as the host waits for its match, and a little more: the host ends first.
    const auto deadline = Clock::now() + std::chrono::seconds(joinOnly ? 60 : int(matchSeconds) + 150);
    auto last = Clock::now();
    bool joined = false;
    double lastChat = 0;
    const auto start = Clock::now();
    const std::string who = Narrow(name);
    // The world as it stood at the session's last frame: ending the session empties the scene.
    std::string lastDigest;
    while (Clock::now() < deadline) {
        p.Frame(Pace(last));
        if (p.SetUpWorldAfterLoad()) Say("%s: the town loaded", who.c_str());
        if (game.GetClient() == nullptr) {
            if (joinOnly) {
                Say("refused %s", CSw3Notice::GetTextId().c_str());
                return 0;
            }
            Say("%s: session ended (%s)", who.c_str(), CSw3Notice::GetTextId().c_str());
            Say("clock %d", p.scene->GetTimeOfDay().ToSeconds());
            Say("digest %s", lastDigest.c_str());
            return 0;
        }
        if (joined) lastDigest = Digest(*p.scene);
        if (!joined && game.GetSessionType() == session::Client) {
            joined = true;
            Say("%s: in the match as player %d", who.c_str(), game.GetLocalPlayerIndex());
        }
        if (joined && Seconds(start) - lastChat >= 1.0) {
            lastChat = Seconds(start);
            SW3Interface::SendChatLine(name, u"hello");
        }
    }
    Say("%s: deadline passed", who.c_str());
    return 3;
}

// ---- the lobby screens, one process a side ------------------------------------------------

// The interface's managers over the build's media with the UI started, as the program
// has them before its first menu.
struct LobbyInterface {
    BuildMediaInterface media{Q4_BUILD_MEDIA};
    LobbyInterface() {
        StartUI();
        UIManager::GetInstance()->Initialize();
    }
    ~LobbyInterface() {
        UIManager::GetInstance()->Shutdown();
        StopUI();
    }
};

void LobbyClick(UIElement& screen, const char* id) {
    UIEvent click(2, dynamic_cast<UIElement*>(screen.FindById(id)));
    if (click.GetSender()) screen.OnEvent(&click);
}

// Prints what the match loads once the session turned to loading: "loading <mode> <map>".
bool LobbyLoadingSaid(Game& game, int loadingType, bool& said) {
    if (said || game.GetSessionType() != loadingType) return said;
    said = true;
    Say("loading %d %s", game.GetFreeplayMode(), Narrow(game.GetMapName()).c_str());
    return true;
}

int RunLobbyHost() {
    LobbyInterface ui;
    struct LobbyScene {
        EScene scene;
        LobbyScene() {
            SetScene(&scene);
            ProvidePeerMaps(scene);
        }
        ~LobbyScene() { SetScene(nullptr); }
    } world;
    Game game;
    game.MakeCurrent();
    // A port of its own: the configured one may be taken by a test beside this one.
    if (BLVariable* port = GetVariableManager()->Find("game_server_port"))
        *port = nettest::FreeLoopbackPort();
    CSw3CreateServerMenu& menu = CSw3CreateServerMenu::Instance();
    menu.Open();
    if (!menu.IsAttached()) return Say("lobbyhost: no create-server menu"), 3;
    if (auto* name = dynamic_cast<UITextEdit*>(menu.FindById("editPlayerName")))
        name->SetText(BLWString(u"Ann"));
    menu.SetVisibility(0);
    menu.SetGameMode(4);
    menu.SetMap(1);
    LobbyClick(menu, "CreateServerBtnCreate");
    CSw3Lobby& lobby = CSw3Lobby::Instance();
    bool portSaid = false, rowSaid = false, started = false, said = false;
    const auto start = Clock::now();
    while (Seconds(start) < 40.0) {
        if (menu.IsAttached()) menu.Update();
        if (lobby.IsAttached()) lobby.Update();
        if (!portSaid && game.GetServer()) {
            portSaid = true;
            Say("port %d", game.GetServer()->GetListeningPort());
        }
        if (!rowSaid && lobby.GetRow(1).inUse && !lobby.GetRow(1).name.empty()) {
            rowSaid = true;
            Say("row 1 %s", Narrow(lobby.GetRow(1).name).c_str());
        }
        auto* startButton =
            lobby.IsAttached() ? dynamic_cast<UIGeneralButton*>(lobby.FindById("LobbyBtnStart")) : nullptr;
        if (!started && startButton && !startButton->IsDisabled()) {
            started = true;
            LobbyClick(lobby, "LobbyBtnStart");
        }
        if (LobbyLoadingSaid(game, 1, said)) {
            // The order left with the start; a few more steps let the client confirm.
            for (int i = 0; i < 20; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(10)))
                game.UpdateNetwork();
            game.EndSession();
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Say("lobbyhost: deadline passed");
    return 3;
}

int RunLobbyClient(int port) {
    LobbyInterface ui;
    struct LobbyScene {
        EScene scene;
        LobbyScene() {
            SetScene(&scene);
            ProvidePeerMaps(scene);
        }
        ~LobbyScene() { SetScene(nullptr); }
    } world;
    Game game;
    game.MakeCurrent();
    CSw3Lobby& lobby = CSw3Lobby::Instance();
    const uint32_t sums[4] = {};
    lobby.EnterAsClient(u"Bob", u"", "127.0.0.1:" + std::to_string(port), sums, false, 2, u"", u"");
    lobby.Open();
    if (!lobby.IsAttached()) return Say("lobbyclient: no lobby"), 3;
    bool ready = false, said = false;
    const auto start = Clock::now();
    while (Seconds(start) < 40.0) {
        if (lobby.IsAttached())
            lobby.Update();
        else
            game.UpdateNetwork();
        if (!ready && lobby.GetOwnRow() >= 0 && lobby.GetRow(0).inUse) {
            ready = true;
            Say("own row %d host %s", lobby.GetOwnRow(), Narrow(lobby.GetRow(0).name).c_str());
            LobbyClick(lobby, "LobbyBtnPlayerReady");
        }
        if (LobbyLoadingSaid(game, 4, said)) {
            game.UpdateNetwork();
            game.EndSession();
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Say("lobbyclient: deadline passed");
    return 3;
}

// ---- the soak under a hostile client: host, honest client and hostile peer -----------------

// The process's highest resident memory in KiB (0 when it cannot be read).
long PeakResidentKiB() {
    long peak = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof(line), f))
            if (std::sscanf(line, "VmHWM: %ld", &peak) == 1) break;
        std::fclose(f);
    }
    return peak;
}

// The host of round after round: "lobby" opens a lobby (it prints "port <n>"), "start"
// loads the match once the honest players are in, which runs for matchSeconds; then the
// last states go out, the digest is printed, the session ends and it says "round over".
// "quit" ends it. The discovery socket listens on discoveryPort from the first lobby on.
int RunFloodHost(int discoveryPort, double matchSeconds) {
    Peer p;
    Game& game = *p.game;
    ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
    GetStringTable()->Add(u"ID_MULTIPLAY_LEAVE", u"%s has left the game");
    game.SetLocalPlayerName(u"Host");
    if (BLVariable* port = GetVariableManager()->Find("match_making_port")) port->SetInt(discoveryPort);
    enum { kIdle, kLobby, kLoading, kMatch, kFlush } state = kIdle;
    auto last = Clock::now();
    Clock::time_point phaseStart = last;
    std::vector<int32_t> created;
    int32_t nextCreated = kFirstCreatedId;
    std::u16string names[4];
    int quietFlushes = 0;
    for (;;) {
        const double dt = Pace(last);
        const std::string command = ReadCommand();
        if (command == "quit") break;
        const int32_t tickBefore = game.GetTick();
        p.Frame(dt);
        PrintSystemLines(game, "host");
        // Who comes and goes, by name: the driver tells the squatter from the players.
        for (int i = 1; i < 4; ++i) {
            const Player& record = game.GetPlayer(i);
            const std::u16string now = record.IsInUse() && record.HasName() ? record.GetName() : u"";
            if (now == names[i]) continue;
            if (!names[i].empty())
                Say("host: %s player %d %s gone", state == kLobby ? "lobby" : "match", i,
                    Narrow(names[i]).c_str());
            if (!now.empty()) Say("host: player %d %s in", i, Narrow(now).c_str());
            names[i] = now;
        }
        if (state == kIdle && command == "lobby") {
            game.StartServerLobby(0, "127.0.0.1");
            if (!game.GetServer()) return Say("host: no server"), 2;
            game.GetGameFinder();
            Say("port %d", game.GetServer()->GetListeningPort());
            state = kLobby;
        } else if (state == kLobby && command == "start") {
            game.StartLobbyMatch(3, u"soak.q4m");
            if (game.GetSessionType() != session::ServerLoading) return Say("host: the town did not load"), 3;
            // Each round's town comes empty: the world goes up on it afresh.
            p.SetUpWorld(true);
            created.clear();
            nextCreated = kFirstCreatedId;
            state = kLoading;
            phaseStart = Clock::now();
        } else if (state == kLoading) {
            // The honest players load; the squatter, paused, never says it has.
            int honest = 1;
            bool loaded = true;
            for (int i = 1; i < 4; ++i) {
                const Player& record = game.GetPlayer(i);
                if (!record.IsInUse() || record.IsPaused()) continue;
                ++honest;
                loaded &= record.IsMapLoaded();
            }
            if (loaded && honest >= 3) {
                game.StartMatch();
                state = kMatch;
                phaseStart = Clock::now();
                Say("match started");
            } else if (Seconds(phaseStart) > 30.0) {
                return Say("host: the players did not load"), 3;
            }
        } else if (state == kMatch) {
            for (int32_t tick = tickBefore + 1; tick <= game.GetTick(); ++tick)
                StepSoakWorld(*p.scene, tick, created, nextCreated);
            if (Seconds(phaseStart) >= matchSeconds) {
                state = kFlush;
                quietFlushes = 0;
            }
        } else if (state == kFlush) {
            bool pending = false;
            for (int32_t id = 1; id <= kMovingActors && !pending; ++id) {
                EMemoryArchive scratch;
                pending = static_cast<SoakActor*>(p.scene->FindActor(id))->WriteNetState(scratch, 0) != 0;
            }
            quietFlushes = pending ? 0 : quietFlushes + 1;
            if (quietFlushes < 40) continue; // two seconds without anything left to send
            Say("digest %s", Digest(*p.scene).c_str());
            Say("memory %ld KiB", ResidentKiB());
            game.EndSession();
            for (int i = 0; i < 20; ++i) p.Frame(Pace(last));
            state = kIdle;
            Say("round over");
        }
    }
    Say("peak %ld KiB", PeakResidentKiB());
    return 0;
}

// An honest client of round after round: "join <port>" joins (it prints "lobby as player
// <n>" once the host gave it its index, or "refused <text id>"), "leave" leaves the lobby
// on purpose, "quit" ends it. When the host ends the match it prints its digest.
int RunFloodClient(const std::u16string& name) {
    Peer p;
    Game& game = *p.game;
    ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
    game.SetLocalPlayerName(name);
    const std::string who = Narrow(name);
    auto last = Clock::now();
    bool inSession = false, joined = false, played = false;
    double lastChat = 0;
    Clock::time_point joinStart = last;
    // The world as it stood at the session's last frame: ending the session empties the scene.
    std::string lastDigest;
    for (;;) {
        p.Frame(Pace(last));
        p.SetUpWorldAfterLoad();
        if (played && game.GetClient() != nullptr) lastDigest = Digest(*p.scene);
        const std::string command = ReadCommand();
        if (command == "quit") break;
        if (command.rfind("join ", 0) == 0 && !inSession) {
            game.SetLocalPlayerIndex(0);
            game.StartClientLobby("127.0.0.1", std::atoi(command.c_str() + 5));
            inSession = true;
            joined = played = false;
            joinStart = Clock::now();
            continue;
        }
        if (command == "leave" && inSession) {
            game.MarkDisconnectIntended();
            game.StopClient();
            inSession = false;
            Say("%s: left", who.c_str());
            continue;
        }
        if (!inSession) continue;
        if (game.GetClient() == nullptr) {
            inSession = false;
            if (!joined) {
                Say("refused %s", CSw3Notice::GetTextId().c_str());
            } else {
                Say("%s: session ended (%s)", who.c_str(), CSw3Notice::GetTextId().c_str());
                if (played) Say("digest %s", lastDigest.c_str());
            }
            continue;
        }
        if (!joined && game.GetLocalPlayerIndex() > 0) {
            joined = true;
            Say("lobby as player %d after %.3f s", game.GetLocalPlayerIndex(), Seconds(joinStart));
        }
        if (!played && game.GetSessionType() == session::Client) {
            played = true;
            Say("%s: in the match", who.c_str());
        }
        if (played && Seconds(joinStart) - lastChat >= 1.0) {
            lastChat = Seconds(joinStart);
            SW3Interface::SendChatLine(name, u"hello");
        }
    }
    Say("peak %ld KiB", PeakResidentKiB());
    return 0;
}

// The hostile peer: "target <game port> <discovery port>" points its floods at a lobby,
// "stop" stops them, "quit" prints what it sent and ends it.
int RunHostile() {
    ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
    NetHuffmanCoder::Create();
    CreateSerialStringTable();
    nettest::LobbyFlooder flooder;
    const auto start = Clock::now();
    for (;;) {
        const std::string command = ReadCommand();
        if (command == "quit") break;
        int gamePort = 0, discoveryPort = 0;
        if (std::sscanf(command.c_str(), "target %d %d", &gamePort, &discoveryPort) == 2)
            flooder.Target(gamePort, discoveryPort);
        else if (command == "stop")
            flooder.Stop();
        flooder.Step(Seconds(start));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const nettest::LobbyFloodCounts& n = flooder.Counts();
    Say("floods %llu bursts %llu connections %llu idle %llu squatters %llu dropped %llu datagrams",
        static_cast<unsigned long long>(n.bursts), static_cast<unsigned long long>(n.burstConnections),
        static_cast<unsigned long long>(n.idleConnections), static_cast<unsigned long long>(n.squatters),
        static_cast<unsigned long long>(n.squattersDropped),
        static_cast<unsigned long long>(n.junkDatagrams));
    Say("peak %ld KiB", PeakResidentKiB());
    NetHuffmanCoder::Destroy();
    return 0;
}

// ---- the driver ---------------------------------------------------------------------------

struct Child {
    pid_t pid = -1;
    int in = -1, out = -1;
    std::string name, buffer;
    std::vector<std::string> lines;
    int status = -1;
    bool Exited() const { return status >= 0; }
    bool Has(const std::string& prefix) const {
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    std::string Line(const std::string& prefix) const {
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) return l;
        return "";
    }
};

std::string g_self;

Child Spawn(const std::string& name, std::vector<std::string> args) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) std::abort();
    Child c;
    c.name = name;
    c.pid = ::fork();
    if (c.pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[1]);
        ::close(out[0]);
        std::vector<char*> argv{g_self.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(g_self.c_str(), argv.data());
        std::_Exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    c.in = in[1];
    c.out = out[0];
    ::fcntl(c.out, F_SETFL, ::fcntl(c.out, F_GETFL) | O_NONBLOCK);
    return c;
}

void Pump(Child& c) {
    if (c.out < 0) return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(c.out, buffer, sizeof(buffer));
        if (n <= 0) break;
        c.buffer.append(buffer, size_t(n));
    }
    size_t end;
    while ((end = c.buffer.find('\n')) != std::string::npos) {
        std::string line = c.buffer.substr(0, end);
        c.buffer.erase(0, end + 1);
        // The digests are compared, the console lines tallied; the rest is the soak's story.
        if (line.rfind("digest", 0) != 0 && line.rfind("console ", 0) != 0)
            std::printf("[%s] %s\n", c.name.c_str(), line.c_str());
        c.lines.push_back(std::move(line));
    }
    if (!c.Exited()) {
        int status = 0;
        if (::waitpid(c.pid, &status, WNOHANG) == c.pid)
            c.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    std::fflush(stdout);
}

int RunSoak(double matchSeconds) {
    const auto start = Clock::now();
    const double limit = matchSeconds + 80.0;
    std::vector<Child*> all;
    int failures = 0;
    const auto fail = [&](const std::string& what) {
        std::printf("SOAK FAILED: %s\n", what.c_str());
        ++failures;
    };
    Child host = Spawn("host", {"host", std::to_string(matchSeconds)});
    all.push_back(&host);
    // Waits for a condition while everything runs; false at the soak's limit.
    const auto until = [&](const std::function<bool()>& condition, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end && Seconds(start) < limit) {
            for (Child* c : all) Pump(*c);
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    const auto finish = [&](int code) {
        for (Child* c : all)
            if (!c->Exited()) ::kill(c->pid, SIGKILL), ::waitpid(c->pid, nullptr, 0);
        return code;
    };
    if (!until([&] { return host.Has("port "); }, 30)) return fail("the host did not start"), finish(1);
    const int port = std::atoi(host.Line("port ").c_str() + 5);
    // Clients 1 and 2 go through proxies that only count; client 3's path is slow,
    // jittery, narrow and choppy.
    nettest::ImpairmentProxy direct1(port, {});
    nettest::ImpairmentProxy direct2(port, {});
    nettest::ImpairmentProxy::Settings far;
    far.delayMs = 80;
    far.jitterMs = 20;
    far.bytesPerSecond = 512 * 1000 / 8;
    far.minPiece = 1;
    far.maxPiece = 7;
    far.seed = 4;
    nettest::ImpairmentProxy impaired(port, far);
    const std::string length = std::to_string(matchSeconds);
    Child c1 = Spawn("client1", {"client", std::to_string(direct1.Port()), "Anna", length});
    Child c2 = Spawn("client2", {"client", std::to_string(direct2.Port()), "Ben", length});
    Child c3 = Spawn("client3", {"client", std::to_string(impaired.Port()), "Cleo", length});
    all.insert(all.end(), {&c1, &c2, &c3});
    if (!until([&] { return host.Has("lobby full"); }, 60)) return fail("the lobby did not fill"), finish(1);
    {
        Child late = Spawn("join1", {"join", std::to_string(port)});
        all.push_back(&late);
        if (!until([&] { return late.Exited(); }, 60)) fail("the fourth client got no answer");
        if (!late.Has("refused ID_MULTIPLAYER_GAMEFULL")) fail("the fourth client was not refused as full");
        all.pop_back();
    }
    ::write(host.in, "start\n", 6);
    if (!until([&] { return host.Has("match started"); }, 60))
        return fail("the match did not start"), finish(1);
    const auto match = Clock::now();
    const uint64_t down1At0 = direct1.Forwarded(nettest::ImpairmentProxy::kToPeer);
    const uint64_t up1At0 = direct1.Forwarded(nettest::ImpairmentProxy::kToHost);
    const uint64_t frames1At0 = direct1.Frames(nettest::ImpairmentProxy::kToPeer);
    const auto at = [&](double t) { return until([] { return false; }, t - Seconds(match)); };

    at(20);
    {
        Child late = Spawn("join2", {"join", std::to_string(port)});
        all.push_back(&late);
        if (!until([&] { return late.Exited(); }, 60)) fail("the late client got no answer");
        if (!late.Has("refused ID_MULTIPLAYER_GAMEBUSY")) fail("the late client was not refused as busy");
        all.pop_back();
    }
    // Each client's player index, as the host gave it.
    const auto indexOf = [](const Child& c) {
        for (const auto& l : c.lines) {
            const size_t at = l.find("in the match as player ");
            if (at != std::string::npos) return std::string(l.c_str() + at + 23);
        }
        return std::string("?");
    };
    at(40);
    ::kill(c2.pid, SIGKILL);
    if (!until([&] { return host.Has("host: player " + indexOf(c2) + " gone"); }, 30))
        fail("the host kept the killed client");
    if (!until([&] { return host.Has("host: system Ben has left the game"); }, 5))
        fail("the host did not say who left");
    // Nothing stays with a player who left.
    const auto unitsKept = [&](const Child& c) {
        const std::string line = host.Line("host: player " + indexOf(c) + " gone");
        const size_t at = line.find("units owned by");
        return at != std::string::npos && line.find(" " + indexOf(c), at + 14) == std::string::npos;
    };
    if (!unitsKept(c2))
        fail("the killed client's units were not passed on: " + host.Line("host: player " + indexOf(c2)));
    at(90);
    impaired.SetStalled(true);
    at(91.5);
    impaired.SetStalled(false);
    // Longer than the time-out (20 s).
    at(110);
    impaired.SetStalled(true);
    at(133);
    impaired.SetStalled(false);
    // The host refuses it, or it gives its host up first: either way it is gone.
    if (!until([&] { return host.Has("host: player " + indexOf(c3) + " gone"); }, 10))
        fail("the host kept the stalled client");
    else if (!unitsKept(c3))
        fail("the stalled client's units were not passed on: " + host.Line("host: player " + indexOf(c3)));
    const double matchEnd = std::max(Seconds(match), matchSeconds);
    at(matchSeconds);
    const uint64_t down1 = direct1.Forwarded(nettest::ImpairmentProxy::kToPeer) - down1At0;
    const uint64_t up1 = direct1.Forwarded(nettest::ImpairmentProxy::kToHost) - up1At0;
    const uint64_t frames1 = direct1.Frames(nettest::ImpairmentProxy::kToPeer) - frames1At0;
    if (!until([&] { return host.Exited() && c1.Exited() && c3.Exited(); }, 60))
        return fail("the peers did not end"), finish(1);
    for (Child* c : {&host, &c1, &c3})
        if (c->status != 0) fail(c->name + " ended with " + std::to_string(c->status));
    const bool c3Refused = c3.Has("Cleo: session ended (ID_MULTIPLAYER_CONNECTION_BROKEN)");
    if (!c3Refused) fail("client 3 was not told its connection broke");
    if (host.Line("digest") != c1.Line("digest")) fail("host and client 1 end with different actors");
    std::printf("soak: digests of host and client 1 %s (%zu characters)\n",
                host.Line("digest") == c1.Line("digest") ? "equal" : "DIFFER", host.Line("digest").size());
    if (host.Line("digest").find("missing") != std::string::npos) fail("the host lost actors");
    // The client's clock follows the host's (within the time the host's close took).
    const int hostClock = std::atoi(host.Line("clock ").c_str() + 6);
    const int clientClock = std::atoi(c1.Line("clock ").c_str() + 6);
    if (host.Line("clock ").empty() || std::abs(hostClock - clientClock) > 180)
        fail("client 1's time of day is " + std::to_string(clientClock) + " s, the host's " +
             std::to_string(hostClock) + " s");
    if (host.Line("digest").rfind("digest actors 10 ", 0) != 0)
        fail("the created actors are not the last ten");
    // The pools stop growing after the warm-up.
    unsigned long p60[4] = {}, p150[4] = {};
    std::sscanf(host.Line("pools60").c_str(), "pools60 %lu %lu %lu %lu", &p60[0], &p60[1], &p60[2], &p60[3]);
    std::sscanf(host.Line("pools150").c_str(), "pools150 %lu %lu %lu %lu", &p150[0], &p150[1], &p150[2],
                &p150[3]);
    for (int i = 0; i < 4; ++i)
        if (double(p150[i]) > double(p60[i]) * 1.1 + 2.0)
            fail("pool " + std::to_string(i) + " grew from " + std::to_string(p60[i]) + " to " +
                 std::to_string(p150[i]));
    // A long match keeps the host's memory flat after its first third.
    long third = 0, end = 0;
    if (matchSeconds >= 600 &&
        (std::sscanf(host.Line("memorythird ").c_str(), "memorythird %ld %ld", &third, &end) != 2 ||
         double(end) > double(third) * 1.1 + 32768.0))
        fail("the host's memory grew from " + std::to_string(third) + " KiB to " + std::to_string(end) +
             " KiB");
    // Error lines other than those of a peer without media (no devices, no map, no
    // effects, no dialogs) are faults.
    const char* expected[] = {"unknown device name in URL", "?ParticleManager::LoadParticleEffect(\"soak\")",
                              "?UIDialog: Could not load 'base:gui/"};
    int unexpected = 0;
    for (Child* c : {&host, &c1, &c2, &c3})
        for (const auto& line : c->lines) {
            if (line.rfind("console ", 0) != 0) continue;
            bool known = false;
            for (const char* e : expected) known |= line.find(e) != std::string::npos;
            if (!known && ++unexpected <= 10)
                std::printf("[%s] unexpected %s\n", c->name.c_str(), line.c_str());
        }
    if (unexpected) fail(std::to_string(unexpected) + " unexpected error lines");
    const double seconds = std::max(matchEnd, 1.0);
    std::printf("soak: client 1 received %.0f bytes/s and sent %.0f bytes/s, %.1f messages/s from the host\n",
                double(down1) / seconds, double(up1) / seconds, double(frames1) / seconds);
    std::printf("soak: client 3 (impaired path) received %llu bytes in all\n",
                static_cast<unsigned long long>(impaired.Forwarded(nettest::ImpairmentProxy::kToPeer)));
    std::printf("soak: %s after %.0f s\n", failures ? "FAILED" : "passed", Seconds(start));
    return finish(failures ? 1 : 0);
}

// Host and client through the lobby screens: both load the same map in the same mode.
int RunLobbyPair() {
    const auto start = Clock::now();
    Child host = Spawn("lobbyhost", {"lobbyhost"});
    std::vector<Child*> all{&host};
    const auto until = [&](const std::function<bool()>& condition) {
        while (Seconds(start) < 60.0) {
            for (Child* c : all) Pump(*c);
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    const auto finish = [&](int code) {
        for (Child* c : all)
            if (!c->Exited()) ::kill(c->pid, SIGKILL), ::waitpid(c->pid, nullptr, 0);
        return code;
    };
    if (!until([&] { return host.Has("port "); })) return std::printf("LOBBY FAILED: no host\n"), finish(1);
    Child client = Spawn("lobbyclient", {"lobbyclient", host.Line("port ").substr(5)});
    all.push_back(&client);
    if (!until([&] { return host.Exited() && client.Exited(); }))
        return std::printf("LOBBY FAILED: the peers did not finish\n"), finish(1);
    int failures = 0;
    const auto expect = [&](bool ok, const char* what) {
        if (!ok) std::printf("LOBBY FAILED: %s\n", what), ++failures;
    };
    expect(host.status == 0 && client.status == 0, "a peer failed");
    expect(host.Line("row 1 ") == "row 1 Bob", "the host's row 1 is not Bob");
    expect(client.Line("own row ") == "own row 1 host Ann", "the client's rows");
    expect(!host.Line("loading ").empty() && host.Line("loading ") == client.Line("loading "),
           "host and client load differently");
    expect(host.Line("loading ") == "loading 4 2012_fp2.q4m", "the host's map and mode");
    return finish(failures ? 1 : 0);
}

// A host and two honest clients play round after round, each a lobby and a match, while
// a hostile peer floods every lobby with bursts of connections, a squatter and junk
// datagrams. Each round: both clients join (and one leaves and joins again) within a
// bound, the driver's honest searches are answered, and at the match's end the three
// honest players' digests are equal. A lobby that outlasts the time-outs' grace sees its
// squatter dropped. Figures at the end; exit code 0 when everything held.
int RunFloodSoak(double seconds, double lobbySeconds, double matchSeconds) {
    const auto start = Clock::now();
    int failures = 0;
    const auto fail = [&](const std::string& what) {
        std::printf("FLOOD SOAK FAILED: %s\n", what.c_str());
        ++failures;
    };
    // A port for the host's discovery socket, and the driver's own searching socket.
    const int discoveryPort = nettest::RawUdp().Port();
    nettest::RawUdp search;
    Child host = Spawn("host", {"floodhost", std::to_string(discoveryPort), std::to_string(matchSeconds)});
    Child anna = Spawn("Anna", {"floodclient", "Anna"});
    Child ben = Spawn("Ben", {"floodclient", "Ben"});
    Child hostile = Spawn("hostile", {"hostile"});
    std::vector<Child*> all{&host, &anna, &ben, &hostile};
    const auto send = [](Child& c, const std::string& line) {
        const std::string text = line + "\n";
        if (::write(c.in, text.data(), text.size()) != ssize_t(text.size()))
            std::printf("[%s] lost a command\n", c.name.c_str());
    };
    int asked = 0, answered = 0;
    uint16_t queryId = 1;
    double nextQuery = 0.0;
    bool searching = false;
    std::vector<std::pair<uint16_t, double>> open; // (id, time sent) of the unanswered
    // Everything runs while the driver waits; honest searches go out twice a second while
    // `searching`, and count as answered when the answer comes within a second.
    const auto pump = [&] {
        for (Child* c : all) Pump(*c);
        for (std::vector<uint8_t> d; !(d = search.Receive(0)).empty();) {
            if (d.size() < 4 || !(d[2] & 0x80)) continue;
            const uint16_t id = uint16_t(d[0] << 8 | d[1]);
            for (size_t i = 0; i < open.size(); ++i)
                if (open[i].first == id) {
                    if (Seconds(start) - open[i].second <= 1.0) ++answered;
                    open.erase(open.begin() + long(i));
                    break;
                }
        }
        const double now = Seconds(start);
        open.erase(
            std::remove_if(open.begin(), open.end(), [&](const auto& q) { return now - q.second > 1.0; }),
            open.end());
        if (searching && now >= nextQuery) {
            nextQuery = now + 0.5;
            search.SendTo(discoveryPort,
                          nettest::Datagram(queryId, false, std::string("game=") + kDiscoveryGameId));
            open.push_back({queryId++, now});
            ++asked;
        }
    };
    bool ending = false, endedEarly = false;
    const auto until = [&](const std::function<bool()>& condition, double limit) {
        const auto end = Clock::now() + std::chrono::duration<double>(limit);
        while (Clock::now() < end) {
            pump();
            if (condition()) return true;
            // A peer that ends before it is told to has failed: nothing more will come.
            for (Child* c : all)
                if (c->Exited() && !ending) {
                    if (!endedEarly) fail(c->name + " ended early with " + std::to_string(c->status));
                    endedEarly = true;
                    return false;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    };
    const auto wait = [&](double limit) { until([] { return false; }, limit); };
    const auto finish = [&](int code) {
        for (Child* c : all)
            if (!c->Exited()) ::kill(c->pid, SIGKILL), ::waitpid(c->pid, nullptr, 0);
        return code;
    };
    // Joins the client to the lobby on the port, again after a refusal; the seconds it
    // took (negative when it did not get in within ten).
    int refusals = 0;
    const auto join = [&](Child& c, int port) {
        const auto begin = Clock::now();
        c.lines.clear();
        send(c, "join " + std::to_string(port));
        while (Seconds(begin) < 10.0) {
            if (!until([&] { return c.Has("lobby as player ") || c.Has("refused "); }, 10.0 - Seconds(begin)))
                break;
            if (c.Has("lobby as player ")) return Seconds(begin);
            ++refusals;
            std::printf("[driver] %s refused: %s\n", c.name.c_str(), c.Line("refused ").c_str());
            c.lines.clear();
            wait(0.5);
            send(c, "join " + std::to_string(port));
        }
        return -1.0;
    };
    int rounds = 0, digestsCompared = 0, rejoins = 0, squattersDropped = 0;
    double slowestJoin = 0.0;
    long firstHostMemory = 0, lastHostMemory = 0;
    // Rounds begin until the time given has passed: the soak lasts at least that long.
    while (rounds == 0 || Seconds(start) < seconds) {
        ++rounds;
        for (Child* c : all) c->lines.clear();
        send(host, "lobby");
        if (!until([&] { return host.Has("port "); }, 10))
            return fail("no lobby in round " + std::to_string(rounds)), finish(1);
        const int port = std::atoi(host.Line("port ").c_str() + 5);
        const auto lobbyStart = Clock::now();
        send(hostile, "target " + std::to_string(port) + " " + std::to_string(discoveryPort));
        // The floods under way, the squatter in. The searches start after the lobby's first
        // frames: the junk that came while no lobby read the socket fills its queue, and a
        // datagram that meets a full queue is lost before the game can see it.
        wait(1.0);
        searching = true;
        for (Child* c : {&anna, &ben}) {
            const double took = join(*c, port);
            if (took < 0)
                return fail(c->name + " could not join in round " + std::to_string(rounds)), finish(1);
            slowestJoin = std::max(slowestJoin, took);
        }
        // Halfway through the lobby one of them leaves and comes back.
        until([] { return false; }, lobbySeconds / 2 - Seconds(lobbyStart));
        Child& leaver = rounds % 2 ? ben : anna;
        send(leaver, "leave");
        if (!until([&] { return leaver.Has(leaver.name + ": left"); }, 5))
            fail(leaver.name + " did not leave");
        wait(0.5);
        const double took = join(leaver, port);
        if (took < 0)
            return fail(leaver.name + " could not rejoin in round " + std::to_string(rounds)), finish(1);
        slowestJoin = std::max(slowestJoin, took);
        ++rejoins;
        // The last searches end a second before the lobby, so that their answers are in.
        until([] { return false; }, lobbySeconds - 1.5 - Seconds(lobbyStart));
        searching = false;
        until([] { return false; }, lobbySeconds - Seconds(lobbyStart));
        // Past the grace (60 s) and the time-out (20 s) the squatter's own pause holds nothing.
        int dropsThisLobby = 0;
        for (const auto& line : host.lines)
            dropsThisLobby +=
                line.rfind("host: lobby player ", 0) == 0 && line.find(" Squatter gone") != std::string::npos;
        squattersDropped += dropsThisLobby;
        if (Seconds(lobbyStart) > 86.0 && dropsThisLobby == 0)
            fail("the squatter held its slot through round " + std::to_string(rounds));
        send(host, "start");
        if (!until([&] { return host.Has("match started"); }, 40))
            return fail("no match in round " + std::to_string(rounds)), finish(1);
        if (!until([&] { return host.Has("round over") && anna.Has("digest") && ben.Has("digest"); },
                   matchSeconds + 40))
            return fail("round " + std::to_string(rounds) + " did not end"), finish(1);
        const std::string digest = host.Line("digest");
        for (Child* c : {&anna, &ben}) {
            ++digestsCompared;
            if (c->Line("digest") != digest)
                fail(c->name + "'s digest differs from the host's in round " + std::to_string(rounds));
        }
        if (digest.find("missing") != std::string::npos) fail("the host lost actors");
        const long memory = std::atol(host.Line("memory ").c_str() + 7);
        if (rounds == 1) firstHostMemory = memory;
        lastHostMemory = memory;
        std::printf("[driver] round %d: digests %s, slowest join %.3f s, searches answered %d of %d\n",
                    rounds,
                    anna.Line("digest") == digest && ben.Line("digest") == digest ? "equal" : "DIFFER",
                    slowestJoin, answered, asked);
        std::fflush(stdout);
    }
    ending = true;
    send(hostile, "quit");
    for (Child* c : {&host, &anna, &ben}) send(*c, "quit");
    if (!until([&] { return host.Exited() && anna.Exited() && ben.Exited() && hostile.Exited(); }, 30)) {
        std::string left;
        for (Child* c : all)
            if (!c->Exited()) left += " " + c->name;
        return fail("these peers did not end:" + left), finish(1);
    }
    for (Child* c : all)
        if (c->status != 0) fail(c->name + " ended with " + std::to_string(c->status));
    // Every honest search is answered within a second, the junk notwithstanding (one a
    // round may miss its second on a loaded machine).
    if (answered < asked - rounds)
        fail("searches answered: " + std::to_string(answered) + " of " + std::to_string(asked));
    if (slowestJoin > 5.0) fail("a join took " + std::to_string(slowestJoin) + " s");
    if (refusals) fail("honest players were refused " + std::to_string(refusals) + " times");
    unsigned long long bursts = 0, connections = 0, idle = 0, squatters = 0, dropped = 0, datagrams = 0;
    std::sscanf(hostile.Line("floods ").c_str(),
                "floods %llu bursts %llu connections %llu idle %llu squatters %llu dropped %llu datagrams",
                &bursts, &connections, &idle, &squatters, &dropped, &datagrams);
    if (connections == 0 || squatters == 0 || datagrams == 0)
        fail("the hostile peer flooded nothing: " + hostile.Line("floods "));
    std::printf("flood soak: %d rounds in %.0f s, %d digests compared with the host's, %d rejoins, %d "
                "refusals, slowest join %.3f s\n",
                rounds, Seconds(start), digestsCompared, rejoins, refusals, slowestJoin);
    std::printf("flood soak: sent %llu bursts (%llu connections), %llu idle connections, %llu squatters "
                "(%llu dropped by the host, %d in a lobby), %llu junk datagrams\n",
                bursts, connections, idle, squatters, dropped, squattersDropped, datagrams);
    std::printf("flood soak: %d of %d honest searches answered\n", answered, asked);
    std::printf("flood soak: host memory %ld KiB after round 1, %ld KiB after the last; peaks: host %s, anna "
                "%s, ben %s, hostile %s\n",
                firstHostMemory, lastHostMemory, host.Line("peak ").c_str(), anna.Line("peak ").c_str(),
                ben.Line("peak ").c_str(), hostile.Line("peak ").c_str());
    std::printf("flood soak: %s\n", failures ? "FAILED" : "passed");
    return finish(failures ? 1 : 0);
}

} // namespace

int main(int argc, char** argv) {
    g_self = argv[0];
    std::signal(SIGPIPE, SIG_IGN);
    const std::string role = argc > 1 ? argv[1] : "";
    if (role == "host") return RunHost(argc > 2 ? std::atof(argv[2]) : 150.0);
    if (role == "client" && argc > 3) {
        std::u16string name;
        for (const char* c = argv[3]; *c; ++c) name += char16_t(*c);
        return RunClient(std::atoi(argv[2]), name, false, argc > 4 ? std::atof(argv[4]) : 150.0);
    }
    if (role == "join" && argc > 2) return RunClient(std::atoi(argv[2]), u"Late", true, 0.0);
    if (role == "lobbyhost") return RunLobbyHost();
    if (role == "lobbyclient" && argc > 2) return RunLobbyClient(std::atoi(argv[2]));
    if (role == "lobby") return RunLobbyPair();
    if (role == "soak") return RunSoak(argc > 2 ? std::atof(argv[2]) : 150.0);
    if (role == "floodhost" && argc > 3) return RunFloodHost(std::atoi(argv[2]), std::atof(argv[3]));
    if (role == "floodclient" && argc > 2) {
        std::u16string name;
        for (const char* c = argv[2]; *c; ++c) name += char16_t(*c);
        return RunFloodClient(name);
    }
    if (role == "hostile") return RunHostile();
    if (role == "floodsoak")
        return RunFloodSoak(argc > 2 ? std::atof(argv[2]) : 1800.0, argc > 3 ? std::atof(argv[3]) : 90.0,
                            argc > 4 ? std::atof(argv[4]) : 45.0);
    std::fprintf(stderr, "usage: q4_netpeer host|client <port> <name> [seconds]|join "
                         "<port>|lobbyhost|lobbyclient <port>|lobby|soak "
                         "[seconds]|floodsoak [seconds] [lobby seconds] [match seconds]\n");
    return 2;
}
