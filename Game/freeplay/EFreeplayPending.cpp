// Bodies of the freeplay mission that wait for later parts of the freeplay. Each notes
// its call in FreeplayPendingCalls and answers what an empty world answers.
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/freeplaypending.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"

#include <string>

namespace {

void Note(std::string call) {
    std::vector<std::string>& log = FreeplayPendingCalls();
    // Dropping the older half at once keeps a long run's cost per call flat.
    if (log.size() >= 512) log.erase(log.begin(), log.begin() + 256);
    log.push_back(std::move(call));
}

} // namespace

std::vector<std::string>& FreeplayPendingCalls() {
    static std::vector<std::string> log;
    return log;
}

// --- Per-tick steps -------------------------------------------------------------------------

void EFreeplay::ShowCampaignIntro() {
    Note("ShowCampaignIntro");
}

void EFreeplay::RefreshQuests() {
    Note("RefreshQuests");
}

void EFreeplay::CheckQuests() {
    Note("CheckQuests");
}

void EFreeplay::ApplyMissionWeather() {
    Note("ApplyMissionWeather");
}

void EFreeplay::UpdateGates() {
    Note("UpdateGates");
}

void EFreeplay::UpdateFakeQuakes() {
    Note("UpdateFakeQuakes");
}

void EFreeplay::CollectGates() {
    Note("CollectGates");
}

void EFreeplay::EndTrainingCameraHold() {
    Note("EndTrainingCameraHold");
}

int32_t EFreeplay::ComputeContentFingerprint() {
    Note("ComputeContentFingerprint");
    return 0;
}

bool EFreeplay::IsInMissionEventArea(const VisVector_cl& /*position*/) const {
    return true;
}

bool EFreeplay::IsSpawnLimited(int /*kind*/) const {
    return false;
}

// --- Observers and world objects ------------------------------------------------------------

void EFreeplay::CreateIndustryObserver(EGenericObject* house, Actor* /*object*/, Actor* /*trigger*/) {
    Note(std::string("CreateIndustryObserver ") + house->GetName().ToNarrow().GetText());
}

void EFreeplay::CreateTrainObserver(EGenericObject* /*vehicle*/, const BLWString& line, float /*cycle*/) {
    Note(std::string("CreateTrainObserver ") + line.ToNarrow().GetText());
}

void EFreeplay::SwitchVehicleLightsOn() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto& node : scene->mVehicles) {
        auto* vehicle = dynamic_cast<EVehicle*>(node.GetValue());
        if (!vehicle || !vehicle->mHasLights) continue;
        // The lamps themselves come with the vehicle's lights.
        vehicle->SetLightsOff(false);
        Note(std::string("LightsOn ") + vehicle->GetName().ToNarrow().GetText());
    }
}
