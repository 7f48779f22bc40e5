#pragma once
// Screen masks: textured rectangles in screen pixels ((0, 0) top left), drawn over the
// 3D view by the forward loop in ascending order.

#include "platform/engine/vmath.h"
#include "platform/engine/vresource.h"

#include <vector>

class VTextureObject;
class VCompiledTechnique;

class VisScreenMask_cl : public VManagedResource {
public:
    VisScreenMask_cl();
    // With the texture of that file (the stand-in when it is missing).
    explicit VisScreenMask_cl(const char* textureFile);
    ~VisScreenMask_cl() override;

    bool LoadFromFile(const char* textureFile);
    void SetTextureObject(VTextureObject* t);
    // The texture drawn: the one set, else plain white.
    VTextureObject* GetTextureObject() const;

    void SetPos(float x, float y) { m_fX = x, m_fY = y; }
    void GetPos(float& x, float& y) const { x = m_fX, y = m_fY; }
    // Size on the screen in pixels (the texture's size until set).
    void SetTargetSize(float w, float h) { m_fW = w, m_fH = h, m_bSized = true; }
    void GetTargetSize(float& w, float& h) const;
    // Part of the texture in texels (the whole texture until set).
    void SetTextureRange(float u1, float v1, float u2, float v2);
    void GetTextureRange(float& u1, float& v1, float& u2, float& v2) const;
    void SetColor(VColorRef c) { m_color = c; }
    VColorRef GetColor() const { return m_color; }
    // 0 opaque, 2 alpha blended, 5 additive.
    void SetTransparency(int t) { m_iTransparency = t; }
    int GetTransparency() const { return m_iTransparency; }
    void SetVisibleBitmask(unsigned int m) { m_iVisible = m; }
    unsigned int GetVisibleBitmask() const { return m_iVisible; }
    void SetOrder(int o) { m_iOrder = o; }
    int GetOrder() const { return m_iOrder; }
    void SetWrapping(bool u, bool v) { m_bWrapU = u, m_bWrapV = v; }
    void GetWrapping(bool& u, bool& v) const { u = m_bWrapU, v = m_bWrapV; }
    // The technique drawn with (held by reference); null: the engine's textured quad.
    void SetTechnique(VCompiledTechnique* t);
    VCompiledTechnique* GetTechnique() const { return m_pTechnique; }

    // Every mask alive, in creation order.
    static int GetMaskCount();
    static VisScreenMask_cl* GetMask(int i);

private:
    VTextureObject* m_pTexture = nullptr; // held by reference
    float m_fX = 0, m_fY = 0, m_fW = 0, m_fH = 0;
    bool m_bSized = false, m_bRange = false;
    float m_range[4] = {0, 0, 0, 0};
    VColorRef m_color = V_RGBA::WHITE;
    int m_iTransparency = 2;
    unsigned int m_iVisible = 0xFFFFFFFFu;
    int m_iOrder = 0;
    bool m_bWrapU = false, m_bWrapV = false;
    VCompiledTechnique* m_pTechnique = nullptr;
};

// A growable list of screen masks (not owning).
class VisScreenMaskCollection_cl {
public:
    explicit VisScreenMaskCollection_cl(int initial = 16, int grow = 16) {
        (void)grow;
        m_list.reserve(size_t(initial > 0 ? initial : 0));
    }
    void AppendEntry(VisScreenMask_cl* m) { m_list.push_back(m); }
    void Clear() { m_list.clear(); }
    int GetNumEntries() const { return int(m_list.size()); }
    VisScreenMask_cl* GetEntry(int i) const { return m_list[size_t(i)]; }

private:
    std::vector<VisScreenMask_cl*> m_list;
};

// The drawing order of shown masks (painted one over the other): a higher order first, so a
// lower order lies in front (the cinema bars at -10 in front of the markers at -2, a bar's
// fill at 0 in front of its frame at 1); among masks of one order the one made later is
// drawn first, so a plate made after the icons it carries lies under them. The list comes in
// the order the masks were made.
void SortScreenMasksBackToFront(std::vector<VisScreenMask_cl*>& masks);
