// The lights of a game object: one light source per prototype light that exists in the
// current burn state, the on/off map by light id (kept with the map), the typed
// switches (brake, blue, head and special lights, blinkers, traffic phases) and the
// switch records a host sends to its clients.

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/world/lightsource.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"

#include <map>

namespace {

// Only the host of a multiplayer session queues switch records in mLightEvents; in single player
// and on clients the list stays untouched.
bool GenericObjectLightsHostsMultiplayer() {
    return GameState::IsMultiplayer() && GameState::IsHost();
}

// The return on an empty slot leaves the whole walk, so lights stored behind a null are not
// reached. A return inside the callback only goes on to the next light.
template <typename F>
void EachLight(const std::vector<ELightSource*>& lights, F&& f) {
    // An empty slot ends the list.
    for (ELightSource* light : lights) {
        if (!light) return;
        f(*light);
    }
}

} // namespace

// Sets the switch of one light type on each light of that type; the four typed setters below go
// through here. The range check relies on the four handled types lying between kBrakeLight and
// kSpecialLight. The on/off map by id is not touched, since a typed switch and the enabled state
// of a light are separate things.
void EGenericObject::SetLightTypeEnabled(int type, bool on) {
    if (type < ELightDefinition::kBrakeLight || type > ELightDefinition::kSpecialLight) return;
    bool matched = false;
    EachLight(mLights, [&](ELightSource& light) {
        if (light.GetLightType() != type) return;
        matched = true;
        switch (type) {
            case ELightDefinition::kBrakeLight: light.mBrakeSwitch = on; break;
            case ELightDefinition::kBlueLight: light.mBlueSwitch = on; break;
            case ELightDefinition::kHeadlight: light.mHeadlightSwitch = on; break;
            case ELightDefinition::kSpecialLight: light.mSpecialSwitch = on; break;
            default: break;
        }
    });
    // A record is queued only when at least one light matched, so an object without such a light
    // wakes nothing and sends nothing.
    if (matched && GenericObjectLightsHostsMultiplayer()) {
        WakeNetSync();
        mLightEvents.emplace_back(type, on);
    }
}

void EGenericObject::SetBrakeLights(bool on) {
    SetLightTypeEnabled(ELightDefinition::kBrakeLight, on);
}

void EGenericObject::SetBlueLights(bool on) {
    SetLightTypeEnabled(ELightDefinition::kBlueLight, on);
}

void EGenericObject::SetHeadlights(bool on) {
    SetLightTypeEnabled(ELightDefinition::kHeadlight, on);
}

void EGenericObject::SetSpecialLights(bool on) {
    SetLightTypeEnabled(ELightDefinition::kSpecialLight, on);
}

// Only the first special light takes the new offset; further ones keep theirs.
void EGenericObject::SetSpecialLightAim(const VisVector_cl& offset) {
    for (ELightSource* light : mLights) {
        if (!light) return;
        if (light->GetLightType() != ELightDefinition::kSpecialLight) continue;
        light->SetQuadOffset(offset);
        return;
    }
}

// The map is written even when no light with this id exists in the current burn state.
// RebuildLights reads it later, so a light that appears with another burn state starts with the
// value set here.
void EGenericObject::SetLightEnabled(int32_t id, bool on) {
    EachLight(mLights, [&](ELightSource& light) {
        if (light.GetDefinition() && light.GetId() == id) light.SetEnabled(on);
    });
    mLightStates[id] = on ? 1 : 0;
}

// Only lights that exist now are walked, so the map entries of lights belonging to other burn
// states keep their value.
void EGenericObject::SetAllLightsOn() {
    EachLight(mLights, [&](ELightSource& light) {
        light.SetEnabled(true);
        mLightStates[light.GetId()] = 1;
    });
}

void EGenericObject::SetAllLightsOff() {
    EachLight(mLights, [&](ELightSource& light) {
        light.SetEnabled(false);
        mLightStates[light.GetId()] = 0;
    });
}

// One switched blue light is enough. This reads the typed switch, not whether the light is
// enabled.
bool EGenericObject::AreBlueLightsOn() const {
    bool on = false;
    EachLight(mLights, [&](const ELightSource& light) {
        on = on || (light.GetLightType() == ELightDefinition::kBlueLight && light.mBlueSwitch);
    });
    return on;
}

bool EGenericObject::AreBrakeLightsOn() const {
    bool on = false;
    EachLight(mLights, [&](const ELightSource& light) {
        on = on || (light.GetLightType() == ELightDefinition::kBrakeLight && light.mBrakeSwitch);
    });
    return on;
}

// The first special light answers for all of them, which fits SetLightTypeEnabled giving each the
// same value.
bool EGenericObject::AreSpecialLightsOn() const {
    for (ELightSource* light : mLights) {
        if (!light) break;
        if (light->GetLightType() == ELightDefinition::kSpecialLight) return light->mSpecialSwitch;
    }
    return false;
}

// Returns the state value of the first blinker, left or right, and 0 without one. SetBlinkers
// writes the same state to both sides.
int32_t EGenericObject::AreBlinkersOn() const {
    for (ELightSource* light : mLights) {
        if (!light) break;
        const int type = light->GetLightType();
        if (type == ELightDefinition::kBlinkerLeft || type == ELightDefinition::kBlinkerRight)
            return light->mBlinkerState;
    }
    return 0;
}

void EGenericObject::SetBlinkers(int32_t state) {
    EachLight(mLights, [&](ELightSource& light) {
        const int type = light.GetLightType();
        if (type == ELightDefinition::kBlinkerLeft || type == ELightDefinition::kBlinkerRight)
            light.mBlinkerState = state;
    });
}

void EGenericObject::SetLightsVisible(bool visible) {
    EachLight(mLights, [&](ELightSource& light) {
        if (light.mOwnerFlag != visible) light.SetOwnerFlag(visible);
    });
}

// The result is the type of the last light walked, whether or not it is a traffic light, and -1
// when there are no lights.
int EGenericObject::SetTrafficLightPhase(int32_t phase) {
    int type = -1;
    EachLight(mLights, [&](ELightSource& light) {
        type = light.GetLightType();
        if (type >= ELightDefinition::kTrafficGreen && type <= ELightDefinition::kTrafficRed)
            light.mTrafficPhase = phase;
    });
    return type;
}

void EGenericObject::DestroyLights() {
    for (ELightSource*& light : mLights) {
        delete light;
        light = nullptr;
    }
    mLights.clear();
    // The ids stay in the map with value 0, so its size does not change. A later RebuildLights
    // with the same ids creates the lights switched off.
    for (auto& [id, on] : mLightStates) on = 0;
    mHasLights = false;
}

void EGenericObject::RebuildLights() {
    // Used for an object without a prototype: the map is then emptied and no light is made.
    const std::vector<std::unique_ptr<ELightDefinition>> none;
    const auto& definitions = mPrototype ? mPrototype->mLights : none;

    // 1. The on/off map follows the prototype's light ids.
    if (mLightStates.size() < definitions.size()) {
        // Existing entries win over emplace. With 1 on and 2 off, a prototype with ids 1, 2 and 3
        // gives 1 on, 2 off and 3 on.
        for (const auto& definition : definitions)
            if (definition) mLightStates.emplace(definition->mId, 1);
    } else if (mLightStates.size() > definitions.size()) {
        // Built anew from the definitions, so ids the prototype lacks drop out while the others
        // keep their state.
        std::map<int32_t, uint8_t> states;
        for (const auto& definition : definitions) {
            if (!definition) continue;
            auto old = mLightStates.find(definition->mId);
            states[definition->mId] = old == mLightStates.end() ? 1 : old->second;
        }
        mLightStates = std::move(states);
    }

    // 2. The flash phases; vehicles also get a value of their own.
    const int phase1 = os::rand() % 60;
    // Both phases are drawn once per rebuild and shared by all lights of the object, each from 0
    // to 59.
    const int phase2 = os::rand() % 60;
    const float value = mType == kActorVehicle ? float(os::rand()) * (1.0f / 32767.0f) : 0.0f;

    // 3.-4. One light per prototype light of the current burn state.
    for (ELightSource*& light : mLights) delete light;
    mLights.clear();
    for (const auto& definition : definitions) {
        // mBurnStatus is a bit mask, so one definition can serve several burn states: a mask of 3
        // matches states 1 and 2 but not 4.
        if (!definition || !(definition->mBurnStatus & mBurnState)) continue;
        if (EScene::IsEditorRunning()) {
            BLWString texture;
            texture.Format(u"mod:/Textures/lightmaps/%S", definition->mLightmap.GetText());
            // A missing texture is only reported; the light is still created.
            if (!BLFileSystem::Exists(texture))
                ConPrintAndLog("Missing lightmap texture %s, prototype: %S", definition->mLightmap.GetText(),
                               mPrototype->GetName().GetText());
        }
        auto* light = new ELightSource(this, definition.get());
        light->SetFlashSettings(7, phase1, 19, phase2, value);
        auto state = mLightStates.find(definition->mId);
        // An id without a map entry counts as off.
        if (state == mLightStates.end() || !state->second) light->SetEnabled(false);
        mLights.push_back(light);
    }

    // 5.-6.
    EachLight(mLights, [&](ELightSource& light) {
        light.SetPosition(mPosition);
        light.SetOrientation(mRotation);
    });
    mHasLights = !mLights.empty();
}

void EGenericObject::RefreshLights(bool force) {
    if (GameState::Current() && mEntity && !force && !IsInCameraView()) return;
    if (!mPrototype || mPrototype->mLights.empty()) return;
    // Only the number of ids is compared. A new burn state leaves that number unchanged, so
    // whoever changes the state has to call RebuildLights.
    if (mLightStates.size() != mPrototype->mLights.size()) RebuildLights();
    EachLight(mLights, [](ELightSource& light) { light.Update(); });
}
