#include "render/postprocess/postprocessingbasecomponent.h"

#include "render/postprocess/deferredshadingcopy.h"

VIS_IMPLEMENT_TYPE(VPostProcessingBaseComponent, IVObjectComponent, &Vision::GetEngineModule());
VIS_IMPLEMENT_CREATABLE(VDeferredShadingCopy, VPostProcessingBaseComponent, &Vision::GetEngineModule(),
                        nullptr);
