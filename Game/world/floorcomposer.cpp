// The editor's floor composition: a tile's base image with every decal and detail polygon
// over it painted in paint order, once into the diffuse and once into the normal texture,
// then compressed block by block. It runs on the streaming thread (or on the main thread
// when there is none); the main thread uploads the one finished tile at a time.

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/world/decal.h"
#include "Game/world/detailpolygon.h"
#include "Game/world/terrain.h"
#include "Game/world/tgaimage.h"
#include "platform/engine/vtexture.h"

#include <squish.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = ETerrainTiles::kWorkSide;
constexpr int kDiffuseBlocksBytes = 1024 * 1024;
constexpr int kNormalBlocksBytes = 512 * 1024;
// Blue 255, green 127, red 127, alpha 127: compresses to the flat normal.
constexpr uint32_t kFlatNormal = 0x7F7F7FFFu;
constexpr float kPi = 3.14159265358979f;

uint8_t Channel(uint32_t pixel, int k) {
    return uint8_t(pixel >> (8 * k));
}

int Round(float v) {
    return int(std::floor(v + 0.5f));
}

int Wrap(int i, int n) {
    // Nearly every place asked for lies in the picture or just past its last column; the
    // division is left for the others.
    if (i >= 0 && i < n) return i;
    if (i == n) return 0;
    const int m = i % n;
    return m < 0 ? m + n : m;
}

// Bilinear sample of channel k (0 blue .. 3 alpha) at (su, sv), lines counted from the
// picture's bottom, repeating; rounded halves up. The places of the four neighbours are
// found once for a picture size: a decal's or polygon's two pictures share them.
struct Sampler {
    size_t i00 = 0, i10 = 0, i01 = 0, i11 = 0;
    float fu = 0, fv = 0;

    Sampler(int w, int h, float su, float sv) {
        const float cu = std::floor(su), cv = std::floor(sv);
        fu = su - cu;
        fv = sv - cv;
        const int x0 = Wrap(int(cu), w), x1 = Wrap(int(cu) + 1, w);
        // Picture line l (from the bottom) is stored at row h - 1 - l.
        const int y0 = h - 1 - Wrap(int(cv), h), y1 = h - 1 - Wrap(int(cv) + 1, h);
        const size_t row0 = size_t(y0) * size_t(w), row1 = size_t(y1) * size_t(w);
        i00 = row0 + size_t(x0), i10 = row0 + size_t(x1), i01 = row1 + size_t(x0), i11 = row1 + size_t(x1);
    }
#if defined(__SSE2__)
    // The four channels' samples as 32-bit lanes (blue first); the pixels must exist.
    __m128i Lanes(const uint32_t* pixels) const {
        const __m128i zero = _mm_setzero_si128();
        auto unpack = [zero](uint32_t p) {
            const __m128i bytes = _mm_cvtsi32_si128(int(p));
            return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
        };
        // Each lane takes the same steps in the same order as the plain form in All.
        const __m128 a = unpack(pixels[i00]), b = unpack(pixels[i10]);
        const __m128 c = unpack(pixels[i01]), d = unpack(pixels[i11]);
        const __m128 u = _mm_set1_ps(fu), v = _mm_set1_ps(fv);
        const __m128 top = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), u));
        const __m128 bottom = _mm_add_ps(c, _mm_mul_ps(_mm_sub_ps(d, c), u));
        const __m128 mix =
            _mm_add_ps(_mm_add_ps(top, _mm_mul_ps(_mm_sub_ps(bottom, top), v)), _mm_set1_ps(0.5f));
        // A blend of channel values is never below 0, where the truncation of v + 0.5 is
        // the rounding; it never exceeds 255 by more than the rounding either. The lanes are
        // below 2^15, so the 16-bit minimum (SSE2 has no 32-bit one) works on them.
        return _mm_min_epi16(_mm_cvttps_epi32(mix), _mm_set1_epi32(255));
    }
#endif
    // Every channel (blue, green, red, alpha) of the picture's pixels at the four places;
    // a picture without pixels gives 0. All four places lie in the picture, so its pixels
    // are read without a check each.
    void All(const uint32_t* pixels, int out[4]) const {
        if (!pixels) {
            out[0] = out[1] = out[2] = out[3] = 0;
            return;
        }
#if defined(__SSE2__)
        alignas(16) int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), Lanes(pixels));
        for (int k = 0; k < 4; ++k) out[k] = lanes[k];
#else
        const uint32_t p00 = pixels[i00], p10 = pixels[i10], p01 = pixels[i01], p11 = pixels[i11];
        for (int k = 0; k < 4; ++k) {
            const float a = Channel(p00, k), b = Channel(p10, k);
            const float c = Channel(p01, k), d = Channel(p11, k);
            const float top = a + (b - a) * fu, bottom = c + (d - c) * fu;
            out[k] = std::min(int(top + (bottom - top) * fv + 0.5f), 255);
        }
#endif
    }
};

uint32_t Pack(int b, int g, int r, int a) {
    return uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | uint32_t(a) << 24;
}

bool Usable(const ETgaImage* a, const ETgaImage* b) {
    return a && b && a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight();
}

// The compressor's range fit: a tile in well under a tenth of a second on one core, where
// the iterative cluster fit takes seconds (a town of tiles would hold the loading screen for
// minutes) for a difference the eye does not see on a floor.
constexpr int kDiffuseSquishFlags = squish::kDxt5 | squish::kColourRangeFit;
constexpr int kNormalFlags = squish::kDxt1 | squish::kColourRangeFit;

// squish's alpha half of a DXT5 block whose 16 pixels share one alpha, for each alpha.
// The alpha half depends on the alphas alone, so it is made once per value.
const std::array<std::array<uint8_t, 8>, 256>& UniformAlphaBlocks() {
    static const std::array<std::array<uint8_t, 8>, 256> blocks = [] {
        std::array<std::array<uint8_t, 8>, 256> made{};
        uint8_t rgba[64] = {}, block[16];
        for (int a = 0; a < 256; ++a) {
            for (int k = 0; k < 16; ++k) rgba[k * 4 + 3] = uint8_t(a);
            squish::Compress(rgba, block, kDiffuseSquishFlags);
            std::memcpy(made[size_t(a)].data(), block, 8);
        }
        return made;
    }();
    return blocks;
}

// squish's block of 16 pixels (red, green, blue, alpha). Most floor blocks have one alpha
// throughout, where squish's fit of the alpha half is most of the work of a DXT5 block: the
// colour half comes from a DXT3 compression (the same colour fit as DXT5's) and the alpha
// half from the table, which gives squish's own bytes.
void CompressBlock(const uint8_t* rgba, uint8_t* block, int flags) {
    if (!(flags & squish::kDxt5)) {
        squish::Compress(rgba, block, flags);
        return;
    }
    bool oneAlpha = true;
    for (int k = 1; k < 16 && oneAlpha; ++k) oneAlpha = rgba[k * 4 + 3] == rgba[3];
    if (!oneAlpha) {
        squish::Compress(rgba, block, flags);
        return;
    }
    squish::Compress(rgba, block, (flags & ~squish::kDxt5) | squish::kDxt3);
    std::memcpy(block, UniformAlphaBlocks()[rgba[3]].data(), 8);
}

// The 4 x 4 texels from the first (blue, green, red, alpha in a texel) as squish's red,
// green, blue, alpha, alpha 255 when opaque; true when all 16 are one colour.
bool GatherBlock(const uint32_t* first, bool opaque, uint8_t* rgba) {
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi32(0xFF), middle = _mm_set1_epi32(int(0xFF00FF00u));
    const __m128i alpha = _mm_set1_epi32(opaque ? int(0xFF000000u) : 0);
    __m128i rows[4];
    for (int py = 0; py < 4; ++py) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + size_t(py) * kSide));
        // Blue and red change places; green and alpha stay.
        __m128i q =
            _mm_or_si128(_mm_and_si128(p, middle), _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), low),
                                                                _mm_slli_epi32(_mm_and_si128(p, low), 16)));
        rows[py] = _mm_or_si128(q, alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgba + 16 * py), rows[py]);
    }
    const __m128i one = _mm_shuffle_epi32(rows[0], 0);
    const __m128i same =
        _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(rows[0], one), _mm_cmpeq_epi32(rows[1], one)),
                      _mm_and_si128(_mm_cmpeq_epi32(rows[2], one), _mm_cmpeq_epi32(rows[3], one)));
    return _mm_movemask_epi8(same) == 0xFFFF;
#else
    for (int py = 0; py < 4; ++py)
        for (int px = 0; px < 4; ++px) {
            const uint32_t p = first[size_t(py) * kSide + size_t(px)];
            uint8_t* o = rgba + (py * 4 + px) * 4;
            o[0] = Channel(p, 2);
            o[1] = Channel(p, 1);
            o[2] = Channel(p, 0);
            o[3] = opaque ? 255 : Channel(p, 3);
        }
    bool uniform = true;
    for (int k = 4; k < 64 && uniform; k += 4) uniform = std::memcmp(rgba, rgba + k, 4) == 0;
    return uniform;
#endif
}

// The normal pass repeats itself: the flat normal between the painters and a painter's
// normal picture wherever it tiles give the same 16 texels again and again, though not one
// after another. Its blocks are kept by their texels; squish gives the same bytes for the
// same texels, so a block found again is squish's own.
class BlockMemo {
public:
    explicit BlockMemo(size_t expected) { mSlots.resize(std::bit_ceil(expected * 2)); }
    // The block of these texels seen before, or null (and a place for it).
    uint8_t* Find(const uint8_t* rgba, bool& found) {
        uint64_t h = 1469598103934665603ull;
        for (int k = 0; k < 64; k += 8) {
            uint64_t word;
            std::memcpy(&word, rgba + k, 8);
            h = (h ^ word) * 1099511628211ull;
            h ^= h >> 29;
        }
        const size_t mask = mSlots.size() - 1;
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
            Slot& slot = mSlots[i];
            if (!slot.used) {
                if (mUsed * 2 >= mSlots.size()) return found = false, nullptr; // full enough: no more kept
                slot.used = true;
                ++mUsed;
                std::memcpy(slot.texels, rgba, 64);
                found = false;
                return slot.block;
            }
            if (std::memcmp(slot.texels, rgba, 64) == 0) {
                found = true;
                return slot.block;
            }
        }
    }

private:
    struct Slot {
        uint8_t texels[64];
        uint8_t block[8];
        bool used = false;
    };
    std::vector<Slot> mSlots;
    size_t mUsed = 0;
};

// Each 4 x 4 block of the work buffer (block lines from the top) as red, green, blue,
// alpha, through squish with the flags; opaque blocks (the normal pass) are kept by their
// texels.
void Compress(const uint32_t* work, uint8_t* out, int flags, bool opaque) {
    const int blockBytes = (flags & squish::kDxt1) ? 8 : 16;
    constexpr size_t kBlocks = size_t(kSide / 4) * size_t(kSide / 4);
    std::unique_ptr<BlockMemo> memo;
    if (opaque && blockBytes == 8) memo = std::make_unique<BlockMemo>(kBlocks / 8);
    uint8_t rgba[64];
    uint8_t lastColour[4] = {}, lastBlock[16] = {};
    bool haveLast = false;
    for (int by = 0; by < kSide / 4; ++by)
        for (int bx = 0; bx < kSide / 4; ++bx) {
            const bool uniform = GatherBlock(work + size_t(by * 4) * kSide + size_t(bx * 4), opaque, rgba);
            uint8_t* block = out + size_t(by * (kSide / 4) + bx) * size_t(blockBytes);
            // A block of one colour (the flat normal of most of a tile, a plain ground) gives
            // the blocks the same colour gave before; the compressor runs once per colour in a row.
            if (uniform && haveLast && std::memcmp(rgba, lastColour, 4) == 0) {
                std::memcpy(block, lastBlock, size_t(blockBytes));
                continue;
            }
            bool found = false;
            uint8_t* kept = memo ? memo->Find(rgba, found) : nullptr;
            if (found) {
                std::memcpy(block, kept, size_t(blockBytes));
            } else {
                CompressBlock(rgba, block, flags);
                if (kept) std::memcpy(kept, block, size_t(blockBytes));
            }
            if (uniform) {
                std::memcpy(lastColour, rgba, 4);
                std::memcpy(lastBlock, block, size_t(blockBytes));
                haveLast = true;
            }
        }
}

} // namespace

int ETerrainTiles::BlendChannel(int a, int b, int w, int mode) {
    if (mode == 1) return a >= 128 ? 255 - 2 * (255 - a) * (255 - b) / 255 : 2 * a * b / 255;
    return (a * w + (255 - w) * b) / 255;
}

namespace {

// The blend of one texel with the two pictures' samples at it (blue, green, red, alpha).
void BlendTexel(const int ca[4], const int cb[4], uint32_t& dst, bool normalPass, bool keepAlpha,
                bool overlay, float weight) {
    const int coverage = std::clamp(Round(weight * float(ca[3])), 0, 255);
    int out[4];
    if (normalPass) {
        for (int k = 0; k < 3; ++k) out[k] = ((255 - coverage) * Channel(dst, k) + coverage * cb[k]) / 255;
        out[3] = 255;
    } else {
        for (int k = 0; k < 3; ++k)
            out[k] = ETerrainTiles::BlendChannel(ca[k], Channel(dst, k), coverage, overlay ? 1 : 0);
        out[3] = keepAlpha ? Channel(dst, 3) : ((255 - coverage) * Channel(dst, 3) + coverage * cb[3]) / 255;
    }
    dst = Pack(out[0], out[1], out[2], out[3]);
}

// One painter's two pictures of one size and its pass, checked once for all its texels:
// Paint is PaintTexel for a place the caller knows to lie in the work buffer and a finite
// place in the pictures.
struct TexelPainter {
    const uint32_t* a;
    const uint32_t* b;
    int width, height;
    bool normalPass, keepAlpha, overlay;

    void Paint(float su, float sv, uint32_t* work, int x, int y, float weight) const {
        const Sampler at(width, height, su, sv);
        uint32_t& dst = work[size_t(ETerrainTiles::kWorkSide - 1 - y) * ETerrainTiles::kWorkSide + size_t(x)];
#if defined(__SSE2__)
        if (a && b && !overlay) {
            // The plain blend of all four channels at once, exactly as BlendTexel's: the
            // source is the second picture's colour in the normal pass, else the first's
            // colour with the second's alpha; x / 255 is (x + 1 + (x >> 8)) >> 8 for every
            // x up to 255 * 255.
            const __m128i sa = at.Lanes(a), sb = at.Lanes(b);
            const int alpha = _mm_cvtsi128_si32(_mm_shuffle_epi32(sa, 3));
            const int coverage = std::clamp(Round(weight * float(alpha)), 0, 255);
            const __m128i lastLane = _mm_set_epi32(-1, 0, 0, 0);
            const __m128i source =
                normalPass ? sb : _mm_or_si128(_mm_andnot_si128(lastLane, sa), _mm_and_si128(lastLane, sb));
            const __m128i s16 = _mm_packs_epi32(source, source);
            const __m128i d16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(dst)), _mm_setzero_si128());
            __m128i mixed = _mm_add_epi16(_mm_mullo_epi16(s16, _mm_set1_epi16(short(coverage))),
                                          _mm_mullo_epi16(d16, _mm_set1_epi16(short(255 - coverage))));
            mixed = _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(mixed, _mm_set1_epi16(1)), _mm_srli_epi16(mixed, 8)), 8);
            uint32_t packed = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, mixed)));
            if (normalPass)
                packed |= 0xFF000000u;
            else if (keepAlpha)
                packed = (packed & 0x00FFFFFFu) | (dst & 0xFF000000u);
            dst = packed;
            return;
        }
#endif
        int ca[4], cb[4];
        at.All(a, ca);
        at.All(b, cb);
        BlendTexel(ca, cb, dst, normalPass, keepAlpha, overlay, weight);
    }
};

} // namespace

void ETerrainTiles::PaintTexel(const ETgaImage& a, const ETgaImage& b, float su, float sv, uint32_t* work,
                               int x, int y, bool normalPass, bool keepAlpha, bool overlay, float weight) {
    if (x < 0 || y < 0 || x >= kSide || y >= kSide) return;
    if (a.GetWidth() < 1 || a.GetHeight() < 1 || b.GetWidth() < 1 || b.GetHeight() < 1) return;
    // An undefined place in the picture (a scale of 0) paints nothing.
    if (!std::isfinite(su) || !std::isfinite(sv) || std::fabs(su) > 1e9f || std::fabs(sv) > 1e9f) return;
    int ca[4], cb[4];
    Sampler(a.GetWidth(), a.GetHeight(), su, sv).All(a.GetPixels(), ca);
    Sampler(b.GetWidth(), b.GetHeight(), su, sv).All(b.GetPixels(), cb);
    BlendTexel(ca, cb, work[size_t(kSide - 1 - y) * kSide + size_t(x)], normalPass, keepAlpha, overlay,
               weight);
}

void ETerrainTiles::StampDecal(const EDecal& decal, uint32_t* work, float x0, float y0, bool normalPass) {
    const ETgaImage* a = decal.mDiffuseImage;
    const ETgaImage* b = decal.mNormalImage;
    if (!Usable(a, b) || a->GetWidth() < 1 || a->GetHeight() < 1) return;
    const float sx = decal.mWidth, sy = decal.mHeight, w = decal.mRotation;
    if (!(sx > 0.0f) || !(sy > 0.0f) || !std::isfinite(w) || sx > 1e6f || sy > 1e6f) return;
    const int width = a->GetWidth(), height = a->GetHeight();
    const float c = std::cos(w), s = std::sin(w);
    const float ex = std::floor(std::fabs(c) * sx + std::fabs(s) * sy + 0.5f);
    const float ey = std::floor(std::fabs(s) * sx + std::fabs(c) * sy + 0.5f);
    const int nx = int(std::floor(ex / 2.0f)), ny = int(std::floor(ey / 2.0f));
    const float ku = sx / float(width) / 2.0f, kv = sy / float(height) / 2.0f;
    const float ox = (decal.mPosition.x - std::floor(ex / 2.0f) - x0) / 2.0f;
    const float oy = (decal.mPosition.y - std::floor(ey / 2.0f) - y0) / 2.0f;
    // Usable pictures of one size; the places below lie in them and on the tile.
    const TexelPainter painter{a->GetPixels(), b->GetPixels(), width, height, normalPass, false, false};
    // Only the rows and columns that land on this tile.
    const int iFirst = std::max(0, int(std::floor(-oy))), iEnd = std::min(ny, int(std::ceil(kSide - oy)) + 1);
    const int jFirst = std::max(0, int(std::floor(-ox))), jEnd = std::min(nx, int(std::ceil(kSide - ox)) + 1);
    for (int i = iFirst; i < iEnd; ++i)
        for (int j = jFirst; j < jEnd; ++j) {
            const float ri = float(i) - 0.5f * float(ny), cj = float(j) - 0.5f * float(nx);
            const float sv = (c * ri - s * cj + 0.5f) / kv + float(height / 2);
            const float su = (c * cj + s * ri + 0.5f) / ku + float(width / 2);
            if (!(sv >= 0.0f && sv < float(height) && su >= 0.0f && su < float(width))) continue;
            const float tx = float(j) + ox, ty = float(i) + oy;
            if (tx <= -1.0f || ty <= -1.0f || tx >= float(kSide) || ty >= float(kSide)) continue;
            painter.Paint(su, sv, work, int(tx), int(ty), 1.0f);
        }
}

void ETerrainTiles::CoverDetailPolygon(const EDetailPolygon& polygon, float x0, float y0,
                                       std::vector<CoveredTexel>& out, bool& blank) {
    out.clear();
    blank = false;
    const ETgaImage* a = polygon.mDiffuseImage;
    const ETgaImage* b = polygon.mNormalImage;
    if (!Usable(a, b) || polygon.mOutline.GetPointCount() == 0) return;
    const bool strip = polygon.mMode == 1;
    const float border = polygon.mBorderWidth, width = polygon.mWidth;
    EPolygon grown;
    const EPolygon* outline = &polygon.mOutline;
    if (!strip && border > 0.0f) {
        grown.mRecordUndo = false;
        polygon.mOutline.GrowInto(border, &grown);
        grown.UpdateBounds();
        outline = &grown;
    }
    const VisVector_cl& lo = outline->GetBoundsMin();
    const VisVector_cl& hi = outline->GetBoundsMax();
    const float widen = strip ? border + width : 0.0f;
    auto texel = [](float v) { return std::clamp(v, -1e7f, 1e7f); };
    const int xa = std::clamp(int(texel((lo.x - x0) / 2.0f - widen)), 0, kSide - 1);
    const int xb = std::clamp(int(texel((hi.x - x0) / 2.0f + widen)), 0, kSide - 1);
    const int ya = std::clamp(int(texel((lo.y - y0) / 2.0f - widen)), 0, kSide - 1);
    const int yb = std::clamp(int(texel((hi.y - y0) / 2.0f + widen)), 0, kSide - 1);
    blank = a->GetWidth() < 1 || a->GetHeight() < 1 || b->GetWidth() < 1 || b->GetHeight() < 1;
    const float theta = -polygon.mRotation * kPi / 180.0f;
    const float ct = std::cos(theta), st = std::sin(theta);
    const float scale = polygon.mTextureScale;
    const float reach = border + width;

    // The distance to the outline changes by no more than the step between two texels of a
    // row (2 units): a texel known to lie deeper than the border from the last measured one
    // needs no measuring (a small margin covers the rounding of the measure).
    constexpr float kTexelStep = 2.0f, kMargin = 0.01f;
    // A row's crossings of the outline, once per row: a texel is inside when an odd
    // number of them lie beyond it (the outline's own rule).
    std::vector<float> crossings;
    for (int y = ya; y <= yb; ++y) {
        float depth = -1.0f; // a lower bound of the distance at this texel; < 0: unknown
        size_t passed = 0;   // crossings at or before the texel
        if (!strip) outline->RowCrossings(y0 + 2.0f * float(y), crossings);
        for (int x = xa; x <= xb; ++x, depth -= kTexelStep) {
            const float X = x0 + 2.0f * float(x), Y = y0 + 2.0f * float(y);
            float g = 1.0f, U, V;
            if (!strip) {
                while (passed < crossings.size() && crossings[passed] <= X) ++passed;
                if ((crossings.size() - passed) % 2 == 0) continue;
                if (border > 0.0f && depth < border + kMargin) {
                    const float d = outline->GetDistance(VisVector_cl(X, Y, 0), true, nullptr);
                    depth = d;
                    if (d < border) g = d / border;
                }
                U = polygon.mGlobalOffset ? X : X - lo.x;
                V = polygon.mGlobalOffset ? Y : Y - lo.y;
            } else {
                const float p[3] = {X, Y, 0.0f};
                VisVector_cl start;
                bool left = false;
                const float k = outline->GetEdgeDistance(p, start, left, true, false, nullptr);
                if (k > reach) continue;
                if (border > reach - k) g = (reach - k) / border;
                const float m2 = (X - start.x) * (X - start.x) + (Y - start.y) * (Y - start.y);
                U = std::sqrt(std::max(0.0f, m2 - k * k));
                V = left ? -k : k;
            }
            if (blank) {
                out.push_back({x, y, g, 0.0f, 0.0f});
                continue;
            }
            const float av = V / scale + polygon.mTextureOffsetY, bu = U / scale - polygon.mTextureOffsetX;
            const float R = (ct * av - st * bu) / float(a->GetHeight());
            const float W = (st * av + ct * bu) / float(a->GetWidth());
            const float sv = (R - std::floor(R)) * float(a->GetHeight());
            const float su = (W - std::floor(W)) * float(a->GetWidth());
            out.push_back({x, y, g, su, sv});
        }
    }
}

void ETerrainTiles::PaintCoveredTexels(const EDetailPolygon& polygon, const std::vector<CoveredTexel>& texels,
                                       bool blank, uint32_t* work, bool normalPass, bool keepAlpha) {
    const ETgaImage* a = polygon.mDiffuseImage;
    const ETgaImage* b = polygon.mNormalImage;
    if (!a || !b) return;
    if (blank) {
        for (const CoveredTexel& t : texels)
            work[size_t(kSide - 1 - t.y) * kSide + size_t(t.x)] = 0xFFFFFFFFu;
        return;
    }
    if (!Usable(a, b) || a->GetWidth() < 1 || a->GetHeight() < 1) {
        for (const CoveredTexel& t : texels)
            PaintTexel(*a, *b, t.su, t.sv, work, t.x, t.y, normalPass, keepAlpha, polygon.mBlendMode == 1,
                       t.weight);
        return;
    }
    // The pictures are checked once; each texel's place on the tile and in the pictures.
    const TexelPainter painter{a->GetPixels(), b->GetPixels(), a->GetWidth(),          a->GetHeight(),
                               normalPass,     keepAlpha,      polygon.mBlendMode == 1};
    for (const CoveredTexel& t : texels)
        if (unsigned(t.x) < unsigned(kSide) && unsigned(t.y) < unsigned(kSide) && std::isfinite(t.su) &&
            std::isfinite(t.sv) && std::fabs(t.su) <= 1e9f && std::fabs(t.sv) <= 1e9f)
            painter.Paint(t.su, t.sv, work, t.x, t.y, t.weight);
}

void ETerrainTiles::PaintDetailPolygon(const EDetailPolygon& polygon, uint32_t* work, float x0, float y0,
                                       bool normalPass, bool keepAlpha) {
    std::vector<CoveredTexel> texels;
    bool blank = false;
    CoverDetailPolygon(polygon, x0, y0, texels, blank);
    PaintCoveredTexels(polygon, texels, blank, work, normalPass, keepAlpha);
}

bool ETerrainTiles::ComposeTile(int index) {
    if (index < 0 || index >= kTileCount) return true;
    if (mPendingTile >= 0) return false;
    Tile& tile = mTiles[index];
    if (!(tile.mFlags & 1u)) return true;
    if (!tile.mBaseImage) {
        tile.mFlags &= ~1u;
        return true;
    }
    if (!mWork) mWork = std::make_unique<uint32_t[]>(size_t(kSide) * kSide);
    if (!mComposed) mComposed = std::make_unique<uint8_t[]>(size_t(kDiffuseBlocksBytes) * 2);
    const int column = index % 16, row = index / 16;
    const float x0 = float(column) * 2048.0f - 16384.0f, y0 = float(row) * 2048.0f - 16384.0f;

    // The painters in ascending key, equal keys in the grid's order: a decal sorts one
    // above a detail polygon of the same paint order.
    struct Painter {
        int key;
        EDecal* decal;
        EDetailPolygon* polygon;
        // A polygon's texels, found in the first pass that paints it and kept for the second.
        std::vector<CoveredTexel> texels;
        bool covered = false, blank = false;
    };
    std::vector<Painter> painters;
    if (EScene* scene = GetScene()) {
        ESceneGrid& grid = scene->GetGrid();
        grid.FindActorsInRect(x0, y0, 2048.0f, 2048.0f, kActorDecal | kActorDetailPolygon);
        for (int i = 0; i < grid.GetResultCount(); ++i) {
            Actor* actor = grid.GetResult(i);
            if (auto* d = dynamic_cast<EDecal*>(actor))
                painters.push_back({d->mPaintOrder + 1, d, nullptr, {}, false, false});
            else if (auto* p = dynamic_cast<EDetailPolygon*>(actor))
                painters.push_back({p->mPaintOrder, nullptr, p, {}, false, false});
        }
    }
    std::stable_sort(painters.begin(), painters.end(),
                     [](const Painter& l, const Painter& r) { return l.key < r.key; });

    const ERawImage& base = *tile.mBaseImage;
    uint32_t* work = mWork.get();
    // Each base pixel doubled both ways (the last line and column repeated for a smaller
    // picture): a line is made once and copied for the line after it.
    for (int y = 0; y < kSide; y += 2) {
        const int by = std::min(y / 2, base.mHeight - 1);
        uint32_t* line = work + size_t(y) * kSide;
        for (int x = 0; x < kSide; ++x) {
            const int bx = std::min(x / 2, base.mWidth - 1);
            line[x] = base.mPixels[size_t(by) * size_t(base.mWidth) + size_t(bx)];
        }
        std::memcpy(line + kSide, line, sizeof(uint32_t) * size_t(kSide));
    }
    auto paintPolygon = [&](Painter& p, bool normalPass, bool keepAlpha) {
        if (!p.covered) CoverDetailPolygon(*p.polygon, x0, y0, p.texels, p.blank);
        p.covered = true;
        PaintCoveredTexels(*p.polygon, p.texels, p.blank, work, normalPass, keepAlpha);
    };
    for (Painter& p : painters) {
        if (p.decal)
            StampDecal(*p.decal, work, x0, y0, false);
        else if (!p.polygon->mUseOnlyNormalMap)
            paintPolygon(p, false, p.polygon->mIgnoreSpecular);
    }
    Compress(work, mComposed.get(), kDiffuseSquishFlags, false);

    std::fill(work, work + size_t(kSide) * kSide, kFlatNormal);
    for (Painter& p : painters) {
        if (p.decal)
            StampDecal(*p.decal, work, x0, y0, true);
        else
            paintPolygon(p, true, false);
    }
    Compress(work, mComposed.get() + kDiffuseBlocksBytes, kNormalFlags, true);

    std::lock_guard<std::mutex> g(mTileLock);
    mPendingTile = index;
    tile.mFlags &= ~1u;
    return true;
}

int ETerrainTiles::UploadPendingTile() {
    const int index = mPendingTile;
    if (index < 0) return -1;
    Tile& tile = mTiles[index];
    if (tile.mDiffuse) tile.mDiffuse->UpdateRect(0, 0, 0, 1024, 1024, 4096, mComposed.get(), 1, 0);
    if (tile.mNormal)
        tile.mNormal->UpdateRect(0, 0, 0, 1024, 1024, 2048, mComposed.get() + kDiffuseBlocksBytes, 1, 0);
    {
        std::lock_guard<std::mutex> g(mTileLock);
        mPendingTile = -1;
    }
    // The composer waited for this upload before its next tile.
    Wake();
    return index;
}
