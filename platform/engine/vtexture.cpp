/*
 * Decodes DDS, TGA and PNG bytes into a VisImage_t, keeps the result in texture objects and
 * uploads it to the GL on demand. LoadFile decodes and hands the image to SetImage, which just
 * marks the GL side stale; GetGLHandle later fills the GL texture, and Uploaded decides whether
 * the CPU copy stays. That copy may be present, deferred (to be made from DXT blocks or a plain
 * fill) or dropped (to be read from the file again). Code that needs texels therefore goes through
 * EnsureData and EnsurePixels first. Render targets replace GetGLHandle with their own and have no
 * pixels to upload.
 */
#include "platform/engine/vtexture.h"

#include "platform/engine/verror.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vrender.h"

#include <epoxy/gl.h>
#include <png.h>
#include <squish.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

VisTextureManager_cl Vision::TextureManager;

namespace {

// One count for all textures (filled on any thread): a texture made where another was
// freed never repeats the other's version.
uint32_t NextContentVersion() {
    static std::atomic<uint32_t> s_version{0};
    // The increment is one atomic step, so threads calling at once get different numbers. The
    // first number handed out is 1.
    return ++s_version;
}

} // namespace

namespace {

// Puts the value together byte by byte, lowest byte first, so neither the alignment of p nor the
// host's byte order matters: 7C 00 00 00 gives 124. Each byte is widened before its shift, as
// shifting a promoted int by 24 could reach the sign bit.
uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t VtextureRead16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Folds the capitals A to Z of s but not of ext, so ext must be given in lower case: "BOX.DDS"
// ends with ".dds". The folding does not depend on the locale.
bool EndsWithNoCase(const std::string& s, const char* ext) {
    const size_t n = std::strlen(ext);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != ext[i]) return false;
    }
    return true;
}

// Whatever is neither DXT1 nor DXT3 is taken as DXT5, so callers must have made sure that the
// format is a DXT one.
int SquishFlags(int format) {
    return format == VTF_DXT1 ? squish::kDxt1 : format == VTF_DXT3 ? squish::kDxt3 : squish::kDxt5;
}

// Bits of a channel mask: shift and width.
void MaskShift(uint32_t mask, int& shift, int& bits) {
    shift = 0, bits = 0;
    // An empty mask has no lowest set bit, and the first loop below would never end on it. A mask
    // of 0x07E0 gives shift 5 and width 6.
    if (!mask) return;
    while (!(mask & 1u)) mask >>= 1, ++shift;
    while (mask & 1u) mask >>= 1, ++bits;
}

// Scales a channel to 0..255 with rounding; half of max is added before the division. For a 5-bit
// channel max is 31, so 31 becomes 255 and 16 becomes (4080 + 15) / 31 = 132. A channel without a
// mask takes the value in none.
uint8_t Channel(uint32_t v, uint32_t mask, uint8_t none) {
    if (!mask) return none;
    int shift, bits;
    MaskShift(mask, shift, bits);
    const uint32_t x = (v & mask) >> shift;
    const uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
    return uint8_t((x * 255u + max / 2) / max);
}

// Whether every channel's mask is a whole byte of the texel (or absent); the bytes' places
// in `lane` (-1 for an absent channel) when asked.
bool ByteLanes(uint32_t r, uint32_t g, uint32_t b, uint32_t a, int bpp, int* lane = nullptr) {
    const uint32_t masks[4] = {r, g, b, a};
    for (int c = 0; c < 4; ++c) {
        // A place counts bytes from the start of the texel. Masks 0xFF0000, 0xFF00, 0xFF and
        // 0xFF000000 with four bytes per pixel give 2, 1, 0 and 3. With three bytes the last mask
        // finds no place and the answer is false; lane may then be partly filled and must not be
        // used.
        int place = -1;
        for (int k = 0; k < bpp; ++k)
            if (masks[c] == 0xFFu << (8 * k)) place = k;
        if (masks[c] != 0 && place < 0) return false;
        if (lane) lane[c] = place;
    }
    return true;
}

// For the DXT formats bytesPerPixel plays no part, which lets VisDecodeDDS pass 0 for them.
size_t LevelSize(int format, int w, int h, int bytesPerPixel) {
    if (format == VTF_DXT1 || format == VTF_DXT3 || format == VTF_DXT5) return VisDXTSize(format, w, h);
    return size_t(w) * size_t(h) * size_t(bytesPerPixel);
}

} // namespace

// Rounds both sides up to whole 4 x 4 blocks: a 5 x 5 image takes 2 x 2 blocks, 32 bytes in DXT1
// and 64 in the other two formats. Even a 1 x 1 level takes a full block.
size_t VisDXTSize(int format, int w, int h) {
    const size_t blocks = size_t((w + 3) / 4) * size_t((h + 3) / 4);
    return blocks * (format == VTF_DXT1 ? 8u : 16u);
}

// Writes the blocks row by row without gaps, so the output needs room for VisDXTSize bytes. The
// input is tightly packed RGBA, w * 4 bytes a row.
void VisCompressDXT(const uint8_t* rgba, int w, int h, uint8_t* blocks, int squishFlags) {
    // Block by block, as the decoder below: the library's whole-image call runs a thread
    // team per call, which then spins on every core between pictures.
    const int blockBytes = (squishFlags & squish::kDxt1) ? 8 : 16;
    uint8_t* block = blocks;
    for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4, block += blockBytes) {
            // Texels beyond the image's edge stay zero and keep their bit in mask clear, so that
            // they do not count when the block's colours are chosen. In an image 6 wide and 4 high
            // the second block has just its two left columns, which gives mask 0x3333.
            uint8_t texels[16 * 4] = {};
            int mask = 0;
            for (int py = 0; py < 4; ++py)
                for (int px = 0; px < 4; ++px) {
                    if (x + px >= w || y + py >= h) continue;
                    std::memcpy(texels + (py * 4 + px) * 4,
                                rgba + (size_t(y + py) * size_t(w) + size_t(x + px)) * 4, 4);
                    mask |= 1 << (py * 4 + px);
                }
            squish::CompressMasked(texels, mask, block, squishFlags);
        }
}

void VisDecompressDXT(int format, const uint8_t* blocks, int w, int h, uint8_t* rgba) {
    // Block by block on the calling thread: the decoder's whole-image call runs a parallel
    // region per call, whose worker threads then spin for every core between the calls the
    // ground's streaming makes each frame, taking the cores the renderer needs.
    const int flags = SquishFlags(format);
    const size_t blockBytes = format == VTF_DXT1 ? 8 : 16;
    const uint8_t* block = blocks;
    uint8_t texels[16 * 4];
    for (int by = 0; by < h; by += 4)
        for (int bx = 0; bx < w; bx += 4, block += blockBytes) {
            // The decoder writes a full 4 x 4 block, so it goes into a scratch buffer first.
            // Decoding straight into rgba would spill over the right edge into the next row and
            // past the end of the buffer at the bottom.
            squish::Decompress(texels, block, flags);
            // With w = 6 the block at bx = 4 yields two columns; the row loop cuts off the bottom
            // in the same way.
            const int cols = std::min(4, w - bx);
            for (int r = 0; r < 4 && by + r < h; ++r)
                std::memcpy(rgba + (size_t(by + r) * size_t(w) + size_t(bx)) * 4, texels + r * 16,
                            size_t(cols) * 4);
        }
}

// Checks the header, then that the data is long enough, and only then takes room for pixels. Of
// each face or volume the largest level alone is decoded, though mipCount still reports what the
// header says. When the pixel data is too short, out already carries the sizes but no pixels, so
// callers must go by the return value.
bool VisDecodeDDS(const uint8_t* d, size_t size, VisImage_t& out, std::string& error, bool deferDXT) {
    if (size < 128 || std::memcmp(d, "DDS ", 4) != 0 || Read32(d + 4) != 124) {
        error = size < 128 ? "file too short for its header" : "not a DDS file";
        return false;
    }
    // Sides too large for an int turn negative here and are refused by the range check below,
    // together with zero.
    const int height = int(Read32(d + 12)), width = int(Read32(d + 16));
    const uint32_t depthField = Read32(d + 24), mips = Read32(d + 28);
    const uint32_t pfFlags = Read32(d + 80), fourCC = Read32(d + 84), bitCount = Read32(d + 88);
    const uint32_t rMask = Read32(d + 92), gMask = Read32(d + 96), bMask = Read32(d + 100),
                   aMask = Read32(d + 104);
    const uint32_t caps2 = Read32(d + 112);
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        error = "bad image size";
        return false;
    }
    int format = VTF_R8G8B8A8, bpp = 4;
    if (pfFlags & 0x4) { // four-character code
        if (fourCC == Read32(reinterpret_cast<const uint8_t*>("DXT1")))
            format = VTF_DXT1;
        else if (fourCC == Read32(reinterpret_cast<const uint8_t*>("DXT3")))
            format = VTF_DXT3;
        else if (fourCC == Read32(reinterpret_cast<const uint8_t*>("DXT5")))
            format = VTF_DXT5;
        else {
            error = "unsupported compression";
            return false;
        }
        // Zero bytes per pixel marks a block-compressed image from here on: it selects the decoder
        // below and permits the deferred path.
        bpp = 0;
    } else if (bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32) {
        bpp = int(bitCount / 8);
        // One-byte luminance alone is kept as VTF_L8. Luminance with alpha in 16 bits becomes
        // RGBA, since the single-channel format has no place for the alpha.
        format = (pfFlags & 0x20000) && bpp == 1 ? VTF_L8 : VTF_R8G8B8A8;
    } else {
        error = "unsupported pixel format";
        return false;
    }
    const bool cube = (caps2 & 0x200) != 0, volume = (caps2 & 0x200000) != 0;
    if (cube && width != height) {
        error = "cube map faces are not square";
        return false;
    }
    int layers = 1;
    if (cube) layers = 6;
    if (volume) {
        if (depthField == 0 || depthField > 4096) {
            error = "bad volume depth";
            return false;
        }
        layers = int(depthField);
    }
    // The cap is applied while the number is still unsigned, so a huge claim cannot turn negative,
    // and a header saying 0 counts as one level. Sixteen is enough for the largest side allowed:
    // 16384 halves down to 1 in 15 levels.
    const int mipCount = std::max(1, int(std::min<uint32_t>(mips, 16)));
    out = VisImage_t();
    out.width = width, out.height = height, out.layers = layers;
    out.type = cube ? VTEXTURETYPE_CUBEMAP : volume ? VTEXTURETYPE_3D : VTEXTURETYPE_2D;
    out.format = format, out.mipCount = mipCount;
    const size_t layerPixels = size_t(width) * size_t(height) * 4;

    size_t pos = 128;
    const size_t remain = size - pos;
    // Cube faces each carry their own mip chain; a volume stores whole slices per level.
    auto chainSize = [&](int depth) {
        // Adds up the levels of one chain, each side halving but never below 1. An 8 x 8 DXT1
        // image with four levels takes 32 + 8 + 8 + 8 = 56 bytes.
        size_t n = 0;
        for (int m = 0, w = width, h = height; m < mipCount;
             ++m, w = std::max(1, w / 2), h = std::max(1, h / 2))
            n += LevelSize(format, w, h, bpp) * size_t(depth);
        return n;
    };
    // The last face needs no more than its largest level, because the smaller ones behind it are
    // never read. Six 8 x 8 DXT1 faces with four levels each thus need 5 * 56 + 32 = 312 bytes.
    const size_t needed = volume ? LevelSize(format, width, height, bpp) * size_t(layers)
                                 : chainSize(1) * size_t(layers - 1) + LevelSize(format, width, height, bpp);
    if (needed > remain) {
        error = "pixel data truncated";
        return false;
    }
    // A plain 2D image keeps just its blocks, and MakeDeferredPixels decodes them if the texels
    // are ever asked for. Cube maps and volumes must be decoded here, as blocks has room for one
    // layer only.
    if (deferDXT && bpp == 0 && layers == 1 && !volume && !cube) {
        out.blocks.assign(d + pos, d + pos + VisDXTSize(format, width, height));
        out.pixelsDeferred = true;
        return true;
    }
    // Only now that the file holds the pixels is their room taken.
    out.rgba.assign(layerPixels * size_t(layers), 0);
    for (int layer = 0; layer < layers; ++layer) {
        const uint8_t* src = d + pos;
        uint8_t* dst = out.rgba.data() + layerPixels * size_t(layer);
        if (bpp == 0) {
            if (layer == 0) out.blocks.assign(src, src + VisDXTSize(format, width, height));
            VisDecompressDXT(format, src, width, height, dst);
        } else if (ByteLanes(rMask, gMask, bMask, (pfFlags & 0x1) ? aMask : 0, bpp) && format != VTF_L8 &&
                   !(pfFlags & 0x20000) && !((pfFlags & 0x2) && !(pfFlags & 0x40))) {
            // Each channel a whole byte (the usual 32- and 24-bit forms): a shuffle of bytes,
            // without working out every texel's channels from their masks.
            int lane[4];
            // The call in the condition only asked whether the masks fit; the same arguments now
            // give the places. A missing colour channel becomes 0 and a missing alpha 255.
            ByteLanes(rMask, gMask, bMask, (pfFlags & 0x1) ? aMask : 0, bpp, lane);
            const uint8_t fill[4] = {0, 0, 0, 255};
            for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) {
                const uint8_t* in = src + i * size_t(bpp);
                uint8_t* px = dst + i * 4;
                for (int c = 0; c < 4; ++c) px[c] = lane[c] >= 0 ? in[lane[c]] : fill[c];
            }
        } else {
            for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) {
                uint32_t v = 0;
                // Gathers one to four bytes, lowest first, into the number the masks refer to. A
                // 16-bit texel stored as 00 F8 becomes 0xF800, and a red mask of 0xF800 turns that
                // into 255.
                for (int b = 0; b < bpp; ++b) v |= uint32_t(src[i * size_t(bpp) + size_t(b)]) << (8 * b);
                uint8_t* px = dst + i * 4;
                if (format == VTF_L8 || (pfFlags & 0x20000)) { // luminance (+ alpha)
                    // Without a red mask the low byte is taken as the luminance.
                    const uint8_t l = Channel(v, rMask ? rMask : 0xFF, 0);
                    px[0] = px[1] = px[2] = l;
                    px[3] = (pfFlags & 0x1) ? Channel(v, aMask, 255) : 255;
                } else if ((pfFlags & 0x2) && !(pfFlags & 0x40)) { // alpha only
                    px[0] = px[1] = px[2] = 255;
                    px[3] = Channel(v, aMask ? aMask : 0xFF, 255);
                } else {
                    px[0] = Channel(v, rMask, 0), px[1] = Channel(v, gMask, 0), px[2] = Channel(v, bMask, 0);
                    px[3] = (pfFlags & 0x1) ? Channel(v, aMask, 255) : 255;
                }
            }
        }
        // The slices of a volume follow each other directly, while a cube face is followed by its
        // own smaller levels, which have to be stepped over. After the last layer pos may lie past
        // the end, but nothing is read from it then.
        pos += volume ? LevelSize(format, width, height, bpp) : chainSize(1);
    }
    return true;
}

// Unpacks the file into raw, still in its own channel and row order, and converts that to top-down
// RGBA in a second pass. out is not touched until the pixels are complete, so a failure leaves it
// as it was.
bool VisDecodeTGA(const uint8_t* d, size_t size, VisImage_t& out, std::string& error) {
    if (size < 18) {
        error = "file too short for its header";
        return false;
    }
    const int idLen = d[0], cmapType = d[1], type = d[2];
    const int cmapLen = VtextureRead16(d + 5), cmapBits = d[7];
    const int width = VtextureRead16(d + 12), height = VtextureRead16(d + 14), bits = d[16], desc = d[17];
    const bool rle = type == 10 || type == 11, grey = type == 3 || type == 11;
    if ((type != 2 && type != 3 && type != 10 && type != 11) || cmapType != 0) {
        error = "unsupported image type";
        return false;
    }
    if (width == 0 || height == 0 || (grey ? bits != 8 : (bits != 24 && bits != 32))) {
        error = "unsupported pixel format";
        return false;
    }
    const size_t bpp = size_t(bits / 8), count = size_t(width) * size_t(height);
    // The pixels start behind the 18-byte header, the identification text and the colour map. Map
    // entries are rounded up to whole bytes, so 15 bits count as two.
    size_t pos = 18 + size_t(idLen) + size_t(cmapLen) * size_t((cmapBits + 7) / 8);
    // The least the pixels can take (a run packs at most 128 pixels into 1 + bpp bytes),
    // checked before their room is taken.
    const size_t least = rle ? (count + 127) / 128 * (1 + bpp) : count * bpp;
    // pos is compared first because size - pos would wrap round if pos were larger. A run-length
    // image of 100 x 100 pixels in 24 bits needs at least 79 runs of 4 bytes, which is 316 bytes.
    if (pos > size || size - pos < least) {
        error = "pixel data truncated";
        return false;
    }
    std::vector<uint8_t> raw(count * bpp);
    if (!rle) {
        if (pos > size || size - pos < raw.size()) {
            error = "pixel data truncated";
            return false;
        }
        std::memcpy(raw.data(), d + pos, raw.size());
    } else {
        size_t i = 0;
        while (i < count) {
            if (pos >= size) {
                error = "pixel data truncated";
                return false;
            }
            const uint8_t h = d[pos++];
            // The low seven bits hold the run's length less one, and the top bit says whether one
            // pixel is repeated or n separate ones follow: 0x83 is one pixel four times, 0x03 is
            // four pixels. The length is cut to what the image still lacks, or the last run could
            // write past the end of raw.
            const size_t n = std::min<size_t>(size_t(h & 0x7F) + 1, count - i);
            const size_t bytes = (h & 0x80) ? bpp : n * bpp;
            if (size - pos < bytes) {
                error = "pixel data truncated";
                return false;
            }
            for (size_t k = 0; k < n; ++k)
                std::memcpy(&raw[(i + k) * bpp], d + pos + ((h & 0x80) ? 0 : k * bpp), bpp);
            pos += bytes;
            i += n;
        }
    }
    out = VisImage_t();
    out.width = width, out.height = height;
    out.format = grey ? VTF_L8 : VTF_R8G8B8A8;
    out.rgba.resize(count * 4);
    // Rows are stored bottom up unless this bit is set. They are turned round so that row 0 of the
    // result is the top one: with height 4, y = 0 reads stored row 3.
    const bool topDown = (desc & 0x20) != 0;
    for (int y = 0; y < height; ++y) {
        const int srcRow = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const uint8_t* s = &raw[(size_t(srcRow) * size_t(width) + size_t(x)) * bpp];
            uint8_t* p = &out.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // Colour pixels are stored blue first, hence the exchange of bytes 0 and 2. Grey and
            // 24-bit pixels have no alpha and become opaque.
            if (grey)
                p[0] = p[1] = p[2] = s[0], p[3] = 255;
            else
                p[0] = s[2], p[1] = s[1], p[2] = s[0], p[3] = bpp == 4 ? s[3] : 255;
        }
    }
    return true;
}

// Uses libpng's simplified reader in two steps: the first call reads the header, the last one
// decodes. The size checks stand between them, before any pixels are allocated.
bool VisDecodePNG(const uint8_t* d, size_t size, VisImage_t& out, std::string& error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, d, size)) {
        error = img.message;
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    // The header alone must not decide how much room is taken: a side beyond what a texture
    // may be is refused, and so is a claim the data cannot hold. Every row holds a filter
    // byte and at least one bit per pixel, and deflate packs at most 1032 bytes into one.
    constexpr uint64_t kMaxSide = 8192, kMaxDeflateRatio = 1032;
    if (img.width == 0 || img.height == 0 || img.width > kMaxSide || img.height > kMaxSide) {
        // Leaving before png_image_finish_read means that the reader's state must be released by
        // hand, here and at the next check.
        png_image_free(&img);
        error = "bad image size";
        return false;
    }
    // An image of 8192 x 8192 has at least 8192 * (1 + 1024) = 8396800 bytes of rows, so a file
    // shorter than 8137 bytes cannot hold it. The sum is done in 64 bits to leave room for the
    // products.
    if (uint64_t(img.height) * (1 + (uint64_t(img.width) + 7) / 8) > uint64_t(size) * kMaxDeflateRatio) {
        png_image_free(&img);
        error = "the image is larger than its data";
        return false;
    }
    out = VisImage_t();
    out.width = int(img.width), out.height = int(img.height);
    // The size follows from img.format, so PNG_FORMAT_RGBA has to be set before this: four bytes
    // per pixel, whatever colour type the file uses.
    out.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        error = img.message;
        png_image_free(&img);
        return false;
    }
    return true;
}

// A known extension decides without a look at the content, so a PNG named .dds fails as a DDS.
// With another name, or none, the first bytes decide. TGA comes last because it has no signature
// at its start to test for; its decoder refuses what does not fit.
bool VisDecodeImage(const char* name, const uint8_t* data, size_t size, VisImage_t& out, std::string& error,
                    bool deferDXT) {
    const std::string n = name ? name : "";
    if (EndsWithNoCase(n, ".dds")) return VisDecodeDDS(data, size, out, error, deferDXT);
    if (EndsWithNoCase(n, ".tga")) return VisDecodeTGA(data, size, out, error);
    if (EndsWithNoCase(n, ".png")) return VisDecodePNG(data, size, out, error);
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) return VisDecodeDDS(data, size, out, error, deferDXT);
    if (size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0) return VisDecodePNG(data, size, out, error);
    return VisDecodeTGA(data, size, out, error);
}

// ---- VTextureObject ----

VTextureObject::VTextureObject(VResourceManager* manager) : VManagedResource(manager) {}

VTextureObject::~VTextureObject() {
    FreeGL();
}

// Forgets the GL texture and marks the object for a new upload, so the next GetGLHandle builds it
// again from whatever the CPU side can provide. Without a GL the handle is merely cleared.
void VTextureObject::FreeGL() {
    if (m_glTexture && VisRenderer_HasGL()) glDeleteTextures(1, &m_glTexture);
    m_glTexture = 0;
    m_bGLDirty = true;
}

// Takes over the image's buffers and makes no GL call; the upload waits for the next GetGLHandle.
// Clearing m_bWritten declares the image to be as its source has it, which is what later allows
// Uploaded to drop a file's copy.
void VTextureObject::SetImage(VisImage_t&& img) {
    m_iWidth = img.width, m_iHeight = img.height, m_iLayers = img.layers;
    m_iFormat = img.format, m_iType = img.type, m_iMips = img.mipCount;
    {
        std::lock_guard<std::mutex> lock(m_pixelsLock);
        m_rgba = std::move(img.rgba);
        m_blocks = std::move(img.blocks);
        // Pixels that came with the image win over the deferred mark; otherwise EnsurePixels would
        // overwrite them.
        m_bPixelsDeferred = img.pixelsDeferred && m_rgba.empty();
        m_bOpaqueBlack = img.opaqueBlack;
        m_bImageDropped = false;
    }
    m_bWritten = false;
    m_bGLDirty = true;
    m_iContentVersion = NextContentVersion();
    SetMemoryUsage(m_rgba.size() + m_blocks.size());
    SetLoaded(true);
}

// Builds the texels a deferred image stands for: decoded from the blocks if there are some, else
// black with alpha 255 if m_bOpaqueBlack is set, else zero throughout. It takes no lock itself, so
// the caller must hold m_pixelsLock, as EnsurePixels and GetGLHandle do.
std::vector<uint8_t> VTextureObject::MakeDeferredPixels() const {
    std::vector<uint8_t> rgba(size_t(m_iWidth) * size_t(m_iHeight) * size_t(m_iLayers) * 4, 0);
    if (!m_blocks.empty())
        VisDecompressDXT(m_iFormat, m_blocks.data(), m_iWidth, m_iHeight, rgba.data());
    else if (m_bOpaqueBlack)
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
}

// The caller must hold m_pixelsLock. Clearing a vector keeps its capacity, so shrink_to_fit is
// needed to ask for the memory back. The deferred mark goes too, and callers set afterwards how
// the image is to come back.
void VTextureObject::FreeImageLocked() {
    m_rgba.clear();
    m_rgba.shrink_to_fit();
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_bPixelsDeferred = false;
}

// Frees the CPU copy and leaves a mark for EnsureData to read the file again. It suits only
// textures whose file still holds the same image; both callers here see to that.
void VTextureObject::DropImage() {
    std::lock_guard<std::mutex> lock(m_pixelsLock);
    FreeImageLocked();
    m_bImageDropped = true;
    SetMemoryUsage(0);
}

// Brings back an image that DropImage freed. The mark is cleared before the file is read, so a
// file that has gone is tried and warned about once, not at every use. An image of another size,
// layer count or format is refused, since the object goes on describing the old one. DXT blocks
// come back undecoded.
void VTextureObject::EnsureData() const {
    if (!m_bImageDropped) return;
    std::lock_guard<std::mutex> lock(m_pixelsLock);
    // Another thread may have brought the image back while this one waited for the lock.
    if (!m_bImageDropped) return;
    m_bImageDropped = false;
    std::vector<uint8_t> bytes;
    VisImage_t img;
    std::string err;
    if (!Vision::File.ReadFile(GetFilename(), bytes) ||
        !VisDecodeImage(GetFilename(), bytes.data(), bytes.size(), img, err, true) || img.width != m_iWidth ||
        img.height != m_iHeight || img.layers != m_iLayers || img.format != m_iFormat) {
        // The texture stays without an image, as an unreadable file leaves one.
        Vision::Error.Warning("Texture file %s could not be read again", GetFilename());
        return;
    }
    m_rgba = std::move(img.rgba);
    m_blocks = std::move(img.blocks);
    m_bPixelsDeferred = img.pixelsDeferred && m_rgba.empty();
    const_cast<VTextureObject*>(this)->SetMemoryUsage(m_rgba.size() + m_blocks.size());
}

// EnsureData has to come first, because reading the file again may be what sets the deferred mark.
// The blocks are kept beside the new pixels for compressed uploads, so the memory reported
// afterwards covers both.
void VTextureObject::EnsurePixels() const {
    EnsureData();
    if (!m_bPixelsDeferred) return;
    std::lock_guard<std::mutex> lock(m_pixelsLock);
    if (!m_bPixelsDeferred) return;
    m_rgba = MakeDeferredPixels();
    m_bPixelsDeferred = false;
    const_cast<VTextureObject*>(this)->SetMemoryUsage(m_rgba.size() + m_blocks.size());
}

// Packs red into the highest byte and alpha into the lowest, so opaque red is 0xFF0000FF. A place
// outside the image and a texture without pixels both give 0, which looks the same as transparent
// black.
uint32_t VTextureObject::GetTexel(int x, int y) const {
    EnsurePixels();
    if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight || m_rgba.empty()) return 0;
    const uint8_t* p = &m_rgba[(size_t(y) * size_t(m_iWidth) + size_t(x)) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

namespace {

// One 8-bit value per texel to grey RGBA with full alpha, a whole texel per store (films
// upload three such planes every frame).
static_assert(std::endian::native == std::endian::little, "texels are assembled little-endian");
// A value of 0x40 becomes 0xFF404040, which lies in memory as 40 40 40 FF. The store goes through
// memcpy, so the target needs no alignment.
void ExpandLuminance(const uint8_t* from, uint8_t* to, int count) {
    for (int c = 0; c < count; ++c) {
        const uint32_t v = uint32_t(from[c]);
        const uint32_t texel = v | v << 8 | v << 16 | 0xff000000u; // bytes r, g, b, a in memory
        std::memcpy(to + size_t(c) * 4, &texel, 4);
    }
}

} // namespace

// Replaces a rectangle of the largest level. The data must be in the texture's own format: blocks
// for DXT, one byte per texel for VTF_L8, four bytes for the rest. pitch is the distance in bytes
// between source rows, and for DXT between rows of blocks. The GL texture is not touched here;
// GetGLHandle sends the changed image later.
bool VTextureObject::UpdateRect(int mip, int x, int y, int w, int h, int pitch, const void* data,
                                int lockFlags, int updateFlags) {
    (void)lockFlags, (void)updateFlags;
    if (mip != 0 || !data || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > m_iWidth || y + h > m_iHeight)
        return false;
    if (!IsLoaded()) EnsureLoaded();
    // A dropped image must be back before anything is written over part of it. Once m_bWritten is
    // set, Uploaded keeps a file texture's copy, because the file no longer shows what the texture
    // holds.
    EnsureData();
    m_bWritten = true;
    const uint8_t* src = static_cast<const uint8_t*>(data);
    const bool dxt = m_iFormat == VTF_DXT1 || m_iFormat == VTF_DXT3 || m_iFormat == VTF_DXT5;
    // This shortcut needs the whole image and sides divisible by four, so that no old texel
    // survives. The last condition keeps out textures that hold no CPU pixels at all.
    if (dxt && x == 0 && y == 0 && w == m_iWidth && h == m_iHeight && (w & 3) == 0 && (h & 3) == 0 &&
        (m_bPixelsDeferred || m_rgba.size() >= size_t(w) * size_t(h) * 4)) {
        // The whole image anew (the ground's tiles): only the blocks are kept, the pixels
        // are decoded from them should someone ask.
        const size_t blockBytes = m_iFormat == VTF_DXT1 ? 8 : 16;
        std::lock_guard<std::mutex> lock(m_pixelsLock);
        m_blocks.resize(VisDXTSize(m_iFormat, w, h));
        for (int by = 0; by < h / 4; ++by)
            std::memcpy(&m_blocks[size_t(by) * size_t(w / 4) * blockBytes], src + size_t(by) * size_t(pitch),
                        size_t(w / 4) * blockBytes);
        // The old pixels no longer match the blocks, so they go and the deferred mark takes their
        // place.
        m_rgba.clear();
        m_rgba.shrink_to_fit();
        m_bPixelsDeferred = true;
        SetMemoryUsage(m_blocks.size());
        m_bGLDirty = true;
        m_iContentVersion = NextContentVersion();
        UpdateTimeStamp();
        return true;
    }
    // A partial write leaves the other texels standing, so they must exist as real pixels from
    // here on.
    EnsurePixels();
    // Textures without a CPU copy (depth targets) take no texels this way.
    if (m_rgba.size() < size_t(m_iWidth) * size_t(m_iHeight) * 4) return false;
    if (dxt) {
        // Blocks cannot be changed in part, so all four numbers must be multiples of four. Joining
        // them with or tests their low bits together: x = 4 and w = 6 leave 2 and are refused.
        if ((x | y | w | h) & 3) return false;
        const size_t blockBytes = m_iFormat == VTF_DXT1 ? 8 : 16;
        const int bw = (m_iWidth + 3) / 4;
        if (m_blocks.size() != VisDXTSize(m_iFormat, m_iWidth, m_iHeight))
            m_blocks.assign(VisDXTSize(m_iFormat, m_iWidth, m_iHeight), 0);
        std::vector<uint8_t> tmp(size_t(w) * size_t(h) * 4);
        // The rectangle's blocks gathered into one piece and decoded in a single call.
        std::vector<uint8_t> rect(size_t(w / 4) * size_t(h / 4) * blockBytes);
        // Blocks and pixels are changed together, because GetGLHandle may upload either and
        // GetTexel reads the pixels. In a DXT1 texture 16 wide, a rectangle at x = 8, y = 4 starts
        // at block 1 * 4 + 2 = 6, which is byte 48.
        for (int by = 0; by < h / 4; ++by) {
            std::memcpy(&m_blocks[(size_t(y / 4 + by) * size_t(bw) + size_t(x / 4)) * blockBytes],
                        src + size_t(by) * size_t(pitch), size_t(w / 4) * blockBytes);
            std::memcpy(&rect[size_t(by) * size_t(w / 4) * blockBytes], src + size_t(by) * size_t(pitch),
                        size_t(w / 4) * blockBytes);
        }
        VisDecompressDXT(m_iFormat, rect.data(), w, h, tmp.data());
        for (int r = 0; r < h; ++r)
            std::memcpy(&m_rgba[(size_t(y + r) * size_t(m_iWidth) + size_t(x)) * 4],
                        &tmp[size_t(r) * size_t(w) * 4], size_t(w) * 4);
    } else {
        for (int r = 0; r < h; ++r) {
            const uint8_t* row = src + size_t(r) * size_t(pitch);
            uint8_t* dst = &m_rgba[(size_t(y + r) * size_t(m_iWidth) + size_t(x)) * 4];
            if (m_iFormat == VTF_L8)
                ExpandLuminance(row, dst, w);
            else
                std::memcpy(dst, row, size_t(w) * 4);
        }
    }
    // The stale mark makes the next GetGLHandle upload again, and the new version lets holders of
    // an older number see the change.
    m_bGLDirty = true;
    m_iContentVersion = NextContentVersion();
    UpdateTimeStamp();
    return true;
}

// Returns the GL texture, uploading first if the image has changed, and 0 when there is no GL or
// nothing to upload. It needs the GL context on the calling thread. An upload leaves the texture
// bound to its target and the unpack alignment at 1; a call answered from the existing handle
// binds nothing.
unsigned int VTextureObject::GetGLHandle() {
    if (!VisRenderer_HasGL()) return 0;
    if (!IsLoaded()) EnsureLoaded();
    UpdateTimeStamp();
    if (!m_bGLDirty && m_glTexture) return m_glTexture;
    EnsureData();
    const bool s3tc = !m_blocks.empty() && epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    // The blocks go up as they are where the GL takes them; otherwise the pixels are needed.
    // A texture of the program's that nothing has filled yet goes up from a passing copy:
    // most are filled on the GL side (a copy of the screen) or as a whole, and a CPU copy
    // of a screen-sized texture would be held for nothing.
    std::vector<uint8_t> passing;
    // Textures with blocks stay out of this branch: their decoded pixels are worth keeping and
    // come from EnsurePixels below. The mark is tested again under the lock, as it may have
    // changed since the first look.
    if (!s3tc && m_bPixelsDeferred && m_blocks.empty() && m_iType == VTEXTURETYPE_2D) {
        std::lock_guard<std::mutex> lock(m_pixelsLock);
        if (m_bPixelsDeferred) passing = MakeDeferredPixels();
    }
    if (!s3tc && passing.empty()) EnsurePixels();
    const std::vector<uint8_t>& pixels = passing.empty() ? m_rgba : passing;
    if (pixels.empty() && !s3tc) return 0;
    // A cube map needs six square faces; anything else stays without a GL texture.
    if (m_iType == VTEXTURETYPE_CUBEMAP && (m_iLayers != 6 || m_iWidth != m_iHeight ||
                                            m_rgba.size() < size_t(m_iWidth) * size_t(m_iHeight) * 24))
        return 0;
    // The GL name is made once and kept over later uploads, so a changed image goes into the same
    // texture and handles given out before remain valid until FreeGL.
    if (!m_glTexture) glGenTextures(1, &m_glTexture);
    if (m_iType == VTEXTURETYPE_CUBEMAP) {
        // Environment maps (sky reflections): faces +x -x +y -y +z -z, mipmapped, clamped.
        glBindTexture(GL_TEXTURE_CUBE_MAP, m_glTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const size_t face = size_t(m_iWidth) * size_t(m_iHeight) * 4;
        for (int f = 0; f < 6; ++f)
            glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), 0, GL_RGBA8, m_iWidth, m_iHeight, 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, m_rgba.data() + face * size_t(f));
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        for (GLenum w : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
            glTexParameteri(GL_TEXTURE_CUBE_MAP, w, GL_CLAMP_TO_EDGE);
        return Uploaded();
    }
    if (m_iType == VTEXTURETYPE_3D) {
        // Volumes are lookup tables (colour grading): no mipmaps, clamped at the edges.
        glBindTexture(GL_TEXTURE_3D, m_glTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The slices lie one after the other in m_rgba, just as the GL expects them, with the
        // layer count as the depth.
        glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, m_iWidth, m_iHeight, m_iLayers, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     m_rgba.data());
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        for (GLenum w : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
            glTexParameteri(GL_TEXTURE_3D, w, GL_CLAMP_TO_EDGE);
        return Uploaded();
    }
    glBindTexture(GL_TEXTURE_2D, m_glTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (s3tc) {
        const GLenum f = m_iFormat == VTF_DXT1   ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                         : m_iFormat == VTF_DXT3 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
                                                 : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, f, m_iWidth, m_iHeight, 0, GLsizei(m_blocks.size()),
                               m_blocks.data());
        // Only one level is uploaded, and the GL's default filter expects mipmaps. Without a plain
        // linear filter the texture would be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    } else {
        // One channel (a film's planes, a screen-sized one among them) takes a quarter of
        // the GL's storage as a single channel read as grey, as its expanded texels show.
        const bool grey = m_iFormat == VTF_L8;
        glTexImage2D(GL_TEXTURE_2D, 0, grey ? GL_R8 : GL_RGBA8, m_iWidth, m_iHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
        if (grey) {
            // Shows the stored red channel as red, green and blue, with alpha fixed at one, so
            // shaders see grey rather than red.
            const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        if (m_bMipmapsMade) {
            // Opens the full chain again (1000 is the GL's default), since an earlier upload of
            // this texture may have limited it to level 0. Without mipmaps the limit of 0 is what
            // makes the single level complete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return Uploaded();
}

// Ends each upload and settles what becomes of the CPU copy. An unwritten file image is dropped
// and can be read again; a written one marked m_bImageOnlyInGL is freed and lives on in the GL
// alone; anything else stays, so that later partial writes have pixels to work on.
unsigned int VTextureObject::Uploaded() {
    m_bGLDirty = false;
    // A file's image lives on in the GL texture and in the file: the CPU copy goes (most
    // are never read back; the interface's images alone held some twenty megabytes).
    if (m_bFromFile && !m_bWritten) {
        // DropImage takes m_pixelsLock itself, so the lock must not be held here: a std::mutex
        // cannot be locked twice by one thread.
        DropImage();
    } else if (m_bImageOnlyInGL && m_bWritten) {
        std::lock_guard<std::mutex> lock(m_pixelsLock);
        FreeImageLocked();
        // As a texture not yet filled: opaque black to a reader, and the next whole write
        // keeps only its blocks again.
        m_bPixelsDeferred = true;
        m_bOpaqueBlack = true;
        SetMemoryUsage(0);
    }
    return m_glTexture;
}

// A texture the program filled has no file to go back to, so the answer is merely whether it still
// holds an image. For a file texture the new image is decoded aside first, and a failure leaves
// the present one untouched.
bool VTextureObject::Reload() {
    if (!m_bFromFile) return !m_rgba.empty() || m_bPixelsDeferred;
    std::vector<uint8_t> bytes;
    VisImage_t img;
    std::string err;
    if (!Vision::File.ReadFile(GetFilename(), bytes) ||
        !VisDecodeImage(GetFilename(), bytes.data(), bytes.size(), img, err, true))
        return false;
    SetImage(std::move(img));
    return true;
}

bool VTextureObject::Unload() {
    // Textures the program filled cannot come back from a file.
    if (!m_bFromFile) return false;
    {
        std::lock_guard<std::mutex> lock(m_pixelsLock);
        FreeImageLocked();
        // Taken back so that EnsureData does not fetch the file for a texture that has been
        // unloaded.
        m_bImageDropped = false;
    }
    FreeGL();
    return true;
}

VisRenderableTexture_cl::VisRenderableTexture_cl(VResourceManager* manager,
                                                 const VisRenderableTextureConfig_t& cfg)
    : VTextureObject(manager), m_config(cfg) {
    // 1 is the far end of the depth range, so a reference depth compared with GL_LEQUAL passes
    // everywhere on a target cleared to it.
    if (IsDepthTarget()) m_clear[0] = 1.0f;
}

bool VisRenderableTexture_cl::IsDepthTarget() const {
    const int f = m_config.m_eFormat;
    return m_config.m_bIsDepthStencilTarget || f == VTF_DEPTH_SHADOW || f == VTF_DEPTHSTENCIL_SHADOW ||
           f == VTF_DEPTHSTENCIL;
}

void VisRenderableTexture_cl::SetClearValue(const float rgba[4]) {
    std::copy_n(rgba, 4, m_clear);
}

// Creates the target's storage at the first call and returns the same handle afterwards. A target
// that was refused, at creation or by the driver, gives 0 without another try.
unsigned int VisRenderableTexture_cl::GetGLHandle() {
    if (!m_bUsable || !VisRenderer_HasGL()) return 0;
    UpdateTimeStamp();
    if (m_glTexture) return m_glTexture;
    GLenum internal = GL_RGBA8, format = GL_RGBA, type = GL_UNSIGNED_BYTE;
    bool compare = false;
    switch (m_config.m_eFormat) {
        case VTF_L8: internal = GL_R8, format = GL_RED; break;
        case VTF_R16G16B16A16F: internal = GL_RGBA16F, type = GL_FLOAT; break;
        case VTF_R10G10B10A2: internal = GL_RGB10_A2, type = GL_UNSIGNED_INT_2_10_10_10_REV; break;
        // Depth in the first channel, the specular settings packed into the second: the
        // G-buffer's widest target, two floats instead of four (7 MiB at 1280 x 720).
        case VTF_DEPTH_SPEC: internal = GL_RG32F, format = GL_RG, type = GL_FLOAT; break;
        case VTF_DEPTH_SHADOW:
            internal = GL_DEPTH_COMPONENT24, format = GL_DEPTH_COMPONENT, type = GL_UNSIGNED_INT,
            compare = true;
            break;
        case VTF_DEPTHSTENCIL_SHADOW:
        case VTF_DEPTHSTENCIL:
            internal = GL_DEPTH24_STENCIL8, format = GL_DEPTH_STENCIL, type = GL_UNSIGNED_INT_24_8;
            compare = m_config.m_eFormat == VTF_DEPTHSTENCIL_SHADOW;
            break;
        default: break;
    }
    // Errors left over from earlier GL calls are removed first, or the check after glTexImage2D
    // would blame this target for them.
    while (glGetError() != GL_NO_ERROR) {}
    glGenTextures(1, &m_glTexture);
    glBindTexture(GL_TEXTURE_2D, m_glTexture);
    // No pixels are passed, so the contents are undefined until something clears the target or
    // draws into it.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), m_config.m_iWidth, m_config.m_iHeight, 0, format, type,
                 nullptr);
    if (glGetError() != GL_NO_ERROR) {
        // The driver refused (memory, size): unusable from now on, nothing left bound.
        glDeleteTextures(1, &m_glTexture);
        m_glTexture = 0;
        m_bUsable = false;
        Vision::Error.Warning("Render target '%s' (%d x %d, format %d) could not be created", GetFilename(),
                              m_config.m_iWidth, m_config.m_iHeight, m_config.m_eFormat);
        return 0;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (m_config.m_eFormat == VTF_L8) {
        // Sampled as luminance.
        const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    // With the compare mode on, sampling returns the result of testing a reference against the
    // stored depth rather than the depth itself; the test passes where the reference is not
    // greater.
    if (compare) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return m_glTexture;
}

// Fills rgba with four floats per texel, row by row. Depth targets give their depth in the first
// value, then 0, 0 and 1. Without a GL there is nothing drawn to read, so every texel reports the
// clear value.
bool VisRenderableTexture_cl::ReadBack(std::vector<float>& rgba) {
    if (!m_bUsable) return false;
    const size_t n = size_t(m_config.m_iWidth) * size_t(m_config.m_iHeight);
    rgba.assign(n * 4, 0.0f);
    if (!VisRenderer_HasGL()) {
        // A single-channel texture read back from the GL gives red, 0, 0 and 1, as the swizzle
        // applies to sampling and not to glGetTexImage. The same form is produced here, so callers
        // see no difference.
        for (size_t i = 0; i < n; ++i) {
            std::copy_n(m_clear, 4, &rgba[i * 4]);
            if (IsDepthTarget())
                rgba[i * 4 + 1] = rgba[i * 4 + 2] = 0.0f, rgba[i * 4 + 3] = 1.0f;
            else if (m_config.m_eFormat == VTF_L8)
                rgba[i * 4 + 1] = rgba[i * 4 + 2] = 0.0f, rgba[i * 4 + 3] = 1.0f;
        }
        return true;
    }
    const GLuint tex = GetGLHandle();
    if (!tex) return false;
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (IsDepthTarget()) {
        // Depth cannot be read back as RGBA, so it goes through a buffer of its own. Green and
        // blue keep the zeros assigned above.
        std::vector<float> depth(n);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        for (size_t i = 0; i < n; ++i) rgba[i * 4] = depth[i], rgba[i * 4 + 3] = 1.0f;
    } else {
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, rgba.data());
    }
    return true;
}

// With a GL this reads back the whole target for one texel, so ReadBack is the better call for
// several of them.
bool VisRenderableTexture_cl::ReadTexel(int x, int y, float out[4]) {
    if (x < 0 || y < 0 || x >= m_config.m_iWidth || y >= m_config.m_iHeight || !m_bUsable) return false;
    if (!VisRenderer_HasGL()) {
        std::vector<float> one;
        // Without a GL all texels are alike, so the size is set to 1 x 1 for the length of one
        // ReadBack call and then restored. Nothing else may use m_config meanwhile.
        VisRenderableTextureConfig_t keep = m_config;
        m_config.m_iWidth = m_config.m_iHeight = 1;
        ReadBack(one);
        m_config = keep;
        std::copy_n(one.data(), 4, out);
        return true;
    }
    std::vector<float> all;
    if (!ReadBack(all)) return false;
    std::copy_n(&all[(size_t(y) * size_t(m_config.m_iWidth) + size_t(x)) * 4], 4, out);
    return true;
}

// ---- VisTextureManager_cl ----

VisTextureManager_cl::VisTextureManager_cl() : VResourceManager("Textures") {}
VisTextureManager_cl::~VisTextureManager_cl() = default;

VTextureObject* VisTextureManager_cl::GetTextureObjectByName(const char* name) const {
    return static_cast<VTextureObject*>(FindResource(name));
}

// The slots are bare pointers. Without this a built-in texture that was removed would still be
// handed out by MakeBuiltIn; with an empty slot it is looked up or made anew.
void VisTextureManager_cl::OnResourceRemoved(VManagedResource* r) {
    for (VTextureObject** slot : {&m_pNeutralNormal, &m_pPlainWhite, &m_pMissing})
        if (*slot == r) *slot = nullptr;
}

// Looks in the slot, then for a resource of that name, and makes the texture only if both fail.
// The slot is filled in either case, so later calls skip the search by name.
VTextureObject* VisTextureManager_cl::MakeBuiltIn(VTextureObject*& slot, const char* name, int w, int h,
                                                  const uint32_t* rgba) {
    if (slot) {
        slot->UpdateTimeStamp();
        return slot;
    }
    if (VTextureObject* t = GetTextureObjectByName(name)) return slot = t;
    auto* t = new VTextureObject(this);
    slot = t;
    t->SetFilename(name);
    VisImage_t img;
    img.width = w, img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    // The packed values carry red in the highest byte: for 0x8080FFFF the shifts 24, 16, 8 and 0
    // give 80, 80, FF and FF.
    for (int i = 0; i < w * h; ++i)
        for (int c = 0; c < 4; ++c) img.rgba[size_t(i) * 4 + size_t(c)] = uint8_t(rgba[i] >> (24 - 8 * c));
    t->SetImage(std::move(img));
    t->SetResourceFlag(VRESOURCEFLAG_NOPURGING);
    return t;
}

VTextureObject* VisTextureManager_cl::GetNeutralNormalMapTexture() {
    // In a normal map 0x80 stands for nearly zero and 0xFF for one, so this is a normal pointing
    // straight out of the surface.
    static const uint32_t px[1] = {0x8080FFFFu};
    return MakeBuiltIn(m_pNeutralNormal, "<NeutralNormalMap>", 1, 1, px);
}

VTextureObject* VisTextureManager_cl::GetPlainWhiteTexture() {
    static const uint32_t px[1] = {0xFFFFFFFFu};
    return MakeBuiltIn(m_pPlainWhite, "<PlainWhite>", 1, 1, px);
}

VTextureObject* VisTextureManager_cl::GetMissingTexture() {
    static const uint32_t px[4] = {0xFF00FFFFu, 0x000000FFu, 0x000000FFu, 0xFF00FFFFu};
    VTextureObject* t = MakeBuiltIn(m_pMissing, "<MissingTexture>", 2, 2, px);
    t->m_bMissing = true;
    return t;
}

// Returns the texture already held under the name or loads it. A missing name, file or valid image
// gives the missing-texture picture, or null with VTM_FLAG_NO_FALLBACK. The object is made only
// after the checks have passed, so a failed load leaves nothing under the name and a later call
// tries the file again.
VTextureObject* VisTextureManager_cl::LoadFile(const char* name, int flags, int type) {
    if (!name || !*name) return (flags & VTM_FLAG_NO_FALLBACK) ? nullptr : GetMissingTexture();
    if (VTextureObject* t = GetTextureObjectByName(name)) {
        if (!t->IsLoaded()) t->EnsureLoaded();
        return t;
    }
    std::vector<uint8_t> bytes;
    if (!Vision::File.ReadFile(name, bytes)) {
        Vision::Error.Warning("Texture file not found: %s", name);
        return (flags & VTM_FLAG_NO_FALLBACK) ? nullptr : GetMissingTexture();
    }
    VisImage_t img;
    std::string err;
    if (!VisDecodeImage(name, bytes.data(), bytes.size(), img, err, true)) {
        Vision::Error.Warning("Texture file %s is damaged: %s", name, err.c_str());
        return (flags & VTM_FLAG_NO_FALLBACK) ? nullptr : GetMissingTexture();
    }
    if (img.type != type) {
        Vision::Error.Warning("Texture file %s is not a %s texture", name,
                              type == VTEXTURETYPE_CUBEMAP ? "cube map"
                              : type == VTEXTURETYPE_3D    ? "volume"
                                                           : "2D");
        return (flags & VTM_FLAG_NO_FALLBACK) ? nullptr : GetMissingTexture();
    }
    auto* t = new VTextureObject(this);
    t->SetFilename(name);
    // This mark is what permits dropping the image, reading it again and unloading it, so it must
    // never be set on a texture the program fills.
    t->m_bFromFile = true;
    t->SetImage(std::move(img));
    // The file has been decoded once by now for its size and format. EnsureData reads it a second
    // time when the image is first needed.
    if (flags & VTM_FLAG_IMAGE_ON_FIRST_USE) t->DropImage();
    return t;
}

VTextureObject* VisTextureManager_cl::Load2DTexture(const char* name, int flags) {
    return LoadFile(name, flags, VTEXTURETYPE_2D);
}

VTextureObject* VisTextureManager_cl::LoadCubemapTexture(const char* name, int flags) {
    return LoadFile(name, flags, VTEXTURETYPE_CUBEMAP);
}

VTexture3DObject* VisTextureManager_cl::Load3DTexture(const char* name, int flags) {
    return LoadFile(name, flags, VTEXTURETYPE_3D);
}

// Makes a new object at each call without looking for the name first, and returns null for a side
// outside 1..16384.
VTextureObject* VisTextureManager_cl::Create2DTextureObject(const char* name, int w, int h, int mips,
                                                            int format, int flags) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return nullptr;
    auto* t = new VTextureObject(this);
    t->SetFilename(name);
    VisImage_t img;
    img.width = w, img.height = h, img.format = format, img.mipCount = std::max(1, mips);
    // Black until filled; the pixels are made only when someone writes part of them or
    // reads them (a DXT texture's from its blocks, as the GL has it).
    img.pixelsDeferred = img.opaqueBlack = true;
    // Zeroed blocks decode to opaque black in DXT1, but to black with zero alpha in DXT3 and DXT5,
    // which store alpha separately.
    if (format == VTF_DXT1 || format == VTF_DXT3 || format == VTF_DXT5)
        img.blocks.assign(VisDXTSize(format, w, h), 0);
    t->SetImage(std::move(img));
    if (flags & VRESOURCEFLAG_NOPURGING) t->SetResourceFlag(VRESOURCEFLAG_NOPURGING);
    return t;
}

VisRenderableTexture_cl*
VisTextureManager_cl::CreateRenderableTexture(const char* name, const VisRenderableTextureConfig_t& cfg,
                                              int flags) {
    // An existing target is returned as it is, and cfg is not compared with the settings it was
    // made with. The cast passes over an ordinary texture that has the same name.
    if (name && *name)
        if (auto* t = dynamic_cast<VisRenderableTexture_cl*>(GetTextureObjectByName(name))) return t;
    const int limit = Vision::Renderer.GetMaxRenderTargetSize();
    const char* refusal = nullptr;
    if (cfg.m_iWidth <= 0 || cfg.m_iHeight <= 0 || cfg.m_iWidth > limit || cfg.m_iHeight > limit)
        refusal = "size out of range";
    else if (!Vision::Renderer.IsRenderTargetFormatSupported(cfg.m_eFormat))
        refusal = "format not usable as render target";
    auto* t = new VisRenderableTexture_cl(this, cfg);
    if (refusal) {
        // An unusable, unnamed target: harmless to bind, never found again by its name.
        Vision::Error.Warning("Render target '%s' (%d x %d, format %d) refused: %s", name ? name : "",
                              cfg.m_iWidth, cfg.m_iHeight, cfg.m_eFormat, refusal);
        // The caller still gets an object and need not test for null: GetGLHandle then returns 0
        // and ReadBack false. The zero size makes ReadTexel refuse every position.
        t->m_bUsable = false;
        t->m_config.m_iWidth = t->m_config.m_iHeight = 0;
        if (flags & VRESOURCEFLAG_NOPURGING) t->SetResourceFlag(VRESOURCEFLAG_NOPURGING);
        return t;
    }
    t->SetFilename(name ? name : "");
    VisImage_t img;
    img.width = cfg.m_iWidth, img.height = cfg.m_iHeight, img.format = cfg.m_eFormat;
    // Depth targets (shadow maps, depth-stencil) keep no CPU copy: nothing reads it, and a
    // 4096 x 4096 shadow map would hold 64 MB for nothing. A colour target's copy is made
    // only when someone writes or reads texels through it: the renderer never does.
    img.pixelsDeferred = !t->IsDepthTarget();
    t->SetImage(std::move(img));
    if (flags & VRESOURCEFLAG_NOPURGING) t->SetResourceFlag(VRESOURCEFLAG_NOPURGING);
    return t;
}

bool VisTextureManager_cl::ReloadTexture(VTextureObject* t) {
    if (!t || !t->m_bFromFile) return false;
    return t->Reload();
}

// The objects stay and build their GL textures again at the next GetGLHandle. What existed in the
// GL alone, such as drawn render targets, is lost.
void VisTextureManager_cl::ReleaseGLResources() {
    for (int i = 0; i < GetResourceCount(); ++i) static_cast<VTextureObject*>(GetResource(i))->FreeGL();
}

// Frees the GL side of file textures and returns how many were freed. Written ones are passed
// over, because their file can no longer replace them.
int VisTextureManager_cl::ReleaseFileTexturesGL() {
    int released = 0;
    for (int i = 0; i < GetResourceCount(); ++i) {
        auto* t = static_cast<VTextureObject*>(GetResource(i));
        if (!t->m_bFromFile || t->m_bWritten || !t->m_glTexture) continue;
        t->FreeGL();
        ++released;
    }
    return released;
}

// Targets get new storage at their next GetGLHandle, with undefined contents, so they must be
// drawn again before they are sampled.
void VisTextureManager_cl::ReleaseRenderTargets() {
    for (int i = 0; i < GetResourceCount(); ++i)
        if (auto* target = dynamic_cast<VisRenderableTexture_cl*>(GetResource(i))) target->FreeGL();
}
