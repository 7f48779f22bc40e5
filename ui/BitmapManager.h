#pragma once
// UI images. A Bitmap is an engine texture (one counted reference) plus how the UI
// shows it: screen rectangle, source rectangle, colour, transparency, rotation and draw
// order. The BitmapManager makes, keeps, draws (once per frame, in draw order, over the
// 3D picture) and frees every bitmap; elements only place their bitmaps and mark them
// visible. Transform2D is the 3 x 3 matrix with which bitmaps and UI elements turn.

#include "re_dodeziz/cachedlist.h"
#include "re_dodeziz/heap.h"
#include "re_dodeziz/string.h"

#include <vector>

class VTextureObject;
class VCompiledTechnique;
class IVRender2DInterface;

// Row vectors: a point [x y 1] times the matrix (m0..m8 in row order).
class Transform2D {
public:
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    void SetIdentity();
    // Rotation by the angle in degrees (turning (1, 0) towards (0, 1) for +90).
    void SetRotation(float degrees);
    void SetTranslation(float x, float y);
    // this = this x other.
    void Multiply(const Transform2D& other);
    // this = this x translation(x, y).
    void Translate(float x, float y);
    // this = this x rotation(degrees).
    void Rotate(float degrees);
    void TransformPoint(float x, float y, float& outX, float& outY) const;
};

// One glyph or image piece queued for a bitmap's next draw (56 bytes in its stored
// form): source and destination rectangles, colour (blue, green, red, alpha) and a
// flags word whose byte 2 asks for the record's own colour.
struct BitmapQuadRecord {
    float srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;
    float x = 0, y = 0, width = 0, height = 0;
    unsigned char colour[4] = {255, 255, 255, 255};
    unsigned int flags = 0;
    float rotation = 0;
};

class Bitmap {
public:
    Bitmap() = default;
    virtual ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Loads the texture named by the bitmap's name: only kinds 0 and 1 load; a name
    // without any '.' gets ".dds" first; names longer than 1024 bytes are refused (cut
    // short they would name another file). The first load takes the texture's size as
    // display size and source rectangle; later loads keep what the owner set. True
    // when a texture is held afterwards.
    bool Load();
    void Draw(IVRender2DInterface& render);
    // Queues quads drawn at the next Draw instead of the plain quad.
    void AddQuads(const BitmapQuadRecord* records, int count);
    bool HasQuads() const { return mHasQuads; }
    int GetQueuedQuadCount() const { return int(mQuads.size()); }

    const BLWString& GetName() const { return mName; }
    void SetName(const BLWString& name) { mName = name; }
    int GetKind() const { return mKind; }
    void SetKind(int kind) { mKind = kind; }
    int GetTransparency() const { return mTransparency; }
    float GetAlpha() const { return mAlpha; }
    // Mode and opacity (0..1); the opacity also sets the colour's alpha byte.
    void SetTransparency(int mode, float alpha);
    // The mode alone (0 opaque, 2 alpha blended): the colour stays as it is.
    void SetTransparencyMode(int mode) { mTransparency = mode; }
    unsigned char GetColourAlpha() const { return mColour[3]; }
    void SetColour(unsigned char red, unsigned char green, unsigned char blue);
    // All four bytes in the stored order blue, green, red, alpha.
    void SetColourRef(const unsigned char bgra[4]);
    void GetColourRef(unsigned char bgra[4]) const;

    VTextureObject* GetTexture() const { return mTexture; }
    // The texture's width and height in texels (0 without texture).
    void GetTextureSize(float& width, float& height) const;
    // The texture's size, each replaced by its override when that is above 0.
    void GetSize(float& width, float& height) const;
    float GetWidth() const;
    float GetHeight() const;
    void SetDisplaySize(float widthOverride, float heightOverride) {
        mWidthOverride = widthOverride;
        mHeightOverride = heightOverride;
    }
    void GetDisplaySize(float& width, float& height) const {
        width = mWidth;
        height = mHeight;
    }
    void SetSize(float width, float height) {
        mWidth = width;
        mHeight = height;
    }
    void GetSourceRect(float& left, float& top, float& right, float& bottom) const {
        left = mSrcLeft, top = mSrcTop, right = mSrcRight, bottom = mSrcBottom;
    }
    void SetSourceRect(float left, float top, float right, float bottom) {
        mSrcLeft = left, mSrcTop = top, mSrcRight = right, mSrcBottom = bottom;
    }
    void SetPosition(float x, float y) { mX = x, mY = y; }
    void SetPosition3(float x, float y, float depth) { mX = x, mY = y, mDepth = depth; }
    void GetPosition(float& x, float& y) const { x = mX, y = mY; }
    void GetPosition(float& x, float& y, float& depth) const { x = mX, y = mY, depth = mDepth; }
    float GetRotation() const { return mRotation; }
    void SetRotation(float degrees) { mRotation = degrees; }
    bool IsVisible() const { return mVisible; }
    void SetVisible(bool on) { mVisible = on; }
    int GetDrawOrder() const { return mDrawOrder; }
    void SetDrawOrder(int order) { mDrawOrder = order; }
    bool IsUnfiltered() const { return mUnfiltered; }
    void SetUnfiltered(bool on) { mUnfiltered = on; }
    bool GetFlag80() const { return mFlag80; }
    void SetFlag80(bool on) { mFlag80 = on; }
    // Counted: the new technique gains a reference, the old one loses one.
    void SetShader(VCompiledTechnique* technique);
    VCompiledTechnique* GetShader() const { return mShader; }

private:
    friend class BitmapManager;
    struct QueuedQuad {
        float x1, y1, x2, y2;
        float u1, v1, u2, v2;
        unsigned char colour[4];
    };
    unsigned int GetStateFlags() const;

    VTextureObject* mTexture = nullptr; // holds one counted reference
    BLCachedListNode<Bitmap*>* mListNode = nullptr;
    Transform2D mTransform;
    // Drawn and emptied at the next Draw; the storage stays for the next frame's quads.
    std::vector<QueuedQuad> mQuads;
    bool mHasQuads = false;
    BLWString mName;
    bool mSizeTaken = false;
    unsigned char mColour[4] = {255, 255, 255, 255}; // blue, green, red, alpha
    VCompiledTechnique* mShader = nullptr;           // holds one counted reference
    int mKind = 0;
    int mTransparency = 2;
    float mAlpha = 1.0f;
    bool mUnfiltered = false;
    float mWidth = 0.0f, mHeight = 0.0f;
    float mSrcLeft = 0.0f, mSrcTop = 0.0f, mSrcRight = 1.0f, mSrcBottom = 1.0f;
    float mX = 0.0f, mY = 0.0f, mDepth = 0.0f;
    float mRotation = 0.0f;
    bool mVisible = false;
    int mDrawOrder = 0;
    bool mFlag80 = false;
    float mWidthOverride = -1.0f, mHeightOverride = -1.0f;
};

class BitmapManager {
public:
    // The one manager: made by the graphics start-up, deleted by its shut-down.
    static BitmapManager* GetInstance() { return s_instance; }
    static BitmapManager* CreateInstance();
    static void DestroyInstance();

    BitmapManager() = default;
    ~BitmapManager();
    BitmapManager(const BitmapManager&) = delete;
    BitmapManager& operator=(const BitmapManager&) = delete;

    // A new bitmap of that file, kind and transparency, kept in the managed list; null
    // when it cannot be loaded. Interface elements ask with kind 1 and transparency 2.
    Bitmap* GetBitmap(const BLWString& name, int kind, int transparency);
    // A bitmap around an existing texture (one more reference on it), kind 1, its
    // reported size overridden by the texture's; nothing is loaded, so the display size
    // and source rectangle are the caller's to set. Null for a null texture.
    Bitmap* CreateFromTexture(VTextureObject* texture);
    // Keeps the file's texture loaded (cache list; never drawn). False when it cannot
    // be loaded.
    bool PrecacheBitmap(const BLWString& name);
    // Takes the bitmap off the managed list, gives its shader and texture back and
    // deletes it; 0 for null.
    int ReleaseBitmap(Bitmap* bitmap);
    // Draws every visible managed bitmap, the highest draw order first (so the lowest
    // ends on top).
    void DrawAll(IVRender2DInterface& render);
    // Loads every managed and cached bitmap again.
    void ReloadAll();
    // Deletes every bitmap of both lists.
    void Clear();

    int GetBitmapCount() const { return mManaged.GetCount(); }
    int GetCachedCount() const { return mCached.GetCount(); }
    // Bitmaps made and given back so far (for checking that owners give back what
    // they took).
    int GetMadeCount() const { return mMade; }
    int GetReleasedCount() const { return mReleased; }

private:
    Bitmap* NewBitmap(int line);

    BLCachedList<Bitmap*> mManaged;
    BLCachedList<Bitmap*> mCached;
    BLHeap<Bitmap*, int> mDrawHeap{false, 16}; // kept between frames
    int mMade = 0;
    int mReleased = 0;
    inline static BitmapManager* s_instance = nullptr;
};
