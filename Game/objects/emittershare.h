#pragma once
// What a server sends its clients when an object that is a particle emitter starts,
// stops, pauses or resumes its effect. The multiplayer events install the sender at
// start-up; without one nothing is sent.

#include <cstdint>
#include <functional>

class GameState;

enum class EEmitterChange { kStarted, kStopped, kPaused, kResumed };

using EEmitterShareHook = std::function<void(GameState& game, int32_t objectId, EEmitterChange change)>;
void SetEmitterShareHook(EEmitterShareHook hook);
