#pragma once
// Lights and shadows: the renderer of renderer_fixture.h with the light pass's own
// textures in memory ("atten/smooth.dds" a falling ramp, a white spot and fade circle),
// small libraries with chosen technique subsets, and a CPU copy of the attenuation ramp
// read the way the light shader reads it.

#include "renderer_fixture.h"

#include "platform/engine/vlight.h"
#include "render/renderpipelinemodule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lighttest {

// An uncompressed 32-bit DDS of w x h pixels given as RGBA bytes, rows from the top.
inline std::vector<uint8_t> Dds(int w, int h, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> d(128, 0);
    auto put = [&d](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) d[at + size_t(k)] = uint8_t(v >> (8 * k));
    };
    d[0] = 'D', d[1] = 'D', d[2] = 'S', d[3] = ' ';
    put(4, 124);
    put(8, 0x100F);
    put(12, uint32_t(h));
    put(16, uint32_t(w));
    put(20, uint32_t(w * 4));
    put(28, 1);
    put(76, 32);
    put(80, 0x41);
    put(88, 32);
    put(92, 0x00FF0000u), put(96, 0x0000FF00u), put(100, 0x000000FFu), put(104, 0xFF000000u);
    put(108, 0x1000);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        d.insert(d.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
    return d;
}

// The attenuation ramp: 32 texels falling linearly from 255 to 0.
inline constexpr int kRampSize = 32;
inline uint8_t RampTexel(int i) {
    return uint8_t(std::lround(255.0 * (kRampSize - 1 - i) / (kRampSize - 1)));
}
inline std::vector<uint8_t> RampDds() {
    std::vector<uint8_t> px;
    for (int i = 0; i < kRampSize; ++i) px.insert(px.end(), {RampTexel(i), RampTexel(i), RampTexel(i), 255});
    return Dds(kRampSize, 1, px);
}
inline std::vector<uint8_t> WhiteDds(int size) {
    return Dds(size, size, std::vector<uint8_t>(size_t(size * size * 4), 255));
}

// The light shader's attenuation at d / r: the ramp's red channel filtered linearly
// between texel centres, u kept half a texel inside the ends; 0 from the radius on.
inline float Attenuation(float dOverR) {
    if (dOverR >= 1.0f) return 0.0f;
    const float n = float(kRampSize);
    const float u = std::clamp(dOverR, 0.5f / n, 1.0f - 0.5f / n);
    const float x = u * n - 0.5f;
    const int i = std::clamp(int(std::floor(x)), 0, kRampSize - 2);
    const float f = x - float(i);
    return (RampTexel(i) * (1.0f - f) + RampTexel(i + 1) * f) / 255.0f;
}

// A library with the named effects, each offering techniques with the given tags ("" for
// an untagged one), one pass of the light class with the light registers.
inline std::string LightLibrary(const std::vector<std::string>& effects, const std::vector<std::string>& tags,
                                const char* passClass = "VDeferredLightShader") {
    std::string x = "<ShaderLibrary>";
    for (const std::string& e : effects) {
        x += "<Effect name=\"" + e + "\">";
        for (const std::string& t : tags) {
            x += "<Technique name=\"" + e + "\"" + (t.empty() ? std::string() : " tags=\"" + t + "\"") + ">";
            x += std::string("<Pass vertex=\"glsl/deferredlight.vert\" fragment=\"glsl/deferredlight.frag\" "
                             "class=\"") +
                 passClass + "\"><Constant name=\"LightPos\"/><Constant name=\"LightColor\"/>" +
                 "<Constant name=\"TransformType\"/><Sampler name=\"DiffuseBuffer\"/></Pass></Technique>";
        }
        x += "</Effect>";
    }
    return x + "</ShaderLibrary>";
}

} // namespace lighttest

class LightTest : public RendererTest {
protected:
    // The engine builds the light passes by their class name (the program's module).
    std::unique_ptr<VRenderPipelineModule> module;
    void SetUp() override {
        RendererTest::SetUp();
        module = std::make_unique<VRenderPipelineModule>();
        streams.Put("atten/smooth.dds", lighttest::RampDds());
        streams.Put("defaultSpotlight.dds", lighttest::WhiteDds(4));
        streams.Put("fadeOutCircle.dds", lighttest::WhiteDds(4));
        g_reports.clear();
    }
    void TearDown() override {
        while (VisLightSource_cl::GetLightCount() > 0) VisLightSource_cl::GetLight(0)->Remove();
        g_reports.clear();
        RendererTest::TearDown();
        module.reset();
    }
    static VisLightSource_cl* Light(int type, const VisVector_cl& at, float radius, float multiplier = 1.0f) {
        VisLightSource_cl* l = VisLightSource_cl::Create(at, type, radius);
        l->SetMultiplier(multiplier);
        return l;
    }
};
