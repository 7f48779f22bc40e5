#pragma once
// The engine's world: whether a scene is loaded, its sky, its linear depth fog and its
// unit scale. Loading or unloading a scene tells the engine's world callbacks
// (OnWorldInit after a scene is there, OnWorldDeInit before it goes), which is where
// render loops fetch or drop what they draw the scene with.

#include "platform/engine/vmath.h"

class VisSky_cl;

class VisWorld_cl {
public:
    VisWorld_cl() = default;
    ~VisWorld_cl();
    VisWorld_cl(const VisWorld_cl&) = delete;
    VisWorld_cl& operator=(const VisWorld_cl&) = delete;

    bool IsAnySceneLoaded() const { return m_bLoaded; }
    // Marks the scene loaded (triggers OnWorldInit) or gone (triggers OnWorldDeInit first);
    // setting the current state again triggers nothing.
    void SetSceneLoaded(bool on);

    // The sky the sky stage draws (held by reference; null for none).
    void SetActiveSky(VisSky_cl* sky);
    VisSky_cl* GetActiveSky() const { return m_pSky; }

    // Linear depth fog: full fog colour from end on, none before start. The values reach
    // the shaders through the renderer's built-in fog uniforms (uFogParams: start, end,
    // on, 0; uFogColor); the switch and the values are kept apart, so switching the fog
    // off and on again keeps its range and colour.
    void SetEnableLinearDepthFog(bool on);
    bool IsLinearDepthFogEnabled() const { return m_bFog; }
    void SetLinearDepthFog(float start, float end, VColorRef colour);
    void GetLinearDepthFog(float& start, float& end, VColorRef& colour) const {
        start = m_fFogStart, end = m_fFogEnd, colour = m_fogColour;
    }

    // World units per engine unit: our worlds are built at scale 1.
    float GetGlobalUnitScaling() const { return 1.0f; }

private:
    void UpdateRendererFog() const;

    bool m_bLoaded = false;
    VisSky_cl* m_pSky = nullptr;
    bool m_bFog = false;
    float m_fFogStart = 0.0f, m_fFogEnd = 0.0f;
    VColorRef m_fogColour{0, 0, 0, 255};
};

namespace Vision {
extern VisWorld_cl World;
} // namespace Vision
