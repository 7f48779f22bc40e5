#pragma once
// The particle effect manager: loads effect files on demand into cached templates,
// creates running effects from them, advances every running effect once per frame and
// hands the layers that need a special render pass to the renderer.
//
// Running effects are kept in creation order (a serial number, not their address), so
// that the update order is the same in every run.

#include "Game/state/ParticleManagerListener.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class ParticleEffect;
class ParticleEffectTemplate;

// The particles' own random numbers, with the C runtime's algorithm. They only change
// how effects look, so they are kept apart from the simulation's sequence: how many
// particles a frame draws must not shift what the simulation draws.
class ParticleRandom {
public:
    void Seed(uint32_t seed) { mState = seed; }
    // 0..32767.
    int Next() {
        mState = mState * 214013u + 2531011u;
        return int((mState >> 16) & 0x7FFF);
    }
    // 0..1.
    float Unit() { return float(Next()) / 32767.0f; }
    // -1..1.
    float Signed() { return float(Next()) / 16383.5f - 1.0f; }

private:
    uint32_t mState = 1;
};

class ParticleManager {
public:
    static constexpr const char* kBasePath = "base:Emitters/";

    // The one manager, created on first use.
    static ParticleManager& Instance();
    static bool Exists() { return s_instance != nullptr; }
    // Clears and deletes the manager (shut-down, tests).
    static void DestroyInstance();

    ParticleManager();
    ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // Detail level from "start_effectdetail" and network identifiers from 1.
    void Init();
    // 3 gives 2, 4 and 5 give 4, anything else 1.
    static int DetailLevelForSetting(int setting);
    void SetDetailLevel(int level) { mDetailLevel = level; }
    int GetDetailLevel() const { return mDetailLevel; }

    // The cached template of that name, loaded on first use; a missing file is replaced
    // by the effect "missing".
    ParticleEffectTemplate* LoadParticleEffect(const BLString& name);
    bool ReloadParticleEffect(const BLString& name);
    // The cached template, or null (nothing is loaded).
    ParticleEffectTemplate* FindTemplate(const BLString& name) const;
    bool IsEffectLoaded(const char* name) const {
        return FindTemplate(BLString(name ? name : "")) != nullptr;
    }
    int GetLoadedEffectCount() const { return int(mTemplates.size()); }
    // True while the template of that name is being read (its sub-effects must not lead
    // back to it).
    bool IsBeingLoaded(const BLString& name) const { return mLoading.count(name) != 0; }

    ParticleEffect* InstantiateTemplate(const ParticleEffectTemplate& effectTemplate);
    ParticleEffect* CreateEffect(const BLString& name);
    void DestroyEffect(ParticleEffect* effect);
    bool HoldsEffect(const ParticleEffect* effect) const { return mSerials.count(effect) != 0; }
    int GetEffectCount() const { return int(mSerials.size()); }

    void Update();
    void CollectRenderObjects();
    // Destroys every effect (no listener calls) and every template.
    void Clear();

    void SetListener(ParticleManagerListener* listener) { mListener = listener; }
    void ClearListener() { mListener = nullptr; }
    ParticleManagerListener* GetListener() const { return mListener; }

    // The application hands over its last frame time and the game speed each frame.
    void SetFrameTime(float frameTime, float gameSpeed) { mFrameTime = frameTime, mGameSpeed = gameSpeed; }
    float GetTimeStep() const { return mFrameTime * mGameSpeed; }

    int NextEffectId() { return mNextId++; }
    void RegisterEffectId(ParticleEffect* effect);
    ParticleEffect* FindEffectById(int id) const;
    void DestroyIdentifiedEffects();

    void HideAllEffects();
    void ShowAllEffects();

    void SetGameMode(bool on) { mGameMode = on; }
    bool IsGameMode() const { return mGameMode; }
    ParticleRandom& GetRandom() { return mRandom; }
    const BLString& GetBasePath() const { return mBasePath; }
    void SetBasePath(const BLString& path) { mBasePath = path; }

private:
    struct NoCase {
        bool operator()(const BLString& a, const BLString& b) const { return a.Compare(b.GetText()) < 0; }
    };
    // Deletes an effect that is no longer in the maps.
    void Delete(ParticleEffect* effect);
    void Purge();
    template <class F>
    void ForEachEffect(F&& visit);

    static inline std::unique_ptr<ParticleManager> s_instance;

    // Effect set by creation serial; entries removed while iterating are nulled and
    // purged when the iteration ends.
    std::map<uint64_t, ParticleEffect*> mEffects;
    std::unordered_map<const ParticleEffect*, uint64_t> mSerials;
    uint64_t mNextSerial = 1;
    int mIterating = 0;
    bool mPurgePending = false;
    std::map<BLString, ParticleEffectTemplate*, NoCase> mTemplates;
    std::set<BLString, NoCase> mLoading;
    // Templates handed out without being cached (no file and no "missing"); kept so
    // that callers may use them until Clear.
    std::vector<std::unique_ptr<ParticleEffectTemplate>> mUncached;
    BLString mBasePath{kBasePath};
    int mDetailLevel = 1;
    int mNextId = 1;
    std::map<int, ParticleEffect*> mIdentified;
    ParticleManagerListener* mListener = nullptr;
    bool mGameMode = false;
    float mFrameTime = 0.0f, mGameSpeed = 1.0f;
    ParticleRandom mRandom;
};
