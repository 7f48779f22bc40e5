/*
 * Draws one batched quad, cut from a texture atlas, at a screen position its owner writes. The
 * constructor puts the ring into the scene's quad batcher and the destructor takes it out; in
 * between, the size, position and opacity fields decide whether it is visible and which six
 * vertices it yields. Visibility and vertex building share the same screen size, and the fade
 * reads either an installed cursor source or the interface's cursor.
 */
#include "Game/world/highlightring.h"

#include "Game/common/archive.h"
#include "Game/scene/scene.h"
#include "platform/engine/vcontext.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"

#include <algorithm>
#include <cmath>

namespace {

EHighlightRing::CursorSource gCursor = nullptr;

bool InterfaceCursor(int& x, int& y) {
    UIManager* manager = UIManager::GetInstance();
    UIMouseCursor* cursor = manager ? manager->GetCursor() : nullptr;
    if (!cursor) return false;
    cursor->GetPosition(x, y);
    return true;
}

// The screen size in pixels: the resolution settings, else the main view's size.
void ScreenSize(float& w, float& h) {
    BLVariable* x = GetVariableManager()->Find("r_xres");
    BLVariable* y = GetVariableManager()->Find("r_yres");
    int cw = 0, ch = 0;
    // The view is asked if either setting is missing, and each dimension then falls back on its
    // own.
    if (!x || !y)
        if (const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext()) main->GetSize(cw, ch);
    w = x ? x->GetFloat() : float(cw);
    h = y ? y->GetFloat() : float(ch);
    // Written as a negated test so that NaN is caught along with zero and negatives; BuildVertices
    // divides by both values.
    if (!(w > 0.0f)) w = 1.0f;
    if (!(h > 0.0f)) h = 1.0f;
}

EQuadBatcher* Batcher() {
    EScene* scene = GetScene();
    return scene ? scene->mQuadBatcher.get() : nullptr;
}

} // namespace

void EHighlightRing::SetCursorSource(CursorSource source) {
    gCursor = source;
}

EHighlightRing::EHighlightRing() {
    // Without a scene or batcher the ring is simply never registered.
    if (EQuadBatcher* batcher = Batcher()) {
        EBatchRegistration r;
        r.client = this;
        r.texture = mTexture;
        r.technique = "highlighting";
        r.kind = 0;
        r.index = -1;
        batcher->AddClient(r);
    }
}

EHighlightRing::~EHighlightRing() {
    // Removal goes by texture name, so mTexture must still hold the name used at registration.
    if (EQuadBatcher* batcher = Batcher()) batcher->RemoveClient(this, mTexture);
}

bool EHighlightRing::IsVisible() {
    if (!mShown || !(mOpacity > 0.0f)) return false;
    float w, h;
    ScreenSize(w, h);
    const float half = mSize / 2.0f;
    return mScreenX >= -half && mScreenX <= w + half && mScreenY >= -half && mScreenY <= h + half;
}

void EHighlightRing::GetVertexDescriptor(VisMBVertexDescriptor_t& descriptor) {
    descriptor = VisMBVertexDescriptor_t();
    descriptor.m_iStride = int(sizeof(Vertex));
    descriptor.m_iPosOfs = 0;
    // Three floats of position take bytes 0 to 11, four colour bytes 12 to 15, then the texture
    // coordinates.
    descriptor.m_iColorOfs = 12;
    descriptor.m_iTexCoordOfs[0] = 16;
}

int EHighlightRing::BuildVertices(void* vertices, int, int, int& primitiveCount) {
    // Fades near the cursor: a quarter of its opacity right on it, all of it from 100 px.
    float opacity = mOpacity;
    int mx = 0, my = 0;
    if ((gCursor ? gCursor : InterfaceCursor)(mx, my)) {
        // The offset is cut to whole pixels. At 50 px the factor is 0.25 + 0.75 * 0.5 = 0.625;
        // with no cursor the opacity stays as set.
        const int dx = int(float(mx) - mScreenX), dy = int(float(my) - mScreenY);
        const int64_t squared = int64_t(dx) * dx + int64_t(dy) * dy;
        if (squared < 10000) opacity *= 0.25f + 0.75f * std::sqrt(float(squared)) / 100.0f;
    }
    float w, h;
    ScreenSize(w, h);
    // Frame 18 is column 2, row 1, so its cell starts at u 0.125, v 0.25.
    const int column = mFrame % 16, row = mFrame / 16;
    const uint8_t alpha = uint8_t(std::clamp(int(opacity * 255.0f), 0, 255));
    static const float kCell[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}};
    auto* out = static_cast<Vertex*>(vertices);
    for (int i = 0; i < 6; ++i) {
        const float u = kCell[i][0], v = kCell[i][1];
        const float sx = mScreenX + (u - 0.5f) * mSize, sy = mScreenY + (v - 0.5f) * mSize;
        // Pixels become clip space with y flipped: the top edge gives 1, the bottom edge -1.
        out[i] = {sx / w * 2.0f - 1.0f,          1.0f - sy / h * 2.0f,    0.0f, 255, 255, 255, alpha,
                  (float(column) + u) * 0.0625f, (float(row) + v) * 0.25f};
    }
    primitiveCount = 2;
    return 6;
}

bool EHighlightRing::SerializeTo(EArchive& archive) const {
    archive.Write(mShown);
    return true;
}

bool EHighlightRing::SerializeFrom(EArchive& archive) {
    bool shown = mShown;
    // A failed read leaves the shown flag as it was.
    if (archive.Read(shown) <= 0) return false;
    mShown = shown;
    return true;
}
