// The freeplay drives the program's weather state machine: it starts it when a game is set
// up, steps it once per tick outside the static campaign, and reads its lightning.
#include "Game/freeplay/EFreeplay.h"

#include "Game/world/weatherstatemachine.h"

void EFreeplay::UpdateWeather() {
    if (EWeatherStateMachine* weather = EWeatherStateMachine::Get()) weather->Update();
}

void EFreeplay::ResetWeather() {
    if (EWeatherStateMachine* weather = EWeatherStateMachine::Get()) weather->Start();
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
