#pragma once
// The game's base of the engine entities it registers: an engine entity that does no
// per-frame thinking of its own and forwards position and rotation to the engine.
#include "platform/engine/ventity.h"

class BaseGameEntity_cl : public VisBaseEntity_cl {
    VIS_DECLARE_TYPE(BaseGameEntity_cl)
public:
    BaseGameEntity_cl();
    ~BaseGameEntity_cl() override;

    void SetPosition(const VisVector_cl& p) override;
    using VisBaseEntity_cl::SetPosition;
    void SetRotationMatrix(const VisMatrix3x3_cl& m) override;
};
