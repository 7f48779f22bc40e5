// The turntable ladder's and the crane's stored and sync forms: whatever the bytes, the
// readers stop at the first damaged value, keep the crane's pose within its limits and
// leave every identifier either none or as read.
// fuzz-link: q4_Game
#include "fuzz/forms.h"

#include "Game/common/memoryarchive.h"
#include "Game/objects/ECommandManager.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/vehicles/kinds/EVehicleKindDLK.h"
#include "net/bitstream.h"
#include "platform/os/files.h"

#include <cstdlib>

namespace {

const char kTruck[] = "<Prototype Name=\"truck\"></Prototype>";

// Does its work on the first call only. The prototype must be on disk before the cache is dropped
// and the manager rescans, since Truck() finds it by path.
void BoomvehiclesSetup() {
    static bool done = false;
    if (done) return;
    done = true;
    q4fuzz::MountTemp();
    std::vector<unsigned char> xml = {0xFF, 0xFE};
    for (const char* p = kTruck; *p; ++p) xml.push_back(uint8_t(*p)), xml.push_back(0);
    q4fuzz::WriteTemp("Prototypes/Vehicles/Test/truck.q4p", xml.data(), xml.size());
    os::InvalidatePathCache();
    ECommandManager::CreateInstance();
    GetPrototypeManager()->Rescan();
}

EPrototype* Truck() {
    return GetPrototypeManager()->GetPrototype(u"mod:Prototypes/Vehicles/Test/truck.q4p");
}

// Puts the tag in front of the record as an extra byte, so the payload starts at byte 1, where
// LLVMFuzzerTestOneInput begins reading.
std::vector<unsigned char> NetRecord(EVehicleKind& kind, unsigned char tag) {
    EMemoryArchive out;
    kind.WriteNetState(out, 1);
    const NetBitStream& bits = *out.GetStream();
    std::vector<unsigned char> bytes(bits.GetByteCount());
    bits.CopyBytes(bytes.data());
    bytes.insert(bytes.begin(), tag);
    return bytes;
}

// Inputs: tag 0 a ladder's saved form, 1 a crane's, 2 a ladder's sync record, 3 a crane's.
std::vector<unsigned char> Tagged(std::vector<unsigned char> saved, unsigned char tag) {
    // Overwritten, not inserted as in NetRecord, so the length stays the same. The reading side
    // sets the byte back to 0 before it calls ReadForms.
    saved[0] = tag; // SaveForm's first byte names the save form
    return saved;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    BoomvehiclesSetup();
    // Both controllers are built directly on this one vehicle. It is declared before them and so
    // destroyed after them, which keeps the pointer they were given valid throughout.
    EVehicle v(Truck(), false);
    EVehicleKindDLK ladder(&v, 6);
    ladder.mSegmentLengths[0] = ladder.mSegmentLengths[1] = ladder.mSegmentLengths[2] = 300.0f;
    ladder.mInstalled = true;
    ladder.Elevate(-30.0f);
    ladder.Extend(40.0f);
    ladder.mBasketPersonId = 7;
    EVehicleKindBKF crane(&v, 1);
    crane.mLengths[1] = crane.mLengths[2] = crane.mLengths[3] = 300.0f;
    crane.Elevate(-20.0f);
    crane.Extend(100.0f);
    crane.MoveHook(-250.0f);
    std::vector<unsigned char> ladderNet = NetRecord(ladder, 2);
    std::vector<unsigned char> craneNet = NetRecord(crane, 3);
    return {{"ladder.sav", Tagged(q4fuzz::SaveForm(ladder), 0)},
            {"crane.sav", Tagged(q4fuzz::SaveForm(crane), 1)},
            {"ladder.net", ladderNet},
            {"crane.net", craneNet}};
}

// Builds both controllers for every input but reads into just one, chosen by the tag. The checks
// at the end cover both, so a freshly constructed controller has to satisfy them too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BoomvehiclesSetup();
    if (size == 0 || size > 65536) return 0;
    EVehicle v(Truck(), false);
    EVehicleKindDLK ladder(&v, 6);
    EVehicleKindBKF crane(&v, 1);
    // Only the low two bits count, so every first byte selects a reader: 7 gives 3, a crane's sync
    // record.
    const int tag = data[0] & 3;
    if (tag >= 2) {
        NetBitStream bits;
        // An input of the tag alone gives a stream of zero bits, which the readers must also cope
        // with.
        bits.WritePayload(data + 1, uint32_t(size - 1) * 8);
        EMemoryArchive in(bits);
        in.SetVersion(q4fuzz::kArchiveVersion);
        if (tag == 2)
            ladder.ReadNetState(in);
        else
            crane.ReadNetState(in);
    } else {
        std::vector<uint8_t> bytes(data, data + size);
        // ReadForms expects the form here, not the tag. The choice between ladder and crane is
        // kept in tag, which the callback uses.
        bytes[0] = 0;
        q4fuzz::ReadForms(
            bytes.data(), bytes.size(),
            [&](EArchive& in) { tag == 0 ? ladder.SerializeFrom(in) : crane.SerializeFrom(in); },
            [](BLFile*) {});
    }
    // Elevation and hook drop both run from a lower limit up to 0, with the two ends allowed.
    if (crane.mElevation < EVehicleKindBKF::kMinPitch || crane.mElevation > 0.0f) std::abort();
    if (crane.mHookDrop < EVehicleKindBKF::kMinHookDrop || crane.mHookDrop > 0.0f) std::abort();
    // -1 stands for none, so anything lower could only come from a damaged value that was kept.
    if (ladder.mBasketPersonId < -1 || ladder.mHouseId < -1 || crane.mHookedLoadId < -1) std::abort();
    return 0;
}
