// The server browser's frame over the layout the build makes (headless): 500 servers
// listed and sorted by name, 50 replies arriving in the frame (updates of listed servers
// and their details), the browser's update and the interface's; and 1,000 new servers
// inserted where they sort.

#include "GUI/Sw3ServerList.h"
#include "GUI/menus/CSw3Matchmaking.h"
#include "re_dodeziz/factory.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"

#include "bench/GUI/buildmediaui.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const std::string kBrowserMedia = Q4_BUILD_MEDIA;

struct BrowserInterface : BuildMediaInterface {
    BrowserInterface() : BuildMediaInterface(kBrowserMedia) {
        StartUI();
        UIManager::GetInstance()->Initialize();
        static BLFactoryT<UISw3ServerList> list("UISw3ServerList");
        static BLFactoryT<UISw3ServerListElement> row("UISw3ServerListElement");
        for (BLFactory* f : std::initializer_list<BLFactory*>{&list, &row}) GetFactoryRegistry().Register(f);
        // No network: the queries and the finder's pump go nowhere.
        CSw3Matchmaking::Neighbours& n = CSw3Matchmaking::GetNeighbours();
        n.sendQuery = [](int, const std::string&) { return true; };
        n.announce = [] {};
    }
    ~BrowserInterface() {
        CSw3Matchmaking::GetNeighbours() = {};
        UIManager::GetInstance()->Shutdown();
        StopUI();
    }
};

ServerQueryResult BenchServer(int i, int ping) {
    ServerQueryResult q;
    q.address = "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256);
    q.name = u"Station " + std::u16string(1, char16_t(u'A' + i % 26)) + u" " +
             std::u16string(1, char16_t(u'a' + i / 26 % 26));
    q.ping = ping;
    q.gameMode = i % 2 ? 3 : 4;
    q.locked = i % 5 == 0;
    q.players = u"Ada, Cy";
    q.nation = u"en";
    q.playerCount = 1 + i % 3;
    q.maxPlayers = 4;
    q.running = i % 17 == 0;
    q.mapFile = u"2012_fp1.q4m";
    return q;
}

void BM_ServerBrowserFrame(benchmark::State& state) {
    BrowserInterface ui;
    UIManager* manager = UIManager::GetInstance();
    CSw3Matchmaking& browser = CSw3Matchmaking::Instance();
    browser.Open();
    if (!browser.IsAttached() || !browser.GetList()) {
        state.SkipWithError("the server browser's layout did not load");
        return;
    }
    browser.SetMode(CSw3Matchmaking::kLan);
    browser.SortBy(ServerSortKey::kName);
    constexpr int kListed = 500, kRepliesPerFrame = 50;
    for (int i = 0; i < kListed; ++i) browser.AddServer(BenchServer(i, 10 + i % 90));
    browser.GetList()->SetSelected(3);
    int next = 0, frame = 0;
    for (auto _ : state) {
        for (int r = 0; r < kRepliesPerFrame; ++r) {
            browser.AddServer(BenchServer(next, 10 + (next + frame) % 90));
            next = (next + 7) % kListed;
        }
        browser.Update();
        manager->Update();
        ++frame;
    }
    state.counters["servers"] = double(browser.GetList()->GetCount());
    browser.Close();
}
BENCHMARK(BM_ServerBrowserFrame)->Unit(benchmark::kMicrosecond);

// 1,000 replies of new servers arriving in a scrambled ping order, each inserted where it
// sorts into the browser's list (the whole batch is timed, with the frame that shows it).
void BM_ServerListAdd(benchmark::State& state) {
    BrowserInterface ui;
    CSw3Matchmaking& browser = CSw3Matchmaking::Instance();
    browser.Open();
    UISw3ServerList* list = browser.IsAttached() ? browser.GetList() : nullptr;
    if (!list) {
        state.SkipWithError("the server browser's layout did not load");
        return;
    }
    UISw3ServerList::ResetSortOrder();
    constexpr int kReplies = 1000;
    std::vector<ServerQueryResult> replies;
    for (int i = 0; i < kReplies; ++i) replies.push_back(BenchServer(i, (i * 7919) % 1000));
    for (auto _ : state) {
        state.PauseTiming();
        list->Clear();
        state.ResumeTiming();
        for (const ServerQueryResult& reply : replies) list->AddOrUpdate(reply);
        list->Update();
    }
    state.counters["servers"] = double(list->GetCount());
    browser.Close();
}
BENCHMARK(BM_ServerListAdd)->Unit(benchmark::kMillisecond);

} // namespace
