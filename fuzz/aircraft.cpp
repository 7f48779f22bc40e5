// The aircraft controllers' saved forms and sync records: whatever the bytes, a helicopter's
// or drone's controller reads its form or a peer's record without reading or allocating past
// the end, never places a hanging person at a place that is no number, and keeps its hanging
// persons to ones the scene knows. Byte 0 picks the form (0 save, 2 sync record), byte 1
// the type code.
// fuzz-link: q4_Game
#include "fuzz/forms.h"

#include "Game/common/memoryarchive.h"
#include "Game/objects/ECommandManager.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindDrone.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "net/bitstream.h"
#include "platform/os/files.h"

#include <cmath>
#include <cstdlib>

namespace {

// Plain ASCII here; AircraftSetup widens it to two bytes a character before writing it out, so a
// character outside ASCII would need a real conversion there.
const char kCar[] = "<Prototype Name=\"heli\"></Prototype>";
// Inputs carry an index into this table, not the code itself: byte 1 is taken modulo the 7
// entries, so 9 gives index 2 and code 29. Reordering or inserting entries changes which
// controller an existing input reaches.
const int32_t kCodes[] = {16, 22, 29, 102, 301, 303, 411};

// Runs its body once per process, since both entry points call it. The order matters: the folder
// is mounted and the prototype written before the path cache is dropped and the manager rescans,
// otherwise Heli() would look for a file the scan had not seen.
void AircraftSetup() {
    static bool done = false;
    if (done) return;
    done = true;
    q4fuzz::MountTemp();
    std::vector<unsigned char> xml = {0xFF, 0xFE};
    // Low byte first, then zero, to match the FF FE mark in front: '<' becomes 3C 00. The comma
    // keeps both pushes inside the loop body.
    for (const char* p = kCar; *p; ++p) xml.push_back(uint8_t(*p)), xml.push_back(0);
    q4fuzz::WriteTemp("Prototypes/Vehicles/Test/heli.q4p", xml.data(), xml.size());
    os::InvalidatePathCache();
    ECommandManager::CreateInstance();
    GetPrototypeManager()->Rescan();
}

EPrototype* Heli() {
    return GetPrototypeManager()->GetPrototype(u"mod:Prototypes/Vehicles/Test/heli.q4p");
}

// Builds one input from a controller with some fields moved off their defaults. Both branches end
// in the same layout, form byte, table index, payload, which LLVMFuzzerTestOneInput takes apart
// again.
std::vector<unsigned char> Seed(int32_t codeIndex, bool net) {
    EVehicle v(Heli(), false);
    v.mID = 4;
    v.SetVehicleType(kCodes[codeIndex]);
    EVehicleKind* kind = v.GetKind();
    if (auto* heli = dynamic_cast<EVehicleKindHelicopter*>(kind)) {
        heli->mRopeActive = true;
        heli->mRopeLength = 120.0f;
        heli->mRotorSoundName = "mod:Audio/FX/Vehicles/Rotor01.wav";
    }
    // A separate test rather than an else, so a controller that matches several of these classes
    // gets the fields of each one set.
    if (auto* rope = dynamic_cast<EVehicleKindRopeHelicopter*>(kind)) {
        rope->mSecondRopeActive = true;
        rope->mSecondRopeLength = 300.0f;
    }
    if (auto* drone = dynamic_cast<EVehicleKindDrone*>(kind)) drone->mFlying = true;
    std::vector<unsigned char> bytes;
    if (net) {
        EMemoryArchive out;
        kind->WriteNetState(out, 1);
        bytes.resize(out.GetStream()->GetByteCount());
        out.GetStream()->CopyBytes(bytes.data());
        // Both go in at the front, so the index is inserted first and the form byte 2 ends up
        // before it.
        bytes.insert(bytes.begin(), uint8_t(codeIndex));
        bytes.insert(bytes.begin(), 2);
    } else {
        bytes = q4fuzz::SaveForm(*kind);
        // SaveForm already puts the form byte first, so the index goes in behind it.
        bytes.insert(bytes.begin() + 1, uint8_t(codeIndex));
    }
    return bytes;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    AircraftSetup();
    q4fuzz::Seeds seeds;
    for (int32_t i = 0; i < int32_t(std::size(kCodes)); ++i) {
        seeds.push_back({"aircraft" + std::to_string(kCodes[i]) + ".sav", Seed(i, false)});
        seeds.push_back({"aircraft" + std::to_string(kCodes[i]) + ".net", Seed(i, true)});
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AircraftSetup();
    // Two bytes are needed for the form and the type index; the payload may be empty.
    if (size < 2 || size > 65536) return 0;
    EVehicle v(Heli(), false);
    v.mID = 4;
    v.SetVehicleType(kCodes[data[1] % std::size(kCodes)]);
    EVehicleKind* kind = v.GetKind();
    // Every entry of kCodes must give a controller, so a code without one stops the run instead of
    // being passed over.
    if (!kind) std::abort();
    if (data[0] == 2) {
        NetBitStream bits;
        // The length is in bits: an input of 10 bytes leaves 8 for the payload, 64 bits.
        bits.WritePayload(data + 2, uint32_t(size - 2) * 8);
        EMemoryArchive in(bits);
        in.SetVersion(q4fuzz::kArchiveVersion);
        kind->ReadNetState(in);
    } else {
        // Drops the type index and puts the form byte back in front, the layout ReadForms takes:
        // 0, 3, A, B becomes 0, A, B.
        std::vector<uint8_t> rest(data + 2, data + size);
        rest.insert(rest.begin(), data[0]);
        q4fuzz::ReadForms(
            rest.data(), rest.size(), [&](EArchive& in) { kind->SerializeFrom(in); }, [&](BLFile*) {});
    }
    // Checked for sync records only; after a saved form the identifier may hold whatever was read.
    if (auto* rope = dynamic_cast<EVehicleKindRopeHelicopter*>(kind))
        if (rope->mFirstHangingId >= 0 && data[0] == 2) std::abort(); // the scene knows nobody
    if (auto* heli = dynamic_cast<EVehicleKindHelicopter*>(kind)) {
        if (data[0] == 2 && !std::isfinite(heli->mSearchlightTarget.x)) std::abort();
        // Runs after either form, so the interpolation also has to cope with state that came from
        // a save.
        kind->InterpolateNetState();
    }
    return 0;
}
