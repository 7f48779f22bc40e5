#pragma once
// The world's sky: a dome around the camera whose colour runs from a horizon colour to a
// zenith colour, as the sum of a few layers (day, dawn and dusk, night by default), each
// weighted by an intensity that the time of day drives. The active sky is drawn by the
// render loops' sky stage (VisRenderLoopHelper_cl::RenderSky).

#include "platform/engine/vmath.h"
#include "platform/engine/vtypes.h"

#include <vector>

class VisSkyLayer_cl {
public:
    void SetIntensity(float i) { m_fIntensity = i; }
    float GetIntensity() const { return m_fIntensity; }
    void SetColors(VColorRef horizon, VColorRef zenith) { m_horizon = horizon, m_zenith = zenith; }
    VColorRef GetHorizonColor() const { return m_horizon; }
    VColorRef GetZenithColor() const { return m_zenith; }

private:
    float m_fIntensity = 0.0f;
    VColorRef m_horizon{0, 0, 0, 255}, m_zenith{0, 0, 0, 255};
};

class VisSky_cl : public VisTypedEngineObject_cl, public VRefCounter {
public:
    VIS_DECLARE_TYPE(VisSky_cl)
    // Three layers: day (intensity 1), dawn and dusk, night (both 0). Other counts (at
    // least 1, at most 16) repeat those colours.
    explicit VisSky_cl(int layers = 3);

    int GetLayerCount() const { return int(m_layers.size()); }
    // Null outside 0 .. count - 1.
    VisSkyLayer_cl* GetLayer(int i);

    // The colour at an elevation (sine of the angle above the horizon, -1 .. 1): each
    // layer's horizon-to-zenith blend at max(elevation, 0), weighted by its intensity,
    // summed and clamped; alpha 255.
    VColorRef GetColorAt(float elevation) const;

    // The dome's rings and segments (its triangle count is 2 x rings x segments).
    static constexpr int kRings = 8, kSegments = 16;

private:
    std::vector<VisSkyLayer_cl> m_layers;
};
