/*
 * Turns one stored day time into sun, ambient, sky and fog values by evaluating key curves on each
 * query. The constructor calls ApplyPreset, which creates the curves that the getters and
 * Serialize then share. GetSunColor and GetAmbientColor are both GetDayColors with a fixed blend,
 * while GetFog takes its colour from a baked bitmap. Loading runs ReadForm twice over the same
 * bytes, first into throwaway curves and then into the live ones. The write order in Serialize and
 * the read order in ReadForm must change together.
 */
#include "render/timeofday/timeofday.h"

#include "platform/engine/varchive.h"
#include "render/postprocess/postprocessingbasecomponent.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

VIS_IMPLEMENT_CREATABLE(VTimeOfDay, IVTimeOfDay, &Vision::GetEngineModule(), nullptr);

namespace {

// Tangents are relative to the key: one at 0.558 with inX -0.2 has its incoming handle at 0.358.
struct Key {
    float pos, value;
    float inX = -0.1f, outX = 0.1f;
};

// Keys with flat tangents of the given x reach (preset 0's shape).
void SetKeys(VKeyCurve& c, std::initializer_list<Key> keys) {
    c.SetNumPoints(int(keys.size()));
    int i = 0;
    for (const Key& k : keys) {
        VCurvePoint2D& p = c.GetPoint(i++);
        p.pos = k.pos, p.value = k.value;
        p.inX = k.inX, p.inY = 0.0f;
        p.outX = k.outX, p.outY = 0.0f;
    }
}

constexpr float B(int k) {
    return float(k) / 255.0f;
}

// Truncates, so 0.5 gives 127. The negated comparison also sends NaN to 0, as converting NaN to an
// integer is undefined.
uint8_t Byte(float v) {
    // A curve value outside 0 .. 1 (curves from a saved form may overshoot) stays a colour.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return uint8_t(int(v * 255.0f));
}

float Eval(const VKeyCurve* c, float t) {
    return c ? c->Evaluate(t) : 0.0f;
}

} // namespace

VTimeOfDay::VTimeOfDay(float dayTime, float firstMark, float secondMark)
    : m_fDayTime(dayTime), m_fFirstMark(firstMark), m_fSecondMark(secondMark) {
    // Creates every curve up front, because Serialize dereferences them without a null check.
    // Called from a constructor, this runs this class's ApplyPreset even if a derived class
    // overrides it.
    ApplyPreset(0);
    m_bSkyDrive = true;
}

void VTimeOfDay::SetDayTime(float t) {
    // Exactly 1 is kept: the curves are then read at 1, while GetFog's colour lookup wraps to hour
    // 0.
    if (t > 1.0f)
        t -= 1.0f;
    else if (t < 0.0f)
        t += 1.0f;
    m_fDayTime = t;
}

VisVector_cl VTimeOfDay::GetSunDirection() const {
    const float a = m_fDayTime * 6.2831855f;
    // x and y alone have length 1, so normalising never divides by zero. z is -1.3 at day time 0
    // and 1.7 at 0.5 before normalising, and changes sign near 0.229 and 0.771.
    VisVector_cl d(std::sin(a), std::cos(a), 0.2f - 1.5f * std::cos(a));
    return d.GetNormalized();
}

VisVector_cl VTimeOfDay::GetSunLightDirection() const {
    return (-GetSunDirection()).GetNormalized();
}

void VTimeOfDay::GetDayColors(float blend, VColorRef& colour, float& sky1, float& sky2, float& sky3) const {
    const float t = m_fDayTime;
    // Cosine ease from ambient to sun: blend 0 gives w = 1 (ambient only), 0.5 an even mix, 1
    // gives w = 0 (sun only).
    const float w = std::cos(blend * 3.1415927f) * 0.5f + 0.5f;
    uint8_t c[3];
    for (int k = 0; k < 3; ++k) {
        const float ambient = m_spAmbient ? m_spAmbient->GetChannel(k).Evaluate(t) : 0.0f;
        const float sun = m_spSun ? m_spSun->GetChannel(k).Evaluate(t) : 0.0f;
        c[k] = Byte(w * ambient + (1.0f - w) * sun);
    }
    colour = VColorRef(c[0], c[1], c[2], 255);
    // The sky values do not depend on blend and are passed on unclamped.
    sky1 = Eval(m_spSky[0], t);
    sky2 = Eval(m_spSky[1], t);
    sky3 = Eval(m_spSky[2], t);
}

VColorRef VTimeOfDay::GetSunColor() const {
    VColorRef c;
    float s1, s2, s3;
    GetDayColors(1.0f, c, s1, s2, s3);
    const float z = GetSunLightDirection().z;
    // -z is the height of the sun direction, so the colour is black while that is below 0. At day
    // time 0.5 the height is about 0.862 and e about 0.91.
    float e = std::pow(std::max(-z, 0.0f), 0.65f);
    if (!(e >= 0.0f)) e = 0.0f; // a day time that is no number (from a saved form)
    return ColorRefFromVector(VisVector_cl(c.r / 255.0f * e, c.g / 255.0f * e, c.b / 255.0f * e));
}

VColorRef VTimeOfDay::GetAmbientColor() const {
    VColorRef c;
    float s1, s2, s3;
    // Blend 0.1 gives w of about 0.976, so a trace of the sun colour is mixed in.
    GetDayColors(0.1f, c, s1, s2, s3);
    return c;
}

void VTimeOfDay::GetFog(VColorRef& colour, float& start, float& end) const {
    // Day times outside 0 .. 1 (a saved form may hold any float) wrap onto the day's hours.
    float h = m_fDayTime * 24.0f;
    if (!std::isfinite(h)) h = 0.0f;
    h = std::fmod(h, 24.0f);
    if (h < 0.0f) h += 24.0f;
    const float f = h - std::floor(h);
    // Adding 24 to a tiny negative h can round to 24 itself; the modulo turns that into texel 0.
    const int i = int(std::floor(h)) % 24;
    colour = VColorRef(0, 0, 0, 255);
    if (VisBitmap_cl* lookup = m_spFogColour ? m_spFogColour->GetLookupBitmap() : nullptr) {
        // Day time 0.27 is hour 6.48: 52% of texel 6 and 48% of texel 7. Hour 23 blends back into
        // texel 0.
        const VColorRef a = lookup->LookupTexelColor(i, 0), b = lookup->LookupTexelColor((i + 1) % 24, 0);
        auto mix = [f](uint8_t x, uint8_t y) { return uint8_t(int(float(x) * (1.0f - f) + float(y) * f)); };
        colour = VColorRef(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a));
    }
    // The curves hold fractions of the scale: preset 0 at day time 0 gives 0.1406 x 10000 + 0 =
    // 1406.
    start = Eval(m_spFogStart, m_fDayTime) * m_fFogScale + m_fFogOffset;
    end = Eval(m_spFogEnd, m_fDayTime) * m_fFogScale + m_fFogOffset;
}

void VTimeOfDay::ApplyPreset(int preset) {
    // Stored as given, so 7 is reported as 7 although it builds preset 0's curves.
    m_iPreset = preset;
    if (preset != 1 && preset != 2) {
        m_spAmbient = new VColorKeyCurve();
        SetKeys(m_spAmbient->GetRed(), {{0, B(45)}, {0.558f, B(96)}, {1, B(45)}});
        SetKeys(m_spAmbient->GetGreen(), {{0, B(45)}, {0.558f, B(96)}, {1, B(45)}});
        SetKeys(m_spAmbient->GetBlue(), {{0, B(45)}, {0.558f, B(128)}, {1, B(45)}});
        m_spSun = new VColorKeyCurve();
        SetKeys(m_spSun->GetRed(), {{0, B(64)}, {0.558f, B(192)}, {1, B(99)}});
        SetKeys(m_spSun->GetGreen(), {{0, B(64)}, {0.558f, B(192), -0.2f}, {1, B(88)}});
        SetKeys(m_spSun->GetBlue(), {{0, B(92)}, {0.558f, B(223)}, {1, B(88)}});
        for (VKeyCurvePtr& s : m_spSky) s = new VRefCountedKeyCurve();
        // Curve 1 peaks at 0.75 and curve 2 at 0.25; curve 3 is 1 at both ends of the day and 0
        // from 0.35 to 0.65. Each starts and ends on the same value, so there is no jump at
        // midnight.
        SetKeys(*m_spSky[0], {{0, 0}, {0.5f, 0}, {0.75f, 1}, {1, 0}});
        SetKeys(*m_spSky[1], {{0, 0}, {0.25f, 0.75f}, {0.5f, 0}, {1, 0}});
        SetKeys(*m_spSky[2], {{0, 1, -0.2f, 0.2f}, {0.35f, 0}, {0.65f, 0}, {1, 1, -0.2f, 0.2f}});
        m_spFogColour = new VColorKeyCurve();
        for (int c = 0; c < 3; ++c)
            SetKeys(m_spFogColour->GetChannel(c), {{0, 0.125f}, {0.558f, 0.498f}, {1, 0.192f}});
        m_spFogStart = new VRefCountedKeyCurve();
        SetKeys(*m_spFogStart, {{0, 0.1406f}, {0.3f, 0.0044f}, {0.558f, 0.5f}, {1, 0.1747f}});
        m_spFogEnd = new VRefCountedKeyCurve();
        SetKeys(*m_spFogEnd, {{0, 0.25f}, {0.3f, 0.1484f}, {0.558f, 0.8828f}, {1, 0.3148f}});
    }
    // Bounds come before the bake below, which samples up to the maximum position; a new curve's
    // is -1 until refreshed.
    for (VColorKeyCurve* c : {m_spAmbient.GetPtr(), m_spSun.GetPtr(), m_spFogColour.GetPtr()})
        if (c) c->UpdateMaxPosition(true);
    for (VKeyCurve* c : {static_cast<VKeyCurve*>(m_spSky[0]), static_cast<VKeyCurve*>(m_spSky[1]),
                         static_cast<VKeyCurve*>(m_spSky[2]), static_cast<VKeyCurve*>(m_spFogStart),
                         static_cast<VKeyCurve*>(m_spFogEnd)})
        if (c) c->UpdateBounds();
    if (m_spFogColour) m_spFogColour->UpdateLookupBitmap(24);
}

namespace {

// What a saved form carries; reading fills it, field by field as the version has them.
struct TimeOfDayForm {
    float dayTime, firstMark, secondMark;
    uint8_t spare, skyDrive;
    int32_t preset;
    float fogScale, fogOffset;
    // Not owned: these point at the trial's local curves or at the handler's own.
    VColorKeyCurve *ambient, *sun;
    VKeyCurve *sky1, *sky2, *sky3, *fogStart, *fogEnd;
    VColorKeyCurve* fogColour;
};

// A field the version lacks keeps the value the caller put in f, so a version 1 form leaves sky
// drive, fog scale and fog offset as they were.
void ReadForm(VArchive& ar, TimeOfDayForm& f) {
    uint8_t version = 0;
    ar >> version;
    if (ar.HasError() || version > VTimeOfDay::kVersion) {
        ar.SetError();
        return;
    }
    ar >> f.dayTime >> f.firstMark >> f.secondMark >> f.spare;
    if (version >= 3) ar >> f.skyDrive;
    ar >> f.preset;
    if (version >= 2) ar >> f.fogScale;
    if (version >= 4) ar >> f.fogOffset;
    auto curve = [&ar](auto* c) {
        if (!ar.HasError()) c->SerializeX(ar);
    };
    curve(f.ambient);
    curve(f.sun);
    curve(f.sky1);
    curve(f.sky3);
    if (version >= 3) curve(f.sky2);
    curve(f.fogStart);
    curve(f.fogEnd);
    curve(f.fogColour);
    // Versions 1 and 2 carry sky curve 2 only here; version 0 has none, so the current curve
    // stays.
    if (version >= 1) curve(f.sky2);
}

} // namespace

void VTimeOfDay::Serialize(VArchive& ar) {
    if (ar.IsSaving()) {
        ar << kVersion << m_fDayTime << m_fFirstMark << m_fSecondMark << uint8_t(m_bSpare ? 1 : 0)
           << uint8_t(m_bSkyDrive ? 1 : 0) << int32_t(m_iPreset) << m_fFogScale << m_fFogOffset;
        m_spAmbient->SerializeX(ar);
        m_spSun->SerializeX(ar);
        m_spSky[0]->SerializeX(ar);
        m_spSky[2]->SerializeX(ar);
        m_spSky[1]->SerializeX(ar);
        m_spFogStart->SerializeX(ar);
        m_spFogEnd->SerializeX(ar);
        m_spFogColour->SerializeX(ar);
        m_spSky[1]->SerializeX(ar);
        return;
    }
    TimeOfDayForm f{m_fDayTime,
                    m_fFirstMark,
                    m_fSecondMark,
                    uint8_t(m_bSpare ? 1 : 0),
                    uint8_t(m_bSkyDrive ? 1 : 0),
                    m_iPreset,
                    m_fFogScale,
                    m_fFogOffset,
                    nullptr,
                    nullptr,
                    nullptr,
                    nullptr,
                    nullptr,
                    nullptr,
                    nullptr,
                    nullptr};
    // A trial read into curves of its own first: a damaged form must leave ours as they are.
    {
        const std::vector<uint8_t>& data = ar.GetData();
        // Copies just the unread bytes, leaving ar's own read position in place for the second
        // pass.
        VArchive trial(std::vector<uint8_t>(data.end() - long(ar.GetRemaining()), data.end()));
        VColorKeyCurve ambient, sun, fogColour;
        VKeyCurve sky1, sky2, sky3, fogStart, fogEnd;
        TimeOfDayForm t = f;
        t.ambient = &ambient, t.sun = &sun, t.fogColour = &fogColour;
        t.sky1 = &sky1, t.sky2 = &sky2, t.sky3 = &sky3, t.fogStart = &fogStart, t.fogEnd = &fogEnd;
        ReadForm(trial, t);
        if (trial.HasError()) {
            ar.SetError();
            return;
        }
    }
    // The live curves are filled in place, so pointers handed out by the getters still refer to
    // them.
    f.ambient = m_spAmbient, f.sun = m_spSun, f.fogColour = m_spFogColour;
    f.sky1 = m_spSky[0], f.sky2 = m_spSky[1], f.sky3 = m_spSky[2];
    f.fogStart = m_spFogStart, f.fogEnd = m_spFogEnd;
    ReadForm(ar, f);
    m_fDayTime = f.dayTime, m_fFirstMark = f.firstMark, m_fSecondMark = f.secondMark;
    m_bSpare = f.spare != 0, m_bSkyDrive = f.skyDrive != 0;
    // Only the number is taken over; calling ApplyPreset here could replace the curves just read.
    m_iPreset = f.preset;
    m_fFogScale = f.fogScale, m_fFogOffset = f.fogOffset;
}
