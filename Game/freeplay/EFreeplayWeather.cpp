// The freeplay drives the program's weather state machine: it starts it when a game is set
// up, steps it once per tick outside the static campaign, and reads its lightning.
#include "Game/freeplay/EFreeplay.h"

#include "Game/world/weatherstatemachine.h"
#include "re_dodeziz/variable.h"

void EFreeplay::UpdateWeather() {
    if (EWeatherStateMachine* weather = EWeatherStateMachine::Get()) weather->Update();
}

uint32_t EFreeplay::GetGivenSeed() const {
    if (mParameters.mSeed != 0) return uint32_t(mParameters.mSeed);
    return uint32_t(fp_seed.GetInt());
}

void EFreeplay::ResetWeather() {
    // Its own sequence, not the incidents' (the same seed would tie the two together).
    const uint32_t seed = GetGivenSeed();
    if (EWeatherStateMachine* weather = EWeatherStateMachine::Get())
        weather->Start(seed ? (seed ^ 0x5EA50Bu) | 1u : 0u);
}

void EFreeplay::EndWeather() {
    EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    if (weather && weather->IsSpecialStateActive()) weather->LeaveSpecialState();
}

void EFreeplay::PauseWeather(bool paused) {
    EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    if (!weather) return;
    if (paused)
        weather->Pause();
    else
        weather->Resume();
}

float EFreeplay::GetWeatherFlashFactor() const {
    // Without a machine there is no weather, so no lightning either.
    const EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    return weather ? weather->GetFlashFrequency() : 0.0f;
}
