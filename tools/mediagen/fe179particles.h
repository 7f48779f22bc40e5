#pragma once
// Particle effects the placed incidents and disasters show (a broken hydrant's fountain,
// the radioactive cloud, a meteor's smoke, an avalanche's snow dust) and the particle
// prototypes that play them: objects whose "model" is the effect's name.

#include <string>
#include <vector>

struct ParticleCurve;
struct ParticleLayerSettings;

namespace mediagen {

class MediaOut;

// One layer of an effect: how its particles are born, move and look.
struct IncidentParticles {
    const char* texture; // "base:/textures/particles/..."
    bool alpha;          // alpha blending, else additive
    float birth, life;   // particles a second and their seconds
    int maxParticles;
    float radius;               // birth area half size in x and y (a third of it in z)
    float spread;               // direction variation around +z
    float speedStart, speedEnd; // world units a second
    float gravity;              // towards -z
    float sizeStart, sizeEnd;
    unsigned char r, g, b;
    float alphaStart, alphaEnd;
};

// A layer moves, sizes and colours its particles by its curves, not by the start and end
// values beside them: a curve left at its default gives every particle a size and a speed of
// 100. This one runs straight from the start to the end.
void LineCurve(ParticleCurve& curve, float start, float end);
// The size and speed curves of a layer from its start and end sizes and speeds.
void SizeAndSpeedCurves(ParticleLayerSettings& s);

// A continuous layer of those particles (its colour held over its life).
void ApplyParticles(ParticleLayerSettings& s, const IncidentParticles& p);
// The incidents' effects (each with a second, fainter layer of mist where it has one).
bool WriteIncidentEffects(MediaOut& out);
// An effect of those layers, "Emitters/<name>.xml".
bool WriteParticleEffect(MediaOut& out, const char* name, const std::vector<IncidentParticles>& layers);
// A particle prototype below Prototypes/<relative>.q4p playing the effect.
bool WriteParticlePrototype(MediaOut& out, const std::string& relative, const char* effect);

// The effects' names.
inline constexpr const char* kHydrantFountainEffect = "hydrantfountain01";
inline constexpr const char* kContaminationCloudEffect = "contamcloud01";
inline constexpr const char* kMeteorSmokeEffect = "meteorsmoke01";
inline constexpr const char* kAvalancheDustEffect = "avalanchedust01";

} // namespace mediagen
