#pragma once
// The time-of-day handler: a day time from 0 (midnight) to 1, and for it the sun's
// direction and colour, the ambient colour, three sky-layer values and the linear depth
// fog, all from key curves (preset 0 unless a saved form brings others). The renderer reads
// the engine's installed handler every frame.
//
// Saved form (engine archive), version 4: u8 version; f32 day time; f32 first and second
// day mark; u8 spare flag; u8 sky-drive flag (from 3); i32 preset; f32 fog distance scale
// (from 2); f32 fog distance offset (from 4); ambient colour curve; sun colour curve; sky
// curve 1; sky curve 3; sky curve 2 (from 3); fog start curve; fog end curve; fog colour
// curve; sky curve 2 once more (from 1; the later reading is the one kept). Forms newer
// than ours or cut short are refused and change nothing.

#include "platform/engine/vtimeofday.h"
#include "render/timeofday/keycurve.h"

class VTimeOfDay : public IVTimeOfDay {
public:
    VIS_DECLARE_TYPE(VTimeOfDay)
    static constexpr uint8_t kVersion = 4;

    VTimeOfDay(float dayTime = 0.0f, float firstMark = 0.25f, float secondMark = 0.75f);
    ~VTimeOfDay() override = default;

    // A value above 1 has 1 taken off, below 0 has 1 added (once).
    void SetDayTime(float t) override;
    float GetDayTime() const override { return m_fDayTime; }
    VisVector_cl GetSunLightDirection() const override;
    VColorRef GetSunColor() const override;
    VColorRef GetAmbientColor() const override;
    // (sin a, cos a, 0.2 - 1.5 cos a) normalised, a = day time x 2 pi.
    VisVector_cl GetSunDirection() const override;
    void GetDayColors(float blend, VColorRef& colour, float& sky1, float& sky2, float& sky3) const override;
    void GetFog(VColorRef& colour, float& start, float& end) const override;
    // Presets 1 and 2 keep the curves; any other builds those of preset 0. Every curve's
    // bounds and tables are refreshed and the fog colour baked into 24 texels.
    virtual void ApplyPreset(int preset);

    void Serialize(VArchive& ar) override;

    // The renderer drives the sky layers' intensities only while this is set.
    bool GetSkyDriveFlag() const { return m_bSkyDrive; }
    void SetSkyDriveFlag(bool on) { m_bSkyDrive = on; }
    int GetPreset() const { return m_iPreset; }
    float GetFirstDayMark() const { return m_fFirstMark; }
    float GetSecondDayMark() const { return m_fSecondMark; }
    float GetFogDistanceScale() const { return m_fFogScale; }
    float GetFogDistanceOffset() const { return m_fFogOffset; }

    VColorKeyCurve* GetAmbientColorCurve() const { return m_spAmbient; }
    VColorKeyCurve* GetSunColorCurve() const { return m_spSun; }
    // Sky curves 1, 2, 3 (index 0, 1, 2).
    VRefCountedKeyCurve* GetSkyCurve(int i) const { return m_spSky[i]; }
    VRefCountedKeyCurve* GetFogStartCurve() const { return m_spFogStart; }
    VRefCountedKeyCurve* GetFogEndCurve() const { return m_spFogEnd; }
    VColorKeyCurve* GetFogColorCurve() const { return m_spFogColour; }

private:
    float m_fDayTime = 0.0f;
    float m_fFirstMark = 0.25f, m_fSecondMark = 0.75f;
    bool m_bSpare = false;
    bool m_bSkyDrive = false;
    int m_iPreset = 0;
    VColorKeyCurvePtr m_spAmbient, m_spSun;
    VKeyCurvePtr m_spSky[3];
    float m_fFogScale = 10000.0f, m_fFogOffset = 0.0f;
    VKeyCurvePtr m_spFogStart, m_spFogEnd;
    VColorKeyCurvePtr m_spFogColour;
};
