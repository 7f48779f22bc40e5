/*
 * Defines the type information of IVTimeOfDay, with VisTypedEngineObject_cl as base.
 */
#include "platform/engine/vtimeofday.h"

VIS_IMPLEMENT_TYPE(IVTimeOfDay, VisTypedEngineObject_cl, &Vision::GetEngineModule());
