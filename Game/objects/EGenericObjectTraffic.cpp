// Traffic lights and the other object kinds that the game recognises by name.
//
// A traffic light is a plain object named "traffic_<group>_<index>_<seconds>" with a
// stop area (a virtual object) named "traffic_<group>_<index>" in front of it. The
// cycle: green until the phase runs out and no vehicle waits in the stop area, yellow
// for 1.5 s, then red while the next light of the group has its turn; group 0 lights
// only blink. The stop area is switched between passable ("Road") and blocked
// ("TLRed") for the route finder. The lamps get the phase value: 1 green, 2 yellow,
// 3 red, 0 dark.

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/GameState.h"
#include "Game/state/SessionType.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float kBlinkInterval = 0.85f;
constexpr float kYellowTime = 1.5f;

EVirtualObject* StopArea(const EGenericObject& light) {
    EScene* scene = GetScene();
    if (!scene || light.mTrafficStopArea < 0) return nullptr;
    return static_cast<EVirtualObject*>(scene->FindVirtualObject(light.mTrafficStopArea));
}

void SetAreaTerrain(EVirtualObject* area, const char* terrain) {
    if (!area) return;
    area->SetTerrainType(terrain);
    ERouteFinder::Get().UpdateObjectAreas(area);
}

// Hands the group's turn to the light after this one (wrapping to 1 past the last).
void PassTurn(EGenericObject& light) {
    EScene* scene = GetScene();
    auto* node = scene ? scene->mTrafficLightGroups.Find(light.mTrafficGroup) : nullptr;
    if (!node || !node->GetValue()) return;
    EScene::TrafficLightGroup& group = *node->GetValue();
    int32_t next = group.mPosition + 1;
    if (next > int32_t(group.mMembers.size())) next = 1;
    EGenericObject* nextLight = nullptr;
    for (const auto& member : group.mMembers)
        if (member.first == next) {
            nextLight = scene->FindObject(member.second);
            break;
        }
    if (nextLight) {
        group.mPosition = next;
        nextLight->StartTrafficGreen();
    } else {
        // A gap in the numbering: the turn stays with this light.
        group.mPosition = light.mTrafficIndex;
    }
}

bool IsTypeOf(const EPrototype& prototype, const char* terrain) {
    return prototype.mTerrainTypes[0] && prototype.mTerrainTypes[0]->GetName() == BLString(terrain);
}

} // namespace

// ---- set-up after a map read -------------------------------------------------------------

void EGenericObject::SetupTrafficLight() {
    EScene* scene = GetScene();
    if (!GameState::Current() || !scene) return;
    BLString name = GetNarrowName();
    name.MakeLower();
    if (!name.StartsWith("traffic_")) return;
    int group = 0, index = 0, duration = 0;
    if (std::sscanf(name.GetText(), "traffic_%i_%i_%i", &group, &index, &duration) < 3) return;
    mTrafficGroup = group;
    mTrafficIndex = index;
    mTrafficDuration = float(duration);

    if (group == 0) {
        mTrafficState = 3;
        SetTrafficLightPhase(2);
        mTrafficBlinkOn = true;
        mTrafficTimer = kBlinkInterval;
        return;
    }
    mTrafficState = index == 1 ? 0 : 2;
    SetTrafficLightPhase(index == 1 ? 1 : 3);

    BLString areaName;
    areaName.Format("traffic_%i_%i", group, index);
    if (Actor* area = scene->FindVirtualObjectByName(areaName.GetText())) {
        mTrafficStopArea = area->mID;
        SetAreaTerrain(static_cast<EVirtualObject*>(area), index == 1 ? "Road" : "TLRed");
    } else {
        mTrafficStopArea = -1;
        ConPrintAndLog("No virtual object with name %S found for traffic light",
                       BLWString(areaName.GetText()).GetText());
    }
    mTrafficTimer = mTrafficDuration;

    // The group keeps its lights by index; a taken index keeps its first light.
    auto* node = scene->mTrafficLightGroups.Find(group);
    if (node && node->GetValue()) {
        auto& members = node->GetValue()->mMembers;
        const bool taken = std::any_of(members.begin(), members.end(),
                                       [index](const auto& member) { return member.first == index; });
        if (!taken) {
            auto at = std::find_if(members.begin(), members.end(),
                                   [index](const auto& member) { return member.first > index; });
            members.insert(at, {index, mID});
        }
        return;
    }
    auto* filed = new EScene::TrafficLightGroup();
    filed->mPosition = 1;
    filed->mMembers.emplace_back(index, mID);
    scene->mTrafficLightGroups.Insert(group, filed);
}

// ---- phases -----------------------------------------------------------------------------

bool EGenericObject::HasTrafficStopArea() const {
    return StopArea(*this) != nullptr;
}

void EGenericObject::StartTrafficGreen() {
    mTrafficState = 0;
    SetTrafficLightPhase(1);
    SetAreaTerrain(StopArea(*this), "Road");
    mTrafficTimer = mTrafficDuration;
}

void EGenericObject::StartTrafficRed() {
    mTrafficState = 2;
    SetTrafficLightPhase(3);
    SetAreaTerrain(StopArea(*this), "TLRed");
    mTrafficTimer = mTrafficDuration;
}

void EGenericObject::StartTrafficBlinking() {
    mTrafficState = 3;
    SetTrafficLightPhase(2);
    mTrafficBlinkOn = true;
    mTrafficTimer = kBlinkInterval;
    SetAreaTerrain(StopArea(*this), "Road");
}

void EGenericObject::UpdateTrafficBlinking() {
    GameState* game = GameState::Current();
    if (!game) return;
    mTrafficTimer -= game->GetStepTime();
    if (mTrafficTimer < 0.0f && mTrafficState == 3) {
        mTrafficBlinkOn = !mTrafficBlinkOn;
        SetTrafficLightPhase(mTrafficBlinkOn ? 2 : 0);
        mTrafficTimer = kBlinkInterval;
    }
}

void EGenericObject::UpdateTrafficLight() {
    GameState* game = GameState::Current();
    if (!game) return;
    if (IsPassiveGameType(game->GetSessionType())) {
        // Clients only let the lamp blink; the host sends the phases.
        UpdateTrafficBlinking();
        return;
    }
    EVirtualObject* area = StopArea(*this);
    if (!area && mTrafficState != 3) return;
    mTrafficTimer -= game->GetStepTime();
    if (mTrafficTimer >= 0.0f) return;

    switch (mTrafficState) {
        case 0:
            // A vehicle waiting in the area keeps the light green until it has left.
            area->Refresh(kActorObject | kActorVehicle | kActorPerson);
            for (Actor* inside : area->mInside)
                if (inside && inside->GetType() == kActorVehicle) return;
            mTrafficState = 1;
            SetTrafficLightPhase(2);
            SetAreaTerrain(area, "TLRed");
            mTrafficTimer = kYellowTime;
            break;
        case 1:
            mTrafficState = 2;
            SetTrafficLightPhase(3);
            mTrafficTimer = mTrafficDuration;
            PassTurn(*this);
            break;
        case 2: StartTrafficGreen(); break;
        case 3:
            mTrafficBlinkOn = !mTrafficBlinkOn;
            SetTrafficLightPhase(mTrafficBlinkOn ? 2 : 0);
            mTrafficTimer = kBlinkInterval;
            break;
        default: break;
    }
}

// ---- kinds by prototype -----------------------------------------------------------------

void EGenericObject::UpdateKindFlags() {
    mIsRoadBlock = mIsJumpPad = mIsHydrant = mIsAreaLight = mIsBarrierTape = false;
    if (!mPrototype) return;
    const BLWString& name = mPrototype->GetName();
    mIsBarrierTape = name == u"Barrier Tape 2";
    mIsRoadBlock = IsTypeOf(*mPrototype, "Road Block") && !mIsBarrierTape;
    mIsJumpPad = name == u"Jump Pad 02";
    mIsHydrant = name.StartsWith(u"Hydrant");
    mIsAreaLight = mPrototype->GetFilePath() == u"mod:Prototypes/Objects/Dummy/arealight.q4p";
}

void EGenericObject::UpdateStaticMark() {
    EScene* scene = GetScene();
    if (scene && scene->mMakingNetCopy) return;
    GameState* game = GameState::Current();
    const int session = game ? game->GetSessionType() : 0;
    const bool kindFlag = mIsRoadBlock || mIsJumpPad || mIsHydrant || mIsAreaLight || mIsBarrierTape;
    mIsStatic = !EScene::IsEditorRunning() && session != 6 && session != 10 && session != 11 &&
                mType != kActorVehicle && mType != kActorPerson && mType != kActorHouse &&
                mType != kActorOpenHouse && mObjectFlags == 0 && !kindFlag && !mPhysicsDriven &&
                mFireChildren.empty() && mChildModels.empty() && mLights.empty() && mAttachedToId < 1 &&
                (mName.IsEmpty() || mName == u"unnamed") && !PrototypeHasAnimations() &&
                !IsParticlePrototype() && !mPath && !mHasEnclosedPerson;
}
