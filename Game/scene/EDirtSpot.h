#pragma once
// A scorch mark on the ground where an object burnt down or a vehicle exploded: it waits
// its duration, then fades out and its update answers false. In the editor it follows its
// object and lives as long as the object stays burnt out.
//
// Saved form (archive values): f32 duration | f32 size | f32 alpha | f32 last time |
// f32 creation time | i32 state | position (x, y, z) | rotation (3x3, row by row) |
// texture (narrow). The object it lies under is not saved.

#include "Game/scene/quadbatcher.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>

class EArchive;
class EGameObjectBase;

class EDirtSpot final : public EBatchClient {
public:
    enum State : int32_t { kWaiting = 0, kFading = 1 };
    static constexpr float kFadePerSecond = 0.1f;
    static constexpr float kLift = 2.0f;

    // Picks one of the three textures at random; registers only in Init or once read.
    EDirtSpot();
    ~EDirtSpot();
    EDirtSpot(const EDirtSpot&) = delete;
    EDirtSpot& operator=(const EDirtSpot&) = delete;

    // The mark of half-width size under owner, waiting duration seconds before it fades.
    void Init(EGameObjectBase* owner, const VisVector_cl& position, float size, float duration);
    // The frame step; false once the mark has faded.
    bool Update();

    bool SerializeTo(EArchive& archive) const;
    // False when the archive ends first; the mark is then unchanged and not registered.
    bool SerializeFrom(EArchive& archive);

    int BuildVertices(void* vertices, int kind, int index, int& primitiveCount) override;
    bool IsVisible() override;
    void GetVertexDescriptor(VisMBVertexDescriptor_t& descriptor) override;
    int GetRenderOrder() override { return 128; }
    int GetRenderOrderType() override { return -1; }
    int GetBatchFlags() override;
    // "gScreenResolution=<width>,<height>;" of the main view.
    const char* GetTechniqueParams() override;
    int GetVertexCount(int /*kind*/) override { return 6; }

    bool IsRegistered() const { return mRegistered; }

    float mDuration = 60.0f;
    float mCreationTime = 0.0f;
    float mLastTime = 0.0f;
    float mAlpha = 1.0f;
    float mSize = 0.0f;
    int32_t mState = kWaiting;
    EGameObjectBase* mOwner = nullptr; // not owned
    VisVector_cl mPosition{0, 0, 0, 1};
    VisMatrix3x3_cl mRotation;
    BLString mTexture;

private:
    void Register();

    bool mRegistered = false;
    int32_t mOwnerId = -1; // to tell whether the owner is still in the scene
    char mParams[128] = {};
};
