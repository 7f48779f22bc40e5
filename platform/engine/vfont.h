#pragma once
// Engine bitmap fonts: one page of glyphs described by a ".fnt" file (the XML our atlas
// tool writes: "common@lineHeight", "chars/char@id,x,y,width,height,xoffset,yoffset,
// xadvance") with its page texture beside it ("name.dds", else "name.tga"). Text is
// narrow (Windows-1252); each byte is looked up by its Unicode code. The atlas tool writes
// every advance less 6 (the interface's font reader adds it back), so this reader adds 6
// too. Fonts are shared by name through the "Fonts" manager.

#include "platform/engine/vmath.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrender2d.h"
#include "platform/engine/vresource.h"
#include "platform/engine/vtexture.h"

#include <cstdint>
#include <vector>

class VisFont_cl : public VManagedResource {
public:
    struct Glyph {
        int code = 0;
        float x = 0, y = 0, width = 0, height = 0;
        float xoffset = 0, yoffset = 0;
        float advance = 0;
    };
    // Alpha blending, texture coordinates clamped to the glyph page.
    static const VSimpleRenderState_t DEFAULT_STATE;
    // Files larger than this are not read; codes above 16 bits are ignored.
    static constexpr size_t kMaxFileBytes = 8u << 20;
    static constexpr int kMaxCode = 0xFFFF;
    static constexpr int kAdvanceBias = 6;

    explicit VisFont_cl(VResourceManager* manager);
    ~VisFont_cl() override;

    // Reads a ".fnt" description; false (the font unchanged) when it is not one.
    bool ParseFnt(const uint8_t* data, size_t size);

    float GetFontHeight() const { return m_fLineHeight; }
    // The glyph of a code, else that of code 0 ("?"), else null.
    const Glyph* GetGlyph(int code) const;
    int GetGlyphCount() const { return int(m_glyphs.size()); }
    // The extent of the text drawn at (0, 0): widest line by the number of lines times
    // the line height. False for null or empty text and for a font without glyphs.
    bool GetTextDimension(const char* text, VRectanglef& out) const;
    // Hands the text to the render interface, which draws it (or records it).
    void PrintText(IVRender2DInterface* r2d, const VRender2DPoint& pos, const char* text, VColorRef colour,
                   const VSimpleRenderState_t& state, float scale = 1.0f, const VRectanglef* clip = nullptr,
                   float depth = -1.0f) const;
    // One textured quad per glyph from the page texture, cut at the clip rectangle.
    void DrawGlyphs(IVRender2DInterface& r2d, const VRender2DPoint& pos, const char* text, VColorRef colour,
                    const VSimpleRenderState_t& state, float scale, const VRectanglef* clip) const;
    VTextureObject* GetPageTexture() const { return m_spPage.GetPtr(); }
    void SetPageTexture(VTextureObject* page) { m_spPage = page; }

    // The Unicode code of a Windows-1252 byte.
    static int CodeOfByte(unsigned char byte);

private:
    std::vector<Glyph> m_glyphs; // sorted by code
    const Glyph* m_fast[256] = {};
    float m_fLineHeight = 0.0f;
    VTextureObjectPtr m_spPage;
};

using VisFontPtr = VSmartPtr<VisFont_cl>;

class VisFontResourceManager_cl : public VResourceManager {
public:
    VisFontResourceManager_cl();
    ~VisFontResourceManager_cl() override;
    // The font of that file (shared; case and separators ignored); null when the file is
    // missing or is no font description (reported through Vision::Error).
    VisFont_cl* LoadFont(const char* name);
};

namespace Vision {
extern VisFontResourceManager_cl Fonts;
} // namespace Vision
