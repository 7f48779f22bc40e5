#pragma once
// The particle effect manager: loads effect descriptions by name and keeps them for the
// effects that play them. Here only the loading by name, which precaches effects; the
// particle system adds the descriptions and the running effects.

#include "re_dodeziz/string.h"

#include <set>

class ParticleManager {
public:
    static ParticleManager& Instance();

    // Loads the effect of that name (letter case ignored) once; true when it is known
    // afterwards. An empty name loads nothing.
    bool LoadParticleEffect(const char* name);
    bool IsEffectLoaded(const char* name) const;
    int GetLoadedEffectCount() const { return int(mLoaded.size()); }
    void UnloadAll() { mLoaded.clear(); }

private:
    struct NoCase {
        bool operator()(const BLString& a, const BLString& b) const { return a.Compare(b.GetText()) < 0; }
    };
    std::set<BLString, NoCase> mLoaded;
};
