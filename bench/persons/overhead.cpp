// The persons' overhead display of one frame: 1,000 persons in view whose state the
// player knows, each projecting the four top corners of its box and its position to place
// its health bar (treated and selected, so the bar is shown), headless main context.

#include "Game/BaseGameEntity.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "Game/world/screenmask.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vvideo.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A ground point the main camera shows, with room for a block of persons around it.
bool FindOverheadView(VisVector_cl& out) {
    auto on = [](const VisVector_cl& p) {
        float x = 0, y = 0;
        return Vision::Game.Project2D(p, x, y) && x >= 0 && y >= 0 && x < float(VVideo::GetXRes()) &&
               y < float(VVideo::GetYRes());
    };
    for (float x = -4000; x <= 4000; x += 250)
        for (float y = -4000; y <= 4000; y += 250)
            if (on(VisVector_cl(x - 300, y - 300, 0)) && on(VisVector_cl(x + 300, y + 300, 200)) &&
                on(VisVector_cl(x - 300, y + 300, 200)) && on(VisVector_cl(x + 300, y - 300, 0))) {
                out = VisVector_cl(x, y, 0, 1);
                return true;
            }
    return false;
}

void BM_UpdateOverheadDisplay(benchmark::State& state) {
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    Game game;
    EScene scene;
    SetScene(&scene);
    VisVector_cl at;
    if (!FindOverheadView(at)) {
        SetScene(nullptr);
        state.SkipWithError("no ground point in view");
        return;
    }
    scene.GetGrid().SetVisibleArea(
        VisVector_cl(at.x - 1000, at.y - 1000, 0), VisVector_cl(at.x + 1000, at.y - 1000, 0),
        VisVector_cl(at.x + 1000, at.y + 1000, 0), VisVector_cl(at.x - 1000, at.y + 1000, 0));
    std::vector<EPerson*> persons;
    for (int i = 0; i < 1000; ++i) {
        auto* p = new EPerson(false);
        p->mID = 100 + i;
        p->SetRole(EPerson::kRoleCivilian, true);
        p->mPosition =
            VisVector_cl(at.x - 300 + float(i % 32) * 20.0f, at.y - 300 + float(i / 32) * 20.0f, 0, 1);
        scene.AddActor(p, false);
        if (!p->mEntity) p->mEntity = Vision::Game.CreateEntity("BaseGameEntity_cl", p->mPosition);
        p->mEntity->SetPosition(p->mPosition);
        p->mEntity->SetLocalBoundingBox(
            VisBoundingBox_cl(VisVector_cl(-10, -10, 0), VisVector_cl(10, 10, 180)));
        p->mStatusFlag = 1;
        p->mBeingTreated = 1;
        p->mLifeState = EPerson::kInjured;
        p->mHealth = 400.0f;
        p->mSelectionMask = 1u;
        persons.push_back(p);
    }
    for (EPerson* p : persons) p->UpdateOverheadDisplay();
    if (!persons.front()->mHealthBar || !persons.front()->mHealthBar->IsShown()) {
        state.SkipWithError("the bars were not shown");
    } else {
        for (auto _ : state)
            for (EPerson* p : persons) p->UpdateOverheadDisplay();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(persons.size()));
    scene.Clear();
    SetScene(nullptr);
}
BENCHMARK(BM_UpdateOverheadDisplay)->Unit(benchmark::kMicrosecond);

} // namespace
