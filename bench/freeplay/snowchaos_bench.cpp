// The snow chaos's start over a map of eight areas with fifty templates each (ten wrecks,
// ten attachments, ten heaps, twenty injured): the candidate tests of every area (seen
// test, objects inside), the clearing and the placing of every area's copies. What a start
// placed is taken away again outside the timing.

#include "bench/benchmedia.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPSnowChaos.h"
#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vtexture.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

template <class T>
T* SnowChaosBenchPlace(EScene& scene, T* actor, float x, float y, const char16_t* name) {
    actor->mName = name;
    actor->mPosition = VisVector_cl(x, y, 0, 1);
    actor->mBoxMin = VisVector_cl(x - 10.0f, y - 10.0f, 0, 1);
    actor->mBoxMax = VisVector_cl(x + 10.0f, y + 10.0f, 100, 1);
    scene.AddActor(actor, false);
    scene.GetGrid().AddActor(actor);
    return actor;
}

void BM_SnowChaosStart(benchmark::State& state) {
    // The media a map has: every copy's flat shadow finds its picture and a burning wreck
    // its smoke with its particles' picture (a missing file is looked for on the disk again by each copy).
    BenchMedia media("snowchaos_bench");
    std::filesystem::create_directories(media.root / "textures/particles");
    std::filesystem::create_directories(media.root / "Emitters");
    media.WriteImage("textures/fakeshadow.dds", 4, 4);
    media.WriteImage("textures/particles/default.dds", 4, 4);
    for (const char* name : {"carburns01", "SmokeAccidentCar"}) {
        ParticleEffectTemplate smoke{BLString(name)};
        smoke.AddLayer();
        if (!smoke.Save(BLString("base:Emitters/") + name + ".xml")) {
            state.SkipWithError("the smoke effect could not be written");
            return;
        }
    }
    ParticleManager::Instance().Clear();
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    auto personProto =
        std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                           BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
    auto carProto = std::make_unique<EPrototypeVehicle>(
        BLWString(u""), BLWString(u"car"), BLWString(u"mod:Prototypes/Vehicles/c.q4p"), EPrototype::New{});
    auto objectProto =
        std::make_unique<EPrototype>(EPrototype::kObject, BLWString(u""), BLWString(u"heap"),
                                     BLWString(u"mod:Prototypes/Objects/h.q4p"), EPrototype::New{});
    {
        EFreeplay freeplay;
        for (int a = 0; a < 8; ++a) {
            // Behind the default camera (at the origin, looking along +x): none is seen.
            const float cx = -3000.0f * float(a + 1);
            EVirtualObject* area = scene->CreateVirtualObject();
            area->SetName(BLWString((u"AreaSnowChaos" + std::u16string(1, char16_t(u'1' + a))).c_str()));
            for (const VisVector_cl& p :
                 {VisVector_cl(cx - 1000, -1000, 0), VisVector_cl(cx + 1000, -1000, 0),
                  VisVector_cl(cx + 1000, 1000, 0), VisVector_cl(cx - 1000, 1000, 0)})
                area->mPolygon.AddPoint(p, false);
            area->UpdateShape();
            for (int i = 0; i < 50; ++i) {
                const float x = cx - 900.0f + 36.0f * float(i), y = float(i % 5) * 100.0f - 200.0f;
                if (i < 10)
                    SnowChaosBenchPlace(*scene, new EVehicle(carProto.get(), false), x, y, u"WreckSC");
                else if (i < 20)
                    SnowChaosBenchPlace(*scene, new EObject(objectProto.get(), false), x, y, u"WreckSCAtt");
                else if (i < 30)
                    SnowChaosBenchPlace(*scene, new EObject(objectProto.get(), false), x, y, u"HeapSC");
                else
                    SnowChaosBenchPlace(*scene, new EPerson(personProto.get(), false), x, y, u"PersonSC");
            }
        }
        EFPSnowChaos chaos;
        chaos.Prepare();
        chaos.mNumOfAreas = 8;
        for (auto _ : state) {
            VisVector_cl at;
            EGenericObject* focus = nullptr;
            const int started = chaos.Start(at, focus, false);
            state.PauseTiming();
            if (started != 2) {
                state.SkipWithError("the start failed");
                break;
            }
            for (const auto& [number, area] : chaos.mPlacedObjects)
                for (const std::vector<int32_t>* list : {&area.mWrecks, &area.mPersons, &area.mHeaps})
                    for (int32_t id : *list)
                        if (Actor* actor = scene->FindActor(id)) scene->RemoveActor(actor);
            chaos.Finish(true, false);
            chaos.mPlacedObjects.clear();
            chaos.mAreasInUse.clear();
            freeplay.mObservers.clear();
            state.ResumeTiming();
        }
        state.counters["areas"] = double(chaos.mAreaTemplates.size());
    }
    game.reset();
    SetScene(nullptr);
    scene.reset();
    // The effects read from the bench's media go with them.
    ParticleManager::Instance().Clear();
}
BENCHMARK(BM_SnowChaosStart)->Unit(benchmark::kMillisecond);

} // namespace
