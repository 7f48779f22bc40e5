/*
 * Loads textures into bitmaps, keeps those bitmaps in lists it owns and draws the visible ones
 * through the engine's 2D renderer. GetBitmap and CreateFromTexture put a new bitmap in the
 * managed list, DrawAll sorts that list by draw order through a heap, and ReleaseBitmap or Clear
 * deletes. A bitmap draws either the quads queued by AddQuads since its last draw or, with none
 * queued, its own rectangle, which Transform2D turns when a rotation is set. Precached bitmaps sit
 * in a second list that is reloaded and cleared but not drawn.
 */
#include "ui/BitmapManager.h"

#include "platform/engine/vrender2d.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "ui/UIAlloc.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr float kPi = 3.1415927f;
constexpr int kMaxNameBytes = 1024;

// Colours are stored blue first, while VColorRef takes red first, so indexes 0 and 2 change
// places.
VColorRef ToColorRef(const unsigned char bgra[4]) {
    return VColorRef(bgra[2], bgra[1], bgra[0], bgra[3]);
}

} // namespace

// --- Transform2D ---

void Transform2D::SetIdentity() {
    *this = Transform2D();
}

// Points are row vectors, so 90 degrees takes (1, 0) to (0, 1): clockwise on a screen whose y runs
// down.
void Transform2D::SetRotation(float degrees) {
    const float a = degrees * (kPi / 180.0f);
    const float c = std::cos(a), s = std::sin(a);
    m[0] = c, m[1] = s, m[2] = 0;
    m[3] = -s, m[4] = c, m[5] = 0;
    m[6] = 0, m[7] = 0, m[8] = 1;
}

void Transform2D::SetTranslation(float x, float y) {
    SetIdentity();
    m[6] = x;
    m[7] = y;
}

// Appends o: the combined matrix applies the present transform first, then o. A translation by
// (10, 0) followed by Rotate(90) takes (0, 0) to (0, 10); the other way round it would give (10,
// 0).
void Transform2D::Multiply(const Transform2D& o) {
    // Gathered in a local array, because each entry of m is read for a whole row, and o may be
    // this very object.
    float r[9];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r[row * 3 + col] =
                m[row * 3] * o.m[col] + m[row * 3 + 1] * o.m[3 + col] + m[row * 3 + 2] * o.m[6 + col];
    for (int i = 0; i < 9; ++i) m[i] = r[i];
}

void Transform2D::Translate(float x, float y) {
    Transform2D t;
    t.SetTranslation(x, y);
    Multiply(t);
}

void Transform2D::Rotate(float degrees) {
    Transform2D t;
    t.SetRotation(degrees);
    Multiply(t);
}

void Transform2D::TransformPoint(float x, float y, float& outX, float& outY) const {
    // Stays 1 for matrices built from the rotations and translations here, whose third column is
    // 0, 0, 1.
    const float w = x * m[2] + y * m[5] + m[8];
    outX = (x * m[0] + y * m[3] + m[6]) / w;
    outY = (x * m[1] + y * m[4] + m[7]) / w;
}

// --- Bitmap ---

Bitmap::~Bitmap() {
    mQuads.clear();
    if (mShader) mShader->Release();
    mShader = nullptr;
    if (mTexture) mTexture->Release();
    mTexture = nullptr;
}

// The alpha must lie in 0 to 1, since nothing clamps it before the cast, which cuts the fraction:
// 0.5 gives 127. Load works out the same byte from mAlpha again, so an alpha set through
// SetColourRef lasts only until the next load.
void Bitmap::SetTransparency(int mode, float alpha) {
    mTransparency = mode;
    mAlpha = alpha;
    mColour[3] = static_cast<unsigned char>(alpha * 255.0f);
}

void Bitmap::SetColour(unsigned char red, unsigned char green, unsigned char blue) {
    mColour[0] = blue;
    mColour[1] = green;
    mColour[2] = red;
}

void Bitmap::SetColourRef(const unsigned char bgra[4]) {
    for (int i = 0; i < 4; ++i) mColour[i] = bgra[i];
}

void Bitmap::GetColourRef(unsigned char bgra[4]) const {
    for (int i = 0; i < 4; ++i) bgra[i] = mColour[i];
}

void Bitmap::SetShader(VCompiledTechnique* technique) {
    if (technique == mShader) return;
    // The new reference is taken before the old one is given up; the bitmap holds one on its
    // shader until it is replaced or the destructor runs.
    if (technique) technique->AddRef();
    if (mShader) mShader->Release();
    mShader = technique;
}

void Bitmap::GetTextureSize(float& width, float& height) const {
    width = mTexture ? float(mTexture->GetTextureWidth()) : 0.0f;
    height = mTexture ? float(mTexture->GetTextureHeight()) : 0.0f;
}

// An override above 0 replaces the texture's size, each axis on its own. Draw doesn't ask here: it
// uses mWidth and mHeight.
void Bitmap::GetSize(float& width, float& height) const {
    GetTextureSize(width, height);
    if (mWidthOverride > 0.0f) width = mWidthOverride;
    if (mHeightOverride > 0.0f) height = mHeightOverride;
}

float Bitmap::GetWidth() const {
    float w, h;
    GetSize(w, h);
    return w;
}

float Bitmap::GetHeight() const {
    float w, h;
    GetSize(w, h);
    return h;
}

bool Bitmap::Load() {
    if (mKind != 0 && mKind != 1) return false;
    // A dot anywhere in the name, even in a folder, counts as an extension. The completed name is
    // stored, so a reload adds nothing more.
    if (mName.Find(u'.') < 0) mName = BLWString(u"%s.dds", mName);
    mColour[3] = static_cast<unsigned char>(mAlpha * 255.0f);
    BLString narrow = mName.ToNarrow();
    // Engine names are at most 1024 bytes; a longer one is refused rather than cut,
    // since the cut name could be another file. A file that cannot be read leaves no
    // texture, so the caller learns of it.
    VTextureObject* texture = nullptr;
    if (narrow.GetLength() <= kMaxNameBytes)
        texture = Vision::TextureManager.Load2DTexture(
            narrow.GetText(), VTM_FLAG_NO_MIPMAPS | VTM_FLAG_NO_FALLBACK | VTM_FLAG_IMAGE_ON_FIRST_USE);
    // Getting the same texture again leaves the reference count alone. A failed reload gives up
    // the old texture and leaves mTexture null.
    if (texture != mTexture) {
        if (texture) texture->AddRef();
        if (mTexture) mTexture->Release();
        mTexture = texture;
    }
    // Only the first successful load sets the size and source rectangle, so values changed since
    // then survive ReloadAll.
    if (mTexture && !mSizeTaken) {
        GetTextureSize(mWidth, mHeight);
        mSrcRight = mWidth;
        mSrcBottom = mHeight;
        mSizeTaken = true;
    }
    return mTexture != nullptr;
}

void Bitmap::AddQuads(const BitmapQuadRecord* records, int count) {
    float texW, texH;
    GetTextureSize(texW, texH);
    // Without a texture there is nothing to map the quads onto.
    if (!records || count <= 0 || texW <= 0.0f || texH <= 0.0f) return;
    // A text frame hands thousands of glyphs over: one division per axis, not four a quad.
    const float toU = 1.0f / texW, toV = 1.0f / texH;
    // Texture coordinates and colour are fixed here, so a later SetColour doesn't touch quads
    // already queued.
    for (int i = 0; i < count; ++i) {
        const BitmapQuadRecord& r = records[i];
        QueuedQuad q;
        q.x1 = r.x;
        q.y1 = r.y;
        q.x2 = r.x + r.width;
        q.y2 = r.y + r.height;
        // Both edges move by half a texel, which keeps the span at srcWidth: srcX 10 and width 20
        // in a 256 wide texture give 10.5/256 to 30.5/256.
        q.u1 = (r.srcX + 0.5f) * toU;
        q.v1 = (r.srcY + 0.5f) * toV;
        q.u2 = (r.srcX + r.srcWidth + 0.5f) * toU;
        q.v2 = (r.srcY + r.srcHeight + 0.5f) * toV;
        // Bits 16 to 23 of the flags choose the record's own colour: 0x00010000 does, 0x01000000
        // leaves the bitmap's.
        const unsigned char* colour = ((r.flags >> 16) & 0xFFu) != 0 ? r.colour : mColour;
        for (int c = 0; c < 4; ++c) q.colour[c] = colour[c];
        mQuads.push_back(q);
    }
    mHasQuads = true;
}

unsigned int Bitmap::GetStateFlags() const {
    unsigned int flags = 0;
    if (mFlag80) flags |= VRENDER2D_FLAG_CLAMP;
    if (!mUnfiltered) flags |= VRENDER2D_FLAG_FILTERING;
    return flags;
}

void Bitmap::Draw(IVRender2DInterface& render) {
    const VSimpleRenderState_t state(static_cast<unsigned char>(mTransparency), GetStateFlags());
    VCompiledShaderPass* pass = mShader && mShader->GetShaderCount() > 0 ? mShader->GetShader(0) : nullptr;
    // Queued quads carry absolute screen positions, so mX, mY and mRotation have no effect on
    // them. They replace the plain picture for this draw and are then dropped; the caller queues
    // them again for the next one.
    if (mHasQuads) {
        for (const QueuedQuad& q : mQuads) {
            const VColorRef colour = ToColorRef(q.colour);
            if (pass)
                render.DrawTexturedQuadWithShader({q.x1, q.y1}, {q.x2, q.y2}, mTexture, {q.u1, q.v1},
                                                  {q.u2, q.v2}, colour, *pass);
            else
                render.DrawTexturedQuad({q.x1, q.y1}, {q.x2, q.y2}, mTexture, {q.u1, q.v1}, {q.u2, q.v2},
                                        colour, state);
        }
        mQuads.clear();
        mHasQuads = false;
        return;
    }
    float texW, texH;
    GetTextureSize(texW, texH);
    // A reload that found no file leaves no texture: nothing to draw.
    if (texW <= 0.0f || texH <= 0.0f) return;
    const float x1 = mX, y1 = mY, x2 = mX + mWidth, y2 = mY + mHeight;
    const float u1 = mSrcLeft / texW, v1 = mSrcTop / texH;
    const float u2 = mSrcRight / texW + 1.0f / texW, v2 = mSrcBottom / texH + 1.0f / texH;
    const VColorRef colour = ToColorRef(mColour);
    if (mRotation == 0.0f) {
        if (pass)
            render.DrawTexturedQuadWithShader({x1, y1}, {x2, y2}, mTexture, {u1, v1}, {u2, v2}, colour,
                                              *pass);
        else
            render.DrawTexturedQuad({x1, y1}, {x2, y2}, mTexture, {u1, v1}, {u2, v2}, colour, state);
        return;
    }
    // Turned about the top-left corner.
    mTransform.SetTranslation(-mX, -mY);
    // The corner is first moved to the origin, then turned, then moved back. The minus makes
    // positive angles run anticlockwise on screen: at (100, 50) with width 20 and rotation 90, the
    // top right corner (120, 50) lands on (100, 30).
    mTransform.Rotate(-mRotation);
    mTransform.Translate(mX, mY);
    const float corners[6][4] = {
        {x1, y1, u1, v1}, {x2, y1, u2, v1}, {x1, y2, u1, v2},
        {x2, y1, u2, v1}, {x2, y2, u2, v2}, {x1, y2, u1, v2},
    };
    Overlay2DVertex_t vertices[6];
    for (int i = 0; i < 6; ++i) {
        mTransform.TransformPoint(corners[i][0], corners[i][1], vertices[i].screenPos[0],
                                  vertices[i].screenPos[1]);
        vertices[i].texCoord[0] = corners[i][2];
        vertices[i].texCoord[1] = corners[i][3];
        vertices[i].color = colour;
    }
    render.Draw2DBuffer(6, vertices, mTexture, state);
}

// --- BitmapManager ---

BitmapManager* BitmapManager::CreateInstance() {
    if (!s_instance) s_instance = new BitmapManager();
    return s_instance;
}

void BitmapManager::DestroyInstance() {
    BitmapManager* manager = s_instance;
    // Cleared before the delete, so s_instance doesn't point at a manager being torn down; the
    // destructor's own check covers one deleted directly.
    s_instance = nullptr;
    delete manager;
}

BitmapManager::~BitmapManager() {
    Clear();
    if (s_instance == this) s_instance = nullptr;
}

// The caller passes its own line, so that the error names the place that asked for the bitmap.
Bitmap* BitmapManager::NewBitmap(int line) {
    Bitmap* bitmap = ui::TryNew<Bitmap>();
    if (!bitmap) BLThrow("Out of memory", BLError::kOutOfMemory, "..\\BitmapManager.cpp", line);
    return bitmap;
}

// Makes a separate bitmap on each call, even for a name already in use, so position and colour
// aren't shared. On failure it returns null, and neither the list nor mMade changes.
Bitmap* BitmapManager::GetBitmap(const BLWString& name, int kind, int transparency) {
    Bitmap* bitmap = NewBitmap(__LINE__);
    bitmap->mName = name;
    bitmap->mKind = kind;
    bitmap->mTransparency = transparency;
    if (!bitmap->Load()) {
        delete bitmap;
        return nullptr;
    }
    bitmap->mListNode = mManaged.PushBack(bitmap);
    ++mMade;
    return bitmap;
}

Bitmap* BitmapManager::CreateFromTexture(VTextureObject* texture) {
    Bitmap* bitmap = NewBitmap(__LINE__);
    if (!texture) {
        delete bitmap;
        return nullptr;
    }
    // The bitmap takes its own reference, which its destructor gives back; the caller's stays the
    // caller's.
    texture->AddRef();
    bitmap->mTexture = texture;
    bitmap->mKind = 1;
    bitmap->mWidthOverride = float(texture->GetTextureWidth());
    bitmap->mHeightOverride = float(texture->GetTextureHeight());
    // Load isn't run on this path, so this call also brings the colour's alpha byte in line with
    // mAlpha.
    bitmap->SetTransparency(2, bitmap->mAlpha);
    bitmap->mListNode = mManaged.PushBack(bitmap);
    ++mMade;
    return bitmap;
}

// The cached bitmap holds a reference that keeps its texture alive until Clear. The caller gets no
// pointer to it, and a repeated name adds another entry.
bool BitmapManager::PrecacheBitmap(const BLWString& name) {
    Bitmap* bitmap = NewBitmap(__LINE__);
    bitmap->mName = name;
    bitmap->mKind = 1;
    if (!bitmap->Load()) {
        delete bitmap;
        return false;
    }
    bitmap->mListNode = mCached.PushBack(bitmap);
    return true;
}

// Takes bitmaps of the managed list only, as the stored node is removed from that list. The
// pointer is dead afterwards; null is allowed and returns 0.
int BitmapManager::ReleaseBitmap(Bitmap* bitmap) {
    if (!bitmap) return 0;
    if (bitmap->mListNode) mManaged.Remove(bitmap->mListNode);
    bitmap->mListNode = nullptr;
    ++mReleased;
    delete bitmap;
    return 1;
}

void BitmapManager::DrawAll(IVRender2DInterface& render) {
    mDrawHeap.Clear();
    // Hidden bitmaps are passed over, so quads queued on them wait until a draw after they are
    // shown.
    for (BLCachedListNode<Bitmap*>* node = mManaged.GetHead(); node; node = node->next)
        if (node->value->mVisible) mDrawHeap.Push(node->value, node->value->mDrawOrder);
    Bitmap* bitmap = nullptr;
    int key = 0;
    while (mDrawHeap.Pop(bitmap, key)) bitmap->Draw(render);
}

// Load's result is ignored: a bitmap whose file can't be read stays in its list without a texture,
// and AddQuads then queues nothing for it.
void BitmapManager::ReloadAll() {
    for (BLCachedListNode<Bitmap*>* node = mManaged.GetHead(); node; node = node->next) node->value->Load();
    for (BLCachedListNode<Bitmap*>* node = mCached.GetHead(); node; node = node->next) node->value->Load();
}

void BitmapManager::Clear() {
    for (BLCachedList<Bitmap*>* list : {&mManaged, &mCached}) {
        while (BLCachedListNode<Bitmap*>* node = list->GetHead()) {
            // Read before Remove, after which the node is no longer used; the loop then asks for
            // the head afresh. Pointers callers still hold to these bitmaps become invalid.
            Bitmap* bitmap = node->value;
            list->Remove(node);
            delete bitmap;
        }
    }
}
