// Persons' map chunks, save parts and sync records. The first byte picks the form (0 save
// part, 2 sync record, anything else map chunk). Whatever the bytes, a reader stops at
// the end of its input without reading or allocating past it; a map chunk that reads
// writes back a chunk that reads again and then writes exactly the same bytes.
// fuzz-link: q4_Game
#include "fuzz/forms.h"

#include "Game/common/memoryarchive.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototypemanager.h"
#include "net/bitstream.h"
#include "platform/os/files.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Runs EPerson's three readers on fuzzer bytes and puts map chunks through a full round trip.
// PersonSetup writes one small prototype file for each name below and has the manager scan them,
// after which Prototype can look them up by index. Each prototype gives three seeds, one per form.
// WriteMap aborts on failure because a person in memory must be writable, while ReadMap reports
// failure and leaves the verdict to its caller.
const char* const kPrototypes[] = {"civilian", "squad", "gangster", "animal"};

void PersonSetup() {
    static bool done = false;
    if (done) return;
    done = true;
    q4fuzz::MountTemp();
    for (int i = 0; i < 4; ++i) {
        // Roles are 1, 2 and 3 for the first three names, and 5 for "animal"; role 4 gets no
        // prototype here.
        const std::string xml = std::string("<Prototype Name=\"") + kPrototypes[i] + "\" Role=\"" +
                                std::to_string(i == 3 ? 5 : i + 1) + "\"/>";
        q4fuzz::WriteTemp(std::string("Prototypes/Persons/Test/") + kPrototypes[i] + ".q4p", xml.data(),
                          xml.size());
    }
    // The files must exist before the path cache is dropped and the manager rescans, or the scan
    // would have nothing new to find.
    os::InvalidatePathCache();
    ECommandManager::CreateInstance();
    GetPrototypeManager()->Rescan();
}

// The index must be 0 to 3, as it goes unchecked into kPrototypes.
EPrototype* Prototype(int i) {
    const std::string path = std::string("mod:Prototypes/Persons/Test/") + kPrototypes[i] + ".q4p";
    return GetPrototypeManager()->GetPrototype(BLWString(path.c_str()));
}

std::vector<unsigned char> WriteMap(EPerson& p, const std::string& name) {
    const std::string path = q4fuzz::TempFolder() + "/" + name;
    BLFile* f = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, false, 0);
    if (!f) std::abort();
    const bool ok = p.WriteMapChunk(f);
    // The file is closed before the result is tested, so the bytes read back below come from a
    // finished file.
    BLFileSystem::Close(&f);
    if (!ok) std::abort();
    return q4fuzz::ReadFile(path);
}

bool ReadMap(EPerson& p, const std::vector<unsigned char>& bytes) {
    const std::string path = q4fuzz::WriteTemp("reread.map", bytes.data(), bytes.size());
    BLFile* f = BLFileSystem::Open(BLWString(path.c_str()), 0, true, 0);
    if (!f) return false;
    const bool ok = p.ReadMapChunk(f);
    BLFileSystem::Close(&f);
    return ok;
}

std::vector<unsigned char> NetRecord(EPerson& p) {
    EMemoryArchive out;
    p.WriteNetState(out, 1);
    const NetBitStream& bits = *out.GetStream();
    std::vector<unsigned char> bytes(bits.GetByteCount());
    bits.CopyBytes(bytes.data());
    return bytes;
}

// The size is that of the whole input, selector byte included. A record or character count above
// it cannot have come from the bytes given.
void CheckBounds(const EPerson& p, size_t size) {
    if (p.mDangerRecords.size() > size || size_t(p.mStandardPathName.GetLength()) > size ||
        size_t(p.mCustomMessagePool.GetLength()) > size)
        std::abort();
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    PersonSetup();
    q4fuzz::Seeds seeds;
    for (int i = 0; i < 4; ++i) {
        EPerson p(Prototype(i), false);
        p.mID = 7;
        p.mStandardPathName = u"north";
        p.mEscapePathName = u"south";
        p.mCustomMessagePool = "calls";
        p.mContaminated[1] = 1;
        p.mLifeState = EPerson::kInjured;
        p.mHealth = 0.0f;
        // The map seed is taken first, so the fields set further down reach only the save and sync
        // seeds.
        std::vector<unsigned char> map = WriteMap(p, "seed.map");
        map.insert(map.begin(), 1);
        seeds.push_back({std::string("person_") + kPrototypes[i] + ".map", map});
        p.mDangerRecords.resize(3);
        p.mTwoHandedModelName = u"ladder";
        seeds.push_back({std::string("person_") + kPrototypes[i] + ".sav", q4fuzz::SaveForm(p)});
        p.mEquipment = 0;
        p.SetEquipment(0x10);
        p.mIdleAnimationPlaying = 1;
        p.mFollowTargetId = 3;
        std::vector<unsigned char> net = NetRecord(p);
        // The leading 2 is the value the test function checks to choose ReadNetState.
        net.insert(net.begin(), 2);
        seeds.push_back({std::string("person_") + kPrototypes[i] + ".net", net});
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PersonSetup();
    if (size == 0 || size > 65536) return 0;
    // Each input starts from the "civilian" prototype, even when its seed was made from another
    // one.
    EPerson p(Prototype(0), false);
    if (data[0] == 2) {
        // A sync record from a peer.
        NetBitStream bits;
        bits.WritePayload(data + 1, uint32_t(size - 1) * 8);
        EMemoryArchive in(bits);
        in.SetVersion(q4fuzz::kArchiveVersion);
        p.ReadNetState(in);
        CheckBounds(p, size);
        return 0;
    }
    // This stays false for a save part or a refused chunk, and the round trip below is then
    // skipped.
    bool mapRead = false;
    q4fuzz::ReadForms(
        data, size, [&](EArchive& in) { p.SerializeFrom(in); },
        [&](BLFile* f) { mapRead = p.ReadMapChunk(f); });
    CheckBounds(p, size);
    if (!mapRead) return 0;
    const std::vector<unsigned char> once = WriteMap(p, "once.map");
    // The second person is given no prototype, so whatever the chunk needs for an identical
    // rewrite must come from the chunk itself.
    EPerson second(false);
    if (!ReadMap(second, once)) {
        std::fprintf(stderr, "a written person chunk does not read again\n");
        std::abort();
    }
    // The comparison is between two written chunks; the fuzzer's own bytes need not match the
    // first.
    if (WriteMap(second, "twice.map") != once) {
        std::fprintf(stderr, "written person chunks differ\n");
        std::abort();
    }
    return 0;
}
