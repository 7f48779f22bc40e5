// The glide of a carried vehicle on or off its transporter: one step of the move (the
// blend of speed and rotation and the smoothed placement), restarted whenever it ends.

#include "Game/BaseGameEntity.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleLoadMotion.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/enginehelpers.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_LoadMotionStep(benchmark::State& state) {
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    EScene scene;
    SetScene(&scene);
    EPrototypeVehicle prototype(BLWString(u""), BLWString(u"boat"),
                                BLWString(u"mod:Prototypes/Vehicles/boat.q4p"), EPrototype::New{});
    {
        EVehicle boat(&prototype, false);
        boat.mEntity = Vision::Game.CreateEntity("BaseGameEntity_cl", VisVector_cl(0, 0, 0));
        boat.SetPlacementMode(EGenericObject::kPlaceNone);
        const VisMatrix3x3_cl turned = VisMath_cl::LookAt(VisVector_cl(0, 0, 0), VisVector_cl(1, 1, 0));
        EVehicleLoadMotion motion;
        bool forth = true;
        for (auto _ : state) {
            if (!motion.Step(boat)) {
                // Back and forth between two winch points 300 apart.
                forth = !forth;
                motion.Start(VisVector_cl(forth ? 300.0f : 0.0f, 0, forth ? 50.0f : 0.0f),
                             forth ? turned : VisMatrix3x3_cl(), 5.0f, 0.0f);
                boat.SetSpeed(1.0f);
            }
        }
    }
    SetScene(nullptr);
}
BENCHMARK(BM_LoadMotionStep)->Unit(benchmark::kNanosecond);

} // namespace
