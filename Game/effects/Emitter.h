#pragma once
// An engine entity that places one particle effect in the world. Objects whose prototype
// is a particle emitter and the editor's previews create it by its class name with the
// effect's name in "EmitterFile"; its owner reaches the effect through it to show, hide,
// move and configure it. The effect does not follow the entity: the owner moves it.

#include "Game/BaseGameEntity.h"

class ParticleEffect;

class Emitter_cl : public BaseGameEntity_cl {
    VIS_DECLARE_TYPE(Emitter_cl)
public:
    // Length of the effect name's buffer (terminator included).
    static constexpr int kEffectNameLength = 260;

    Emitter_cl();
    // Destroys the effect through the manager; without a manager (shut-down) the
    // manager's own clean-up has taken it.
    ~Emitter_cl() override;

    // Creates the named effect at the entity's position when active.
    void InitFunction() override;

    // Null until initialised, and always for an inactive entity.
    ParticleEffect* GetEffect() const { return m_pEffect; }
    // The effect of an entity that is an emitter; null for any other entity.
    static ParticleEffect* GetEffectOf(const VisBaseEntity_cl* entity);
    bool IsActive() const { return m_bActive; }
    const char* GetEffectFileName() const { return m_szEmitterFile; }

    // Engine variables "Active" and "EmitterFile".
    bool m_bActive = true;
    char m_szEmitterFile[kEffectNameLength] = "default";

private:
    ParticleEffect* m_pEffect = nullptr;
};

// Registers the effect system's engine classes with the engine's type manager.
void RegisterEffectEntityTypes();
