#include "Game/world/terrain.h"

void ETerrain::SetHeights(const uint16_t* samples, int width, int height) {
    if (!samples || width <= 0 || height <= 0) {
        mHeights.clear();
        mWidth = mHeight = 0;
        return;
    }
    mHeights.assign(samples, samples + size_t(width) * size_t(height));
    mWidth = width;
    mHeight = height;
}
