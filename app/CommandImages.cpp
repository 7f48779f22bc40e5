/*
 * Hands game code two functions that look the bitmap manager up on each call, so they can be
 * installed before it exists.
 */
#include "app/CommandImages.h"

#include "Game/objects/ECommand.h"
#include "ui/BitmapManager.h"

namespace {

Bitmap* LoadImage(const BLWString& fileName) {
    BitmapManager* manager = BitmapManager::GetInstance();
    return manager ? manager->GetBitmap(fileName, 1, 2) : nullptr;
}

// Without a manager the image pointer is left untouched.
void ReleaseImage(Bitmap* image) {
    if (BitmapManager* manager = BitmapManager::GetInstance()) manager->ReleaseBitmap(image);
}

} // namespace

void InstallCommandImageLoader() {
    ECommandImageLoader loader;
    loader.load = LoadImage;
    loader.release = ReleaseImage;
    SetCommandImageLoader(loader);
}
