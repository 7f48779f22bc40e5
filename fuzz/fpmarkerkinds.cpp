// Every kind of destruction marker read from any bytes: the input's first byte picks the
// kind (its value modulo 13) and the rest is that kind's saved form. The read answers true
// or false, never anything worse, and the boxes it keeps are no more than the bytes hold.
// fuzz-link: q4_Game
#include "fuzz/forms.h"

#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"

#include <cstdlib>
#include <memory>

namespace {

size_t FpMarkerKindsBoxes(const EFPDestructionMarker& marker) {
    if (const auto* tree = dynamic_cast<const EFPDestructionMarkerChoppedTree*>(&marker))
        return tree->mBoxes.size();
    if (const auto* moved = dynamic_cast<const EFPDestructionMarkerRestorePosition*>(&marker))
        return moved->mBoxes.size();
    if (const auto* car = dynamic_cast<const EFPDestructionMarkerSliceableCar*>(&marker))
        return car->mBoxes.size();
    return 0;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    q4fuzz::MountTemp();
    q4fuzz::Seeds seeds;
    for (int type = 0; type < EFPDestructionMarker::kTypeCount; ++type) {
        std::unique_ptr<EFPDestructionMarker> marker(fpmarkers::Create(type));
        if (auto* moved = dynamic_cast<EFPDestructionMarkerRestorePosition*>(marker.get()))
            moved->mBoxes.push_back(std::make_unique<ECollisionBox>());
        std::vector<unsigned char> form = q4fuzz::SaveForm(*marker);
        form[0] = static_cast<unsigned char>(type); // the kind in place of the form's choice
        seeds.push_back({"kind" + std::to_string(type) + ".sav", form});
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::MountTemp();
    if (size < 1) return 0;
    std::unique_ptr<EFPDestructionMarker> marker(
        fpmarkers::Create(data[0] % EFPDestructionMarker::kTypeCount));
    if (!marker) std::abort();
    std::vector<uint8_t> input(data, data + size);
    input[0] = 0; // the save form
    q4fuzz::ReadForms(
        input.data(), input.size(), [&](EArchive& in) { marker->SerializeFrom(in); }, [](BLFile*) {});
    if (FpMarkerKindsBoxes(*marker) > size) std::abort();
    return 0;
}
