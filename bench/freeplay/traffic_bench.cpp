// The car accident's start: the walk over the map's free accident sets, each asking the
// route finder for persons and vehicles in the square around it, then the staging of the
// chosen set. 50 sets among 2,000 persons, most sets with somebody near.

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPCarAccidents.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class TrafficBenchWorld {
public:
    TrafficBenchWorld() {
        ERouteFinder::Get().Clear();
        mScene = std::make_unique<EScene>();
        SetScene(mScene.get());
        mGame = std::make_unique<Game>();
    }
    ~TrafficBenchWorld() {
        mGame.reset();
        mScene.reset();
        SetScene(nullptr);
        ERouteFinder::Get().Clear();
    }
    EPrototype* Proto(float x, float y, float z) {
        auto p = std::make_unique<EPrototype>(EPrototype::kObject, u"", u"bench", u"mod:Prototypes/bench.q4p",
                                              EPrototype::New{});
        auto g = std::make_unique<EPhysicsGeomDesc>();
        g->mSize = VisVector_cl(2 * x, 2 * y, 2 * z);
        p->GetPhysics().AddBody()->AddGeom(std::move(g));
        mPrototypes.push_back(std::move(p));
        return mPrototypes.back().get();
    }
    EScene& Scene() { return *mScene; }

private:
    std::vector<std::unique_ptr<EPrototype>> mPrototypes;
    std::unique_ptr<EScene> mScene;
    std::unique_ptr<Game> mGame;
};

void BM_CarAccidentStart(benchmark::State& state) {
    TrafficBenchWorld world;
    EScene& scene = world.Scene();
    EPrototype* personProto = world.Proto(20, 20, 90);
    EPrototype* carProto = world.Proto(120, 50, 60);
    {
        EFreeplay freeplay;
        // Persons on a 50 x 40 grid 400 apart; the sets lie among them, all but the last
        // within the safety square of somebody.
        for (int i = 0; i < 2000; ++i) {
            auto* person = new EPerson();
            person->mPrototype = personProto;
            person->SetTransform(VisVector_cl(float(i % 50) * 400.0f, float(i / 50) * 400.0f, 0, 1),
                                 VisMatrix3x3_cl());
            scene.AddActor(person, false);
        }
        const int sets = int(state.range(0));
        for (int i = 0; i < sets; ++i) {
            auto* car = new EVehicle();
            car->mPrototype = carProto;
            const std::u16string name = u"ccar" + std::u16string(1, char16_t(u'A' + i / 26)) +
                                        std::u16string(1, char16_t(u'a' + i % 26));
            car->mName = name.c_str();
            const bool last = i == sets - 1;
            car->SetTransform(last ? VisVector_cl(-30000, -30000, 0, 1)
                                   : VisVector_cl(float(i % 50) * 400.0f + 100.0f, 8000.0f, 0, 1),
                              VisMatrix3x3_cl());
            scene.AddActor(car, false);
        }
        EFPEventCarAccident event;
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
        event.Prepare();
        os::srand(1);
        int64_t started = 0;
        for (auto _ : state) {
            VisVector_cl at;
            EGenericObject* focus = nullptr;
            started += event.Start(at, focus, false) == 2;
            // The copy leaves and the set is free again for the next round.
            state.PauseTiming();
            if (Actor* copy = scene.FindVehicle(event.mAccidentVehicleId)) scene.RemoveActor(copy);
            event.Update();
            state.ResumeTiming();
        }
        state.counters["started"] = benchmark::Counter(double(started), benchmark::Counter::kAvgIterations);
    }
}
BENCHMARK(BM_CarAccidentStart)->Arg(50);

} // namespace
