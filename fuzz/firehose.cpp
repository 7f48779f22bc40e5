// Fire hoses' save forms and the scene's hose list of a save game. The first byte picks
// the form (bit 0: the scene's list); the rest is the stored form. Whatever reads must
// write back a form that reads again and then writes exactly the same bytes.
// fuzz-link: q4_Game
#include "fuzz/storedforms.h"

#include "Game/BaseGameEntity.h"
#include "Game/common/archive.h"
#include "Game/effects/EFireHose.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "platform/engine/ventity.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// One scene with a carrier (identifier 1) and a hydrant (2) for every run.
EScene& Scene() {
    // Kept to the end of the process: a scene destroyed among the static objects at exit
    // would reach the route finder after it is gone.
    static EScene* scene = nullptr;
    if (!scene) {
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        scene = new EScene();
        SetScene(scene);
        auto* person = new EPerson();
        person->mID = 1;
        scene->AddActor(person, false);
        auto* hydrant = new EObject();
        hydrant->mID = 2;
        scene->AddActor(hydrant, false);
    }
    return *scene;
}

void Clear(EScene& scene) {
    for (auto* n = scene.mHoses.First(); n; n = scene.mHoses.Next(n)) delete n->GetValue();
    scene.mHoses.Clear();
}

template <typename Write>
std::vector<unsigned char> Written(const std::string& name, Write write) {
    const std::string path = q4fuzz::WriteTemp(name, "", 0);
    {
        EArchive out;
        if (!out.OpenWrite(path.c_str(), nullptr, 0)) std::abort();
        out.SetVersion(291);
        write(out);
    }
    return q4fuzz::ReadFile(path);
}

template <typename Read>
bool ReadBack(const std::string& path, Read read) {
    EArchive in;
    if (!in.OpenRead(path.c_str(), nullptr)) return false;
    in.SetVersion(291);
    return read(in);
}

// One hose read back (list false) or the scene's list; the bytes written after reading.
bool RoundTrip(bool list, const std::string& path, std::vector<unsigned char>& written, const char* name) {
    EScene& scene = Scene();
    if (list) {
        Clear(scene);
        if (!ReadBack(path, [&](EArchive& in) { return scene.ReadHoses(in); })) return false;
        written = Written(name, [&](EArchive& out) { scene.WriteHoses(out); });
        return true;
    }
    EFireHose hose(0);
    if (!ReadBack(path, [&](EArchive& in) { return hose.SerializeFrom(in); })) return false;
    written = Written(name, [&](EArchive& out) { hose.SerializeTo(out); });
    return true;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    q4fuzz::MountTemp();
    EScene& scene = Scene();
    EFireHose* hose = scene.AddHose(static_cast<EPerson*>(scene.FindObject(1)), scene.FindObject(2), 7);
    q4fuzz::Seeds seeds = {
        {"hose.save",
         q4fuzz::WithSelector(0, Written("seed", [&](EArchive& out) { hose->SerializeTo(out); }))},
        {"hoses.save",
         q4fuzz::WithSelector(1, Written("seed", [&](EArchive& out) { scene.WriteHoses(out); }))}};
    Clear(scene);
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::MountTemp();
    Scene();
    if (size < 1 || size > 65536) return 0;
    const bool list = (data[0] & 1) != 0;
    const std::string in = q4fuzz::WriteTemp("in", data + 1, size - 1);
    std::vector<unsigned char> first, second, third;
    if (RoundTrip(list, in, first, "first")) {
        if (!RoundTrip(list, q4fuzz::WriteTemp("again", first.data(), first.size()), second, "second"))
            std::abort();
        if (!RoundTrip(list, q4fuzz::WriteTemp("third", second.data(), second.size()), third, "third"))
            std::abort();
        if (third != second) std::abort();
    }
    Clear(Scene());
    return 0;
}
