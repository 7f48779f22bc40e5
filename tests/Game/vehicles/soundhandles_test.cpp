// The vehicles that keep a sound loop of their own (the crane's work, the bridge layer's
// motor, the drone's flight, the aircraft's engine, the decontamination truck's cleaning)
// store whether it runs, never this run's handle of it: a handle read back would be
// another run's, and a game saved, read and saved again would differ in its bytes.

#include "Game/common/memoryarchive.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/kinds/EVehicleKindBridge.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/vehicles/kinds/EVehicleKindDrone.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"
#include "net/bitstream.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

class SoundHandlesTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
    }
    static std::vector<uint8_t> Bytes(EVehicleKind* kind) {
        EMemoryArchive out;
        out.SetVersion(EScene::kSaveVersion);
        EXPECT_TRUE(kind->SerializeTo(out));
        std::vector<uint8_t> bytes;
        for (uint32_t i = 0; i < out.GetStream()->GetByteCount(); ++i)
            bytes.push_back(out.GetStream()->GetByte(i));
        return bytes;
    }
};

TEST_F(SoundHandlesTest, ARunningLoopIsStoredAsRunningWhateverItsHandle) {
    struct Case {
        const char* name;
        int code;
        std::function<void(EVehicleKind*, int32_t)> setHandle;
    };
    const Case cases[] = {
        {"crane", 1, [](EVehicleKind* k, int32_t h) { dynamic_cast<EVehicleKindBKF*>(k)->mWorkSound = h; }},
        {"bridge layer", 2,
         [](EVehicleKind* k, int32_t h) { dynamic_cast<EVehicleKindBLF*>(k)->mMotorSound = h; }},
        {"decontamination", 5,
         [](EVehicleKind* k, int32_t h) { dynamic_cast<EVehicleKindDekon*>(k)->mSound = h; }},
        {"drone", 303,
         [](EVehicleKind* k, int32_t h) { dynamic_cast<EVehicleKindDrone*>(k)->mFlyingSound = h; }},
    };
    int32_t id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EVehicle* vehicle = AddVehicle(VProto(c.code), id++);
        EVehicleKind* kind = vehicle->GetKind();
        ASSERT_NE(kind, nullptr);
        c.setHandle(kind, 17);
        const std::vector<uint8_t> first = Bytes(kind);
        c.setHandle(kind, 424242);
        EXPECT_EQ(Bytes(kind), first) << "another run's handle, the same bytes";
        c.setHandle(kind, 0);
        EXPECT_NE(Bytes(kind), first) << "a silent vehicle is stored as silent";
    }
}

TEST_F(SoundHandlesTest, AStoredEngineHandleIsNotTakenForALoopOfThisRun) {
    EVehicle* plane = AddVehicle(VProto(9), 40);
    auto* kind = dynamic_cast<EVehicleKindLF*>(plane->GetKind());
    ASSERT_NE(kind, nullptr);
    EMemoryArchive out;
    out.SetVersion(EScene::kSaveVersion);
    ASSERT_TRUE(kind->SerializeTo(out));
    // The engine's loop is the last field of the form: an older file held the saving
    // run's handle there.
    const NetBitStream& bytes = *out.GetStream();
    const uint32_t n = bytes.GetByteCount();
    ASSERT_GE(n, 4u);
    EMemoryArchive patched;
    for (uint32_t b = 0; b + 4 < n; ++b) patched.Write(uint8_t(bytes.GetByte(b)));
    patched.Write(int32_t(12345));
    EVehicle* other = AddVehicle(VProto(9), 41);
    auto* back = dynamic_cast<EVehicleKindLF*>(other->GetKind());
    EMemoryArchive in(*patched.GetStream());
    in.SetVersion(EScene::kSaveVersion);
    ASSERT_TRUE(back->SerializeFrom(in));
    EXPECT_EQ(back->GetEngineSound(), 0) << "the update starts its own loop while the engine is on";
}

} // namespace
