/*
 * Holds the scene's loaded state, sky and fog, passing changes on to the world callbacks and the
 * renderer.
 */
#include "platform/engine/vworld.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vsky.h"

VisWorld_cl Vision::World;

VisWorld_cl::~VisWorld_cl() {
    if (m_pSky) m_pSky->Release();
}

void VisWorld_cl::SetSceneLoaded(bool on) {
    if (on == m_bLoaded) return;
    if (on) {
        m_bLoaded = true;
        Vision::Callbacks.OnWorldInit.TriggerCallbacks();
    } else {
        // Triggered before the flag drops, so handlers of both callbacks still see a loaded scene.
        Vision::Callbacks.OnWorldDeInit.TriggerCallbacks();
        m_bLoaded = false;
    }
}

void VisWorld_cl::SetActiveSky(VisSky_cl* sky) {
    if (sky == m_pSky) return;
    // Taken before the old sky is released, so that release cannot free the new one.
    if (sky) sky->AddRef();
    if (m_pSky) m_pSky->Release();
    m_pSky = sky;
}

void VisWorld_cl::SetEnableLinearDepthFog(bool on) {
    m_bFog = on;
    UpdateRendererFog();
}

void VisWorld_cl::SetLinearDepthFog(float start, float end, VColorRef colour) {
    m_fFogStart = start, m_fFogEnd = end, m_fogColour = colour;
    UpdateRendererFog();
}

void VisWorld_cl::UpdateRendererFog() const {
    Vision::Renderer.SetFog(m_bFog, m_fFogStart, m_fFogEnd, m_fogColour);
}
