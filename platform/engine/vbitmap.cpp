/*
 * Keeps images in memory as BGRA bytes, either made blank by the program or decoded from a file.
 * Loading looks in the shared manager first and decodes only when the name is new. File bitmaps
 * can drop their pixels and decode them again by name, while program-made ones keep theirs, having
 * no file to return to.
 */
#include "platform/engine/vbitmap.h"

#include "platform/engine/verror.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vtexture.h"

#include <algorithm>
#include <string>

VResourceManager& VisBitmap_cl::GetManager() {
    static VResourceManager manager("Bitmaps");
    return manager;
}

VisBitmap_cl::VisBitmap_cl(const char* name, int width, int height) : VManagedResource(&GetManager()) {
    SetFilename(name);
    // A negative size becomes 0 and gives an empty buffer; the upper limit keeps the pixels within
    // 1 GiB.
    m_iWidth = std::clamp(width, 0, 16384), m_iHeight = std::clamp(height, 0, 16384);
    m_data.assign(size_t(m_iWidth) * size_t(m_iHeight) * 4, 0);
    for (size_t i = 3; i < m_data.size(); i += 4) m_data[i] = 255;
    SetMemoryUsage(m_data.size());
    SetLoaded(true);
}

namespace {
// Outputs change only after the image has decoded, so a failure leaves the caller's pixels and
// size alone. The error text "not found" also selects the warning in LoadBitmapFromFile.
bool Decode(const char* name, std::vector<uint8_t>& bgra, int& w, int& h, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!Vision::File.ReadFile(name, bytes)) {
        error = "not found";
        return false;
    }
    VisImage_t img;
    if (!VisDecodeImage(name, bytes.data(), bytes.size(), img, error)) return false;
    w = img.width, h = img.height;
    bgra.assign(size_t(w) * size_t(h) * 4, 0);
    // Swaps red and blue: RGBA 10, 20, 30, 40 is stored as 30, 20, 10, 40.
    for (size_t i = 0; i < bgra.size(); i += 4)
        bgra[i] = img.rgba[i + 2], bgra[i + 1] = img.rgba[i + 1], bgra[i + 2] = img.rgba[i],
        bgra[i + 3] = img.rgba[i + 3];
    return true;
}
} // namespace

VisBitmap_cl* VisBitmap_cl::LoadBitmapFromFile(const char* name) {
    if (!name || !*name) return nullptr;
    if (auto* b = static_cast<VisBitmap_cl*>(GetManager().FindResource(name))) {
        if (!b->IsLoaded()) b->EnsureLoaded();
        return b;
    }
    std::vector<uint8_t> data;
    int w = 0, h = 0;
    std::string err;
    // Decoding comes before the object is made, so a failed name is not kept and a later call
    // tries the file again.
    if (!Decode(name, data, w, h, err)) {
        if (err == "not found")
            Vision::Error.Warning("Bitmap file not found: %s", name);
        else
            Vision::Error.Warning("Bitmap file %s is damaged: %s", name, err.c_str());
        return nullptr;
    }
    auto* b = new VisBitmap_cl();
    b->SetFilename(name);
    b->m_iWidth = w, b->m_iHeight = h;
    b->m_data = std::move(data);
    b->m_bFromFile = true;
    b->SetMemoryUsage(b->m_data.size());
    b->SetLoaded(true);
    return b;
}

VColorRef VisBitmap_cl::LookupTexelColor(int x, int y) const {
    // Tests the pixels, not the size, because Unload keeps width and height. It also keeps the
    // clamps below from getting an upper bound of -1.
    if (m_data.empty()) return VColorRef(0, 0, 0, 0);
    x = std::clamp(x, 0, m_iWidth - 1), y = std::clamp(y, 0, m_iHeight - 1);
    const uint8_t* p = &m_data[(size_t(y) * size_t(m_iWidth) + size_t(x)) * 4];
    return VColorRef(p[2], p[1], p[0], p[3]);
}

bool VisBitmap_cl::Reload() {
    if (!m_bFromFile) return !m_data.empty();
    std::string err;
    int w = 0, h = 0;
    if (!Decode(GetFilename(), m_data, w, h, err)) return false;
    m_iWidth = w, m_iHeight = h;
    SetMemoryUsage(m_data.size());
    return true;
}

// Frees the memory itself, so pointers from GetDataPtr end here.
bool VisBitmap_cl::Unload() {
    if (!m_bFromFile) return false;
    m_data.clear();
    m_data.shrink_to_fit();
    return true;
}
