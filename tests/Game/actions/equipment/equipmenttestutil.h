#pragma once
// The scene of the equipment tests: squad members carrying equipment, vehicles with
// doors, open houses with doors, plain objects (trees, bushes), the sound requests and
// the console lines, and a scripted route finder for collisions and free spots.

#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/sound/soundplayer.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace equipmenttest {

class EquipmentTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        router = std::make_unique<actiontest::FakeRouter>();
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
        });
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        router.reset();
        VehicleTest::TearDown();
        houses.clear();
    }

    static void Place(EGenericObject* o, float x, float y = 0.0f) {
        o->mPosition = VisVector_cl(x, y, 0, 1);
        o->mBoundsCentre = o->mPosition;
        o->mRadius = 0.0f;
    }
    // The person's model set-up replaces the prototype's table: name them afterwards.
    static void Name(EGenericObject* o, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            auto info = std::make_unique<EAnimationInfo>();
            info->mName = name;
            o->mPrototype->mAnimations[BLString(name)] = std::move(info);
        }
    }
    // A squad member at (x, 0) carrying the equipment.
    EPerson* Unit(int32_t equipment, int32_t id = 10, float x = 0.0f) {
        EPerson* p = Add(Proto(EPerson::kRoleSquad, {"Extinguish"}), id);
        Name(p, {"putobj", "putobj2", "putobj_b", "putobj2_b", "usescissors", "usesaw", "useaxe", "useaxe2",
                 "useaxedoor", "useaxedoor2", "idleequipped", "idleequipped2", "idle"});
        Place(p, x);
        p->mEquipment = equipment;
        return p;
    }
    // A vehicle of the kind code at (x, 0) with door 1 (equipment) and door 2 (persons).
    EVehicle* Truck(int code, int32_t id = 40, float x = 50.0f) {
        EPrototypeVehicle* p = VProto(0);
        AddDoor(p, 1, VisVector_cl(100, 0, 0), 1);
        AddDoor(p, 2, VisVector_cl(-100, 0, 0), 2);
        EVehicle* v = AddVehicle(p, id, VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
        v->SetVehicleType(code);
        v->RefreshChildStates();
        v->ResetBoundingBox();
        Place(v, x);
        return v;
    }
    // A plain object at (x, y), its box height given.
    EObject* Thing(int32_t id, float x, float height = 600.0f, float y = 0.0f) {
        auto* o = new EObject(false);
        o->mID = id;
        scene->get()->AddActor(o, false);
        Place(o, x, y);
        o->SetBoundingSphere(o->mPosition, 10.0f, 0.0f, height);
        o->mRadius = 0.0f;
        return o;
    }

    EPrototypeHouse* HouseProto() {
        houses.push_back(std::make_unique<EPrototypeHouse>(u"", u""));
        return houses.back().get();
    }
    static EPrototypeDoor* HouseDoor(EPrototypeHouse* p, int id, const VisVector_cl& at, int actionType = 0,
                                     int group = 0, bool entrance = false) {
        auto door = std::make_unique<EPrototypeDoor>();
        door->mId = id;
        door->mPosition = at;
        door->mActionType = actionType;
        door->mGroupId = group;
        door->mEntrance = entrance;
        EPrototypeDoor* raw = door.get();
        p->mDoors.push_back(std::move(door));
        return raw;
    }
    EOpenHouse* House(EPrototype* p, int32_t id = 500) {
        auto* house = new EOpenHouse();
        house->mPrototype = p;
        house->mID = id;
        scene->get()->AddActor(house, false);
        house->SetTransform(VisVector_cl(0, 0, 0, 1.0f), VisMatrix3x3_cl());
        house->RefreshChildStates();
        return house;
    }

    static int32_t Run(EAction& action, int steps) {
        int32_t result = kActionContinue;
        for (int i = 0; i < steps && result == kActionContinue; ++i) result = action.Update();
        return result;
    }
    // The number of steps whose summed length first exceeds the limit, as a timer adds them.
    int StepsToExceed(float limit) const {
        float t = 0.0f;
        int n = 0;
        while (t <= limit) {
            t += step;
            ++n;
        }
        return n;
    }
    static std::string Anim(EGenericObject* o) {
        if (const EPerson* p = Actor::AsPerson(o)) return p->mAnimationName.GetText();
        return o->mCurrentAnimation ? o->mCurrentAnimation->mName.GetText() : "";
    }
    int Count(const std::string& request) const {
        int n = 0;
        for (const std::string& s : sounds) n += s == request;
        return n;
    }
    static bool ConsoleHas(const std::string& text) {
        BLString** lines = GetConsole()->GetLines();
        for (int i = 0; i < BLConsole::kLines; ++i) {
            if (!lines[i]) continue;
            const std::string line = lines[i]->GetText();
            if (line == text || (!line.empty() && line.substr(1) == text)) return true;
        }
        return false;
    }
    // The action's saved form; read back into a factory-made action of its class, which
    // must write the same bytes (unless a restarted sound took a new id). Every shorter
    // prefix fails to read.
    template <class T>
    static std::unique_ptr<T> RoundTrip(T& action, std::vector<uint8_t>* bytesOut = nullptr,
                                        bool sameBytes = true) {
        const std::vector<uint8_t> bytes =
            worldtest::StoredBytes([&](EArchive& a) { action.SerializeTo(a); });
        if (bytesOut) *bytesOut = bytes;
        std::unique_ptr<T> copy(static_cast<T*>(EActionFactoryMap::CreateByName(T::kClassName)));
        EXPECT_NE(copy, nullptr);
        if (!copy) return nullptr;
        EXPECT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& a) { return copy->SerializeFrom(a); }));
        if (sameBytes) EXPECT_EQ(worldtest::StoredBytes([&](EArchive& a) { copy->SerializeTo(a); }), bytes);
        for (size_t n = 0; n < bytes.size(); ++n) {
            std::unique_ptr<EAction> cut(EActionFactoryMap::CreateByName(T::kClassName));
            const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + long(n));
            EXPECT_FALSE(worldtest::ReadStored(prefix, [&](EArchive& a) { return cut->SerializeFrom(a); }))
                << "cut at " << n;
        }
        return copy;
    }

    std::unique_ptr<actiontest::FakeRouter> router;
    std::vector<std::string> sounds;
    std::vector<std::unique_ptr<EPrototypeHouse>> houses;
    const float step = EAction::GetTickLength();
};

} // namespace equipmenttest
