#pragma once
// UI images. A Bitmap is an engine texture (one counted reference) plus how the UI
// shows it; the BitmapManager makes, keeps and frees every bitmap. For now only making
// bitmaps from files and giving them back is here; drawing, quads, transforms and
// reloading come with the rest of the UI framework.

#include "re_dodeziz/cachedlist.h"
#include "re_dodeziz/string.h"

class VTextureObject;

class Bitmap {
public:
    Bitmap() = default;
    virtual ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Loads the texture named by the bitmap's name: only kinds 0 and 1 load; a name
    // without any '.' gets ".dds" first. The first load takes the texture's size as
    // display size and source rectangle; later loads keep what the owner set. True
    // when a texture is held afterwards.
    bool Load();

    const BLWString& GetName() const { return mName; }
    void SetName(const BLWString& name) { mName = name; }
    int GetKind() const { return mKind; }
    void SetKind(int kind) { mKind = kind; }
    int GetTransparency() const { return mTransparency; }
    float GetAlpha() const { return mAlpha; }
    // Mode and opacity (0..1); the opacity also sets the colour's alpha byte.
    void SetTransparency(int mode, float alpha);
    unsigned char GetColourAlpha() const { return mColour[3]; }

    VTextureObject* GetTexture() const { return mTexture; }
    // The texture's width and height in texels (0 without texture).
    void GetTextureSize(float& width, float& height) const;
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
    bool IsVisible() const { return mVisible; }
    void SetVisible(bool on) { mVisible = on; }

private:
    friend class BitmapManager;
    VTextureObject* mTexture = nullptr; // holds one counted reference
    BLCachedListNode<Bitmap*>* mListNode = nullptr;
    BLWString mName;
    bool mSizeTaken = false;
    unsigned char mColour[4] = {255, 255, 255, 255}; // blue, green, red, alpha
    int mKind = 0;
    int mTransparency = 2;
    float mAlpha = 1.0f;
    float mWidth = 0.0f, mHeight = 0.0f;
    float mSrcLeft = 0.0f, mSrcTop = 0.0f, mSrcRight = 1.0f, mSrcBottom = 1.0f;
    bool mVisible = false;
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
    // Takes the bitmap off the managed list, gives its texture back and deletes it;
    // 0 for null.
    int ReleaseBitmap(Bitmap* bitmap);
    // Deletes every bitmap.
    void Clear();

    int GetBitmapCount() const { return mManaged.GetCount(); }
    // Bitmaps made and given back so far (for checking that owners give back what
    // they took).
    int GetMadeCount() const { return mMade; }
    int GetReleasedCount() const { return mReleased; }

private:
    BLCachedList<Bitmap*> mManaged;
    int mMade = 0;
    int mReleased = 0;
    inline static BitmapManager* s_instance = nullptr;
};
