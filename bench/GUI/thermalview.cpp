// The thermal picture's drawing without GL, over 200 people and 50 vehicles around the
// drone (the draw list the renderer records; the GL time shows in the running game), and
// the model preview's per-frame camera and animation step.

#include "GUI/UIEntityPreview.h"
#include "GUI/UIThermalView.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindDrone.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vshader.h"
#include "ui/TimeManager.h"

#include "bench/GUI/hudbenchworld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// The six techniques as the media's library declares them (no programs without GL).
std::string ThermalBenchLibrary() {
    // All the effects share one pass over the same two shader files and differ only in name, so
    // the files need to be written once.
    std::string lib = "<?xml version=\"1.0\"?><ShaderLibrary>";
    for (const char* name : {"thermalview", "thermalview_alpha", "thermalview_noise", "thermalview_pp1",
                             "thermalview_pp2", "thermalview_pp3"})
        lib +=
            std::string("<Effect name=\"") + name + "\"><Technique name=\"" + name +
            "\"><Pass vertex=\"glsl/t.vert\" fragment=\"glsl/t.frag\"><Constant name=\"lightness\" "
            "count=\"1\"/><Constant name=\"offset\" count=\"1\"/><Constant name=\"visibility\" "
            "count=\"1\"/><Sampler name=\"Source\"/><Sampler name=\"Perlin\"/></Pass></Technique></Effect>";
    return lib + "</ShaderLibrary>";
}

// A drone with 200 persons and 50 vehicles around it. The shader files are written before Start(),
// the library is loaded after it, and the actors come last.
struct ThermalBenchWorld : HudBenchWorld {
    ThermalBenchWorld() : HudBenchWorld("q4thermalbench") {
        WriteText("shaders/ThermalBench.ShaderLib", ThermalBenchLibrary());
        WriteText("shaders/glsl/t.vert", "void main() {}");
        WriteText("shaders/glsl/t.frag", "void main() {}");
        Start();
        // Frames of a 60 Hz game: the picture fades in within the first drawings.
        AppClockSources clocks;
        // A fixed step keeps the fade the same from run to run, whatever the machine's speed.
        clocks.smoothedFrameTime = [] { return 1.0f / 60.0f; };
        clocks.frameTime = clocks.smoothedFrameTime;
        SetAppClockSources(clocks);
        Vision::Shaders.LoadShaderLibrary("\\shaders\\ThermalBench.ShaderLib");
        // The actors get plain pointers to these prototypes, so the world owns them as members:
        // they are destroyed only after the destructor's body has run Stop().
        person = std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"man"),
                                                    BLWString(u"mod:p.q4p"), EPrototype::New{});
        car = std::make_unique<EPrototypeVehicle>(BLWString(u""), BLWString(u"car"), BLWString(u"mod:c.q4p"),
                                                  EPrototype::New{});
        auto* drone = static_cast<EVehicle*>(scene->AddActor(new EVehicle(car.get(), false), false));
        drone->SetVehicleType(303);
        // The kind is asked for after the type has been set. If it is another class, the cast
        // gives null and the search state is left alone.
        if (auto* kind = dynamic_cast<EVehicleKindSEKD*>(drone->GetKind())) {
            kind->mFlying = kind->mSearching = true;
            kind->mSearchRank = 100.0f;
        }
        drone->mPosition = VisVector_cl(0, 0, 100);
        // Within reach of the camera 500 above the drone, on a ring around it.
        for (int i = 0; i < 250; ++i) {
            // The angle advances 0.7 radians per object and the radius cycles through seven rings,
            // 100 to 640 in steps of 90. Object 8 stands at 5.6 radians on ring 8 % 7 = 1, at
            // radius 190.
            const float a = float(i) * 0.7f, r = 100.0f + float(i % 7) * 90.0f;
            const VisVector_cl at(std::cos(a) * r, std::sin(a) * r, 0.0f);
            // Objects 0 to 199 are persons, 200 to 249 vehicles. The casts give both branches one
            // type, which the conditional needs.
            EGenericObject* o = i < 200 ? static_cast<EGenericObject*>(new EPerson(person.get(), false))
                                        : static_cast<EGenericObject*>(new EVehicle(car.get(), false));
            // From here on the pointer that AddActor returns is used, not the one passed in.
            o = static_cast<EGenericObject*>(scene->AddActor(o, false));
            o->mPosition = at;
            o->mEntity = Vision::Game.CreateEntity("BaseGameEntity_cl", at, "thing.model");
        }
    }
    ~ThermalBenchWorld() {
        Stop();
        // The clock sources are global, so the fixed ones are replaced by defaults for whatever
        // runs next.
        SetAppClockSources(AppClockSources{});
    }
    std::unique_ptr<EPrototypePerson> person;
    std::unique_ptr<EPrototypeVehicle> car;
};

void BM_ThermalDraw(benchmark::State& state) {
    ThermalBenchWorld world;
    // Declared after the world, so the view is destroyed while the scene still exists. It is
    // driven by hand here: size, creation, showing, then one RenderToTarget per iteration.
    UIThermalView view;
    view.SetRect(0, 0, 226, 192);
    view.OnCreated();
    view.Show();
    for (auto _ : state) {
        view.RenderToTarget();
        benchmark::DoNotOptimize(view.GetLastDrawCounts().persons);
    }
    // The counts come from the last drawing and show how much of the crowd the measured time
    // covers.
    state.counters["persons"] = view.GetLastDrawCounts().persons;
    state.counters["vehicles"] = view.GetLastDrawCounts().vehicles;
}
BENCHMARK(BM_ThermalDraw)->Unit(benchmark::kMicrosecond);

void BM_PreviewUpdate(benchmark::State& state) {
    HudBenchWorld world("q4previewbench");
    world.Start();
    VisBaseEntity_cl* source =
        Vision::Game.CreateEntity("BaseGameEntity_cl", VisVector_cl(0, 0, 0), "m.model");
    {
        // The preview lives in a scope of its own, so it is gone before the source entity it was
        // given is removed.
        UIEntityPreview preview;
        preview.SetRect(0, 0, 180, 135);
        preview.OnCreated();
        // The benchmark's argument picks the flag: 0 passes false, 1 passes true.
        preview.ShowModel(source, state.range(0) != 0);
        for (auto _ : state) {
            preview.Update();
            benchmark::DoNotOptimize(preview.GetAngle());
        }
    }
    source->Remove();
}
BENCHMARK(BM_PreviewUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
