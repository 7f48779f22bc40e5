// What the freeplay map does without an incident: gates that open for whatever their
// trigger reports, the fake earthquakes of the fifth map, the limits on what the spawn
// points add, and the pick of a train whose crossing an incident breaks.
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"
#include "re_dodeziz/random.h"

namespace {

constexpr int32_t kWorldTrainObserverType = 4;
constexpr float kWorldQuakeLength = 3.0f;
constexpr float kWorldQuakeStrength = 15.0f;
const char16_t kWorldQuakeSound[] = u"mod:Audio/FX/misc/earthquake_fake.wav";

BLString WorldLowerName(const Actor* actor) {
    BLString name = actor->GetName().ToNarrow();
    name.MakeLower();
    return name;
}

float WorldTickLength() {
    const Game* game = Game::Current();
    return game ? game->GetStepTime() : 0.05f;
}

float WorldUnitDraw() {
    return float(os::rand()) * (2.0f / 32767.0f) - 1.0f;
}

} // namespace

void EFreeplay::CollectGates() {
    mGates.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
        Actor* actor = n->GetValue();
        // The trigger itself carries the name too; the gate is the thing that moves.
        if (!actor || actor->GetType() == kActorTrigger) continue;
        const BLString name = WorldLowerName(actor);
        if (!name.StartsWith("gate") || !scene->FindTriggerByName(name.GetText())) continue;
        EFreeplayGate gate;
        gate.mName = name;
        gate.mObjectId = actor->GetID();
        mGates.push_back(gate);
    }
}

void EFreeplay::UpdateGates() {
    EScene* scene = GetScene();
    for (EFreeplayGate& gate : mGates) {
        EGenericObject* object = scene && gate.mObjectId != -1 ? scene->FindObject(gate.mObjectId) : nullptr;
        if (gate.mTriggered && !gate.mOpen && object) {
            // Once from its start, not looped.
            object->PlayAnimation(BLString("open"), false, true, false);
            gate.mOpen = true;
        } else if (!gate.mTriggered && gate.mOpen) {
            if (object) object->PlayAnimation(BLString("close"), false, true, false);
            gate.mOpen = false;
        }
        gate.mTriggered = false;
    }
}

void EFreeplay::UpdateFakeQuakes() {
    if (!mFakeQuakes) return;
    mFakeQuakeTimer -= WorldTickLength();
    const float t = mFakeQuakeTimer;
    if (t > 0.0f) return;
    if (t <= -kWorldQuakeLength) {
        // From the clock; a seeded game's from its seed and the step, the same every run.
        BLRandom clock;
        if (const uint32_t seed = GetGivenSeed()) {
            clock.Seed(seed);
            clock.Mix(uint32_t(mTickCount));
        } else {
            clock.SeedFromTime();
        }
        mFakeQuakeTimer = 240.0f + 240.0f * clock.NextFloat();
        mFakeQuakeSoundPlayed = false;
        return;
    }
    // 15 at the start, falling to 0 after three seconds.
    const float a = (-kWorldQuakeLength - t) * kWorldQuakeStrength / -kWorldQuakeLength;
    const float u1 = WorldUnitDraw();
    const float u2 = WorldUnitDraw();
    const float u3 = WorldUnitDraw();
    EScene* scene = GetScene();
    if (ESceneCamera* camera = scene ? scene->GetCamera() : nullptr) {
        camera->MoveRelative(a * u1, a * u2, a * u3);
        camera->MarkChanged();
    }
    if (!mFakeQuakeSoundPlayed) {
        mFakeQuakeSoundPlayed = true;
        ESoundPlayer::PlaySample2d(BLWString(kWorldQuakeSound), false);
    }
}

bool EFreeplay::IsSpawnLimited(int kind) const {
    const bool person = kind == 0;
    const int n = GetStatistic(person ? "Civils" : "Vehicles should move");
    const float limit = float(IsMultiplayerMode() ? (person ? s_mpCivilianLimit : s_mpVehicleLimit)
                                                  : (person ? kSpCivilianLimit : kSpVehicleLimit));
    if (float(n) > limit) return os::rand() % 10 != 0;
    if (float(n) > 0.85f * limit) return (os::rand() & 1) != 0;
    return false;
}

EGenericObject* EFreeplay::PickRandomTrain() {
    if (mTrainCount <= 0) return nullptr;
    std::vector<EFPObserver*> trains;
    for (const auto& observer : mObservers)
        if (observer && observer->GetTypeId() == kWorldTrainObserverType) trains.push_back(observer.get());
    if (trains.empty()) return nullptr;
    const size_t index = size_t(os::rand() % mTrainCount);
    return index < trains.size() ? trains[index]->BreakRandomCrossing() : nullptr;
}
