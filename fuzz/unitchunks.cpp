// The map chunks of persons, vehicles and open houses read from any bytes: the input's
// first byte picks the kind (0 person, 1 vehicle, 2 open house). A chunk that reads joins
// the scene; it must write a chunk that reads again.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/objects/ECommandManager.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/files.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Turns each character into two bytes, low byte first, after the FF FE mark, so '<' is stored as
// 3C 00. That is right UTF-16 only for characters up to 0xFF, which plain ASCII text keeps to.
void WritePrototype(const char* path, const char* xml) {
    std::vector<unsigned char> bytes = {0xFF, 0xFE};
    for (const char* p = xml; *p; ++p) bytes.push_back(uint8_t(*p)), bytes.push_back(0);
    q4fuzz::WriteTemp(path, bytes.data(), bytes.size());
}

// The first call builds the scene and later calls return the same one, which lives until the
// process ends. Both entry points call this, so whichever runs first does the work.
EScene& UnitchunksSetup() {
    static EScene* scene = nullptr;
    if (scene) return *scene;
    q4fuzz::MountTemp();
    WritePrototype("Prototypes/Persons/Dummy/missing.q4p", "<Prototype Name=\"missing\" Role=\"1\"/>");
    WritePrototype("Prototypes/Vehicles/Dummy/missing.q4p", "<Prototype Name=\"missing\"/>");
    WritePrototype("Prototypes/OpenHouses/Dummy/missing_floor.q4p", "<Prototype Name=\"missing\"/>");
    // Objects of old chunks name no prototype; they write class 0, whose stand-in this is.
    WritePrototype("Prototypes/Objects/Dummy/missing.q4p", "<Prototype Name=\"missing\"/>");
    // The files were written a moment ago, so cached path lookups are dropped before the rescan
    // looks for them.
    os::InvalidatePathCache();
    ECommandManager::CreateInstance();
    GetPrototypeManager()->Rescan();
    scene = new EScene();
    SetScene(scene);
    return *scene;
}

// Anything but 0 and 1 gives an open house; the callers pass only 0 to 2. The caller holds the new
// object and has to delete it or take it out of the scene.
EGenericObject* UnitChunksMake(int kind) {
    switch (kind) {
        case 0: return new EPerson(false);
        case 1: return new EVehicle(false);
        default: return new EOpenHouse();
    }
}

// The file is closed before the result is checked and the bytes are read back, so the whole chunk
// is on disk by then. An object that cannot be written is a finding, hence the abort.
std::vector<unsigned char> Write(EGenericObject& object) {
    const std::string path = q4fuzz::TempFolder() + "/unit.map";
    BLFile* f = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, false, 0);
    if (!f) std::abort();
    const bool ok = object.WriteMapChunk(f);
    BLFileSystem::Close(&f);
    if (!ok) std::abort();
    return q4fuzz::ReadFile(path);
}

// False means either that the file did not open or that the chunk was refused; callers treat both
// alike.
bool Read(const unsigned char* data, size_t size, EGenericObject& object) {
    const std::string path = q4fuzz::WriteTemp("unit_in.map", data, size);
    BLFile* f = BLFileSystem::Open(BLWString(path.c_str()), 0, true, 0);
    if (!f) return false;
    const bool ok = object.ReadMapChunk(f);
    BLFileSystem::Close(&f);
    return ok;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    EScene& scene = UnitchunksSetup();
    q4fuzz::Seeds seeds;
    const char16_t* const paths[3] = {u"mod:Prototypes/Persons/Dummy/missing.q4p",
                                      u"mod:Prototypes/Vehicles/Dummy/missing.q4p",
                                      u"mod:Prototypes/OpenHouses/Dummy/missing_floor.q4p"};
    for (int kind = 0; kind < 3; ++kind) {
        EPrototype* prototype = GetPrototypeManager()->GetPrototype(BLWString(paths[kind]));
        // Without a prototype a bare object of the same kind still gives a seed.
        EGenericObject* object =
            prototype ? scene.CreateObjectFromPrototype(prototype, -1) : UnitChunksMake(kind);
        object->mName = u"Unit";
        std::vector<unsigned char> bytes = Write(*object);
        // The leading byte is the one the fuzz entry takes modulo 3, so the seeds 0, 1 and 2 come
        // back as the kind that wrote them.
        bytes.insert(bytes.begin(), uint8_t(kind));
        seeds.push_back({"unit" + std::to_string(kind) + ".map", bytes});
        delete object;
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    EScene& scene = UnitchunksSetup();
    // Each byte value picks some kind: 7 % 3 = 1 is a vehicle, for instance.
    const int kind = data[0] % 3;
    EGenericObject* object = UnitChunksMake(kind);
    if (!Read(data + 1, size - 1, *object)) {
        // A chunk that fails has not joined the scene.
        if (scene.FindActor(object->mID) == object) std::abort();
        // A refused object still belongs to this function, so it is deleted here; one that was
        // read leaves through RemoveActor instead.
        delete object;
        return 0;
    }
    // Written while the object is still in the scene, and the object is removed before its copy is
    // read, so the two are never there together.
    const std::vector<unsigned char> again = Write(*object);
    scene.RemoveActor(object);
    EGenericObject* second = UnitChunksMake(kind);
    // The input may be refused, but a chunk written by our own code may not.
    if (!Read(again.data(), again.size(), *second)) std::abort();
    scene.RemoveActor(second);
    return 0;
}
