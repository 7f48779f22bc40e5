// The traffic incidents' saved forms read from any bytes: the input's first byte picks one
// of the car-accident and traffic-light events or one of the traffic, railway and
// installation observers, and the rest is its saved form. The read answers true or false,
// never anything worse, and a train never keeps more cars or crossings than it has room for.
// fuzz-link: q4_Game
#include "fuzz/forms.h"

#include "Game/freeplay/events/EFPCarAccidents.h"
#include "Game/freeplay/events/EFPTrafficFailures.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPObserverTrain.h"

#include <cstdlib>
#include <memory>

namespace {

const int32_t kFpTrafficObservers[] = {3, 4, 21, 23, 30, 32, 34, 37, 40, 43};
constexpr int kFpTrafficEvents = 2;
constexpr int kFpTrafficKinds =
    kFpTrafficEvents + int(sizeof kFpTrafficObservers / sizeof kFpTrafficObservers[0]);

std::unique_ptr<ESerializable> FpTrafficMake(int kind) {
    fpcommon::RegisterBuiltEventClasses();
    if (kind == 0) return std::make_unique<EFPEventCarAccident>();
    if (kind == 1) return std::make_unique<EFPEventTrafficLightFailure>();
    return std::unique_ptr<ESerializable>(fpobservers::Create(kFpTrafficObservers[kind - kFpTrafficEvents]));
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    q4fuzz::MountTemp();
    q4fuzz::Seeds seeds;
    for (int kind = 0; kind < kFpTrafficKinds; ++kind) {
        std::unique_ptr<ESerializable> form = FpTrafficMake(kind);
        if (!form) continue;
        std::vector<unsigned char> bytes = q4fuzz::SaveForm(*form);
        bytes[0] = static_cast<unsigned char>(kind); // the kind in place of the form's choice
        seeds.push_back({"kind" + std::to_string(kind) + ".sav", bytes});
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::MountTemp();
    if (size < 1) return 0;
    std::unique_ptr<ESerializable> form = FpTrafficMake(data[0] % kFpTrafficKinds);
    if (!form) std::abort();
    std::vector<uint8_t> input(data, data + size);
    input[0] = 0; // the save form
    q4fuzz::ReadForms(
        input.data(), input.size(), [&](EArchive& in) { form->SerializeFrom(in); }, [](BLFile*) {});
    if (auto* train = dynamic_cast<EFPObserverTrain*>(form.get()))
        if (train->mCarCount < 0 || train->mCarCount > EFPObserverTrain::kMaxCars ||
            train->mCrossingCount < 0 || train->mCrossingCount > EFPObserverTrain::kSlots)
            std::abort();
    return 0;
}
