#pragma once
// A blood spot on the ground under an injured person. It grows from a small square to its
// target half-width while it turns opaque, holds while its person still lies on it, waits
// its duration and fades out; then its update answers false and the scene deletes it. In
// the editor it follows its person and lives as long as the person bleeds.
//
// Saved form (archive values): f32 duration | f32 target size | f32 size | f32 alpha |
// f32 last time | f32 state time | i32 state | position, axis A, axis B (x, y, z each) |
// i32 owner identifier | bool visible. The texture is not saved: a spot read back draws a
// new one.

#include "Game/scene/quadbatcher.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>

class Actor;
class EArchive;

class EBloodSpot final : public EBatchClient {
public:
    enum State : int32_t { kGrowing = 0, kGrown = 1, kWaiting = 2, kFading = 3 };
    static constexpr float kGrowthPerSecond = 5.0f;
    static constexpr float kFadePerSecond = 0.1f;
    // A person closer than this still lies on its spot.
    static constexpr float kOwnerRadius = 5.0f;
    static constexpr float kLift = 0.4f;

    // Picks one of the three textures at random and registers with the scene's batcher.
    EBloodSpot();
    ~EBloodSpot();
    EBloodSpot(const EBloodSpot&) = delete;
    EBloodSpot& operator=(const EBloodSpot&) = delete;

    // The owner may be null (a client that does not know the person); only its identifier
    // is kept, so a spot never points at a removed person. The spot grows to size x 2.5;
    // with fullSize it starts there.
    void Init(const Actor* owner, const VisVector_cl& position, float size, float duration, bool fullSize);
    // The frame step; false once the spot has run its course.
    bool Update();

    bool SerializeTo(EArchive& archive) const;
    // False when the archive ends first; the spot is then unchanged.
    bool SerializeFrom(EArchive& archive);

    // The batcher's view of the spot.
    int BuildVertices(void* vertices, int kind, int index, int& primitiveCount) override;
    bool IsVisible() override;
    void GetVertexDescriptor(VisMBVertexDescriptor_t& descriptor) override;
    int GetRenderOrder() override { return 128; }
    int GetRenderOrderType() override { return -2; }
    int GetBatchFlags() override;
    const char* GetTechniqueParams() override { return nullptr; }
    int GetVertexCount(int /*kind*/) override { return 6; }

    float mDuration = 60.0f;
    float mTargetSize = 48.0f;
    float mSize = 2.0f;
    float mAlpha = 0.0f;
    float mLastTime = 0.0f;
    float mStateTime = 0.0f;
    int32_t mState = kGrowing;
    VisVector_cl mPosition{0, 0, 0, 1};
    VisVector_cl mAxisA{0, 1, 0, 1};
    VisVector_cl mAxisB{1, 0, 0, 1};
    int32_t mOwnerId = -1;
    bool mVisible = true;
    BLString mTexture;
};
