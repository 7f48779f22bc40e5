/*
 * Keeps the loaded effect names in one process-wide set that ignores letter case, so loading a
 * name again adds nothing.
 */
#include "Game/effects/ParticleManager.h"

ParticleManager& ParticleManager::Instance() {
    static ParticleManager manager;
    return manager;
}

bool ParticleManager::LoadParticleEffect(const char* name) {
    if (!name || !name[0]) return false;
    mLoaded.insert(BLString(name));
    return true;
}

bool ParticleManager::IsEffectLoaded(const char* name) const {
    return mLoaded.count(BLString(name ? name : "")) != 0;
}
