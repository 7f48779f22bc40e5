// Contamination spreading: 2,000 persons on the scene grid, 100 of them atomically
// contaminated, one step of UpdateContamination for every person. Nobody can be
// contaminated (their chance value is 1), so every step walks the same neighbourhoods.

#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "platform/os/random.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kPersons = 2000;
constexpr int kContaminated = 100;
// Spread over 4,000 x 4,000 units: a crowded town centre with neighbours within reach.
constexpr float kSpread = 4000.0f;

float RandomIn(float lo, float hi) {
    return lo + (hi - lo) * float(os::rand()) / float(os::RAND_MAX_MS);
}

void BM_SpreadContamination(benchmark::State& state) {
    EScene scene;
    SetScene(&scene);
    os::srand(7);
    std::vector<std::unique_ptr<EPerson>> persons;
    persons.reserve(kPersons);
    for (int i = 0; i < kPersons; ++i) {
        auto p = std::make_unique<EPerson>();
        p->mID = i + 1;
        const float x = RandomIn(-kSpread / 2, kSpread / 2), y = RandomIn(-kSpread / 2, kSpread / 2);
        p->mPosition = VisVector_cl(x, y, 0, 1);
        p->ExtendBoundingBox(VisVector_cl(x - 20, y - 20, 0), VisVector_cl(x + 20, y + 20, 180));
        p->mResistance[5] = 1.0f;
        if (i < kContaminated) p->mContaminated[0] = 1;
        scene.GetGrid().AddActor(p.get());
        persons.push_back(std::move(p));
    }
    for (auto _ : state) {
        for (auto& p : persons) {
            p->mHealth = 1000.0f; // the drain never injures anyone during the run
            p->UpdateContamination(0);
        }
    }
    for (auto& p : persons) scene.GetGrid().RemoveActor(p.get(), true);
    persons.clear();
    SetScene(nullptr);
}
BENCHMARK(BM_SpreadContamination)->Unit(benchmark::kMicrosecond);

} // namespace
