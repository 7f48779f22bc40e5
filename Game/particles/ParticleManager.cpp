/*
 * Loads effect templates by name, builds running effects from them and updates, shows, hides or
 * destroys those effects together. Each effect is held under a serial number, with a second map
 * from pointer to serial that tells whether a pointer is still the manager's. Walks over the
 * effects may destroy some of them: during a walk an entry is only set to null, and Purge removes
 * it once the outermost walk has ended. A separate map finds effects by identifier and may also
 * name effects that the manager does not own.
 */
#include "Game/particles/ParticleManager.h"

#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/particles/RendererParticleHooks.h"
#include "platform/engine/vmeshbuffer.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <vector>

ParticleManager& ParticleManager::Instance() {
    if (!s_instance) s_instance = std::make_unique<ParticleManager>();
    return *s_instance;
}

void ParticleManager::DestroyInstance() {
    s_instance.reset();
}

ParticleManager::ParticleManager() = default;

ParticleManager::~ParticleManager() {
    Clear();
}

// Setting 3 gives level 2, settings 4 and 5 give level 4 and all others level 1, including the 0
// that Init passes when the variable does not exist.
int ParticleManager::DetailLevelForSetting(int setting) {
    if (setting == 3) return 2;
    if (setting == 4 || setting == 5) return 4;
    return 1;
}

void ParticleManager::Init() {
    const BLVariable* setting = GetVariableManager()->Find("start_effectdetail");
    mDetailLevel = DetailLevelForSetting(setting ? setting->GetInt() : 0);
    mNextId = 1;
}

// --- Templates ----------------------------------------------------------------------

ParticleEffectTemplate* ParticleManager::FindTemplate(const BLString& name) const {
    auto it = mTemplates.find(name);
    return it != mTemplates.end() ? it->second : nullptr;
}

// Never returns null: a name that cannot be loaded gets the content of 'missing', and if that
// fails too, the template whose load failed. The manager keeps ownership in each case.
ParticleEffectTemplate* ParticleManager::LoadParticleEffect(const BLString& name) {
    if (ParticleEffectTemplate* cached = FindTemplate(name)) return cached;

    // A file whose sub-effects lead back to it is read only once.
    mLoading.insert(name);
    auto* loaded = new ParticleEffectTemplate(name);
    bool ok = loaded->Load(BLString("%s%s.xml", mBasePath.GetText(), name.GetText()));
    if (!ok) {
        ConPrintAndLog(
            "?ParticleManager::LoadParticleEffect(\"%s\"): can't find effect, replacing with 'missing')",
            name.GetText());
        delete loaded;
        // The second attempt starts from a fresh template, so nothing half read remains. It bears
        // the requested name and is cached under it, so later requests do not look for the absent
        // file again.
        loaded = new ParticleEffectTemplate(name);
        ok = loaded->Load(BLString("%s%s.xml", mBasePath.GetText(), "missing"));
        if (!ok) {
            ConPrintAndLog("?ParticleManager::LoadParticleEffect(\"%s\"): invalid effect name (Unable to "
                           "load 'missing' effect "
                           "as well!)",
                           name.GetText());
        }
    }
    mLoading.erase(name);
    if (!ok) {
        // Not cached: the caller owns nothing either, so it is kept with the cache's
        // other leftovers and freed with Clear.
        mUncached.emplace_back(loaded);
        return loaded;
    }
    // The name may have entered the cache while this load ran. That entry stays, since others may
    // already point to it, and the one loaded here is only kept alive until Clear.
    if (FindTemplate(name)) {
        mUncached.emplace_back(loaded);
        return loaded;
    }
    mTemplates[name] = loaded;
    return loaded;
}

// Works only for a name already in the cache, and pointers to the old template are invalid
// afterwards. There is no fallback to 'missing': after a failure the name is simply uncached, so
// the next LoadParticleEffect tries the file again.
bool ParticleManager::ReloadParticleEffect(const BLString& name) {
    auto it = mTemplates.find(name);
    if (it == mTemplates.end()) return false;
    // Running effects copied their settings; the old template is no longer needed.
    delete it->second;
    mTemplates.erase(it);
    mLoading.insert(name);
    auto* loaded = new ParticleEffectTemplate(name);
    const bool ok = loaded->Load(BLString("%s%s.xml", mBasePath.GetText(), name.GetText()));
    mLoading.erase(name);
    if (!ok) {
        delete loaded;
        ConDebugPrintAndLog("?ParticleManager::LoadParticleEffect(\"%s\"): invalid effect name",
                            name.GetText());
        return false;
    }
    if (FindTemplate(name)) {
        delete loaded;
    } else {
        mTemplates[name] = loaded;
    }
    return true;
}

// --- Effects ------------------------------------------------------------------------

ParticleEffect* ParticleManager::InstantiateTemplate(const ParticleEffectTemplate& effectTemplate) {
    auto* effect = new ParticleEffect();
    const uint64_t serial = mNextSerial++;
    // Both maps know the effect before the listener hears of it, so DestroyEffect already accepts
    // it by then.
    mEffects[serial] = effect;
    mSerials[effect] = serial;
    effect->InitFromTemplate(effectTemplate);
    effect->SetDetailLevel(mDetailLevel);
    if (mListener) mListener->OnEffectCreated(effect);
    return effect;
}

ParticleEffect* ParticleManager::CreateEffect(const BLString& name) {
    return InstantiateTemplate(*LoadParticleEffect(name));
}

void ParticleManager::DestroyEffect(ParticleEffect* effect) {
    // The pointer is looked up before anything is read through it, so null, a foreign effect or
    // one already destroyed is ignored.
    auto it = mSerials.find(effect);
    if (it == mSerials.end()) return;
    if (mListener) mListener->OnEffectDestroyed(effect);
    // The listener may have destroyed it meanwhile.
    it = mSerials.find(effect);
    if (it == mSerials.end()) return;
    const uint64_t serial = it->second;
    // With the serial gone first, a repeated call for the same effect during its deletion ends at
    // the lookup.
    mSerials.erase(it);
    if (mIterating > 0) {
        // A walk in progress may hold an iterator to this very entry as its next one, so the entry
        // must stay in place until Purge.
        mEffects[serial] = nullptr;
        mPurgePending = true;
    } else {
        mEffects.erase(serial);
    }
    Delete(effect);
}

void ParticleManager::Delete(ParticleEffect* effect) {
    if (effect->HasId()) {
        auto id = mIdentified.find(effect->GetId());
        // The entry is removed only if it names this effect, because another one with the same
        // identifier may have been registered first.
        if (id != mIdentified.end() && id->second == effect) mIdentified.erase(id);
    }
    delete effect;
}

void ParticleManager::Purge() {
    if (!mPurgePending || mIterating > 0) return;
    for (auto it = mEffects.begin(); it != mEffects.end();)
        it = it->second ? std::next(it) : mEffects.erase(it);
    mPurgePending = false;
}

template <class F>
void ParticleManager::ForEachEffect(F&& visit) {
    // A count rather than a flag, since a visit can start another walk; only the end of the
    // outermost one lets Purge erase entries.
    ++mIterating;
    for (auto it = mEffects.begin(); it != mEffects.end();) {
        // The next entry is fetched first, so that the current one may be destroyed.
        auto next = std::next(it);
        if (it->second) visit(it->second);
        it = next;
    }
    --mIterating;
    Purge();
}

void ParticleManager::Update() {
    ForEachEffect([this](ParticleEffect* effect) {
        if (effect->IsPaused()) return;
        effect->Update();
        if (effect->GetDestroyWhenFinished() && HoldsEffect(effect) && effect->IsFinished())
            DestroyEffect(effect);
    });
}

void ParticleManager::CollectRenderObjects() {
    RendererParticleHooks& hooks = RendererParticleHooks::Get();
    VisMeshBufferObjectCollection_cl* distortion = hooks.GetDistortionCollection();
    VisMeshBufferObjectCollection_cl* lit = hooks.GetParticleCollection();
    if (!distortion && !lit) return;
    ForEachEffect([&](ParticleEffect* effect) {
        if (effect->IsPaused() || effect->IsFinished()) return;
        for (int i = 0; i < effect->GetLayerCount(); ++i) {
            ParticleLayer* layer = effect->GetLayer(i);
            if (!layer->WasDrawn() || !layer->GetMeshObject()) continue;
            const ParticleLayerSettings& s = layer->GetSettings();
            // Follows the order of BuildMesh, haze before lighting, so a layer joins the
            // collection that fits its path. Plain layers join neither.
            if (s.mHaze) {
                if (distortion) distortion->AppendEntry(layer->GetMeshObject());
            } else if (s.mLightingType == 2 && lit) {
                lit->AppendEntry(layer->GetMeshObject());
            }
        }
    });
}

void ParticleManager::Clear() {
    // Raising the count makes a DestroyEffect that is called during these deletions set entries to
    // null instead of erasing them under the loop. The listener is not told of effects removed
    // here.
    ++mIterating;
    for (auto& [serial, effect] : mEffects) {
        if (!effect) continue;
        mSerials.erase(effect);
        delete effect;
        effect = nullptr;
    }
    --mIterating;
    mEffects.clear();
    mSerials.clear();
    mIdentified.clear();
    mPurgePending = false;
    for (auto& [name, t] : mTemplates) delete t;
    mTemplates.clear();
    mUncached.clear();
}

// --- Network identifiers ------------------------------------------------------------

void ParticleManager::RegisterEffectId(ParticleEffect* effect) {
    if (!effect || !effect->HasId()) return;
    // The first effect registered under an identifier keeps it; a later one with the same
    // identifier is not entered.
    mIdentified.emplace(effect->GetId(), effect);
}

ParticleEffect* ParticleManager::FindEffectById(int id) const {
    auto it = mIdentified.find(id);
    return it != mIdentified.end() ? it->second : nullptr;
}

void ParticleManager::DestroyIdentifiedEffects() {
    std::vector<ParticleEffect*> identified;
    // Copied out first, because DestroyEffect removes entries from the map that would otherwise be
    // walked.
    for (auto& [id, effect] : mIdentified) identified.push_back(effect);
    for (ParticleEffect* effect : identified) {
        if (HoldsEffect(effect)) {
            DestroyEffect(effect);
        } else {
            // Not the manager's (a caller's own effect): it only leaves the map.
            for (auto it = mIdentified.begin(); it != mIdentified.end();)
                it = it->second == effect ? mIdentified.erase(it) : std::next(it);
        }
    }
}

void ParticleManager::HideAllEffects() {
    // Reaches paused and finished effects too, which Update or CollectRenderObjects would pass
    // over.
    ForEachEffect([](ParticleEffect* effect) { effect->SetVisible(false); });
}

void ParticleManager::ShowAllEffects() {
    ForEachEffect([](ParticleEffect* effect) { effect->SetVisible(true); });
}
