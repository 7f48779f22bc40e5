#pragma once
// Base of the program's render loops: an engine render loop that is also a typed engine
// object, counted by its holders (a loop whose count falls back to 0 deletes itself).
// Each derived loop supplies OnDoRenderLoop.

#include "platform/engine/vforward.h"
#include "platform/engine/vtypes.h"

class RenderLoopBase : public IVisRenderLoop_cl, public VisTypedEngineObject_cl {
public:
    VIS_DECLARE_TYPE(RenderLoopBase)
    RenderLoopBase() = default;
    ~RenderLoopBase() override = default;
    RenderLoopBase(const RenderLoopBase&) = delete;
    RenderLoopBase& operator=(const RenderLoopBase&) = delete;

    void AddRef() { ++m_iRefCount; }
    void Release() {
        if (--m_iRefCount <= 0) delete this;
    }
    int GetRefCount() const { return m_iRefCount; }

    void OnDoRenderLoop(VisRenderContext_cl& ctx) override = 0;

private:
    int m_iRefCount = 0;
};
