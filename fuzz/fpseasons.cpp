// The saved forms of the seasons' events and the ice skater read from any bytes: the
// input's second byte picks the class (its value modulo 5), the rest after the form byte is
// that class's saved form. The read answers true or false, never anything worse, and the
// lists it keeps are no longer than the bytes could hold.
// fuzz-link: q4_Game
#include "fuzz/forms.h"

#include "Game/freeplay/events/EFPCaveIceSkater.h"
#include "Game/freeplay/events/EFPSeasonalEvents.h"
#include "Game/scene/scene.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr int kFpSeasonsClasses = 5;

std::unique_ptr<EFPEvent> FpSeasonsMake(int kind) {
    switch (kind) {
        case 0: return std::make_unique<EFPChristmastreeBurn>();
        case 1: return std::make_unique<EFPHalloweenZombie>();
        case 2: return std::make_unique<EFPZombie>();
        case 3: return std::make_unique<EFPSylvester>();
        default: return std::make_unique<EFPCaveIceSkater>();
    }
}

size_t FpSeasonsKept(const EFPEvent& event) {
    if (const auto* e = dynamic_cast<const EFPChristmastreeBurn*>(&event)) return e->mTrees.size();
    if (const auto* e = dynamic_cast<const EFPHalloweenZombie*>(&event))
        return e->mPumpkins.size() + e->mZombieParticles.size();
    if (const auto* e = dynamic_cast<const EFPZombie*>(&event)) return e->mTemplates.size();
    if (const auto* e = dynamic_cast<const EFPSylvester*>(&event)) return e->mFireworks.size();
    if (const auto* e = dynamic_cast<const EFPCaveIceSkater*>(&event)) return e->mHoles.size();
    return 0;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    q4fuzz::MountTemp();
    q4fuzz::Seeds seeds;
    for (int kind = 0; kind < kFpSeasonsClasses; ++kind) {
        std::unique_ptr<EFPEvent> event = FpSeasonsMake(kind);
        if (auto* e = dynamic_cast<EFPChristmastreeBurn*>(event.get())) e->mTrees = {1, 2};
        if (auto* e = dynamic_cast<EFPHalloweenZombie*>(event.get())) e->mPumpkins = {3};
        if (auto* e = dynamic_cast<EFPZombie*>(event.get())) e->mTemplates = {4};
        if (auto* e = dynamic_cast<EFPSylvester*>(event.get())) e->mFireworks = {5, 6};
        if (auto* e = dynamic_cast<EFPCaveIceSkater*>(event.get()))
            e->mHoles = {{7, 8, BLString("Water")}, {9, 10, BLString("Diver")}};
        std::vector<unsigned char> form = q4fuzz::SaveForm(*event);
        form.insert(form.begin() + 1, static_cast<unsigned char>(kind));
        seeds.push_back({"kind" + std::to_string(kind) + ".sav", form});
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::MountTemp();
    if (size < 2) return 0;
    // An empty scene for the readers that keep only the identifiers it holds (none).
    static EScene* scene = [] {
        auto* s = new EScene();
        SetScene(s);
        return s;
    }();
    (void)scene;
    std::unique_ptr<EFPEvent> event = FpSeasonsMake(data[1] % kFpSeasonsClasses);
    std::vector<uint8_t> input(data, data + size);
    input.erase(input.begin() + 1);
    input[0] = 0; // the save form
    q4fuzz::ReadForms(
        input.data(), input.size(), [&](EArchive& in) { event->SerializeFrom(in); }, [](BLFile*) {});
    if (FpSeasonsKept(*event) > size) std::abort();
    return 0;
}
