#pragma once
// The game's time-of-day handler, installed as the engine renderer's at start-up: the day
// time and the sun as the game's daylight sets them, the day's colour from the map's
// ambient gradient (a picture read along its width by the day time, at half its height),
// the sun's colour and intensity factor from the map's sun gradient (colour in red, green
// and blue, factor in alpha), and the fog as the weather sets it. The sky values come from
// the base curves.

#include "platform/engine/vresource.h"
#include "render/timeofday/timeofday.h"

class VisBitmap_cl;

class GameTimeOfDay : public VTimeOfDay {
public:
    GameTimeOfDay();
    ~GameTimeOfDay() override;

    // The stored sun direction negated (towards the sun).
    VisVector_cl GetSunDirection() const override;
    // The ambient gradient's texel at the day time (grey 128 without a gradient); the sky
    // values of the base curves.
    void GetDayColors(float blend, VColorRef& colour, float& sky1, float& sky2, float& sky3) const override;
    void GetFog(VColorRef& colour, float& start, float& end) const override;

    // The game's daylight: day time, where the sun stands, the direction its light travels
    // and the clock.
    void SetSunState(float dayTime, const VisVector_cl& position, const VisVector_cl& direction, int hours,
                     int minutes, int seconds);
    const VisVector_cl& GetSunPosition() const { return m_sunPosition; }
    void GetClock(int& hours, int& minutes, int& seconds) const {
        hours = m_iHours, minutes = m_iMinutes, seconds = m_iSeconds;
    }
    void SetFogValues(VColorRef colour, float start, float end);

    // "base:textures/ambientgradients/<name>" and "base:textures/sungradients/<name>"; a
    // name that does not load leaves no gradient (the grey and plain defaults).
    bool LoadAmbientGradient(const char* name);
    bool LoadSunGradient(const char* name);
    VisBitmap_cl* GetAmbientGradient() const { return m_spAmbientGradient; }
    VisBitmap_cl* GetSunGradient() const { return m_spSunGradient; }
    // The sun gradient's texel at the day time: its colour and its intensity factor
    // (alpha / 255); false without a sun gradient.
    bool GetSunGradientValues(VColorRef& colour, float& factor) const;

private:
    VisVector_cl m_sunDirection{0, 0, -1};
    VisVector_cl m_sunPosition{0, 0, 0};
    int m_iHours = 0, m_iMinutes = 0, m_iSeconds = 0;
    VColorRef m_fogColour{0, 0, 0, 255};
    float m_fFogStart = 0.0f, m_fFogEnd = 0.0f;
    VSmartPtr<VisBitmap_cl> m_spAmbientGradient, m_spSunGradient;
};
