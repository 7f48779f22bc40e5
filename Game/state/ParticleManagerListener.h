#pragma once
// Told of every effect the particle manager creates and destroys (the running game
// replicates the destruction of identified effects).

class ParticleEffect;

class ParticleManagerListener {
public:
    virtual ~ParticleManagerListener() = default;
    virtual void OnEffectCreated(ParticleEffect* effect) = 0;
    virtual void OnEffectDestroyed(ParticleEffect* effect) = 0;
};
