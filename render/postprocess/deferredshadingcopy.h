#pragma once
// The final copy of a deferred renderer's picture into its output context, attached as a
// post-processor. Only its place as the renderer's final output component is here yet;
// the copy passes complete it.

#include "render/postprocess/postprocessingbasecomponent.h"

class VDeferredShadingCopy : public VPostProcessingBaseComponent {
public:
    VIS_DECLARE_TYPE(VDeferredShadingCopy)
};
