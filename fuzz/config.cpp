// The configuration file: any file loads what it can, and what loaded saves again.
// fuzz-link: q4_re_dodeziz
#include "fuzz/fuzz.h"

#include "re_dodeziz/variable.h"

namespace {
// Registers four persistent variables, a float, an integer, a boolean and a text, whose saved
// values form the seed. Each input goes to a temporary file and is loaded from there; a load that
// succeeds is followed by a save to a second file.
BLVariable gGamma("f_gamma", 1.0f, BLVariable::kPersistent);
BLVariable gLevel("f_level", 3, BLVariable::kPersistent);
BLVariable gOn("f_on", true, BLVariable::kPersistent);
BLVariable gName("f_name", u"Wache 1", BLVariable::kPersistent);
} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    const std::string path = q4fuzz::TempFolder() + "/seed.cfg";
    GetVariableManager()->SaveConfig(BLWString(path.c_str()));
    return {{"q4.cfg", q4fuzz::ReadFile(path)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in = q4fuzz::WriteTemp("in.cfg", data, size);
    const std::string out = q4fuzz::TempFolder() + "/out.cfg";
    if (GetVariableManager()->LoadConfig(BLWString(in.c_str())))
        GetVariableManager()->SaveConfig(BLWString(out.c_str()));
    // The manager is shared by all runs, so this also happens when the load failed.
    GetVariableManager()->ClearUnknownConfig();
    return 0;
}
