/*
 * Ties one managed particle effect to an engine entity. The engine variables hold the effect's
 * name and the active flag; InitFunction reads them to create the effect through ParticleManager,
 * and the destructor gives it back. RegisterEffectEntityTypes makes the base class known before
 * the emitter derived from it.
 */
#include "Game/effects/Emitter.h"

#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"

namespace {

void DefineEmitterVariables(VType& t) {
    VIS_VARIABLE(t, Emitter_cl, m_szEmitterFile, "EmitterFile", "EmitterFile", VULPTYPE_VSTRING, "default",
                 "", Emitter_cl::kEffectNameLength);
    VIS_VARIABLE(t, Emitter_cl, m_bActive, "Active", "Active", VULPTYPE_BOOL, "TRUE", "", 0);
}

} // namespace

VIS_IMPLEMENT_CREATABLE(Emitter_cl, BaseGameEntity_cl, &Vision::GetEngineModule(), DefineEmitterVariables);

Emitter_cl::Emitter_cl() = default;

Emitter_cl::~Emitter_cl() {
    if (m_pEffect && ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(m_pEffect);
}

ParticleEffect* Emitter_cl::GetEffectOf(const VisBaseEntity_cl* entity) {
    if (!entity || !entity->IsOfType(&classEmitter_cl)) return nullptr;
    return static_cast<const Emitter_cl*>(entity)->GetEffect();
}

void Emitter_cl::InitFunction() {
    // A second call keeps the effect already made; after a failed creation the pointer is still
    // null and the next call tries again.
    if (!m_bActive || m_pEffect) return;
    m_pEffect = ParticleManager::Instance().CreateEffect(BLString(m_szEmitterFile));
    if (m_pEffect) m_pEffect->SetPosition(GetPosition());
}

void RegisterEffectEntityTypes() {
    Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    Vision::GetTypeManager().RegisterType(&Emitter_cl::classEmitter_cl);
}
