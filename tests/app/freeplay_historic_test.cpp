// The horse-drawn engine in free play on the build's town, headless, as the player has it:
// a house fire started by the freeplay's own event start, the engine bought in the fire
// department's browser and called in to the street by the house, its horse running on the
// way; sent at the house, its firefighter stands up on the box, turns to the fire and holds
// the hose on it until the fire is out; driven on, he sits down again.
#include "tests/app/freeplay_session.h"

#include <cmath>

#include "Game/effects/EWaterJet.h"
#include "Game/objects/EObject.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "platform/engine/vcallback.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

using freeplaytest::FindIncidentFire;
using freeplaytest::FindSquadVehicleOf;
using freeplaytest::Order;
using freeplaytest::StartEventOfClass;
using freeplaytest::StreetBy;

// The firefighter's poses frame by frame while the player's clicks give the order (the
// clicks run frames of their own).
struct HistoricPoseWatch : IVisCallbackHandler_cl {
    const EVehicleKindTLFHistoric& kind;
    std::vector<int32_t> poses;
    explicit HistoricPoseWatch(const EVehicleKindTLFHistoric& k) : kind(k) {
        Vision::Callbacks.OnFrameUpdatePreRender.RegisterCallback(this);
    }
    ~HistoricPoseWatch() override { Vision::Callbacks.OnFrameUpdatePreRender.DeregisterCallback(this); }
    void OnHandleCallback(IVisCallbackDataObject_cl*) override {
        if (poses.empty() || poses.back() != kind.mPose) poses.push_back(kind.mPose);
    }
    bool Saw(int32_t pose) const { return std::find(poses.begin(), poses.end(), pose) != poses.end(); }
};

class FreeplayHistoricEngine : public freeplaytest::FreeplayGame {
protected:
    FreeplayHistoricEngine() : FreeplayGame("historic_", 0.25f, 10, true) {}
    static std::string Playing(const EGenericObject* o) {
        return o && o->mCurrentAnimation ? o->mCurrentAnimation->mName.GetText() : "";
    }
};

TEST_F(FreeplayHistoricEngine, ABoughtHorseEngineSentAtABurningHouseHoldsItsHoseOnItUntilItIsOut) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();

    EFPEvent* event = nullptr;
    VisVector_cl at;
    ASSERT_NO_FATAL_FAILURE(StartEventOfClass(freeplay, u"EFPRandomFire", event, at));
    EFireObject* fire = FindIncidentFire(scene, event->GetSequenceNumber());
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(fire->mParent, nullptr);
    EGenericObject* house = fire->mParent;

    const VisVector_cl to = StreetBy(at);
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"HorseEngine", to, "historic-01-buying"), 0);
    EVehicle* engine = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f,
                         [&] { return (engine = FindSquadVehicleOf(scene, u"tlf_historic")) != nullptr; }));
    auto* kind = dynamic_cast<EVehicleKindTLFHistoric*>(engine->GetKind());
    ASSERT_NE(kind, nullptr) << "the horse-drawn engine's own controller";
    ASSERT_NE(kind->GetFirefighter(), nullptr) << "its firefighter from the prototype's record";
    ASSERT_NE(kind->GetHorse(), nullptr);
    ASSERT_NE(kind->GetHose(), nullptr);
    EXPECT_TRUE(kind->GetHorse()->mEntity != nullptr);
    EXPECT_EQ(engine->mMaxSteerAngle, 0.0f) << "horses steer, not its wheels";

    // On its way the horse runs; by the house it stands.
    std::set<std::string> horse;
    auto arrived = [&] {
        horse.insert(Playing(kind->GetHorse()));
        const float dx = engine->mPosition.x - to.x, dy = engine->mPosition.y - to.y;
        return engine->IsIdle() && dx * dx + dy * dy < 150.0f * 150.0f;
    };
    EXPECT_TRUE(RunUntil(app, 240.0f, arrived))
        << "the engine at " << engine->mPosition.x << " " << engine->mPosition.y;
    EXPECT_TRUE(horse.count("run") || horse.count("run_left") || horse.count("run_right"));
    EXPECT_EQ(kind->mPose, EVehicleKindTLFHistoric::kSeated);
    EXPECT_EQ(Playing(kind->GetFirefighter()), "sit");
    Shot(app, "historic-02-arrived", &engine->mPosition, 900.0f);

    HistoricPoseWatch watch(*kind);
    ASSERT_TRUE(Order("Extinguish", engine, house));
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] { return engine->IsCurrentAction("EActionExtinguish"); }));
    EXPECT_TRUE(RunUntil(app, 5.0f, [&] { return watch.Saw(EVehicleKindTLFHistoric::kStandingUp); }))
        << "the firefighter stands up";
    EXPECT_TRUE(RunUntil(app, 20.0f, [&] { return kind->GetWaterJet() && kind->GetWaterJet()->IsActive(); }))
        << "he turns to the fire and the water runs";
    EXPECT_EQ(kind->mPose, EVehicleKindTLFHistoric::kAiming);
    EXPECT_EQ(Playing(kind->GetFirefighter()), "usehose");
    EXPECT_EQ(kind->mTargetTag, house->mID);
    EXPECT_EQ(Playing(kind->GetHorse()), "idle") << "the carriage stands while he sprays";
    // The water leaves the hose in his hand, above the driver's box.
    const VisVector_cl& hose = kind->GetHose()->mPosition;
    // (Within the hose's ten units along his hand, whichever way the carriage stands.)
    const float nx = kind->mNozzlePoint.x - hose.x, ny = kind->mNozzlePoint.y - hose.y,
                nz = kind->mNozzlePoint.z - hose.z;
    EXPECT_LE(std::sqrt(nx * nx + ny * ny + nz * nz), 11.0f);
    EXPECT_GT(hose.z, engine->mPosition.z + 100.0f);
    EXPECT_GT(kind->GetWaterJet()->GetPointCount(), 1) << "a stream between hose and fire";
    Shot(app, "historic-03-spraying", &engine->mPosition, 900.0f);

    EXPECT_TRUE(RunUntil(app, 240.0f, [&] { return !fire->IsBurning() && !house->mBurning; }))
        << "fuel " << fire->mFuel;
    // The player drives the engine on down the street: the firefighter turns back to the
    // front and sits down while the horse pulls (standing again, the engine may find the next
    // fire in its reach by itself).
    const VisVector_cl on = StreetBy(VisVector_cl(at.x + 800.0f, at.y, at.z, 1.0f));
    ASSERT_TRUE(Order("MoveTo", engine, on));
    EXPECT_TRUE(RunUntil(app, 5.0f, [&] { return kind->mPose == EVehicleKindTLFHistoric::kSittingDown; }))
        << "driving on, he sits down";
    EXPECT_EQ(Playing(kind->GetFirefighter()), "sitdown");
    EXPECT_TRUE(engine->IsMoving());
    Shot(app, "historic-04-out", &engine->mPosition, 900.0f);
}

} // namespace
