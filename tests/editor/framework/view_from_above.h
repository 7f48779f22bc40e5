#pragma once
// A main view of known geometry for tests that pick and project.

#include "platform/engine/vcontext.h"
#include "platform/engine/vrender.h"

namespace editortest {

// The main view 2000 units above the origin looking straight down, 800 x 600 pixels and
// 90 degrees wide: 5 world units a pixel on the ground.
class ViewFromAbove {
public:
    ViewFromAbove() : mContext(Vision::Contexts.GetMainRenderContext()) {
        mSaved = *mContext->GetCamera();
        mContext->GetSize(mWidth, mHeight);
        mContext->GetFOV(mFovX, mFovY);
        mContext->GetCamera()->Set(VisMatrix3x3_cl(0, 0, 1, 0, 1, 0, -1, 0, 0), VisVector_cl(0, 0, 2000));
        mContext->SetSize(800, 600);
        mContext->SetFOV(90.0f, 0.0f);
    }
    ~ViewFromAbove() {
        *mContext->GetCamera() = mSaved;
        mContext->SetSize(mWidth, mHeight);
        mContext->SetFOV(mFovX, mFovY);
    }

private:
    VisRenderContext_cl* mContext;
    VisContextCamera_cl mSaved;
    int mWidth = 0, mHeight = 0;
    float mFovX = 0.0f, mFovY = 0.0f;
};

} // namespace editortest
