// The light mast: raising and lighting, darkening and lowering, the refusals, the host's
// message to its clients, and the saved form.

#include "Game/actions/equipment/LightMast.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"
#include "net/game/mpeffectevents.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

namespace {

using equipmenttest::EquipmentTest;

class LightMastTest : public EquipmentTest {
protected:
    // A light-mast vehicle. The mast stands in as a person, which keeps the name of what
    // it plays without a model.
    EVehicle* MastTruck(int32_t id = 40) {
        EVehicle* v = Truck(7, id);
        auto* kind = dynamic_cast<EVehicleKindRW*>(v->GetKind());
        // EXPECT is used because ASSERT would return without a value, which a function with a
        // result does not allow. The check before mMast is set then keeps a wrong kind from being
        // dereferenced.
        EXPECT_NE(kind, nullptr);
        mast = Add(Proto(EPerson::kRoleCivilian), id + 1);
        Name(mast, {"Light_on", "Light_off"});
        if (kind) kind->mMast = mast;
        return v;
    }
    // Null for a vehicle of another kind, since the cast is checked at run time.
    static EVehicleKindRW* Kind(EVehicle* v) { return dynamic_cast<EVehicleKindRW*>(v->GetKind()); }
    EPerson* mast = nullptr;
};

// The two directions are not mirror images. Switching on changes mLightsOn in the last Update,
// when the mast is up; switching off changes it in the first, before the mast has come down.
TEST_F(LightMastTest, SwitchingOnRaisesTheMastFirstAndLightsItWhenItIsUp) {
    EVehicle* v = MastTruck();
    EXPECT_EQ(Unit(0)->PushActionLightOn(0, true), nullptr) << "only a vehicle";
    auto* on = static_cast<EActionLightOn*>(v->PushActionLightOn(0, true));
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->Update(), kActionContinue);
    EXPECT_EQ(Anim(mast), "Light_on");
    EXPECT_FALSE(Kind(v)->mLightsOn) << "not before the mast is up";
    EXPECT_EQ(on->Update(), kActionFinished); // the animation has ended
    EXPECT_TRUE(Kind(v)->mLightsOn);

    auto* off = static_cast<EActionLightOn*>(v->PushActionLightOn(0, false));
    EXPECT_EQ(off->Update(), kActionContinue);
    EXPECT_EQ(Anim(mast), "Light_off");
    EXPECT_FALSE(Kind(v)->mLightsOn) << "dark at once";
    EXPECT_EQ(off->Update(), kActionFinished);
}

TEST_F(LightMastTest, NothingToDoAMovingVehicleOrAnotherKindEndAtOnce) {
    EVehicle* v = MastTruck();
    auto* off = static_cast<EActionLightOn*>(v->PushActionLightOn(0, false));
    EXPECT_EQ(off->Update(), kActionFinished) << "already off";
    EXPECT_EQ(Anim(mast), "");
    // Set directly, so that the lights count as on without an animation having played; an empty
    // name from Anim then still proves that the mast did not move.
    Kind(v)->mLightsOn = true;
    auto* on = static_cast<EActionLightOn*>(v->PushActionLightOn(0, true));
    EXPECT_EQ(on->Update(), kActionFinished) << "already on";
    EXPECT_EQ(Anim(mast), "");

    Kind(v)->mLightsOn = false;
    v->mNetMoving = true;
    on = static_cast<EActionLightOn*>(v->PushActionLightOn(0, true));
    EXPECT_EQ(on->Update(), kActionFinished) << "a moving vehicle keeps its mast down";
    EXPECT_EQ(Anim(mast), "");

    // For these types the push succeeds and the first Update ends the action, whereas a person is
    // refused at the push with null.
    for (int code : {0, 6, 9, 14}) {
        EVehicle* other = Truck(code, 70 + code);
        auto* a = static_cast<EActionLightOn*>(other->PushActionLightOn(0, true));
        ASSERT_NE(a, nullptr) << code;
        EXPECT_EQ(a->Update(), kActionFinished) << code;
    }
    // With the lights off and the vehicle standing again, the missing mast is the only reason left
    // for the action to end at once.
    Kind(v)->mMast = nullptr;
    v->mNetMoving = false;
    on = static_cast<EActionLightOn*>(v->PushActionLightOn(0, true));
    EXPECT_EQ(on->Update(), kActionFinished) << "no mast";
}

TEST_F(LightMastTest, AHostTellsItsClientsOfTheMastAndTheSavedFormRoundTrips) {
    EVehicle* v = MastTruck();
    // The session type must be set before Update, because the message is queued when the animation
    // starts.
    game->SetSessionType(3);
    auto* on = static_cast<EActionLightOn*>(v->PushActionLightOn(0, true));
    on->Update();
    ASSERT_EQ(game->GetClientQueue().size(), 1u);
    const auto* event = dynamic_cast<const MPPlayRwLightAnimationEvent*>(game->GetClientQueue()[0].get());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetType(), 50);
    game->ClearClientQueue();
    game->SetSessionType(0);

    std::vector<uint8_t> bytes;
    auto copy = RoundTrip(*on, &bytes);
    // The action's own part is two bytes after the first ten: mOn at index 10 and mStarted at
    // index 11. Both are 1 here, as the action switches on and has had one Update.
    EXPECT_EQ(bytes.size(), 10u + 2);
    EXPECT_TRUE(copy->mOn);
    EXPECT_TRUE(copy->mStarted);
    EXPECT_EQ(bytes[10], 1);
    EXPECT_EQ(bytes[11], 1);
}

} // namespace

namespace {

// The animation number runs against the bool of the state: 0 plays Light_on and 1 plays Light_off.
// The two setters are independent, so a client has to be told of both mast and lights.
TEST_F(LightMastTest, AClientRepeatsTheHostsMastAndLightsWithoutSendingAnything) {
    EVehicle* v = MastTruck();
    EVehicleKind* kind = v->GetKind();
    kind->SetLightAnimation(0);
    EXPECT_EQ(Anim(mast), "Light_on");
    kind->SetLightState(true);
    EXPECT_TRUE(Kind(v)->mLightsOn);
    kind->SetLightAnimation(1);
    EXPECT_EQ(Anim(mast), "Light_off");
    kind->SetLightState(false);
    EXPECT_FALSE(Kind(v)->mLightsOn);
    EXPECT_TRUE(game->GetClientQueue().empty());
    // Without a mast the state is still kept.
    Kind(v)->mMast = nullptr;
    kind->SetLightState(true);
    EXPECT_TRUE(Kind(v)->mLightsOn);
}

} // namespace

namespace {

// The spotlight record has to be in the prototype before Init runs, since Init reads the mast and
// its offset from there.
TEST_F(LightMastTest, TheTrucksControllerMakesTheMastFromItsSpotlightRecordAndLightsIt) {
    EPrototype part(EPrototype::kObject, BLWString(u""), BLWString(u"mast"),
                    BLWString(u"mod:Prototypes/Objects/mast.q4p"), EPrototype::New{});
    EPrototypeVehicle* proto = VProto(0);
    auto child = std::make_unique<EPrototypeChild>();
    child->mName = u"Spotlight"; // the name is compared without letter case
    // A plain pointer to a local, so part must be declared before whatever uses it and stay alive
    // for the whole test.
    child->mPrototype = &part;
    child->mPosition = VisVector_cl(-150, 0, 150);
    proto->mChildren.push_back(std::move(child));
    EVehicle* v = AddVehicle(proto, 60);
    v->SetVehicleType(7);
    // The truck is placed before Init, which puts the mast at 500 - 150 = 350.
    Place(v, 500.0f);
    EVehicleKindRW* kind = Kind(v);
    ASSERT_NE(kind, nullptr);
    ASSERT_TRUE(kind->Init());
    ASSERT_NE(kind->mMast, nullptr);
    EXPECT_FLOAT_EQ(kind->mMountOffset.x, -150.0f);
    EXPECT_FLOAT_EQ(kind->mMast->mPosition.x, 350.0f) << "at the mount behind the truck's centre";
    // A second Init makes it again instead of leaving the first behind.
    ASSERT_TRUE(kind->Init());
    EXPECT_EQ(kind->mAttachedObjects.size(), 1u);

    auto* on = static_cast<EActionLightOn*>(v->PushActionLightOn(0, true));
    ASSERT_NE(on, nullptr);
    int steps = 0;
    // The cap of 100 keeps an animation that never ends from hanging the test; the check of
    // mLightsOn below then fails instead.
    while (on->Update() == kActionContinue && ++steps < 100) {}
    EXPECT_TRUE(kind->mLightsOn);
    // Releasing leaves the kind ready for another Init, which the end of the test depends on.
    kind->ReleaseResources();
    EXPECT_EQ(kind->mMast, nullptr);
    EXPECT_TRUE(kind->mAttachedObjects.empty());
    // A truck removed with its mast up takes the mast along (the leak check sees it).
    ASSERT_TRUE(kind->Init());
    ASSERT_NE(kind->mMast, nullptr);
}

} // namespace
