// The map's condition list: its map chunk and its saved form, read from any bytes.
#include "fuzz/forms.h"

#include "Game/world/conditionlist.h"

#include <cstdlib>
#include <memory>

q4fuzz::Seeds Q4FuzzSeeds() {
    EConditionList list;
    for (int group : {1, 0, 2}) {
        auto c = std::make_unique<ECondition>();
        c->mLabel = BLString("label");
        c->mSubject = BLWString(u"Fires");
        c->mGroup = group;
        c->mTag = BLString("tag");
        list.Add(std::move(c));
    }
    const std::string path = q4fuzz::TempFolder() + "/conditions.map";
    BLFile* f = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, false, 0);
    if (f) list.WriteMap(f);
    BLFileSystem::Close(&f);
    std::vector<unsigned char> map = q4fuzz::ReadFile(path);
    map.insert(map.begin(), 1);
    return {{"map.bin", map}, {"save.bin", q4fuzz::SaveForm(list)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EConditionList list;
    q4fuzz::ReadForms(
        data, size, [&](EArchive& in) { list.SerializeFrom(in); }, [&](BLFile* f) { list.ReadMap(f); });
    // Every record sits in the group its field names.
    for (const auto& c : list.GetAllGroup())
        if (c->mGroup == 0) std::abort();
    for (const auto& c : list.GetAnyGroup())
        if (c->mGroup != 0) std::abort();
    return 0;
}
