#include "ui/BitmapManager.h"

#include "platform/engine/vtexture.h"

#include <new>

Bitmap::~Bitmap() {
    if (mTexture) mTexture->Release();
    mTexture = nullptr;
}

void Bitmap::SetTransparency(int mode, float alpha) {
    mTransparency = mode;
    mAlpha = alpha;
    mColour[3] = static_cast<unsigned char>(alpha * 255.0f);
}

void Bitmap::GetTextureSize(float& width, float& height) const {
    width = mTexture ? float(mTexture->GetTextureWidth()) : 0.0f;
    height = mTexture ? float(mTexture->GetTextureHeight()) : 0.0f;
}

bool Bitmap::Load() {
    if (mKind != 0 && mKind != 1) return false;
    if (mName.Find(u'.') < 0) mName = BLWString(u"%s.dds", mName);
    mColour[3] = static_cast<unsigned char>(mAlpha * 255.0f);
    BLString narrow = mName.ToNarrow();
    // Engine names are at most 1024 bytes. A file that cannot be read leaves no
    // texture, so the caller learns of it.
    if (narrow.GetLength() > 1024) narrow = BLString(std::string_view(narrow.GetText(), 1024));
    VTextureObject* texture =
        Vision::TextureManager.Load2DTexture(narrow.GetText(), VTM_FLAG_NO_MIPMAPS | VTM_FLAG_NO_FALLBACK);
    if (texture != mTexture) {
        if (texture) texture->AddRef();
        if (mTexture) mTexture->Release();
        mTexture = texture;
    }
    if (mTexture && !mSizeTaken) {
        GetTextureSize(mWidth, mHeight);
        mSrcRight = mWidth;
        mSrcBottom = mHeight;
        mSizeTaken = true;
    }
    return mTexture != nullptr;
}

BitmapManager* BitmapManager::CreateInstance() {
    if (!s_instance) s_instance = new BitmapManager();
    return s_instance;
}

void BitmapManager::DestroyInstance() {
    BitmapManager* manager = s_instance;
    s_instance = nullptr;
    delete manager;
}

BitmapManager::~BitmapManager() {
    Clear();
    if (s_instance == this) s_instance = nullptr;
}

Bitmap* BitmapManager::GetBitmap(const BLWString& name, int kind, int transparency) {
    Bitmap* bitmap = new (std::nothrow) Bitmap();
    if (!bitmap) BLThrow("Out of memory", BLError::kOutOfMemory, "..\\BitmapManager.cpp", __LINE__);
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

int BitmapManager::ReleaseBitmap(Bitmap* bitmap) {
    if (!bitmap) return 0;
    if (bitmap->mListNode) mManaged.Remove(bitmap->mListNode);
    bitmap->mListNode = nullptr;
    ++mReleased;
    delete bitmap;
    return 1;
}

void BitmapManager::Clear() {
    while (BLCachedListNode<Bitmap*>* node = mManaged.GetHead()) {
        Bitmap* bitmap = node->value;
        mManaged.Remove(node);
        delete bitmap;
    }
}
