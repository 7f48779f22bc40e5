// The time of day's saved form: any bytes are read or refused; a refused form leaves the
// handler as it was, and a read one writes a form that reads back the same.
// fuzz-link: q4_render
#include "fuzz/fuzz.h"

#include "platform/engine/varchive.h"
#include "render/timeofday/timeofday.h"

#include <cstdlib>

namespace {

std::vector<uint8_t> Save(VTimeOfDay& t) {
    VArchive ar;
    t.Serialize(ar);
    return ar.GetData();
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    VTimeOfDay t(0.6f, 0.3f, 0.7f);
    t.SetSkyDriveFlag(false);
    t.ApplyPreset(3);
    return {{"timeofday.bin", Save(t)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VTimeOfDay t;
    const std::vector<uint8_t> before = Save(t);
    VArchive in(std::vector<uint8_t>(data, data + size));
    t.Serialize(in);
    if (in.HasError()) {
        if (Save(t) != before) std::abort();
    } else {
        // Everything the handler answers stays answerable.
        VColorRef c;
        float s1, s2, s3, start, end;
        t.GetDayColors(0.3f, c, s1, s2, s3);
        t.GetFog(c, start, end);
        (void)t.GetSunColor();
        const std::vector<uint8_t> written = Save(t);
        VTimeOfDay again;
        VArchive back(written);
        again.Serialize(back);
        if (back.HasError() || Save(again) != written) std::abort();
    }
    return 0;
}
