/*
 * Holds the sun, clock and fog values the game sets and answers the renderer's queries from them
 * and two optional gradient pictures. Colours are sampled when asked for, at the day time last
 * passed to SetSunState, so nothing has to be refreshed after that time or a gradient changes.
 */
#include "Game/state/GameTimeOfDay.h"

#include "platform/engine/vbitmap.h"
#include "platform/engine/vfilestream.h"

#include <algorithm>
#include <string>

namespace {

// The texel of a gradient at u along its width (0 .. 1) and half its height.
VColorRef TexelAt(const VisBitmap_cl& b, float u) {
    // With a width of 256, u = 0.5 reads column 128 and u = 1 column 255. The inner min keeps a
    // product rounded up to the width inside the picture.
    const int w = b.GetWidth();
    int x = 0;
    if (u > 0.0f) x = u >= 1.0f ? w - 1 : std::min(int(u * float(w)), w - 1);
    return b.LookupTexelColor(x, int(0.5f * float(b.GetHeight())));
}

// A map without its own gradient files falls back to the defaults without a word.
VisBitmap_cl* LoadGradient(const char* folder, const char* name) {
    if (!name || !*name) return nullptr;
    const std::string path = std::string("base:textures/") + folder + "/" + name;
    if (!Vision::File.Exists(path.c_str())) return nullptr;
    return VisBitmap_cl::LoadBitmapFromFile(path.c_str());
}

} // namespace

GameTimeOfDay::GameTimeOfDay() : VTimeOfDay(0.0f, 0.25f, 0.75f) {}

GameTimeOfDay::~GameTimeOfDay() {
    // The gradients go before the curves.
    m_spAmbientGradient = nullptr;
    m_spSunGradient = nullptr;
}

VisVector_cl GameTimeOfDay::GetSunDirection() const {
    return -m_sunDirection;
}

void GameTimeOfDay::GetDayColors(float blend, VColorRef& colour, float& sky1, float& sky2,
                                 float& sky3) const {
    VColorRef ignored;
    VTimeOfDay::GetDayColors(blend, ignored, sky1, sky2, sky3);
    colour =
        m_spAmbientGradient ? TexelAt(*m_spAmbientGradient, GetDayTime()) : VColorRef(128, 128, 128, 255);
}

void GameTimeOfDay::GetFog(VColorRef& colour, float& start, float& end) const {
    colour = m_fogColour, start = m_fFogStart, end = m_fFogEnd;
}

// The clock is stored as given, not derived from dayTime, so the caller must keep the two in step.
void GameTimeOfDay::SetSunState(float dayTime, const VisVector_cl& position, const VisVector_cl& direction,
                                int hours, int minutes, int seconds) {
    SetDayTime(dayTime);
    m_sunPosition = position;
    m_sunDirection = direction;
    m_iHours = hours, m_iMinutes = minutes, m_iSeconds = seconds;
}

void GameTimeOfDay::SetFogValues(VColorRef colour, float start, float end) {
    m_fogColour = colour, m_fFogStart = start, m_fFogEnd = end;
}

// The old gradient is replaced even when loading fails, so a map never keeps its predecessor's
// picture.
bool GameTimeOfDay::LoadAmbientGradient(const char* name) {
    m_spAmbientGradient = LoadGradient("ambientgradients", name);
    return m_spAmbientGradient != nullptr;
}

bool GameTimeOfDay::LoadSunGradient(const char* name) {
    m_spSunGradient = LoadGradient("sungradients", name);
    return m_spSunGradient != nullptr;
}

// On false both outputs stay untouched. An alpha of 51 gives a factor of 0.2.
bool GameTimeOfDay::GetSunGradientValues(VColorRef& colour, float& factor) const {
    if (!m_spSunGradient) return false;
    colour = TexelAt(*m_spSunGradient, GetDayTime());
    factor = colour.a / 255.0f;
    return true;
}
