// The saved forms of the weather, disaster, threat and storm incidents read from any bytes:
// the input's first byte picks one of their event classes and the rest is its saved form.
// The read answers true or false, never anything worse; a form that reads writes again,
// and what it writes reads back and writes the same bytes.
// fuzz-link: q4_Game
#include "fuzz/forms.h"

#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"

#include <cstdlib>
#include <memory>

namespace {

const char16_t* const kFpDisasterClasses[] = {
    // Weather and disasters.
    u"EFPMeteorShower", u"EFPSmog", u"EFPFreezingRain", u"EFPHydrantDamagedIcing", u"EFPForestFireMP",
    u"EFPAvalancheMP", u"EFPBlackout", u"EFPFluEpidemic",
    // Threats, heat and sport cases, snow chaos.
    u"EFPCramp", u"EFPSunStroke", u"EFPHeatStroke", u"EFPTerroristAttack", u"EFPTerrorists", u"EFPKillerBees",
    u"EMPKillerBees", u"EFPJailbreak", u"EFPPlunder", u"EFPSnowChaos", u"EFPSnowStormMP",
    // Storm damage, winter cases.
    u"EFPOverflowAfterRain", u"EFPBrokenPowerLine", u"EFPTumbledTree", u"EFPTrafficChaos",
    u"EFPMissedPersonAfterStorm", u"EFPChopperCrash", u"EFPSwineFlu", u"EFPSlippedPerson", u"EFPUnderCooling",
    u"EFPFrostbite", u"EFPHitByDebris", u"EFPPneumonia"};
constexpr int kFpDisasterKinds = int(sizeof kFpDisasterClasses / sizeof kFpDisasterClasses[0]);

std::unique_ptr<EFPEvent> FpDisasterMake(int kind) {
    fpcommon::RegisterBuiltEventClasses();
    const int row = fpevents::FindRow(kFpDisasterClasses[kind]);
    if (row < 0) std::abort();
    return std::unique_ptr<EFPEvent>(fpevents::Create(row));
}

// The save form of an event, its kind in the first byte.
std::vector<unsigned char> FpDisasterWrite(EFPEvent& event, int kind) {
    std::vector<unsigned char> bytes = q4fuzz::SaveForm(event);
    bytes[0] = static_cast<unsigned char>(kind);
    return bytes;
}

bool FpDisasterRead(EFPEvent& event, const std::vector<unsigned char>& input) {
    std::vector<unsigned char> form = input;
    form[0] = 0; // the save form
    bool read = false;
    q4fuzz::ReadForms(
        form.data(), form.size(), [&](EArchive& in) { read = event.SerializeFrom(in); }, [](BLFile*) {});
    return read;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    q4fuzz::MountTemp();
    q4fuzz::Seeds seeds;
    for (int kind = 0; kind < kFpDisasterKinds; ++kind) {
        std::unique_ptr<EFPEvent> event = FpDisasterMake(kind);
        event->mRunning = true;
        event->mSequenceNumber = 4;
        seeds.push_back({"kind" + std::to_string(kind) + ".sav", FpDisasterWrite(*event, kind)});
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::MountTemp();
    if (size < 1) return 0;
    const int kind = data[0] % kFpDisasterKinds;
    std::unique_ptr<EFPEvent> first = FpDisasterMake(kind);
    if (!FpDisasterRead(*first, std::vector<unsigned char>(data, data + size))) return 0;
    const std::vector<unsigned char> written = FpDisasterWrite(*first, kind);
    std::unique_ptr<EFPEvent> second = FpDisasterMake(kind);
    if (!FpDisasterRead(*second, written)) std::abort();
    if (FpDisasterWrite(*second, kind) != written) std::abort();
    return 0;
}
