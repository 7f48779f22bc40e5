#include "tools/mediagen/m170.h"

#include "tools/mediagen/fe179particles.h"

namespace mediagen {

bool WriteSunkenCarMedia(MediaOut& out) {
    // Small pale bubbles rising from the car's outline to the surface, slowing as they
    // near it, and a faint froth spreading where they break.
    const std::vector<IncidentParticles> layers = {
        {"base:/textures/particles/droplet01.dds", true, 24, 1.4f, 50, 70, 0.12f, 70, 25, -15, 5, 12, 215,
         235, 250, 0.85f, 0.1f},
        {"base:/textures/particles/puff01.dds", true, 3, 2.5f, 10, 80, 0.6f, 6, 2, 0, 40, 110, 235, 245, 250,
         0.3f, 0.0f},
    };
    return WriteParticleEffect(out, kBubblesEffect, layers) &&
           WriteParticlePrototype(out, "Objects/Particles/bubbles01", kBubblesEffect);
}

} // namespace mediagen
