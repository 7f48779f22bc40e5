// Open houses' map chunks, save parts and sync records: whatever the bytes, a reader
// takes what it can or stops with false, never reads or allocates past the end, and a
// peer's door entries touch only the doors the house has.
// fuzz-link: q4_Game
#include "fuzz/forms.h"

#include "Game/common/memoryarchive.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "net/bitstream.h"
#include "platform/os/files.h"

#include <cstdlib>

namespace {

// Builds one prototype house and drives the save, map and sync readers of an EOpenHouse with it.
// OpenhouseSetup registers the prototype once per process, and Build ties a house to it by the
// path below, so setup has to run before either entry point touches a house. The seeds come from
// one house with changed doors, written in three forms. A first byte of 2 sends the rest to
// ReadNetState, other input goes whole to ReadForms, and both ways end in Check.
constexpr const char16_t* kVilla = u"mod:Prototypes/OpenHouses/Villa/villa_floor.q4p";

// Both entry points call this, and the static flag makes every call after the first return at
// once, so the prototype is created a single time.
void OpenhouseSetup() {
    static bool done = false;
    if (done) return;
    done = true;
    q4fuzz::MountTemp();
    os::InvalidatePathCache();
    ECommandManager::CreateInstance();
    // The rescan comes before CreatePrototype, so the house is added to a list that has already
    // been filled.
    GetPrototypeManager()->Rescan();
    // Three doors: the entrance, a locked one and a pair in a group.
    auto* house = dynamic_cast<EPrototypeHouse*>(
        GetPrototypeManager()->CreatePrototype(EPrototype::kOpenHouse, u"Villa", kVilla));
    if (!house) std::abort();
    const struct {
        int id, actionType, group;
        bool entrance;
    } doors[] = {{1, 0, 0, true}, {2, 17, 0, false}, {3, 0, 7, false}, {4, 16, 7, false}};
    // Ids run from 1 to 4 and also space the doors along x, so door 3 stands at x = 300.
    for (const auto& d : doors) {
        auto* door = static_cast<EPrototypeDoor*>(house->AddDoor(nullptr));
        door->mId = d.id;
        door->mActionType = d.actionType;
        door->mGroupId = d.group;
        door->mEntrance = d.entrance;
        door->mPosition = VisVector_cl(100.0f * float(d.id), 0, 0);
    }
    house->AddWall(nullptr)->mId = 9;
}

// The prototype must be set before the refresh, which works on the house's current prototype.
void Build(EOpenHouse& house) {
    house.mPrototype = GetPrototypeManager()->GetPrototype(kVilla);
    house.RefreshChildStates();
}

std::vector<unsigned char> NetRecord(EOpenHouse& house) {
    EMemoryArchive out;
    house.WriteNetState(out, 1);
    const NetBitStream& bits = *out.GetStream();
    std::vector<unsigned char> bytes(bits.GetByteCount());
    bits.CopyBytes(bytes.data());
    return bytes;
}

// The limits tie list lengths to the input length, selector byte included. The extra 4 and 1 equal
// the doors and the wall of the test prototype.
void Check(const EOpenHouse& house, size_t size) {
    if (house.mDoorStates.size() > 4 || house.mSquadPersons.size() > size ||
        house.mOtherPersons.size() > size || house.mWallParts.size() > size + 1 ||
        house.mDoorParts.size() > size + 4)
        std::abort();
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    OpenhouseSetup();
    EOpenHouse house;
    house.mID = 12;
    Build(house);
    house.OpenDoor(1);
    house.BreakDoor(3);
    house.mForcedOpen = true;
    house.mJumppadState = EOpenHouse::kJumppadPlaced;
    house.mJumppadObject = 40;
    std::vector<unsigned char> save = q4fuzz::SaveForm(house);
    const std::string path = q4fuzz::TempFolder() + "/house.map";
    BLFile* f = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, false, 0);
    if (!f || !house.WriteMapChunk(f)) std::abort();
    BLFileSystem::Close(&f);
    std::vector<unsigned char> map = q4fuzz::ReadFile(path);
    map.insert(map.begin(), 1);
    std::vector<unsigned char> net = NetRecord(house);
    net.insert(net.begin(), 2);
    return {{"openhouse.sav", save}, {"openhouse.map", map}, {"openhouse.net", net}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OpenhouseSetup();
    // The empty case has to be refused before data[0] is read. The upper limit also keeps the bit
    // count small: 65535 payload bytes make 524280 bits.
    if (size == 0 || size > 65536) return 0;
    EOpenHouse house;
    if (data[0] == 2) {
        // A sync record from a peer.
        Build(house);
        NetBitStream bits;
        bits.WritePayload(data + 1, uint32_t(size - 1) * 8);
        EMemoryArchive in(bits);
        in.SetVersion(q4fuzz::kArchiveVersion);
        house.ReadNetState(in);
        Check(house, size);
        return 0;
    }
    // This house has no prototype set beforehand, unlike the one for sync records. The readers'
    // results are dropped, because Check must hold after a refusal too.
    q4fuzz::ReadForms(
        data, size, [&](EArchive& in) { house.SerializeFrom(in); },
        [&](BLFile* f) { house.ReadMapChunk(f); });
    Check(house, size);
    return 0;
}
