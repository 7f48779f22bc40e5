// Generic objects' save forms and map chunks: whatever the bytes, reading fails cleanly
// or gives an object whose own form reads back; from the second writing on the form
// stays the same bytes.
#include "fuzz/forms.h"

#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "platform/os/files.h"

#include <cstdlib>

namespace {

// Plain ASCII, because the setup widens it to UTF-16 by putting a zero byte after each character.
const char kDummy[] = "<Prototype Name=\"missing\"><commands><command name=\"Heal\"/></commands></Prototype>";

// Runs once per process. Both the seed writer and the fuzz entry call it, since either may come
// first. The folder is mounted before anything is written or looked up in it, and the rescan comes
// last so that the prototype file is already there.
void GenericobjectSetup() {
    static bool done = false;
    if (done) return;
    done = true;
    q4fuzz::MountTemp();
    // The UTF-16 little-endian byte order mark. Each character then follows low byte first, so '<'
    // becomes 3C 00.
    std::vector<unsigned char> xml = {0xFF, 0xFE};
    for (const char* p = kDummy; *p; ++p) xml.push_back(uint8_t(*p)), xml.push_back(0);
    q4fuzz::WriteTemp("Prototypes/Objects/Dummy/missing.q4p", xml.data(), xml.size());
    os::InvalidatePathCache();
    ECommandManager::CreateInstance();
    GetPrototypeManager()->Rescan();
}

// Any failure here aborts: an object that was read, or built by the harness, has to be writable.
// The path is fixed, so each call replaces the file of the call before.
std::vector<unsigned char> GenericSave(EGenericObject& o) {
    const std::string path = q4fuzz::TempFolder() + "/again.sav";
    {
        // The inner block ends the archive's life before ReadFile opens the same path.
        EArchive out;
        if (!out.OpenWrite(path.c_str(), nullptr, 0)) std::abort();
        out.SetVersion(q4fuzz::kArchiveVersion);
        if (!o.SerializeTo(out)) std::abort();
    }
    return q4fuzz::ReadFile(path);
}

// Reports a refusal instead of aborting and leaves the verdict to the caller. The version is set
// by hand before reading, to the same constant GenericSave writes with, so both sides agree on the
// layout.
bool GenericLoad(const std::vector<unsigned char>& bytes, EGenericObject& o) {
    const std::string path = q4fuzz::WriteTemp("again_in.sav", bytes.data(), bytes.size());
    EArchive in;
    if (!in.OpenRead(path.c_str(), nullptr)) return false;
    in.SetVersion(q4fuzz::kArchiveVersion);
    return o.SerializeFrom(in);
}

std::vector<unsigned char> GenericWriteMap(EGenericObject& o) {
    const std::string path = q4fuzz::TempFolder() + "/again.map";
    BLFile* f = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, false, 0);
    if (!f) std::abort();
    const bool ok = o.WriteMapChunk(f);
    // Closed before the result is checked and before the file is read back, so neither outcome
    // leaves the handle open.
    BLFileSystem::Close(&f);
    if (!ok) std::abort();
    return q4fuzz::ReadFile(path);
}

bool GenericReadMap(const std::vector<unsigned char>& bytes, EGenericObject& o) {
    const std::string path = q4fuzz::WriteTemp("again_in.map", bytes.data(), bytes.size());
    BLFile* f = BLFileSystem::Open(BLWString(path.c_str()), 0, true, 0);
    if (!f) return false;
    const bool ok = o.ReadMapChunk(f);
    BLFileSystem::Close(&f);
    return ok;
}

// Writes, reads back and writes again: the two last forms must agree.
template <class Write, class Read>
void CheckStable(EGenericObject& first, Write write, Read read) {
    // The first form is only required to be readable. It isn't compared with the second, because
    // an object filled from arbitrary bytes may settle into another form once it is read back.
    // From b on, the bytes must repeat exactly.
    const std::vector<unsigned char> a = write(first);
    EGenericObject second(kActorObject);
    if (!read(a, second)) std::abort();
    const std::vector<unsigned char> b = write(second);
    EGenericObject third(kActorObject);
    if (!read(b, third)) std::abort();
    if (write(third) != b) std::abort();
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    GenericobjectSetup();
    // "mod:" leads to the temporary folder, so this is the prototype written by the setup, and its
    // "Heal" command is the one disabled below.
    EGenericObject o(kActorObject,
                     GetPrototypeManager()->GetPrototype(u"mod:Prototypes/Objects/Dummy/missing.q4p"), false);
    o.mID = 4;
    o.mName = u"Bank";
    o.mPosition = VisVector_cl(100, 200, 0, 1);
    o.mAttachedIds = {5, 6};
    o.mEmitterLayers = {{1, 2, 3, 4, 5}};
    o.mLightStates = {{1, 0}, {2, 1}};
    o.mPickDisabledCommands = {"Heal"};
    o.mFireChildStates = {{3, {0, 1}}};
    o.mShaderEffect = "glow";
    EChildState child;
    child.mChildId = 2;
    child.mEnabled = true;
    o.mChildModels[2] = child;
    std::vector<unsigned char> save = q4fuzz::SaveForm(o);
    std::vector<unsigned char> map = GenericWriteMap(o);
    // GenericWriteMap gives the bare chunk, which is what GenericReadMap takes. The leading 1
    // belongs only to the harness input that ReadForms takes apart.
    map.insert(map.begin(), 1);
    return {{"object.sav", save}, {"object.map", map}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GenericobjectSetup();
    EGenericObject o(kActorObject);
    // Both start false, so a form that is refused, or whose callback isn't called, skips its
    // stability check.
    bool saveOk = false, mapOk = false;
    q4fuzz::ReadForms(
        data, size, [&](EArchive& in) { saveOk = o.SerializeFrom(in); },
        [&](BLFile* f) { mapOk = o.ReadMapChunk(f); });
    if (saveOk) CheckStable(o, GenericSave, GenericLoad);
    if (mapOk) CheckStable(o, GenericWriteMap, GenericReadMap);
    return 0;
}
