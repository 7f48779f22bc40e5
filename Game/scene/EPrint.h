#pragma once
// A footprint or skid mark: a strip on the ground from a start to an end point of a
// half-width. It fades while it is drawn, over its duration from its creation, and is
// deleted after the first frame in which it was drawn fully transparent; a print that is
// never drawn keeps its last opacity and stays.
//
// Saved form (archive values): f32 duration | f32 current time | f32 creation time |
// texture (narrow). The strip itself is not saved: a print read back lies nowhere and is
// removed at its first update.

#include "Game/scene/quadbatcher.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>

class EArchive;

class EPrint final : public EBatchClient {
public:
    static constexpr float kLift = 4.0f;
    // The radius of the sphere tested against the view, around the strip's middle.
    static constexpr float kVisibleRadius = 250.0f;

    EPrint() = default;
    ~EPrint();
    EPrint(const EPrint&) = delete;
    EPrint& operator=(const EPrint&) = delete;

    // firstHalf selects the texture's half along the strip (footprints alternate it).
    // Registers with the scene's batcher under the texture.
    void Init(const VisVector_cl& start, const VisVector_cl& end, float width, const char* texture,
              float duration, bool firstHalf);
    // The frame step; false once the print was drawn fully transparent.
    bool Update();

    bool SerializeTo(EArchive& archive) const;
    // False when the archive ends first; the print is then unchanged.
    bool SerializeFrom(EArchive& archive);

    int BuildVertices(void* vertices, int kind, int index, int& primitiveCount) override;
    bool IsVisible() override;
    void GetVertexDescriptor(VisMBVertexDescriptor_t& descriptor) override;
    int GetRenderOrder() override { return 128; }
    int GetRenderOrderType() override { return -3; }
    int GetBatchFlags() override;
    const char* GetTechniqueParams() override { return nullptr; }
    int GetVertexCount(int /*kind*/) override { return 6; }

    float mDuration = 1.0f;
    float mCurrentTime = 0.0f;
    float mCreationTime = 0.0f;
    float mWidth = 0.0f;
    VisVector_cl mStart{0, 0, 0, 1};
    VisVector_cl mEnd{0, 0, 0, 1};
    BLString mTexture;
    bool mFirstHalf = false;
    uint8_t mLastAlpha = 255;

private:
    bool mRegistered = false;
    // Whether the print knows where it lies (a print read back does not).
    bool mHasStrip = false;
};
