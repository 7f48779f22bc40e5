#pragma once
// What the three kinds of ground marks share: their time step, their registration with
// the scene's batcher, the view test, the ground under their corners and their vertices.

#include "platform/engine/vmath.h"

#include <cstdint>

class BLString;
class EBatchClient;
struct VisMBVertexDescriptor_t;

namespace groundmarks {

// Every mark draws with this technique.
inline constexpr const char* kTechnique = "dirtspot";
inline constexpr int kVertexSize = 48;

// The game time now; 0 without a running game.
float GameTime();
// The seconds since lastTime, which becomes the game time: one tick
// (1 / q4_tickspersecond) when time went backwards, and without a game, where lastTime
// advances by that tick.
float Step(float& lastTime);

void Register(EBatchClient& client, const BLString& texture);
void Unregister(EBatchClient& client, const BLString& texture);

// Whether the sphere may be seen in the view being drawn (true without a camera).
bool SphereInView(const VisVector_cl& centre, float radius);
// 0x10000000 when the application's render node exists, else 1.
int BatchFlags();

// Where the pieces of a vertex lie in its 48 bytes.
struct Layout {
    int position, colour, uv, normal, tangent;
};
inline constexpr Layout kColourFirst{0, 12, 16, 24, 36}; // blood spots and prints
inline constexpr Layout kColourLast{0, 44, 12, 20, 32};  // scorch marks
void Describe(const Layout& layout, VisMBVertexDescriptor_t& descriptor);

// One corner of a mark: where it lies and its texture coordinates.
struct Corner {
    VisVector_cl p;
    float u, v;
};
// The corners of a square mark around centre with half-axes a and b (already scaled), in
// the order (-a -b), (-a +b), (+a -b), (+a +b). When the floor at the centre (probed from
// 50 above it) lies more than 5 above the terrain, the mark lies on that floor: every
// corner takes its height; otherwise each corner takes the terrain's height under it.
// Then all are lifted by lift.
void SquareCorners(const VisVector_cl& centre, const VisVector_cl& a, const VisVector_cl& b, float lift,
                   Corner (&corners)[4]);
// Writes the two triangles of the four corners (6 vertices) with the ground's normal and
// a tangent at each corner and the colour bytes; answers 6.
int WriteQuad(uint8_t* out, const Layout& layout, const Corner (&corners)[4], const uint8_t (&rgba)[4]);

} // namespace groundmarks
