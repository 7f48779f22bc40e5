#pragma once
// The map's weather layers (rain, hail, meteor shower, snow, fog and the dust storm).
// The scene makes one of each when it is built and deletes them with itself; for now a
// layer holds nothing and draws nothing. The map-elements work completes them with
// their strengths, particles and saved forms.

class EWeatherLayer {
public:
    EWeatherLayer() = default;
    virtual ~EWeatherLayer() = default;
    EWeatherLayer(const EWeatherLayer&) = delete;
    EWeatherLayer& operator=(const EWeatherLayer&) = delete;
};

class EWeatherRain : public EWeatherLayer {};
class EWeatherHail : public EWeatherLayer {};
class EWeatherMeteor : public EWeatherLayer {};
class EWeatherSnow : public EWeatherLayer {};
class EWeatherFog : public EWeatherLayer {};
class EWeatherDust : public EWeatherLayer {};
