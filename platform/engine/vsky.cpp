/*
 * Holds a stack of coloured layers and mixes them into one opaque colour for a given elevation.
 * The constructor fills the stack from a fixed table of three colour pairs and lights the first
 * layer; callers then change intensities through GetLayer, and GetColorAt reads the current values
 * on each call.
 */
#include "platform/engine/vsky.h"

#include <algorithm>
#include <cmath>

VIS_IMPLEMENT_CREATABLE(VisSky_cl, VisTypedEngineObject_cl, &Vision::GetEngineModule(), nullptr);

namespace {

struct LayerColours {
    VColorRef horizon, zenith;
};

constexpr LayerColours kDefault[] = {
    {{172, 200, 228, 255}, {64, 112, 200, 255}}, // day
    {{232, 144, 84, 255}, {72, 64, 112, 255}},   // dawn and dusk
    {{20, 24, 44, 255}, {4, 6, 16, 255}},        // night
};

} // namespace

VisSky_cl::VisSky_cl(int layers) {
    // Clamping comes before the cast, so a negative count cannot become a huge size, and layer 0
    // below exists.
    m_layers.resize(size_t(std::clamp(layers, 1, 16)));
    for (size_t i = 0; i < m_layers.size(); ++i) {
        const LayerColours& c = kDefault[i % 3];
        m_layers[i].SetColors(c.horizon, c.zenith);
    }
    m_layers[0].SetIntensity(1.0f);
}

VisSkyLayer_cl* VisSky_cl::GetLayer(int i) {
    return i >= 0 && i < GetLayerCount() ? &m_layers[size_t(i)] : nullptr;
}

VColorRef VisSky_cl::GetColorAt(float elevation) const {
    const float e = std::clamp(elevation, 0.0f, 1.0f);
    float sum[3] = {0, 0, 0};
    for (const VisSkyLayer_cl& l : m_layers) {
        const VColorRef h = l.GetHorizonColor(), z = l.GetZenithColor();
        const float w = l.GetIntensity();
        // With intensity 1, horizon 172 and zenith 64 give 118 at e = 0.5. Sums may pass 255 until
        // channel() caps them.
        sum[0] += w * (float(h.r) + (float(z.r) - float(h.r)) * e);
        sum[1] += w * (float(h.g) + (float(z.g) - float(h.g)) * e);
        sum[2] += w * (float(h.b) + (float(z.b) - float(h.b)) * e);
    }
    // Not-a-number intensities count as dark.
    auto channel = [](float v) { return v > 0.0f ? uint8_t(std::lround(std::min(v, 255.0f))) : uint8_t(0); };
    return {channel(sum[0]), channel(sum[1]), channel(sum[2]), 255};
}
