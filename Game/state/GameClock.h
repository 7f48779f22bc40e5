// The game's clock record: ticks, game time and real time of the simulation steps.
#pragma once

#include <cstdint>

class EArchive;

class GameClock {
public:
    GameClock() = default;

    // End of every simulation step that ran. `now` is the application's time in seconds.
    void Tick(float now, int ticksPerSecond, float gameSpeed);
    // Back to the start of a game; the last tick is now.
    void Reset(float now);

    // Saved form: tick count (int32), game time, tick length, time between ticks (floats).
    bool SerializeTo(EArchive& archive) const;
    // Reads the saved form; the last tick becomes `now`, the real step time the game
    // time. False when the archive ran out.
    bool SerializeFrom(EArchive& archive, float now);

    int32_t GetTickCount() const { return mTickCount; }
    float GetGameTime() const { return mGameTime; }
    float GetTickLength() const { return mTickLength; }
    float GetLastTickTime() const { return mLastTickTime; }
    float GetTimeBetweenTicks() const { return mTimeBetweenTicks; }
    // Play time: the sum of tick length / game speed, counted while the speed is above 0.1.
    float GetRealStepTime() const { return mRealStepTime; }

private:
    int32_t mTickCount = 0;
    float mGameTime = 0.0f;
    float mTickLength = 0.0f;
    float mLastTickTime = 0.0f;
    float mTimeBetweenTicks = 0.0f;
    float mRealStepTime = 0.0f;
};
