#pragma once
// The engine's time-of-day handler interface: a day time between 0 and 1 (0 midnight, 0.5
// noon) and, for it, where the sun stands, the day's colours and the linear depth fog. The
// renderer holds one handler (VisRenderer_cl::SetTimeOfDayHandler); whoever draws the sun,
// sky and fog reads it every frame. Colours are packed as in VColorRef (0xAARRGGBB).

#include "platform/engine/vmath.h"
#include "platform/engine/vtypes.h"

class IVTimeOfDay : public VisTypedEngineObject_cl, public VRefCounter {
public:
    VIS_DECLARE_TYPE(IVTimeOfDay)

    virtual void SetDayTime(float t) = 0;
    virtual float GetDayTime() const = 0;
    // The direction the sun's light travels (normalised).
    virtual VisVector_cl GetSunLightDirection() const = 0;
    virtual VColorRef GetSunColor() const = 0;
    virtual VColorRef GetAmbientColor() const = 0;
    // The direction from the scene towards the sun (normalised).
    virtual VisVector_cl GetSunDirection() const = 0;
    // The colour between the ambient (blend 0) and the sun colour (blend 1), and the three
    // sky-layer values of the day time.
    virtual void GetDayColors(float blend, VColorRef& colour, float& sky1, float& sky2,
                              float& sky3) const = 0;
    // The linear depth fog of the day time: colour, start and end distance.
    virtual void GetFog(VColorRef& colour, float& start, float& end) const = 0;
};
