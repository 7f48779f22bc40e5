#pragma once
// The animated ring drawn over a selected or pointed-at object: one screen-space quad
// cut from a 16 x 4 texture atlas, batched by the quad batcher, fading near the mouse
// cursor so that it never hides what the player points at. The owning object projects
// its position to the screen every frame and writes the centre, opacity, frame and the
// wanted flag directly.

#include "Game/scene/quadbatcher.h"
#include "re_dodeziz/string.h"

#include <cstdint>

class EArchive;

class EHighlightRing : public EBatchClient {
public:
    // Registers with the scene's batcher ("highlighting", kind 0, index -1).
    EHighlightRing();
    // Takes the registration out of the batcher again.
    virtual ~EHighlightRing();
    EHighlightRing(const EHighlightRing&) = delete;
    EHighlightRing& operator=(const EHighlightRing&) = delete;

    // Shown, starting fully transparent.
    void Show() {
        mShown = true;
        mOpacity = 0.0f;
    }
    void Hide() { mShown = false; }
    bool IsShown() const { return mShown; }

    // Six clip-space vertices (two triangles) with the atlas cell of the frame.
    int BuildVertices(void* vertices, int kind, int index, int& primitiveCount) override;
    // Shown, not transparent, and its centre within half a size of the screen (r_xres by
    // r_yres, or the main view's size while those are not kept).
    bool IsVisible() override;
    void GetVertexDescriptor(VisMBVertexDescriptor_t& descriptor) override;
    int GetRenderOrder() override { return 0x800000; }
    int GetRenderOrderType() override { return -1; }
    int GetBatchFlags() override { return 1; }
    const char* GetTechniqueParams() override { return nullptr; }
    int GetVertexCount(int) override { return 6; }

    // The shown flag.
    virtual bool SerializeTo(EArchive& archive) const;
    virtual bool SerializeFrom(EArchive& archive);

    struct Vertex {
        float x, y, z;
        uint8_t r, g, b, a;
        float u, v;
    };
    static_assert(sizeof(Vertex) == 24);

    // Where the mouse cursor stands in screen pixels; false when there is none. Null
    // goes back to the interface's cursor.
    using CursorSource = bool (*)(int& x, int& y);
    static void SetCursorSource(CursorSource source);

    float mScreenX = 0.0f, mScreenY = 0.0f; // centre in screen pixels
    float mSize = 64.0f;                    // edge length in pixels
    int32_t mFrame = 0;                     // atlas cell, column f % 16, row f / 16
    bool mShown = false;
    float mOpacity = 0.0f; // 0..1
    bool mWanted = false;
    float mRemaining = 0.0f; // seconds the owner still keeps the icon after it is no longer wanted
    // Seconds the icons stay shown after the player asked for them (the game's
    // highlighting time; 0: none are shown).
    static inline float sHighlightTime = 0.0f;
    BLString mTexture{"../gui/icons/highlighting/highlighting_01.dds"};
};
