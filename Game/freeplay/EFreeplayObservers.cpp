// The freeplay mission's passes over its observers (the update pass and one pass per
// hook it forwards) and the cycle of its destruction markers. Every pass walks the list from the front; an
// observer that is taken out during a pass leaves an empty slot behind, closed when the last pass ends.
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/freeplaypending.h"
#include "Game/scene/scene.h"

#include "Game/freeplay/events/EFPTraining.h"
#include "Game/freeplay/markers/EFPDestructionMarker.h"
#include "Game/freeplay/observers/EFPContaminationObservers.h"
#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/freeplay/observers/EFPObserverTrain.h"
#include "Game/freeplay/observers/EFPObserverTraining.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

int32_t ObserversIdOf(const EGenericObject* object) {
    return object ? object->GetID() : -1;
}

int32_t ObserversTargetOf(const EActionInfo* info) {
    return info ? info->Data0.GetInt() : -1;
}

bool ObserversIs(const char* action, const char* name) {
    return action && std::strcmp(action, name) == 0;
}

bool ObserversAnyType(int32_t type, std::initializer_list<int32_t> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The action names the routing knows, told apart once per pass.
enum ObserversAction {
    kObserversOther,
    kObserversUse,
    kObserversCheckVictim,
    kObserversNegotiate,
    kObserversFightPerson,
    kObserversUseEquipment,
    kObserversUnlinkPerson,
    kObserversArrest,
    kObserversMove,
};

ObserversAction ObserversClassify(const char* action) {
    static const struct {
        const char* name;
        ObserversAction kind;
    } kNames[] = {
        {"EActionUse", kObserversUse},
        {"EActionCheckVictim", kObserversCheckVictim},
        {"EActionNegotiate", kObserversNegotiate},
        {"EActionFightPerson", kObserversFightPerson},
        {"EActionUseEquipment", kObserversUseEquipment},
        {"EActionUnlinkPerson", kObserversUnlinkPerson},
        {"EActionArrest", kObserversArrest},
        {"EActionMove", kObserversMove},
    };
    for (const auto& row : kNames)
        if (ObserversIs(action, row.name)) return row.kind;
    return kObserversOther;
}

// Who hears that an action finished.
bool ObserversHearsFinished(const EFPObserver& o, ObserversAction action, int32_t owner, int32_t target) {
    const int32_t type = o.GetTypeId();
    const int32_t watched = o.GetWatchedId();
    if (ObserversAnyType(type, {4, 30, 40, 43})) return true;
    if (owner == watched) return true;
    if (action == kObserversUse || action == kObserversCheckVictim) return true;
    if (action == kObserversNegotiate) {
        if (target == watched) return true;
        if (type == 7 && o.GetNegotiationTarget() == target) return true;
        if (type == 16 && o.GetStandingHouseId() != -1 && o.GetStandingHouseId() == target) return true;
        if (type == 11 || type == 13) return true;
    }
    if (action == kObserversFightPerson && type == 13) return true;
    if (action == kObserversUseEquipment && type == 16 && o.GetStandingHouseId() != -1 &&
        o.GetStandingHouseId() == target)
        return true;
    return action == kObserversUnlinkPerson && target == watched;
}

bool ObserversHearsStarting(const EFPObserver& o, ObserversAction action, int32_t owner, int32_t target,
                            bool training) {
    const int32_t watched = o.GetWatchedId();
    if (o.GetTypeId() == 4) return true;
    if (owner == watched) return true;
    if (action == kObserversUse) return true;
    if ((action == kObserversNegotiate || action == kObserversArrest) && target == watched) return true;
    return action == kObserversMove && training;
}

} // namespace

void EFreeplay::EndObserverPass() {
    if (--mObserverPassDepth > 0) return;
    mObserverPassDepth = 0;
    mObservers.erase(std::remove(mObservers.begin(), mObservers.end(), nullptr), mObservers.end());
}

// Walks the observers that are not muted (watched -1), calling visit until it answers
// true (stop).
template <typename Visit>
static void ObserversWalk(EFreeplay& freeplay, bool includeUnwatched, Visit visit) {
    for (size_t i = 0; i < freeplay.mObservers.size(); ++i) {
        EFPObserver* observer = freeplay.mObservers[i].get();
        if (!observer) continue;
        if (!includeUnwatched && observer->GetWatchedId() == -1) continue;
        if (visit(*observer)) return;
    }
}

void EFreeplay::UpdateObservers() {
    ++mObserverPassDepth;
    for (size_t i = 0; i < mObservers.size(); ++i) {
        // An observer appended by the last one is left for the next pass: the walk
        // remembered there was no next one.
        const bool hasNext = i + 1 < mObservers.size();
        EFPObserver* observer = mObservers[i].get();
        if (observer && observer->Update() == 1) {
            // It may have been taken out meanwhile; then its new owner keeps it.
            if (i < mObservers.size() && mObservers[i].get() == observer) mObservers[i].reset();
        }
        if (!hasNext) break;
    }
    EndObserverPass();
}

void EFreeplay::ObserversOnTrigger(const char* triggerName, EGenericObject* object) {
    ++mObserverPassDepth;
    const int32_t id = ObserversIdOf(object);
    ObserversWalk(*this, false, [&](EFPObserver& o) {
        if (o.GetTypeId() == 4 || o.GetWatchedId() == id) o.OnTrigger(triggerName, object);
        return false;
    });
    EndObserverPass();
}

void EFreeplay::ObserversOnContact(EGenericObject* a, EGenericObject* b, const VisVector_cl& pointA,
                                   const VisVector_cl& pointB, float force) {
    ++mObserverPassDepth;
    ObserversWalk(*this, false, [&](EFPObserver& o) {
        o.OnContact(a, b, pointA, pointB, force);
        return false;
    });
    EndObserverPass();
}

int EFreeplay::ObserversOnMoveCollision(EGenericObject* mover, EGenericObject* hit, int value) {
    ++mObserverPassDepth;
    int answer = 0;
    ObserversWalk(*this, false, [&](EFPObserver& o) {
        answer = o.OnMoveCollision(mover, hit, value);
        return answer != 0;
    });
    EndObserverPass();
    return answer;
}

int EFreeplay::ObserversOnPathEnd(EPath* path, EGenericObject* object) {
    ++mObserverPassDepth;
    int answer = 0;
    const int32_t id = ObserversIdOf(object);
    ObserversWalk(*this, false, [&](EFPObserver& o) {
        if (o.GetWatchedId() != id) return false;
        answer = o.OnPathEnd(path, object);
        return answer != 0;
    });
    EndObserverPass();
    return answer;
}

int EFreeplay::ObserversOnActionStarting(const char* action, EActionInfo* info) {
    ++mObserverPassDepth;
    int answer = 0;
    const ObserversAction kind = ObserversClassify(action);
    const int32_t owner = info ? ObserversIdOf(info->Owner) : -2;
    const int32_t target = ObserversTargetOf(info);
    // The training guide watches no object, yet the training's moves are its lesson: it
    // alone of the unwatched observers hears them.
    ObserversWalk(*this, true, [&](EFPObserver& o) {
        if (o.GetWatchedId() == -1 &&
            !(o.GetTypeId() == EFPObserverTraining::kTypeId && kind == kObserversMove && mTrainingMode))
            return false;
        if (!ObserversHearsStarting(o, kind, owner, target, mTrainingMode)) return false;
        answer = o.OnActionStarting(action, info);
        return answer != 0;
    });
    EndObserverPass();
    return answer;
}

int EFreeplay::ObserversOnActionFinished(const char* action, EActionInfo* info) {
    ++mObserverPassDepth;
    int answer = 0;
    const ObserversAction kind = ObserversClassify(action);
    const int32_t owner = info ? ObserversIdOf(info->Owner) : -2;
    const int32_t target = ObserversTargetOf(info);
    ObserversWalk(*this, false, [&](EFPObserver& o) {
        if (!ObserversHearsFinished(o, kind, owner, target)) return false;
        answer = o.OnActionFinished(action, info);
        return answer != 0;
    });
    EndObserverPass();
    return answer;
}

int EFreeplay::ObserversOnActionInterrupted(const char* action, EActionInfo* info) {
    ++mObserverPassDepth;
    int answer = 0;
    const int32_t owner = info ? ObserversIdOf(info->Owner) : -1;
    ObserversWalk(*this, false, [&](EFPObserver& o) {
        if (o.GetWatchedId() != owner) return false;
        answer = o.OnActionInterrupted(action, info);
        return answer != 0;
    });
    EndObserverPass();
    return answer;
}

bool EFreeplay::ObserversMayRunCommand(const char* command, EGenericObject* unit, EGenericObject* target) {
    ++mObserverPassDepth;
    bool answer = true;
    ObserversWalk(*this, false, [&](EFPObserver& o) {
        answer = o.MayRunCommand(command, unit, target);
        return !answer;
    });
    EndObserverPass();
    return answer;
}

bool EFreeplay::ObserversOnShot(EGenericObject* shooter, EGenericObject* target,
                                const VisVector_cl* hitPoint) {
    ++mObserverPassDepth;
    bool answer = true;
    ObserversWalk(*this, false, [&](EFPObserver& o) {
        answer = o.OnShot(shooter, target, hitPoint);
        return !answer;
    });
    EndObserverPass();
    return answer;
}

void EFreeplay::ObserversOnObjectUsed(EGenericObject* user, EGenericObject* object) {
    ++mObserverPassDepth;
    ObserversWalk(*this, false, [&](EFPObserver& o) {
        o.OnObjectUsed(user, object);
        return false;
    });
    EndObserverPass();
}

void EFreeplay::ObserversOnPlanateStart(EGenericObject* object, EGenericObject* worker) {
    ++mObserverPassDepth;
    ObserversWalk(*this, false, [&](EFPObserver& o) {
        o.OnPlanateStart(object, worker);
        return false;
    });
    EndObserverPass();
}

int EFreeplay::ObserversOnPlanateDone(EGenericObject* object, EGenericObject* worker) {
    ++mObserverPassDepth;
    int answer = 1;
    ObserversWalk(*this, false, [&](EFPObserver& o) {
        answer = o.OnPlanateDone(object, worker);
        return answer != 1;
    });
    EndObserverPass();
    return answer;
}

void EFreeplay::OnBushBulldozing(EGenericObject* bush, EGenericObject* loader) {
    ObserversOnPlanateStart(bush, loader);
}

bool EFreeplay::OnBushBulldozed(EGenericObject* bush, EGenericObject* loader) {
    return ObserversOnPlanateDone(bush, loader) == 1;
}

// --- Destruction markers --------------------------------------------------------------------

void EFreeplay::UpdateMarkers() {
    // Oldest first; the first marker not yet due ends the walk (the later ones are
    // younger). Each marker is looked at once per cycle.
    size_t index = 0;
    for (size_t left = mMarkers.size(); left > 0 && index < mMarkers.size(); --left) {
        EFPDestructionMarker* marker = mMarkers[index].get();
        if (!marker->IsDue()) return;
        const int verdict = marker->Check();
        if (verdict == 0) {
            std::unique_ptr<EFPDestructionMarker> done = std::move(mMarkers[index]);
            mMarkers.erase(mMarkers.begin() + std::ptrdiff_t(index));
            done->Execute();
        } else if (verdict == 2) {
            std::unique_ptr<EFPDestructionMarker> again = std::move(mMarkers[index]);
            mMarkers.erase(mMarkers.begin() + std::ptrdiff_t(index));
            again->Restart();
            mMarkers.push_back(std::move(again));
        } else {
            ++index;
        }
    }
}

// --- Stand-ins: the observers the map's world gets and the training camera -------------------

namespace {

void ObserversNote(std::string call) {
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

void EFreeplay::CreateIndustryObserver(EGenericObject* house, Actor* object, Actor* trigger) {
    // A building without its effect object and its trigger poisons nobody.
    if (!house || !object || !trigger) return;
    AddObserver(new EFPObserverIndustryContamination(house->GetID(), object->GetID(), trigger->GetID(), 1));
}

void EFreeplay::CreateTrainObserver(EGenericObject* vehicle, const BLWString& line, float cycle) {
    AddObserver(new EFPObserverTrain(Actor::AsVehicle(vehicle), line, cycle));
}

void EFreeplay::EndTrainingCameraHold() {
    if (auto* training = dynamic_cast<EFPTraining*>(mTrainingEvent.get())) training->EndCameraHold();
}

void EFreeplay::SwitchVehicleLightsOn() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto& node : scene->mVehicles) {
        auto* vehicle = dynamic_cast<EVehicle*>(node.GetValue());
        if (!vehicle || !vehicle->mHasLights) continue;
        // Its lamps, not its parking: the lights-off flag is what marks a parked car
        // (a car thief's pick, a wreck put back at its place later) and stays as the map
        // has it. A hidden vehicle's lamps stay dark until it is shown.
        if (vehicle->mHidden) continue;
        vehicle->SetAllLightsOn();
        ObserversNote(std::string("LightsOn ") + vehicle->GetName().ToNarrow().GetText());
    }
}
