// Recorded pushes (a recording's action records): whatever the bytes, the replay reader
// stops or skips records without crashing, hanging or leaking the actions it made.
#include "fuzz/fuzz.h"

#include "Game/actions/EActionTag.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/common/archive.h"
#include "Game/objects/ActionRegistry.h"

#include <cstdlib>
#include <string>

namespace {

std::vector<unsigned char> Record(EAction& action, int32_t mode, int32_t id) {
    const std::string path = q4fuzz::WriteTemp("record.reca", "", 0);
    {
        EArchive out;
        if (!out.OpenWrite(path.c_str(), nullptr, 0)) std::abort();
        ActionRecord::Write(&out, action, mode, id);
        ActionRecord::Write(&out, action, mode + 1, id);
    }
    return q4fuzz::ReadFile(path);
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    RegisterActionClasses();
    EActionWait wait;
    wait.Init(nullptr, 2.0f);
    EActionTag tag;
    tag.Init(nullptr, "magneto");
    EActionDisappear gone;
    gone.Init(nullptr, 5.0f, 1.0f, true);
    return {{"wait.reca", Record(wait, 0, 7)},
            {"tag.reca", Record(tag, 4, 12)},
            {"gone.reca", Record(gone, 2, 3)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterActionClasses();
    const std::string path = q4fuzz::WriteTemp("input.reca", data, size);
    EArchive in;
    if (!in.OpenRead(path.c_str(), nullptr)) return 0;
    // No scene: every complete record names an unknown object and is skipped.
    for (int records = 0;; ++records) {
        const ActionRecord::ReadResult r = ActionRecord::Read(in, nullptr);
        if (r == ActionRecord::ReadResult::kPushed) std::abort();
        if (r != ActionRecord::ReadResult::kSkipped) break;
        if (records > int(size)) std::abort(); // every record takes bytes
    }
    return 0;
}
