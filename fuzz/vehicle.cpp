// Vehicles' map chunks and sync records: whatever the bytes, a map chunk reads (only its
// generic part may fail it) without reading or allocating past its end, and a peer's
// sync record applies or stops at its first damaged value.
// fuzz-link: q4_Game
#include "fuzz/forms.h"

#include "Game/common/memoryarchive.h"
#include "Game/objects/ECommandManager.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/vehicles/EVehicle.h"
#include "net/bitstream.h"
#include "platform/os/files.h"

#include <cstdlib>

namespace {

const char kCar[] = "<Prototype Name=\"car\"></Prototype>";

// Runs once per process. The prototype files come first, then the path cache is dropped and the
// manager rescans, so that Car() can find its prototype.
void VehicleSetup() {
    static bool done = false;
    if (done) return;
    done = true;
    q4fuzz::MountTemp();
    std::vector<unsigned char> xml = {0xFF, 0xFE};
    for (const char* p = kCar; *p; ++p) xml.push_back(uint8_t(*p)), xml.push_back(0);
    q4fuzz::WriteTemp("Prototypes/Vehicles/Dummy/missing.q4p", xml.data(), xml.size());
    q4fuzz::WriteTemp("Prototypes/Vehicles/Test/car.q4p", xml.data(), xml.size());
    os::InvalidatePathCache();
    ECommandManager::CreateInstance();
    GetPrototypeManager()->Rescan();
}

// The path names the second file written by VehicleSetup, so that has to run before this.
EPrototype* Car() {
    return GetPrototypeManager()->GetPrototype(u"mod:Prototypes/Vehicles/Test/car.q4p");
}

// Closes the file before reading it back, so the bytes are complete; a vehicle that fails to write
// aborts.
std::vector<unsigned char> WriteMap(EVehicle& v) {
    const std::string path = q4fuzz::TempFolder() + "/vehicle.map";
    BLFile* f = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, false, 0);
    if (!f) std::abort();
    const bool ok = v.WriteMapChunk(f);
    BLFileSystem::Close(&f);
    if (!ok) std::abort();
    return q4fuzz::ReadFile(path);
}

// The record is made in a bit stream, so the buffer is sized by the stream's byte count before the
// bits are copied out.
std::vector<unsigned char> NetRecord(EVehicle& v) {
    EMemoryArchive out;
    v.WriteNetState(out, 1);
    const NetBitStream& bits = *out.GetStream();
    std::vector<unsigned char> bytes(bits.GetByteCount());
    bits.CopyBytes(bytes.data());
    return bytes;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    VehicleSetup();
    EVehicle v(Car(), false);
    v.mID = 4;
    v.mHealth = 1200.0f;
    v.mStandardPath = u"road";
    v.mEnclosedPersonName = u"Anna";
    v.mStartEntryPointId = 2;
    std::vector<unsigned char> map = WriteMap(v);
    // The first byte picks the reader in the fuzz entry: 2 is a sync record and any other value
    // goes to ReadForms.
    map.insert(map.begin(), 1);
    // Wagons and passengers are added after the map chunk was written, so only the sync seed is
    // taken from a vehicle that has them.
    v.mWagons.emplace_back(9, VisVector_cl(-300, 0, 0));
    v.mPassengers = {0, 7};
    v.mPassengerCapacity = 2;
    std::vector<unsigned char> net = NetRecord(v);
    net.insert(net.begin(), 2);
    return {{"vehicle.map", map}, {"vehicle.net", net}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VehicleSetup();
    // The size limit also keeps the bit count below well within 32 bits: at most 65535 * 8 =
    // 524280.
    if (size == 0 || size > 65536) return 0;
    EVehicle v(Car(), false);
    if (data[0] == 2) {
        // A sync record from a peer.
        NetBitStream bits;
        bits.WritePayload(data + 1, uint32_t(size - 1) * 8);
        EMemoryArchive in(bits);
        // The version has to be set before ReadNetState starts to read from the archive.
        in.SetVersion(q4fuzz::kArchiveVersion);
        v.ReadNetState(in);
        // The passenger list has a fixed limit; the wagons are held to the input's size, so a huge
        // count in a short record cannot pass unnoticed.
        if (v.mPassengers.size() > size_t(EVehicle::kMaxPlaces) || v.mWagons.size() > size) std::abort();
        return 0;
    }
    // ReadForms gets the whole input with its first byte. Whether the read succeeds does not
    // matter here; the checks below hold for a vehicle read only in part too.
    q4fuzz::ReadForms(
        data, size, [&](EArchive& in) { v.SerializeFrom(in); }, [&](BLFile* f) { v.ReadMapChunk(f); });
    if (v.mPassengers.size() > size_t(EVehicle::kMaxPlaces) || v.mSmokeLayerRates.size() > size) std::abort();
    return 0;
}
