// Recordings: whatever the bytes of the object states (first byte odd) or of the pushes and
// steps (first byte even), starting and running the replay ends cleanly: no crash, no hang,
// no leak, and the replay stops by itself.
#include "fuzz/fuzz.h"

#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EGenericObject.h"
#include "Game/run/GameRecording.h"
#include "Game/scene/scene.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A recording of object 7 with a wait and a tag in two steps; its two files.
struct Files {
    std::vector<unsigned char> states, actions;
};

Files MakeRecording(EScene& scene) {
    auto* o = new EGenericObject(kActorObject);
    o->mID = 7;
    scene.AddActor(o, false);
    GameRecording recording;
    const std::string base = q4fuzz::TempFolder() + "/seed";
    if (!recording.StartRecording(base.c_str(), scene, {o})) std::abort();
    o->PushActionWait(0, 2.0f);
    recording.RecordStep();
    o->PushActionTag(4, "door");
    recording.RecordStep();
    recording.StopRecording();
    return {q4fuzz::ReadFile(base + ".rec"), q4fuzz::ReadFile(base + ".reca")};
}

std::unique_ptr<EScene> MakeScene() {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    return scene;
}

std::vector<unsigned char> WithSelector(unsigned char selector, const std::vector<unsigned char>& bytes) {
    std::vector<unsigned char> out{selector};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    RegisterActionClasses();
    std::unique_ptr<EScene> scene = MakeScene();
    const Files files = MakeRecording(*scene);
    SetScene(nullptr);
    return {{"states.bin", WithSelector(1, files.states)}, {"actions.bin", WithSelector(0, files.actions)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    RegisterActionClasses();
    std::unique_ptr<EScene> scene = MakeScene();
    const Files good = MakeRecording(*scene);
    const bool states = data[0] & 1;
    const std::vector<unsigned char> input(data + 1, data + size);
    q4fuzz::WriteTemp("in.rec", states ? input.data() : good.states.data(),
                      states ? input.size() : good.states.size());
    q4fuzz::WriteTemp("in.reca", states ? good.actions.data() : input.data(),
                      states ? good.actions.size() : input.size());
    GameRecording replay;
    const std::string base = q4fuzz::TempFolder() + "/in";
    if (replay.StartReplay(base.c_str(), *scene)) {
        // Every step reads at least its "endstep" text: more steps than bytes is a hang.
        for (size_t steps = 0; replay.ReplayStep(); ++steps)
            if (steps > size) std::abort();
        if (replay.IsReplaying()) std::abort();
    }
    SetScene(nullptr);
    return 0;
}
