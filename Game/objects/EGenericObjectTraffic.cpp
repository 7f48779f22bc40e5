// The traffic-light cycle: green until the phase runs out and no vehicle waits in the
// stop area, yellow for 1.5 s, then red while the next light of the group has its
// turn; group 0 lights only blink. The stop area is switched between passable ("Road")
// and blocked ("TLRed") for the route finder.

#include "Game/objects/EGenericObject.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "app/Game.h"
#include "app/SessionType.h"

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

void StartGreen(EGenericObject& light) {
    light.mTrafficState = 0;
    SetAreaTerrain(StopArea(light), "Road");
    light.mTrafficTimer = light.mTrafficDuration;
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
        StartGreen(*nextLight);
    } else {
        // A gap in the numbering: the turn stays with this light.
        group.mPosition = light.mTrafficIndex;
    }
}

} // namespace

void EGenericObject::UpdateTrafficLight() {
    Game* game = Game::Current();
    if (!game) return;
    const float step = game->GetStepTime();
    if (IsPassiveGameType(game->GetSessionType())) {
        // Clients only let the lamp blink; the host sends the phases.
        mTrafficTimer -= step;
        if (mTrafficTimer < 0.0f && mTrafficState == 3) {
            mTrafficBlinkOn = !mTrafficBlinkOn;
            mTrafficTimer = kBlinkInterval;
        }
        return;
    }
    EVirtualObject* area = StopArea(*this);
    if (!area && mTrafficState != 3) return;
    mTrafficTimer -= step;
    if (mTrafficTimer >= 0.0f) return;

    switch (mTrafficState) {
        case 0:
            // A vehicle waiting in the area keeps the light green until it has left.
            area->Refresh(kActorObject | kActorVehicle | kActorPerson);
            for (Actor* inside : area->mInside)
                if (inside && inside->GetType() == kActorVehicle) return;
            mTrafficState = 1;
            SetAreaTerrain(area, "TLRed");
            mTrafficTimer = kYellowTime;
            break;
        case 1:
            mTrafficState = 2;
            mTrafficTimer = mTrafficDuration;
            PassTurn(*this);
            break;
        case 2: StartGreen(*this); break;
        case 3:
            mTrafficBlinkOn = !mTrafficBlinkOn;
            mTrafficTimer = kBlinkInterval;
            break;
        default: break;
    }
}
