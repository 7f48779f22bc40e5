// The ground marks' shared parts and the prints' and scorch marks' steps, vertices and
// saved forms.

#include "Game/scene/groundmarks.h"

#include "Game/common/archive.h"
#include "Game/scene/EDirtSpot.h"
#include "Game/scene/EPrint.h"
#include "Game/scene/gameobjectbase.h"
#include "Game/scene/quadbatcher.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrenderernode.h"
#include "platform/os/random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace groundmarks {

// Gives 0 without a game. Code that must keep time without one, such as EPrint::Update and
// EDirtSpot::Init, asks GameState::Current() itself, because this 0 would set its clock back.
float GameTime() {
    const GameState* game = GameState::Current();
    return game ? game->GetGameTime() : 0.0f;
}

// Moves the caller's own clock forward and returns the seconds passed. Without a game each call
// counts as one tick, 0.05 s at 20 ticks per second; with one it is the game time since the
// previous call. The max keeps the division from meeting a tick rate of 0.
float Step(float& lastTime) {
    const float tick = 1.0f / float(std::max(1, GetTicksPerSecond()));
    const GameState* game = GameState::Current();
    if (!game) {
        lastTime += tick;
        return tick;
    }
    const float now = game->GetGameTime();
    float dt = now - lastTime;
    lastTime = now;
    // The stored time can lie ahead of the game's, for example 120 against 100. The -20 is
    // replaced by one tick, and as lastTime is already 100, the next step is regular again. A
    // difference of 0 passes, so a standing clock ages nothing.
    if (dt < 0.0f) dt = tick;
    return dt;
}

// The registration carries the client's address and texture, and Unregister needs the same pair. A
// mark must therefore unregister before it is destroyed and before its texture changes. Without a
// scene or a batcher nothing happens, and the caller is not told.
void Register(EBatchClient& client, const BLString& texture) {
    EScene* scene = GetScene();
    if (!scene || !scene->GetQuadBatcher()) return;
    EBatchRegistration r;
    r.client = &client;
    r.texture = texture;
    r.technique = kTechnique;
    r.kind = 0;
    r.index = -1;
    scene->GetQuadBatcher()->AddClient(r);
}

void Unregister(EBatchClient& client, const BLString& texture) {
    EScene* scene = GetScene();
    if (scene && scene->GetQuadBatcher()) scene->GetQuadBatcher()->RemoveClient(&client, texture);
}

// The current context is used if it has a camera, otherwise the main one. With no camera in either
// the mark counts as visible, so it is drawn rather than dropped.
bool SphereInView(const VisVector_cl& centre, float radius) {
    VisRenderContext_cl* context = VisRenderContext_cl::GetCurrentContext();
    if (!context || !context->GetCamera()) context = Vision::Contexts.GetMainRenderContext();
    if (!context || !context->GetCamera()) return true;
    return context->GetViewFrustum().Overlaps(centre, radius);
}

int BatchFlags() {
    return VisRenderer_GetRendererNode(0) ? 0x10000000 : 1;
}

// The stride is the same for both layouts; only the offsets differ. A mark has to give WriteQuad
// the same layout it describes here: kColourFirst for prints, kColourLast for scorch marks.
void Describe(const Layout& layout, VisMBVertexDescriptor_t& descriptor) {
    descriptor = VisMBVertexDescriptor_t();
    descriptor.m_iStride = kVertexSize;
    descriptor.m_iPosOfs = layout.position;
    descriptor.m_iColorOfs = layout.colour;
    descriptor.m_iTexCoordOfs[0] = layout.uv;
    descriptor.m_iNormalOfs = layout.normal;
    // The tangent travels as a second, three-component coordinate set.
    descriptor.m_iTexCoordOfs[1] = layout.tangent;
    descriptor.m_iTexCoordDims[1] = 3;
}

// Here a and b are half edges, so the square is twice as long as each. Bit 1 of the corner number
// picks the sign of a, bit 0 that of b: corner 0 is -a-b, 1 is -a+b, 2 is +a-b and 3 is +a+b. The
// texture's u follows a and its v follows b. Without a grid the corners keep the height the
// vectors give them.
void SquareCorners(const VisVector_cl& centre, const VisVector_cl& a, const VisVector_cl& b, float lift,
                   Corner (&corners)[4]) {
    EScene* scene = GetScene();
    ESceneGrid* grid = scene ? &scene->GetGrid() : nullptr;
    bool onFloor = false;
    float floor = centre.z;
    if (grid) {
        floor = grid->GetFloorHeight(VisVector_cl(centre.x, centre.y, centre.z + 50.0f));
        // Decides once, at the centre, what the mark lies on. With a floor at 120 over terrain at
        // 100 all four corners take 120, so the mark stays flat even where a corner reaches past
        // the floor. With a floor at 103 the difference is within 5, and each corner follows the
        // terrain below it.
        onFloor = std::fabs(floor - grid->GetSurfaceHeight(centre.x, centre.y)) > 5.0f;
    }
    for (int i = 0; i < 4; ++i) {
        const float sa = (i & 2) ? 1.0f : -1.0f, sb = (i & 1) ? 1.0f : -1.0f;
        VisVector_cl p = centre + a * sa + b * sb;
        if (grid) p.z = onFloor ? floor : grid->GetSurfaceHeight(p.x, p.y);
        p.z += lift;
        p.w = 1.0f;
        corners[i] = {p, (i & 2) ? 1.0f : 0.0f, (i & 1) ? 1.0f : 0.0f};
    }
}

namespace {

// Copies bytewise because the offset into the vertex buffer need not be aligned for floats. Only
// x, y and z go in; w would run over the next attribute.
void Put(uint8_t* at, const VisVector_cl& v) {
    const float f[3] = {v.x, v.y, v.z};
    std::memcpy(at, f, sizeof f);
}

// The terrain's normal under (x, y) and a tangent at right angles to it, along x where it
// can be.
void GroundFrame(ESceneGrid* grid, float x, float y, VisVector_cl& normal, VisVector_cl& tangent) {
    normal = grid ? grid->GetNodeAt(x, y).normal : VisVector_cl(0, 0, 1);
    const float n = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    // A normal too short to be normalized is replaced by straight up, which avoids a division by
    // almost zero.
    normal = n > 1e-6f ? VisVector_cl(normal.x / n, normal.y / n, normal.z / n) : VisVector_cl(0, 0, 1);
    // The x axis less its part along the normal. For the normal (0.6, 0, 0.8) this is (0.64, 0,
    // -0.48) with length 0.8, which gives the tangent (0.8, 0, -0.6).
    VisVector_cl t(1.0f - normal.x * normal.x, -normal.x * normal.y, -normal.x * normal.z);
    float l = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
    // A normal along x leaves nothing of the x axis, so the y axis is projected instead.
    if (l < 1e-4f) {
        t = VisVector_cl(-normal.y * normal.x, 1.0f - normal.y * normal.y, -normal.y * normal.z);
        l = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
    }
    tangent = l > 1e-6f ? VisVector_cl(t.x / l, t.y / l, t.z / l) : VisVector_cl(1, 0, 0);
}

} // namespace

// Writes two triangles as six separate vertices and returns that number; out must have room for
// six times kVertexSize bytes. The order 0 1 2, 2 1 3 shares the edge between corners 1 and 2 and
// turns both triangles the same way, so corners must come in the numbering of SquareCorners. The
// ground frames are worked out once per corner, as two corners are used twice.
int WriteQuad(uint8_t* out, const Layout& layout, const Corner (&corners)[4], const uint8_t (&rgba)[4]) {
    EScene* scene = GetScene();
    ESceneGrid* grid = scene ? &scene->GetGrid() : nullptr;
    static constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
    VisVector_cl normals[4], tangents[4];
    for (int i = 0; i < 4; ++i) GroundFrame(grid, corners[i].p.x, corners[i].p.y, normals[i], tangents[i]);
    for (int k = 0; k < 6; ++k) {
        const int i = kOrder[k];
        uint8_t* v = out + k * kVertexSize;
        // Bytes that none of the five attributes covers would otherwise keep whatever the buffer
        // held before.
        std::memset(v, 0, kVertexSize);
        Put(v + layout.position, corners[i].p);
        std::memcpy(v + layout.colour, rgba, 4);
        const float uv[2] = {corners[i].u, corners[i].v};
        std::memcpy(v + layout.uv, uv, sizeof uv);
        Put(v + layout.normal, normals[i]);
        Put(v + layout.tangent, tangents[i]);
    }
    return 6;
}

} // namespace groundmarks

// ---- prints ----

EPrint::~EPrint() {
    if (mRegistered) groundmarks::Unregister(*this, mTexture);
}

void EPrint::Init(const VisVector_cl& start, const VisVector_cl& end, float width, const char* texture,
                  float duration, bool firstHalf) {
    // Has to come before mTexture is overwritten, since the old registration is found by the old
    // texture. This lets a print be set up again.
    if (mRegistered) groundmarks::Unregister(*this, mTexture);
    mStart = start;
    mEnd = end;
    mWidth = width;
    mTexture = texture ? texture : "";
    mDuration = duration;
    mFirstHalf = firstHalf;
    mCreationTime = groundmarks::GameTime();
    mCurrentTime = mCreationTime;
    mHasStrip = true;
    groundmarks::Register(*this, mTexture);
    mRegistered = true;
}

// False means the print is finished. The end comes from drawing and not from the clock:
// BuildVertices leaves its alpha in mLastAlpha, and the first call after that reached 0 ends the
// print. While its vertices are not built, it stays.
bool EPrint::Update() {
    // A print read back from a save game has no strip to show.
    if (!mHasStrip || mLastAlpha == 0) return false;
    if (GameState::Current())
        mCurrentTime = groundmarks::GameTime();
    else
        mCurrentTime += 1.0f / float(std::max(1, GetTicksPerSecond()));
    return true;
}

bool EPrint::IsVisible() {
    return mHasStrip && groundmarks::SphereInView((mStart + mEnd) * 0.5f, kVisibleRadius);
}

void EPrint::GetVertexDescriptor(VisMBVertexDescriptor_t& descriptor) {
    groundmarks::Describe(groundmarks::kColourFirst, descriptor);
}

int EPrint::GetBatchFlags() {
    return groundmarks::BatchFlags();
}

int EPrint::BuildVertices(void* vertices, int /*kind*/, int /*index*/, int& primitiveCount) {
    // The direction ignores height, so the strip's width lies level. For a print running along +y,
    // d is (0, 1) and side is (mWidth, 0): mWidth reaches to either side, and the strip is twice
    // that wide. A print of no length is laid along x.
    VisVector_cl d(mEnd.x - mStart.x, mEnd.y - mStart.y, 0.0f);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    d = length > 1e-6f ? VisVector_cl(d.x / length, d.y / length, 0.0f) : VisVector_cl(1, 0, 0);
    // D x (0, 0, 1), scaled to the half-width.
    const VisVector_cl side(d.y * mWidth, -d.x * mWidth, 0.0f);
    // Each strip covers one full texture length, v from 0 to 1 for a first half and from 0.5 to
    // 1.5 for the other, so the two are half a texture apart.
    const float b = mFirstHalf ? 0.0f : 0.5f;
    groundmarks::Corner corners[4] = {{mStart - side, 0.0f, b},
                                      {mStart + side, 1.0f, b},
                                      {mEnd - side, 0.0f, b + 1.0f},
                                      {mEnd + side, 1.0f, b + 1.0f}};
    EScene* scene = GetScene();
    for (groundmarks::Corner& c : corners) {
        // Probed from a little above, so that a floor at the walker's own height counts.
        if (scene) c.p.z = scene->GetGrid().GetFloorHeight(VisVector_cl(c.p.x, c.p.y, c.p.z + 50.0f));
        c.p.z += kLift;
        c.p.w = 1.0f;
    }
    float opacity = 0.0f;
    // Fades evenly over the whole duration: 4 s into 10 s gives 0.6 * 255 = 153. A duration of 0
    // gives 0, which ends the print at its next Update. The clamp is needed because converting a
    // float outside the byte's range is undefined.
    if (mDuration > 0.0f) opacity = (1.0f - (mCurrentTime - mCreationTime) / mDuration) * 255.0f;
    const uint8_t a = uint8_t(std::clamp(opacity, 0.0f, 255.0f));
    mLastAlpha = a;
    // The alpha fills the colour channels too, so the colour fades along with it; a scorch mark
    // stays white and fades by alpha alone.
    const uint8_t rgba[4] = {a, a, a, a};
    // Added to the caller's count, not assigned.
    primitiveCount += 2;
    return groundmarks::WriteQuad(static_cast<uint8_t*>(vertices), groundmarks::kColourFirst, corners, rgba);
}

// Start, end and width are not stored, which is why a print that was read back has nothing to
// show. The order must match SerializeFrom.
bool EPrint::SerializeTo(EArchive& archive) const {
    archive.Write(mDuration);
    archive.Write(mCurrentTime);
    archive.Write(mCreationTime);
    archive.Write(mTexture);
    return true;
}

bool EPrint::SerializeFrom(EArchive& archive) {
    // Everything is read into locals first, so a failed read leaves the print unchanged. A texture
    // read that returns false is a failure only if the archive also reports damage.
    float duration = 0, current = 0, creation = 0;
    BLString texture;
    if (!archive.Read(duration) || !archive.Read(current) || !archive.Read(creation) ||
        (!archive.Read(texture) && archive.IsDamaged()))
        return false;
    mDuration = duration;
    mCurrentTime = current;
    mCreationTime = creation;
    mTexture = texture;
    return true;
}

// ---- scorch marks ----

EDirtSpot::EDirtSpot() {
    char name[32];
    // The remainder plus one is 1 to 3, so the names run from burned_spot01.dds to
    // burned_spot03.dds.
    std::snprintf(name, sizeof name, "burned_spot0%i", os::rand() % 3 + 1);
    mTexture = name;
    mTexture += ".dds";
}

EDirtSpot::~EDirtSpot() {
    if (mRegistered) groundmarks::Unregister(*this, mTexture);
}

void EDirtSpot::Register() {
    if (mRegistered) return;
    groundmarks::Register(*this, mTexture);
    mRegistered = true;
}

void EDirtSpot::Init(EGameObjectBase* owner, const VisVector_cl& position, float size, float duration) {
    Register();
    mDuration = duration;
    mSize = size;
    mOwner = owner;
    mOwnerId = owner ? owner->GetID() : -1;
    mPosition = position;
    mPosition.w = 1.0f;
    // Without a game mLastTime is the mark's own tick clock. The creation time is taken from it so
    // that the age in Update starts at 0 in both cases.
    if (GameState::Current()) mLastTime = groundmarks::GameTime();
    mCreationTime = mLastTime;
}

bool EDirtSpot::Update() {
    if (EScene::IsEditorRunning() && mOwner) {
        // An object no longer in the scene is on its way out (the editor keeps removed
        // objects for its undo steps).
        EScene* scene = GetScene();
        // The pointer is compared before anything is read through it: the identifier must still
        // lead to this very object.
        if (!scene || scene->FindActor(mOwnerId) != mOwner) return false;
        mPosition = mOwner->mPosition;
        mPosition.w = 1.0f;
        // In the editor the mark lasts as long as its cause and not for a time: a vehicle has to
        // be a wreck, any other owner fully burned. No clock moves on this path.
        if (mOwner->GetType() == kActorVehicle) return mOwner->IsWreck();
        return mOwner->mBurnState == EGameObjectBase::kBurnFull;
    }
    const float dt = groundmarks::Step(mLastTime);
    if (mState == kWaiting) {
        // The mark stands unchanged for mDuration seconds, then starts to fade from full alpha
        // with the following call.
        if (mLastTime - mCreationTime < mDuration) return true;
        mState = kFading;
        mAlpha = 1.0f;
    } else if (mState == kFading) {
        // The step that brings alpha down to 0 still returns true; the mark ends one call later.
        if (!(mAlpha > 0.0f)) return false;
        mAlpha = std::max(0.0f, mAlpha - dt * kFadePerSecond);
    }
    return true;
}

bool EDirtSpot::IsVisible() {
    return groundmarks::SphereInView(mPosition, mSize);
}

void EDirtSpot::GetVertexDescriptor(VisMBVertexDescriptor_t& descriptor) {
    groundmarks::Describe(groundmarks::kColourLast, descriptor);
}

int EDirtSpot::GetBatchFlags() {
    return groundmarks::BatchFlags();
}

// The text lives in the mark itself, so the pointer is good only until the next call and no longer
// than the mark. Without a main context the resolution is given as 0,0.
const char* EDirtSpot::GetTechniqueParams() {
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    std::snprintf(mParams, sizeof mParams, "gScreenResolution=%d,%d;", main ? main->GetWidth() : 0,
                  main ? main->GetHeight() : 0);
    return mParams;
}

int EDirtSpot::BuildVertices(void* vertices, int /*kind*/, int /*index*/, int& primitiveCount) {
    // The half edges are the mark's own y and x axes turned by its rotation, so mSize is half the
    // side of the square.
    const VisVector_cl a = mRotation * VisVector_cl(0.0f, mSize, 0.0f);
    const VisVector_cl b = mRotation * VisVector_cl(mSize, 0.0f, 0.0f);
    groundmarks::Corner corners[4];
    groundmarks::SquareCorners(mPosition, a, b, kLift, corners);
    const uint8_t alpha = uint8_t(std::clamp(mAlpha, 0.0f, 1.0f) * 255.0f);
    const uint8_t rgba[4] = {255, 255, 255, alpha};
    primitiveCount += 2;
    return groundmarks::WriteQuad(static_cast<uint8_t*>(vertices), groundmarks::kColourLast, corners, rgba);
}

// The owner is not part of the saved form. The five floats and what follows them must be read back
// in this order.
bool EDirtSpot::SerializeTo(EArchive& archive) const {
    for (float value : {mDuration, mSize, mAlpha, mLastTime, mCreationTime}) archive.Write(value);
    archive.Write(mState);
    archive.Write(mPosition);
    archive.Write(mRotation);
    archive.Write(mTexture);
    return true;
}

bool EDirtSpot::SerializeFrom(EArchive& archive) {
    float duration = 0, size = 0, alpha = 0, last = 0, creation = 0;
    int32_t state = 0;
    // Starts from the current position, so a component the read does not set keeps its value.
    VisVector_cl position = mPosition;
    VisMatrix3x3_cl rotation;
    BLString texture;
    if (!archive.Read(duration) || !archive.Read(size) || !archive.Read(alpha) || !archive.Read(last) ||
        !archive.Read(creation) || !archive.Read(state) || !archive.Read(position) ||
        !archive.Read(rotation) || (!archive.Read(texture) && archive.IsDamaged()))
        return false;
    // The texture is part of the registration: a registered mark moves to its new one.
    if (mRegistered) groundmarks::Unregister(*this, mTexture);
    // Must be cleared, because Register returns at once for a mark that still counts as
    // registered, and the new texture would never reach the batcher.
    mRegistered = false;
    mDuration = duration;
    mSize = size;
    mAlpha = alpha;
    mLastTime = last;
    mCreationTime = creation;
    mState = state;
    mPosition = position;
    mRotation = rotation;
    mTexture = texture;
    Register();
    return true;
}
