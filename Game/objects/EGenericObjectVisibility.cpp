// How a game object is drawn and whether it is in the world at all: the technique list
// built from its effect state (see-through, highlights, darkening, the occlusion glow),
// the switches that change that state, and hiding and showing the object with
// everything that belongs to it.

#include "Game/common/archive.h"
#include "Game/effects/EFireObject.h"
#include "Game/effects/Emitter.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/prototypes/prototype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/AppView.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "Game/world/lightsource.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vscreenmask.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The four parts are kept as 0 to 255 and divided by 255 when the technique list is built, so the
// defaults give the glow colour 0.51,1.00,0.75,0.39. A changed value shows at the next rebuild of
// the list.
BLVariable q4_tutorialhl_r("q4_tutorialhl_r", 131);
BLVariable q4_tutorialhl_g("q4_tutorialhl_g", 255);
BLVariable q4_tutorialhl_b("q4_tutorialhl_b", 192);
BLVariable q4_tutorialhl_a("q4_tutorialhl_a", 100);

// Squad units whose occlusion counter reached this show only the occlusion glow; a
// counter coming down through it takes the glow off again.
constexpr int32_t kOccludedCount = 4;

// A match at the very start of the text has index 0 and counts as found, hence >= 0.
bool ContainsNoCase(const char* text, const char* part) {
    return BLString(text).FindNoCase(part) >= 0;
}

// Every technique in the list is a reference of the list's owner, who releases it.
void AddTechnique(std::vector<VCompiledTechnique*>& list, const char* name, const char* params, int flags) {
    // A name that yields no technique adds nothing, so callers that need to know compare the size
    // of the list before and after.
    if (VCompiledTechnique* technique = Vision::Shaders.CreateTechnique(name, params, nullptr, flags)) {
        technique->AddRef();
        list.push_back(technique);
    }
}

void SetFireEffectsVisible(EFireObject* fire, bool visible) {
    // A null fire is allowed, and points without an effect are skipped, so callers can pass their
    // lists unchecked.
    if (!fire) return;
    for (auto list : {EFireObject::kSmall, EFireObject::kLarge})
        for (FireEffectPoint* point : fire->GetPoints(list))
            if (point && point->mEffect) point->mEffect->SetVisible(visible);
}

void SetMeshVisible(VisMeshBufferObject_cl* mesh, bool visible) {
    if (mesh) mesh->SetVisibleBitmask(visible ? 0xFFFFFFFFu : 0u);
}

} // namespace

// ---- techniques ------------------------------------------------------------------------

bool EGenericObject::ApplyShaderEffects(std::vector<VCompiledTechnique*>& techniques, const char* technique) {
    // Returns before anything is touched: the list stays as it was and mSeeThrough keeps its last
    // value. EOpenHouse takes this false as the sign to leave its own parts alone.
    if (mHidden || (mObjectFlags & kFlagHidden)) return false;
    mSeeThrough = false;
    if (technique) {
        // A search within the name, so both "model_fade2cam" and "model_alphablend" count as
        // see-through. A technique named by the caller also takes the place of mShaderEffect for
        // this call.
        const bool seeThrough = ContainsNoCase(technique, "fade") || ContainsNoCase(technique, "alpha");
        AddTechnique(techniques, technique, nullptr, seeThrough ? 2 : 0);
        mSeeThrough = seeThrough;
    } else if (!mShaderEffect.IsEmpty() && VisRenderer_HasGL()) {
        // Only the exact name "fade2cam" gives the camera fade; each other non-empty name ends up
        // as plain alpha blending.
        AddTechnique(techniques,
                     mShaderEffect.Compare("fade2cam") == 0 ? "model_fade2cam" : "model_alphablend", nullptr,
                     0);
        mSeeThrough = true;
    }

    // Counted after the base technique, so the flag handed on below tells only whether a
    // highlight, the darkening or the glow joined the list. A lone base technique leaves it false.
    const size_t before = techniques.size();
    // A see-through object gets neither highlights nor darkening nor the glow, whatever its flags
    // and counter say.
    if (!mSeeThrough) {
        char params[96];
        if (mOcclusionCounter < kOccludedCount) {
            if (mMouseOverHighlight) AddTechnique(techniques, "highlite_mouseover", nullptr, 0);
            if (mDroneHighlight) {
                // The drone technique is made once and kept in the member with a reference of its
                // own. The second AddRef below belongs to the list, so releasing the list does not
                // take the kept technique away.
                if (!mDroneTechnique) {
                    mDroneTechnique = Vision::Shaders.CreateTechnique(
                        "highlite_fwdrone", "GlowColor=1.0,1.0,1.0,1.0", nullptr, 2);
                    if (mDroneTechnique) mDroneTechnique->AddRef();
                }
                if (mDroneTechnique) {
                    mDroneTechnique->AddRef();
                    techniques.push_back(mDroneTechnique);
                }
            }
            if (mTutorialHighlight) {
                std::snprintf(params, sizeof params, "glowcolor=%0.2f,%0.2f,%0.2f,%0.2f",
                              q4_tutorialhl_r.GetFloat() / 255.0f, q4_tutorialhl_g.GetFloat() / 255.0f,
                              q4_tutorialhl_b.GetFloat() / 255.0f, q4_tutorialhl_a.GetFloat() / 255.0f);
                AddTechnique(techniques, "highlite_tutorial", params, 0);
            }
            if (mDarken > 0.0f) {
                std::snprintf(params, sizeof params, "darken=%0.2f", mDarken);
                // AddTechnique may add nothing, and then back() would be another technique or the
                // list would be empty. Only growth past this size proves that the last entry is
                // the darkening.
                const size_t at = techniques.size();
                AddTechnique(techniques, "model_darken", params, 0);
                if (techniques.size() > at && techniques.back()->GetShaderCount() > 0 &&
                    techniques.back()->GetShader(0)->GetSamplerCount() > 0)
                    techniques.back()->GetShader(0)->SetSamplerTexture(
                        0, Vision::TextureManager.Load2DTexture("base:textures/fullburned.dds"));
            }
        } else {
            // At the full counter this one glow, always the same green, replaces the highlights
            // and the darkening.
            std::snprintf(params, sizeof params, "glowcolor=%0.2f,%0.2f,%0.2f,%0.2f", 0.2, 1.0, 0.2, 0.4);
            AddTechnique(techniques, "model_occluded", params, 0);
        }
    }
    const bool added = techniques.size() > before;

    // Without this check a refresh would write a new mask and bring back a model that HideModel or
    // the invisible state had taken off the screen.
    if (mEntity && !mInvisible && !mModelHidden) {
        // See-through objects sit in bit 29 alone, shadow casters in bits 31 and 0, the rest in
        // bit 0.
        const unsigned mask = mSeeThrough ? 0x20000000u : (mEntity->GetCastShadows() ? 0x80000001u : 1u);
        mEntity->SetVisibleBitmask(mask);
        if (mSeeThrough)
            ApplyTechniques(mEntity, techniques, added);
        else
            ApplyTechniquesToAll(techniques, added);
    }
    // Particles keep their own shadow setting, and so does an entity whose mask is 0. Without a
    // prototype the object casts a shadow.
    const bool particle = IsParticlePrototype();
    const bool cast = mPrototype ? mPrototype->mCastShadow : true;
    if (mEntity && !particle && mEntity->GetVisibleBitmask() != 0) mEntity->SetCastShadows(cast);
    for (auto& [id, state] : mChildModels)
        if (state.mEntity && !state.mParticle && state.mVisible) state.mEntity->SetCastShadows(cast);
    // True means that the object is not hidden; the list may still be empty.
    return true;
}

void EGenericObject::RefreshShaderEffects() {
    // The other overload hands its first technique over with a reference, which has to be given
    // back here because nobody keeps it.
    if (VCompiledTechnique* first = RefreshShaderEffects(nullptr)) first->Release();
}

VCompiledTechnique* EGenericObject::RefreshShaderEffects(const char* technique) {
    // Stays empty for a hidden object, and the caller then gets null. Otherwise the caller owns
    // one reference to the result and must release it.
    std::vector<VCompiledTechnique*> techniques;
    ApplyShaderEffects(techniques, technique);
    // The entities hold what they were given; the caller keeps the first.
    for (size_t i = 1; i < techniques.size(); ++i) techniques[i]->Release();
    return techniques.empty() ? nullptr : techniques.front();
}

void EGenericObject::RefreshShadowAndEffects() {
    // The shadow setting goes first, since ApplyShaderEffects picks the visible mask by
    // GetCastShadows.
    SetEntityVisibleAndShadows(mEntity, mPrototype ? mPrototype->mCastShadow : true);
    RefreshShaderEffects();
}

// ---- the unit visibility behind houses -------------------------------------------------

void EGenericObject::UpdateOcclusion(EAppView& app, bool unitsHidden) {
    // Out of the camera's view the counter stays; without an entity it is looked at anyway.
    if (mEntity && !IsInCameraView()) return;
    const EMission* mission = GetRunningMission();
    // Here the glow goes at once instead of counting down test by test.
    if (unitsHidden || (mission && mission->mCutsceneRunning) || !IsOcclusionTestable()) {
        ClearOcclusion();
        return;
    }
    // The axis-aligned hull of the turned box in the world; without a box the unit is
    // asked with none and counts as seen.
    VisBoundingBox_cl box;
    if (!mBoxEmpty) {
        box.m_vMin = box.m_vMax = GetBoxCorner(0);
        // The corners of a turned box come in no useful order along the world axes, so each axis
        // takes its own smallest and largest value over all eight.
        for (int i = 1; i < 8; ++i) {
            const VisVector_cl c = GetBoxCorner(i);
            box.m_vMin = VisVector_cl(std::min(box.m_vMin.x, c.x), std::min(box.m_vMin.y, c.y),
                                      std::min(box.m_vMin.z, c.z));
            box.m_vMax = VisVector_cl(std::max(box.m_vMax.x, c.x), std::max(box.m_vMax.y, c.y),
                                      std::max(box.m_vMax.z, c.z));
        }
    }
    // The counter moves one step a test and stays within 0 to 4. From 0 it takes four hidden tests
    // in a row to bring the glow; one seen test then gives 3 and removes it, and the next hidden
    // one brings it back.
    const int32_t before = mOcclusionCounter;
    if (app.TestOcclusion(this, box)) {
        mOcclusionCounter = std::min(before + 1, kOccludedCount);
        GetPosition(mLastHiddenPosition);
    } else {
        mOcclusionCounter = std::max(before - 1, 0);
        mLastHiddenPosition = kUnsetPosition;
    }
    // Only crossing the limit changes the picture. A step from 1 to 2 would build the same list
    // again for nothing.
    if ((before >= kOccludedCount) != (mOcclusionCounter >= kOccludedCount)) RefreshShadowAndEffects();
}

// Below the glow the counter stays.
void EGenericObject::ClearOcclusion() {
    if (mOcclusionCounter < kOccludedCount) return;
    // Must come before the refresh, which reads the counter to choose between highlights and glow.
    mOcclusionCounter = 0;
    RefreshShadowAndEffects();
}

void EGenericObject::SetShaderEffect(const BLString& name) {
    // An empty name takes the see-through look off again, because the refresh starts from
    // mSeeThrough = false and then finds no effect to apply.
    mShaderEffect = name;
    RefreshShaderEffects();
}

void EGenericObject::SetMouseOverHighlight(bool on) {
    if (on == mMouseOverHighlight) return;
    mMouseOverHighlight = on;
    // For an invisible object the flag is only remembered; the next refresh picks it up.
    if (!mInvisible) RefreshShaderEffects();
}

void EGenericObject::SetTutorialHighlight(bool on) {
    if (on == mTutorialHighlight) return;
    mTutorialHighlight = on;
    if (!mInvisible) RefreshShaderEffects();
}

void EGenericObject::SetDroneHighlight(bool on) {
    mDroneHighlight = on;
    // Drops only the member's own reference. If the highlight is still on, the refresh below makes
    // the technique anew and keeps it.
    if (mDroneTechnique) mDroneTechnique->Release();
    mDroneTechnique = nullptr;
    RefreshShaderEffects();
}

void EGenericObject::SetDarken(float amount) {
    // Full darkening of 1.0 is stored as 0.8 and reaches the shader as "darken=0.80". The amount
    // is not clamped here, and 0 or less adds no technique at all.
    mDarken = amount * 0.8f;
    RefreshShaderEffects();
}

// ---- hiding and showing ---------------------------------------------------------------

void EGenericObject::Hide() {
    // HideBody notes the present position as the one to return to. Run again on an object already
    // put away, it would note the place of hiding instead.
    if (mHidden) return;
    HideBody();
}

void EGenericObject::HideModel() {
    // Kept apart from mHidden: the object stays in the world with its children and lights, and
    // Show gives the entity mask 0 as long as this is set.
    mModelHidden = true;
    if (mEntity) mEntity->SetVisibleBitmask(0);
}

void EGenericObject::ForceHide() {
    // Goes past the mHidden check of Hide, so the whole work is done even if the flag is already
    // set.
    HideBody();
}

void EGenericObject::HideBody() {
    Actor::Hide();
    if (mEntity) {
        mEntity->SetVisibleBitmask(0);
        mEntity->SetTraceAccuracy(0);
    }
    for (auto& [id, state] : mChildModels) {
        if (!state.mEntity) continue;
        state.mVisible = false;
        state.mEntity->SetVisibleBitmask(0);
        state.mEntity->SetTraceAccuracy(0);
        if (state.mParticle)
            if (ParticleEffect* effect = Emitter_cl::GetEffectOf(state.mEntity)) effect->SetVisible(false);
    }
    for (ELightSource* light : mLights) {
        // The first null ends the list, so lights behind it are not touched. Show stops at the
        // same entry.
        if (!light) break;
        light->SetEnabled(false);
    }
    for (EFireObject* fire : mFireChildren) SetFireEffectsVisible(fire, false);
    for (VisMeshBufferObject_cl* shadow : mFakeShadow) SetMeshVisible(shadow, false);
    if (mWaitingPoint) mWaitingPoint->SetEnabled(false);
    // Taken out of the grid while mPosition is still the real place, before the move below.
    if (PrototypeInGrid() && !IsParticlePrototype())
        if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(this, true);
    // Has to be saved before the move, which overwrites mPosition. Without a current game state
    // the object is not moved and simply keeps its place.
    mPositionBeforeHide = mPosition;
    if (GameState::Current()) SetTransformAndUpdate(kUnsetPosition, mRotation);
    ERouteFinder::Get().UpdateObject(this);
    ERouteFinder::Get().RemoveObject(this);
    for (VisScreenMask_cl* mask : mBarMasks)
        if (mask) mask->SetVisibleBitmask(0);
    for (VisScreenMask_cl* mask : mProgressMasks)
        if (mask) mask->SetVisibleBitmask(0);
}

void EGenericObject::Show() {
    if (!mHidden) return;
    Actor::Show();
    // The old place is restored only if the object still stands at kUnsetPosition in x and y,
    // within 0.01. One that was given a new place while hidden stays there. The height is not
    // compared.
    if (GameState::Current() && std::fabs(mPosition.x - kUnsetPosition.x) <= 0.01f &&
        std::fabs(mPosition.y - kUnsetPosition.y) <= 0.01f)
        SetPositionVector(mPositionBeforeHide);
    const bool editor = EScene::IsEditorRunning();
    if (mEntity) {
        mEntity->SetVisibleBitmask(mModelHidden ? 0u : 0xFFFFFFFFu);
        if (mPrototype && !mPrototype->mCastShadow) SetEntityVisibleAndShadows(mEntity, false);
        // Persons get 2. A plain object whose prototype is not in the grid keeps 0 while the game
        // runs but gets 7 in the editor; everything else gets 7.
        int accuracy = 0;
        if (mType == kActorPerson)
            accuracy = 2;
        else if (editor || mType != kActorObject || PrototypeInGrid())
            accuracy = 7;
        mEntity->SetTraceAccuracy(accuracy);
    }
    for (auto& [id, state] : mChildModels) {
        if (!state.mEntity) continue;
        state.mVisible = true;
        state.mEntity->SetVisibleBitmask(1);
        state.mEntity->SetTraceAccuracy(7);
        if (state.mParticle)
            if (ParticleEffect* effect = Emitter_cl::GetEffectOf(state.mEntity)) effect->SetVisible(true);
    }
    for (ELightSource* light : mLights) {
        if (!light) break;
        // A light without a kept state stays off.
        auto it = mLightStates.find(light->GetId());
        light->SetEnabled(it != mLightStates.end() && it->second != 0);
    }
    for (EFireObject* fire : mFireChildren) SetFireEffectsVisible(fire, true);
    for (VisMeshBufferObject_cl* shadow : mFakeShadow) SetMeshVisible(shadow, true);
    if (mWaitingPoint) mWaitingPoint->SetEnabled(true);
    // Show has just given the entity a mask with all bits, so an object with a see-through effect
    // needs its own mask and techniques again. This must follow Actor::Show, since
    // ApplyShaderEffects does nothing while mHidden is set.
    if (!mShaderEffect.IsEmpty()) RefreshShaderEffects();
    if (editor && PrototypeInGrid() && !IsParticlePrototype())
        if (EScene* scene = GetScene()) scene->GetGrid().AddActor(this);
    // SetPositionVector or an earlier call may have left a shape there already; asking first
    // avoids entering the object twice.
    if (!ERouteFinder::Get().GetObjectShape(this)) ERouteFinder::Get().AddObject(this);
}

void EGenericObject::ReleaseEnclosure() {
    if (!(mObjectFlags & kFlagEnclosed)) return;
    // The flag is cleared before the two callbacks, so they see the object as released, and a
    // second call ends at the check above.
    const uint32_t old = mObjectFlags;
    mObjectFlags &= ~kFlagEnclosed;
    OnFlagsChanged(mObjectFlags, old);
    OnEnclosureReleased();
}
