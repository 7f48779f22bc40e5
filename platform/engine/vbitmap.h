#pragma once
// CPU bitmaps: pixels the program reads (lookup tables, colour curves) in BGRA byte
// order, rows from the top. Loaded ones are shared through the "Bitmaps" manager.

#include "platform/engine/vmath.h"
#include "platform/engine/vresource.h"

#include <cstdint>
#include <vector>

class VisBitmap_cl : public VManagedResource {
public:
    // A black, opaque bitmap of the program's (no file), e.g. "<CurveLookup>".
    VisBitmap_cl(const char* name, int width, int height);
    // The bitmap of an image file (DDS, TGA, PNG); null with a report naming the file
    // when it is missing or damaged.
    static VisBitmap_cl* LoadBitmapFromFile(const char* name);
    static VResourceManager& GetManager();

    int GetWidth() const { return m_iWidth; }
    int GetHeight() const { return m_iHeight; }
    // width x height x 4 bytes: b, g, r, a.
    uint8_t* GetDataPtr() { return m_data.data(); }
    const uint8_t* GetDataPtr() const { return m_data.data(); }
    // The texel at (x, y), coordinates clamped to the bitmap.
    VColorRef LookupTexelColor(int x, int y) const;

protected:
    bool Reload() override;
    bool Unload() override;

private:
    VisBitmap_cl() : VManagedResource(&GetManager()) {}
    int m_iWidth = 0, m_iHeight = 0;
    bool m_bFromFile = false;
    std::vector<uint8_t> m_data;
};
