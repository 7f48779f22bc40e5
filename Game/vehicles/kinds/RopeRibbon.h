#pragma once
// A rope drawn as a ribbon of four vertices from its top to its bottom, turned toward the
// camera (the helicopters' ropes, the bridge layer's hook rope). The ribbon's mesh and its
// drawn object are made hidden; the technique is made once and shared by the owner's ribbons.

#include "platform/engine/vmath.h"

class VCompiledTechnique;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;

namespace ropeRibbon {

inline constexpr const char* kTexture = "mod:/Textures/helirope.dds";

// Any mesh and object already made are released first.
void Create(VisMeshBuffer_cl*& mesh, VisMeshBufferObject_cl*& object, VCompiledTechnique*& technique);
void Release(VisMeshBuffer_cl*& mesh, VisMeshBufferObject_cl*& object);
// The vertices from top to bottom, each end as wide as halfWidth either side across the
// view from the eye; the texture repeats every 50 units of length. The top end's side and
// the view toward the top are handed back where asked; a null mesh writes nothing else.
void Write(VisMeshBuffer_cl* mesh, const VisVector_cl& top, const VisVector_cl& bottom, float halfWidth,
           float length, const VisVector_cl& eye, VisVector_cl* side = nullptr, VisVector_cl* view = nullptr);

} // namespace ropeRibbon
