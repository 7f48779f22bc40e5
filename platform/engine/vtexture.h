#pragma once
// Textures: loading (DDS with DXT1/3/5 and uncompressed forms, TGA, PNG), textures the
// program creates and updates, renderable textures, and the "Textures" manager.
//
// Every texture keeps a CPU copy of its top level as RGBA8 rows from the top (so
// headless runs, read-back and tests see the pixels); DXT textures also keep their
// blocks. With a GL context the texture is uploaded when first bound (DXT as S3TC when
// the GL offers it, else the decoded pixels).

#include "platform/engine/vresource.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Texture formats, as the program passes them.
enum VTextureFormat_e {
    VTF_UNKNOWN = 0,
    VTF_R8G8B8A8 = 2,       // colour textures and colour targets
    VTF_L8 = 15,            // one 8-bit channel (video planes)
    VTF_R16G16B16A16F = 17, // high-range colour
    VTF_R10G10B10A2 = 35,   // 10 bits a colour, 2 of alpha (directions packed to 0..1)
    VTF_DEPTH_SHADOW = 20,
    VTF_DXT1 = 30,
    VTF_DXT3 = 31,
    VTF_DXT5 = 32,
    VTF_DEPTH_SPEC = 60, // the view depth and the packed specular settings: two floats
    VTF_DEPTHSTENCIL_SHADOW = 68,
    VTF_DEPTHSTENCIL = 71,
};

enum VTextureType_e {
    VTEXTURETYPE_2D = 0,
    VTEXTURETYPE_CUBEMAP = 1,
    VTEXTURETYPE_3D = 2,
};

// Decoded image: RGBA8, rows from the top; 'layers' images of w x h one after the other
// (6 cube faces +x -x +y -y +z -z, or the slices of a volume).
struct VisImage_t {
    int width = 0, height = 0, layers = 1;
    int type = VTEXTURETYPE_2D;
    int format = VTF_R8G8B8A8; // the file's format
    int mipCount = 1;
    std::vector<uint8_t> rgba;
    std::vector<uint8_t> blocks; // DXT top level of layer 0, as stored
    // The pixels are made when first asked for, rgba is empty: from the blocks of a DXT
    // image decoded with its pixels deferred, else all 0 (a render target's CPU copy), or
    // black with full alpha when opaqueBlack (a program's texture not yet filled).
    bool pixelsDeferred = false;
    bool opaqueBlack = false;
};

// Image decoders; false (with a reason) on anything truncated or unsupported.
// deferDXT: a single 2D DXT image keeps only its blocks (pixelsDeferred), its pixels are
// decoded when someone first asks for them.
bool VisDecodeDDS(const uint8_t* data, size_t size, VisImage_t& out, std::string& error,
                  bool deferDXT = false);
bool VisDecodeTGA(const uint8_t* data, size_t size, VisImage_t& out, std::string& error);
bool VisDecodePNG(const uint8_t* data, size_t size, VisImage_t& out, std::string& error);
// By the file name's extension (dds, tga, png); other or no extension: by content.
bool VisDecodeImage(const char* name, const uint8_t* data, size_t size, VisImage_t& out, std::string& error,
                    bool deferDXT = false);
// DXT blocks (format VTF_DXT1/3/5) of a w x h image to RGBA8.
void VisDecompressDXT(int format, const uint8_t* blocks, int w, int h, uint8_t* rgba);
// A w x h RGBA8 image to DXT blocks by the compressor's flags (squish's kDxt1/3/5 and fit
// flags), the bytes of the library's whole-image call, on the calling thread. `blocks`
// holds the compressor's storage for the image.
void VisCompressDXT(const uint8_t* rgba, int w, int h, uint8_t* blocks, int squishFlags);
size_t VisDXTSize(int format, int w, int h);

class VTextureObject : public VManagedResource {
public:
    explicit VTextureObject(VResourceManager* manager);
    ~VTextureObject() override;

    int GetTextureWidth() const { return m_iWidth; }
    int GetTextureHeight() const { return m_iHeight; }
    int GetDepth() const { return m_iLayers; }
    int GetTextureFormat() const { return m_iFormat; }
    int GetTextureType() const { return m_iType; }
    int GetMipMapLevelCount() const { return m_iMips; }
    // The engine's stand-in texture for a file that is missing or broken.
    bool IsMissing() const { return m_bMissing; }

    // Replaces part of the top level (mip 0 only): data rows 'pitch' bytes apart, in the
    // texture's format (RGBA8, one byte for L8, 4x4 blocks for DXT with x, y, w, h
    // multiples of 4). False when the rectangle does not fit.
    bool UpdateRect(int mip, int x, int y, int w, int h, int pitch, const void* data, int lockFlags = 1,
                    int updateFlags = 0);

    // CPU copy of the top level: RGBA8 rows from the top (all layers). A DXT texture read
    // from a file makes it from its blocks at the first call: a GL that takes the blocks
    // never needs it, and most textures are never read back.
    const std::vector<uint8_t>& GetPixels() const {
        EnsurePixels();
        return m_rgba;
    }
    // The texel at (x, y) of layer 0 as RGBA.
    uint32_t GetTexel(int x, int y) const;
    // DXT top level as stored (empty for other formats).
    const std::vector<uint8_t>& GetCompressedTopLevel() const {
        EnsureData();
        return m_blocks;
    }
    // True while a file's texture holds no copy of its image: its GL texture has it, and
    // the file gives it again to whoever asks for texels or blocks (or to a new upload).
    bool IsImageDropped() const { return m_bImageDropped; }
    // Counts the changes of the pixels (a new image or an updated rectangle), so that a
    // drawing that names the texture can tell whether it still shows the same picture.
    uint32_t GetContentVersion() const { return m_iContentVersion; }
    // For a texture of the program's that is written whole and only drawn (the ground's
    // tiles): once the GL has what was written, the CPU copy goes, and a reader sees
    // opaque black until the next write. Without GL nothing is uploaded and the copy stays.
    void SetImageOnlyInGL(bool only) { m_bImageOnlyInGL = only; }
    // Whether each upload makes the GL's smaller levels (true at first). A texture drawn
    // no smaller than its size (a film over the screen) never reads them: without, its
    // upload is its first level alone, not a chain made anew for every picture.
    void SetMipmapsMade(bool on) {
        if (m_bMipmapsMade != on) m_bGLDirty = true;
        m_bMipmapsMade = on;
    }
    bool GetMipmapsMade() const { return m_bMipmapsMade; }

    // GL name (uploads on first use); 0 without a GL context.
    virtual unsigned int GetGLHandle();
    // Whether the GL holds this texture now (it is uploaded again at its next use otherwise).
    bool HasGLTexture() const { return m_glTexture != 0; }

protected:
    bool Reload() override;
    bool Unload() override;
    unsigned int m_glTexture = 0;

private:
    friend class VisTextureManager_cl;
    void SetImage(VisImage_t&& img);
    void FreeGL();
    void EnsurePixels() const;
    // Reads the image back from the file after DropImage.
    void EnsureData() const;
    void DropImage();
    // Lets go of the decoded image and its blocks; the caller holds m_pixelsLock.
    void FreeImageLocked();
    // The end of an upload: the GL texture is current.
    unsigned int Uploaded();
    // The pixels a deferred image stands for (see VisImage_t::pixelsDeferred).
    std::vector<uint8_t> MakeDeferredPixels() const;

    int m_iWidth = 0, m_iHeight = 0, m_iLayers = 1;
    int m_iFormat = VTF_R8G8B8A8;
    int m_iType = VTEXTURETYPE_2D;
    int m_iMips = 1;
    bool m_bMissing = false;
    bool m_bFromFile = false;
    mutable std::vector<uint8_t> m_rgba;
    mutable std::vector<uint8_t> m_blocks;
    // The pixels are still to be decoded from m_blocks (any thread may ask first).
    mutable std::atomic<bool> m_bPixelsDeferred{false};
    bool m_bOpaqueBlack = false;
    // The image went once uploaded (a file's texture that nothing wrote to).
    mutable std::atomic<bool> m_bImageDropped{false};
    bool m_bWritten = false;
    bool m_bImageOnlyInGL = false;
    bool m_bMipmapsMade = true;
    mutable std::mutex m_pixelsLock;
    bool m_bGLDirty = true;
    uint32_t m_iContentVersion = 0;
};

using VTextureObjectPtr = VSmartPtr<VTextureObject>;
using VTexture3DObject = VTextureObject;
using VTextureCubeObject = VTextureObject;

struct VisRenderableTextureConfig_t {
    int m_iWidth = 0, m_iHeight = 0;
    int m_eFormat = VTF_R8G8B8A8;
    bool m_bIsDepthStencilTarget = false;
    int m_iMultiSampling = 0;
    bool m_bRenderTargetOnly = false;
};

// A texture the GPU renders into (a render target). Formats: 2 RGBA8, 15 one 8-bit
// channel, 17 RGBA16F, 35 10 bits a colour and 2 of alpha, 60 RGBA32F, 20 24-bit depth
// (sampled with depth compare), 68 depth-stencil (sampled with depth compare), 71
// depth-stencil. Headless it keeps only the value it was last cleared to: read-back gives
// that value for every texel.
// A target the renderer refuses (size 0 or beyond the limits, a format it cannot render
// to) exists but is unusable: it has no GL texture and binding it does nothing.
class VisRenderableTexture_cl : public VTextureObject {
public:
    VisRenderableTexture_cl(VResourceManager* manager, const VisRenderableTextureConfig_t& cfg);
    const VisRenderableTextureConfig_t& GetConfig() const { return m_config; }
    bool IsUsable() const { return m_bUsable; }
    bool IsDepthTarget() const;
    unsigned int GetGLHandle() override;

    // Every texel as four floats (r, g, b, a; depth targets: depth in r, 0, 0, 1), rows from
    // the bottom as GL stores them; 8-bit channels as value / 255. False when unusable.
    bool ReadBack(std::vector<float>& rgba);
    // One texel (x, y from the bottom left); false outside or when unusable.
    bool ReadTexel(int x, int y, float out[4]);
    // What the renderer cleared the target to (headless read-back).
    void SetClearValue(const float rgba[4]);

private:
    friend class VisTextureManager_cl;
    VisRenderableTextureConfig_t m_config;
    bool m_bUsable = true;
    float m_clear[4] = {0, 0, 0, 0};
};

// Flags for Load2DTexture.
enum {
    VTM_FLAG_DEFAULT = 0,
    VTM_FLAG_NO_MIPMAPS = 1, // UI images
    VTM_FLAG_NO_FALLBACK = 0x10,
    // The image is read from the file again at the first upload and not kept meanwhile:
    // most of the interface's images wait in windows that may never open.
    VTM_FLAG_IMAGE_ON_FIRST_USE = 0x20,
};

class VisTextureManager_cl : public VResourceManager {
public:
    VisTextureManager_cl();
    ~VisTextureManager_cl() override;

    // The texture of that file (shared, found regardless of case and separators). A
    // missing or broken file is reported ("Texture file not found: <name>" or "Texture
    // file <name> is damaged: <reason>") and gives the stand-in texture (a 2 x 2
    // magenta and black pattern), or null with VTM_FLAG_NO_FALLBACK.
    VTextureObject* Load2DTexture(const char* name, int flags = VTM_FLAG_DEFAULT);
    VTextureObject* LoadCubemapTexture(const char* name, int flags = VTM_FLAG_DEFAULT);
    VTexture3DObject* Load3DTexture(const char* name, int flags = VTM_FLAG_DEFAULT);
    // A texture of the program's, filled later with UpdateRect (contents start black).
    VTextureObject* Create2DTextureObject(const char* name, int w, int h, int mips, int format,
                                          int flags = 0);
    VTextureObject* CreateEmpty2DTextureObject(const char* name, int w, int h) {
        return Create2DTextureObject(name, w, h, 1, VTF_R8G8B8A8, 0);
    }
    // Named targets are shared: a second call with the same name returns the first.
    VisRenderableTexture_cl* CreateRenderableTexture(const char* name,
                                                     const VisRenderableTextureConfig_t& cfg, int flags = 0);
    VTextureObject* GetTextureObjectByName(const char* name) const;
    // Reads the texture's file again.
    bool ReloadTexture(VTextureObject* t);

    // A flat normal map (128, 128, 255) and the stand-in for missing files.
    VTextureObject* GetNeutralNormalMapTexture();
    VTextureObject* GetPlainWhiteTexture();
    VTextureObject* GetMissingTexture();
    // Forgets every texture's GL object (the GL context is about to go).
    void ReleaseGLResources();
    // Deletes the GL texture of every texture whose image its file gives again (read from a
    // file and never written since): the next draw of one reads and uploads it anew. What
    // an ended game drew with is not needed by the menus that follow it. Answers how many.
    int ReleaseFileTexturesGL();
    // Deletes the GL textures of the render targets (VisRenderer_ReleaseRenderTargets, which
    // also drops the framebuffers holding them); each is made again on its next use.
    void ReleaseRenderTargets();

protected:
    void OnResourceRemoved(VManagedResource* r) override;

private:
    VTextureObject* LoadFile(const char* name, int flags, int type);
    // The built-in texture of that name, made on first use and remembered in 'slot' (it is
    // asked for on every draw) until it leaves the manager.
    VTextureObject* MakeBuiltIn(VTextureObject*& slot, const char* name, int w, int h, const uint32_t* rgba);
    VTextureObject* m_pNeutralNormal = nullptr;
    VTextureObject* m_pPlainWhite = nullptr;
    VTextureObject* m_pMissing = nullptr;
};

namespace Vision {
extern VisTextureManager_cl TextureManager;
} // namespace Vision
