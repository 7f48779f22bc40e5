/*
 * Resolves each hook lookup to the installed object or a shared fallback.
 */
#include "Game/particles/RendererParticleHooks.h"

namespace {
// Not owned, so the object must outlive its installation.
RendererParticleHooks* g_installed = nullptr;
} // namespace

RendererParticleHooks& RendererParticleHooks::Get() {
    static RendererParticleHooks none;
    return g_installed ? *g_installed : none;
}

void RendererParticleHooks::Install(RendererParticleHooks* hooks) {
    g_installed = hooks;
}
