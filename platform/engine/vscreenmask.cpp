/*
 * Holds the state of screen masks and a registry of the live ones, which the static count and
 * index methods read. Each constructor enters the mask in the registry and the destructor takes it
 * out. Texture and technique are shared by reference count: a setter takes a reference, and the
 * next change or the destructor gives it back.
 */
#include "platform/engine/vscreenmask.h"

#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"

#include <algorithm>
#include <vector>

namespace {
// The list is allocated once and never freed, so a mask destroyed during shutdown can still take
// itself out.
std::vector<VisScreenMask_cl*>& AllMasks() {
    static auto* list = new std::vector<VisScreenMask_cl*>();
    return *list;
}
} // namespace

VisScreenMask_cl::VisScreenMask_cl() : VManagedResource(nullptr) {
    AllMasks().push_back(this);
}

VisScreenMask_cl::VisScreenMask_cl(const char* textureFile) : VisScreenMask_cl() {
    LoadFromFile(textureFile);
}

VisScreenMask_cl::~VisScreenMask_cl() {
    auto& all = AllMasks();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (m_pTexture) m_pTexture->Release();
    if (m_pTechnique) m_pTechnique->Release();
}

void VisScreenMask_cl::SetTechnique(VCompiledTechnique* t) {
    if (t == m_pTechnique) return;
    if (t) t->AddRef();
    if (m_pTechnique) m_pTechnique->Release();
    m_pTechnique = t;
}

bool VisScreenMask_cl::LoadFromFile(const char* textureFile) {
    VTextureObject* t = Vision::TextureManager.Load2DTexture(textureFile);
    SetTextureObject(t);
    return t && !t->IsMissing();
}

void VisScreenMask_cl::SetTextureObject(VTextureObject* t) {
    // Taking the new reference first keeps the object alive when the same texture is set again.
    if (t) t->AddRef();
    if (m_pTexture) m_pTexture->Release();
    m_pTexture = t;
}

VTextureObject* VisScreenMask_cl::GetTextureObject() const {
    return m_pTexture ? m_pTexture : Vision::TextureManager.GetPlainWhiteTexture();
}

void VisScreenMask_cl::GetTargetSize(float& w, float& h) const {
    if (m_bSized) {
        w = m_fW, h = m_fH;
        return;
    }
    const VTextureObject* t = GetTextureObject();
    w = float(t->GetTextureWidth()), h = float(t->GetTextureHeight());
}

void VisScreenMask_cl::SetTextureRange(float u1, float v1, float u2, float v2) {
    m_range[0] = u1, m_range[1] = v1, m_range[2] = u2, m_range[3] = v2;
    m_bRange = true;
}

void VisScreenMask_cl::GetTextureRange(float& u1, float& v1, float& u2, float& v2) const {
    if (m_bRange) {
        u1 = m_range[0], v1 = m_range[1], u2 = m_range[2], v2 = m_range[3];
        return;
    }
    const VTextureObject* t = GetTextureObject();
    u1 = v1 = 0, u2 = float(t->GetTextureWidth()), v2 = float(t->GetTextureHeight());
}

int VisScreenMask_cl::GetMaskCount() {
    return int(AllMasks().size());
}

// i must lie in 0..GetMaskCount() - 1; destroying a mask shifts the later ones down.
VisScreenMask_cl* VisScreenMask_cl::GetMask(int i) {
    return AllMasks()[size_t(i)];
}

void SortScreenMasksBackToFront(std::vector<VisScreenMask_cl*>& masks) {
    // Made as A 0, B 1, C 0: reversed they are C, B, A, and the stable sort gives B, C, A.
    std::reverse(masks.begin(), masks.end());
    std::stable_sort(masks.begin(), masks.end(), [](const VisScreenMask_cl* a, const VisScreenMask_cl* b) {
        return a->GetOrder() > b->GetOrder();
    });
}
