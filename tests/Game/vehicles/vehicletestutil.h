#pragma once
// Vehicles in a test scene: vehicle prototypes made in code (type code, seats, doors and
// wheels), a controller class that counts its calls, and the person fixture for
// occupants.

#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "platform/engine/vfilestream.h"
#include "support/entitytypes.h"
#include "tests/Game/persons/persontestutil.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace vehicletest {

// A controller that counts what the vehicle asks of it.
class CountingKind : public EVehicleKind {
public:
    using EVehicleKind::EVehicleKind;
    bool Init() override {
        ++inits;
        return true;
    }
    bool Update() override {
        ++updates;
        return true;
    }
    bool UpdateOnClient() override {
        ++clientUpdates;
        return true;
    }
    bool UpdateChildTransforms(const VisVector_cl&) override { return childResult; }
    void ReleaseResources() override { ++releases; }
    int inits = 0, updates = 0, clientUpdates = 0, releases = 0;
    bool childResult = true;
};

// Makes CountingKind for the codes 25 and 900 (a stand-in for a class of its own).
inline EVehicleKind* MakeCountingKind(EVehicle* vehicle, int32_t code) {
    return code == 25 || code == 900 ? new CountingKind(vehicle, code) : nullptr;
}

class VehicleTest : public persontest::PersonTest {
protected:
    void SetUp() override {
        PersonTest::SetUp();
        // Door and wheel models are physics entities (for this test only: every entity
        // made while the type is known takes its box from the physics model).
        entityTypes.Register(SwPhysXEntity::classSwPhysXEntity);
        EVehicleKind::SetTestMaker(&MakeCountingKind);
    }
    void TearDown() override {
        vehicles.clear();
        EVehicleKind::SetTestMaker(nullptr);
        vehiclePrototypes.clear();
        PersonTest::TearDown();
        entityTypes.Release();
    }

    EPrototypeVehicle* VProto(int taskType, int passengers = 0, int transports = 0) {
        auto p = std::make_unique<EPrototypeVehicle>(BLWString(u""), BLWString(u"car"),
                                                     BLWString(u"mod:Prototypes/Vehicles/car.q4p"),
                                                     EPrototype::New{});
        p->mTaskType = taskType;
        p->mNumPassengers = passengers;
        p->mNumTransports = transports;
        p->AddLight(nullptr)->mLightType = ELightDefinition::kBlueLight; // the roof beacon
        vehiclePrototypes.push_back(std::move(p));
        return vehiclePrototypes.back().get();
    }
    static EPrototypeDoor* AddDoor(EPrototypeVehicle* p, int id, const VisVector_cl& at, int actionType,
                                   int group = 0, const char16_t* name = u"door") {
        auto door = std::make_unique<EPrototypeDoor>();
        door->mId = id;
        door->mPosition = at;
        door->mActionType = actionType;
        door->mGroupId = group;
        door->mName = name;
        EPrototypeDoor* raw = door.get();
        p->mDoors.push_back(std::move(door));
        return raw;
    }
    static EPrototypeVehicleWheel* AddWheel(EPrototypeVehicle* p, int id, const VisVector_cl& at) {
        auto wheel = std::make_unique<EPrototypeVehicleWheel>();
        wheel->mId = id;
        wheel->mPosition = at;
        EPrototypeVehicleWheel* raw = wheel.get();
        p->mWheels.push_back(std::move(wheel));
        return raw;
    }
    // A vehicle owned by the test (not in the scene).
    EVehicle* MakeVehicle(EPrototype* prototype) {
        vehicles.push_back(std::make_unique<EVehicle>(prototype, false));
        return vehicles.back().get();
    }
    // A vehicle filed in the scene with the identifier and an entity of the given box.
    EVehicle* AddVehicle(EPrototype* prototype, int32_t id,
                         const VisVector_cl& min = VisVector_cl(-200, -100, 0),
                         const VisVector_cl& max = VisVector_cl(200, 100, 150)) {
        auto* v = new EVehicle(prototype, false);
        v->mID = id;
        v->mPosition = VisVector_cl(0, 0, 0, 1);
        v->mEntity = MakeEntity(min, max);
        v->UpdateBounds();
        return static_cast<EVehicle*>(scene->get()->AddActor(v, false));
    }

    std::vector<std::unique_ptr<EPrototypeVehicle>> vehiclePrototypes;
    std::vector<std::unique_ptr<EVehicle>> vehicles;
    ScopedEntityTypes entityTypes;
};

// The ambulance's sliding door of the build's media, mounted while it lives (the engine
// reads the model from there), and a vehicle part prototype naming its model. Ready()
// says whether the media carry it.
class SlidingDoorMedia {
public:
    SlidingDoorMedia() {
        const std::filesystem::path media(Q4_BUILD_MEDIA);
        mPresent = std::filesystem::exists(media / "Models/Vehicles/Ambulance/rtw_doorsliding.MODEL");
        Vision::File.GetDiskManager().AddDataDirectory(media.string());
        mPart.reset(CreatePrototypeObject(EPrototype::kVehiclePart, BLWString(u"Ambulance"),
                                          BLWString(u"door"), BLWString(u"mod:Prototypes/door.q4p")));
        if (mPart) mPart->mModelName = BLWString(u"mod:Models/Vehicles/Ambulance/rtw_doorsliding.MODEL");
    }
    ~SlidingDoorMedia() { Vision::File.GetDiskManager().ClearDataDirectories(); }
    SlidingDoorMedia(const SlidingDoorMedia&) = delete;
    SlidingDoorMedia& operator=(const SlidingDoorMedia&) = delete;
    bool Ready() const { return mPresent && mPart; }
    EPrototype* Part() const { return mPart.get(); }

private:
    bool mPresent = false;
    std::unique_ptr<EPrototype> mPart;
};

} // namespace vehicletest
