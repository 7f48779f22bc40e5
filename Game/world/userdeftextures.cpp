#include "Game/world/userdeftextures.h"

#include "platform/engine/vtexture.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <squish.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr size_t kHeaderSize = 54;
constexpr const char16_t* kListFile = u"mod:Specs/userdeftextures.xml";

uint32_t U32At(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The library and the one open face, shared by every object for the whole run (opening
// a font is slow and the menu may build several times).
struct FontState {
    FT_Library library = nullptr;
    bool initialised = false;
    FT_Face face = nullptr;
    std::u16string name; // empty while no font is open
    int size = 0;        // 0 after a font change

    FontState() { initialised = FT_Init_FreeType(&library) == 0; }
    ~FontState() {
        if (face) FT_Done_Face(face);
        if (initialised) FT_Done_FreeType(library);
    }
    bool HasFont() const { return face && !name.empty(); }
};

FontState& Font() {
    static FontState state;
    return state;
}

// A glyph pixel at (h, v) from the pen lands at pen + (a h + b v, c h + e v), and the
// pen moves by (a ax + b ay, c ax + e ay) for the glyph's advance (ax, ay); one row per
// orientation: four quarter turns, then the same mirrored.
constexpr int kTurn[8][4] = {
    {1, 0, 0, 1},  {0, -1, 1, 0},  {-1, 0, 0, -1}, {0, 1, -1, 0},
    {-1, 0, 0, 1}, {0, -1, -1, 0}, {1, 0, 0, -1},  {0, 1, 1, 0},
};

int UserdeftexturesClamp(int64_t v) {
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// The leading decimal integer as the C runtime's atoi reads it (0 when there is none),
// held to the range of int.
int LeadingInt(const char16_t* text) {
    const char16_t* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) v = std::min<int64_t>(v * 10 + (*p - '0'), int64_t(INT_MAX) + 1);
    return UserdeftexturesClamp(negative ? -v : v);
}

std::string Narrow(const BLWString& text) {
    return os::WideToNarrow(text.View());
}

// A picture name that cannot name its DDS twin (too short to lose its extension) or that
// climbs out of the media folder is not taken.
bool IsUsablePictureName(const std::u16string& name) {
    if (name.size() < 4) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of(u"/\\", start);
        if (end == std::u16string::npos) end = name.size();
        if (name.compare(start, end - start, u"..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// The picture's name with "/" separators and ".dds" for its last four characters.
std::u16string DdsName(const std::u16string& bmp) {
    std::u16string out = bmp.substr(0, bmp.size() - 4) + u".dds";
    std::replace(out.begin(), out.end(), u'\\', u'/');
    return out;
}

// Beside a generated file: an empty marker saying a build wrote it, and the file of that
// name that was there before (a stock texture), kept until the lettering is removed.
struct GeneratedFile {
    explicit GeneratedFile(const std::u16string& dds)
        : marker(std::u16string_view(u"mod:" + dds + u".lettered")),
          kept(std::u16string_view(u"mod:" + dds + u".stock")) {}
    BLWString marker, kept;
};

// The engine holds textures by the names the models and the program asked for: the
// "mod:" name, or the media name without a device, as model files write it.
void ReloadTexture(const std::u16string& ddsName) {
    std::u16string engineName = u"mod:" + ddsName;
    std::replace(engineName.begin(), engineName.end(), u'/', u'\\');
    const std::string modName = os::WideToNarrow(engineName);
    // The same name without its device: "\\" and what follows "mod:".
    std::string mediaName = "\\";
    mediaName.append(modName, 4);
    for (const std::string& name : {modName, mediaName})
        if (VTextureObject* texture = Vision::TextureManager.GetTextureObjectByName(name.c_str()))
            Vision::TextureManager.ReloadTexture(texture);
}

} // namespace

EUserDefTextures::EUserDefTextures() {
    Font();
}

EUserDefTextures::~EUserDefTextures() = default;

bool EUserDefTextures::Build(const BLWString& fireDept, const BLWString& police, const BLWString& ambulance,
                             const BLWString& technical) {
    mTexts[kFireDept] = fireDept;
    mTexts[kPolice] = police;
    mTexts[kAmbulance] = ambulance;
    mTexts[kTechnical] = technical;
    return Build();
}

bool EUserDefTextures::Build() {
    if (!Font().initialised) return false;
    return ForEachTexture(true);
}

bool EUserDefTextures::RemoveAll() {
    return ForEachTexture(false);
}

bool EUserDefTextures::ForEachTexture(bool building) {
    BLXmlDocument doc(kListFile);
    if (!doc.LoadFile()) {
        ConPrintAndLog("?Could not load userdeftextures.xml");
        return false;
    }
    const BLXmlElement* root = doc.RootElement();
    if (!root) {
        ConPrintAndLog("?No root element found in userdeftextures.xml");
        return false;
    }
    bool clean = true;
    if (building) {
        const char16_t* font = root->Attribute("font");
        if (!font) {
            ConPrintAndLog("?No font found in root element of userdeftextures.xml");
            return false;
        }
        // Without the font the pictures are still written, only without the texts; the
        // line tells a modder why they are missing.
        if (!LoadFont(font)) {
            ConPrintAndLog("?Could not load %s", Narrow(BLWString(font)).c_str());
            clean = false;
        }
    }
    static const struct {
        const char16_t* name;
        Group group;
    } kGroups[] = {
        {u"FireDept", kFireDept}, {u"Ambulance", kAmbulance}, {u"Police", kPolice}, {u"TEC", kTechnical}};
    for (const BLXmlElement* g = root->FirstChildElement("vehiclegroup"); g;
         g = g->NextSiblingElement("vehiclegroup")) {
        const char16_t* name = g->Attribute("name");
        if (!name) {
            ConPrintAndLog("?Vehiclegroup without name");
            clean = false;
            continue;
        }
        int group = -1;
        for (const auto& known : kGroups)
            if (os::CompareNoCase(std::u16string_view(name), std::u16string_view(known.name)) == 0)
                group = known.group;
        if (group < 0) {
            ConPrintAndLog("?Unknown vehicle group name");
            clean = false;
            continue;
        }
        for (const BLXmlElement* t = g->FirstChildElement("texture"); t;
             t = t->NextSiblingElement("texture")) {
            const char16_t* bmp = t->Attribute("bmp");
            if (!bmp) {
                ConPrintAndLog("?Texture without bmp");
                clean = false;
                continue;
            }
            if (building) {
                clean &= BuildTexture(BLWString(bmp), mTexts[group], *t);
                continue;
            }
            if (!IsUsablePictureName(bmp)) {
                ConPrintAndLog("?Could not load %s", Narrow(BLWString(bmp)).c_str());
                clean = false;
                continue;
            }
            // Only what a build wrote goes; a texture never built is only reloaded.
            const std::u16string dds = DdsName(bmp);
            const GeneratedFile file(dds);
            if (BLFileSystem::Exists(file.marker, false)) {
                const BLWString target(std::u16string_view(u"mod:" + dds));
                BLFileSystem::Delete(target);
                if (BLFileSystem::Exists(file.kept, false)) BLFileSystem::Rename(file.kept, target);
                BLFileSystem::Delete(file.marker);
            }
            ReloadTexture(dds);
        }
    }
    return clean;
}

bool EUserDefTextures::BuildTexture(const BLWString& bmp, const BLWString& text,
                                    const BLXmlElement& texture) {
    const std::u16string value(bmp.View());
    BLWString path;
    if (!IsUsablePictureName(value) || !BLFileSystem::TransformFilename(path, BLWString(u"base:") + bmp) ||
        path.IsEmpty() || !LoadBmp(path)) {
        ConPrintAndLog("?Could not load %s", Narrow(bmp).c_str());
        return false;
    }
    bool clean = true;
    for (const BLXmlElement* e = texture.FirstChildElement("text"); e; e = e->NextSiblingElement("text"))
        clean &= DrawTextElement(*e, text);

    // The folders below the "mod:" device's own folder, one level at a time.
    const std::u16string dds = DdsName(value);
    for (size_t slash = dds.find(u'/'); slash != std::u16string::npos; slash = dds.find(u'/', slash + 1)) {
        if (slash == 0 || dds[slash - 1] == u'/') continue;
        const std::u16string folder = u"mod:" + dds.substr(0, slash);
        if (!BLFileSystem::CreateDirectory(BLWString(std::u16string_view(folder)))) {
            ConPrintAndLog("?Could not create save directory for %s", Narrow(bmp).c_str());
            return false;
        }
    }
    const BLWString target(std::u16string_view(u"mod:" + dds));
    const GeneratedFile file(dds);
    // A file of that name we did not write (without a modification the "mod:" folder is
    // the media folder, which holds the stock textures) is kept aside and comes back when
    // the lettering is removed.
    if (BLFileSystem::Exists(target, false) && !BLFileSystem::Exists(file.marker, false) &&
        !BLFileSystem::Exists(file.kept, false) && !BLFileSystem::Rename(target, file.kept)) {
        ConPrintAndLog("?Could not write %s", Narrow(target).c_str());
        return false;
    }
    if (!WriteDds(target)) {
        ConPrintAndLog("?Could not write %s", Narrow(target).c_str());
        return false;
    }
    if (BLFile* marker = BLFileSystem::Open(file.marker, BLFM_WRITE)) BLFileSystem::Close(&marker);
    ReloadTexture(dds);
    return clean;
}

void EUserDefTextures::DrawBoxText(const BLWString& text, int x, int y, int width, int height, int size,
                                   int orientation, uint32_t colour) {
    if (orientation < 0 || orientation > 7) return;
    SetOrientation(orientation);
    SetColour(colour);
    SetFontSize(size);
    const int64_t hw = TextWidth(text) / 2, d = CentringOffset();
    const int64_t cx = int64_t(x) + width / 2, cy = int64_t(y) + height / 2;
    static const int kPen[8][4] = {
        // pen x = cx + a * hw + b * d, pen y = cy + c * hw + e * d
        {-1, 0, 0, 1}, {0, -1, -1, 0}, {1, 0, 0, -1},  {0, 1, 1, 0},
        {1, 0, 0, 1},  {0, -1, 1, 0},  {-1, 0, 0, -1}, {0, 1, -1, 0},
    };
    const int* k = kPen[orientation];
    DrawText(UserdeftexturesClamp(cx + k[0] * hw + k[1] * d), UserdeftexturesClamp(cy + k[2] * hw + k[3] * d),
             text);
}

bool EUserDefTextures::DrawTextElement(const BLXmlElement& element, const BLWString& text) {
    const char16_t* values[5] = {};
    const char* const keys[5] = {"x", "y", "width", "height", "size"};
    for (int i = 0; i < 5; ++i) {
        values[i] = element.Attribute(keys[i]);
        if (!values[i]) {
            ConPrintAndLog("?Text without %s", keys[i]);
            return false;
        }
    }
    const int x = LeadingInt(values[0]), y = LeadingInt(values[1]);
    const int width = LeadingInt(values[2]), height = LeadingInt(values[3]), size = LeadingInt(values[4]);
    const char16_t* dir = element.Attribute("dir");
    const char16_t* mirror = element.Attribute("mirror");
    const int orientation = Orientation(dir ? LeadingInt(dir) : 0, mirror ? LeadingInt(mirror) : 0);
    if (orientation < 0) return true;
    uint32_t colour = 0;
    int shift = 0;
    for (const char* key : {"red", "green", "blue"}) {
        const char16_t* v = element.Attribute(key);
        colour |= uint32_t(v ? std::clamp(LeadingInt(v), 0, 255) : 255) << shift;
        shift += 8;
    }
    DrawBoxText(text, x, y, width, height, size, orientation, colour);
    return true;
}

bool EUserDefTextures::LoadFont(const BLWString& name) {
    FontState& f = Font();
    if (!f.initialised) return false;
    const std::u16string wanted(name.View());
    if (!f.name.empty() && os::CompareNoCase(std::u16string_view(f.name), std::u16string_view(wanted)) == 0)
        return true;
    if (f.face) FT_Done_Face(f.face);
    f.face = nullptr;
    f.name.clear();
    f.size = 0;
    BLWString path;
    if (wanted.empty() || !BLFileSystem::TransformFilename(path, name) || path.IsEmpty()) return false;
    const std::string file = os::WideToUtf8(path.View());
    if (FT_New_Face(f.library, file.c_str(), 0, &f.face) != 0) {
        f.face = nullptr;
        return false;
    }
    f.name = wanted;
    return true;
}

void EUserDefTextures::SetFontSize(int size) {
    FontState& f = Font();
    if (!f.HasFont() || size == f.size) return;
    if (size < 1 || size > kMaxFontSize || FT_Set_Char_Size(f.face, size * 64, size * 64, 96, 96) != 0) {
        f.size = 0;
        return;
    }
    f.size = size;
}

int EUserDefTextures::TextWidth(const BLWString& text) const {
    const FontState& f = Font();
    if (!f.HasFont() || f.size == 0) return 0;
    int64_t width = 0;
    for (char16_t c : text.View())
        if (FT_Load_Glyph(f.face, FT_Get_Char_Index(f.face, c), FT_LOAD_DEFAULT) == 0)
            width += f.face->glyph->advance.x / 64;
    return UserdeftexturesClamp(width);
}

int EUserDefTextures::CentringOffset() const {
    const FontState& f = Font();
    if (!f.HasFont() || f.size == 0) return 0;
    const int64_t ascender = f.face->size->metrics.ascender, descender = f.face->size->metrics.descender;
    const int64_t top = ascender + 32 >= 0 ? (ascender + 32) / 64 : -((-(ascender + 32) + 63) / 64);
    const int64_t below = (descender + 32) / -64;
    return UserdeftexturesClamp((top - below) / 2);
}

void EUserDefTextures::DrawText(int x, int y, const BLWString& text) {
    mPenX = x;
    mPenY = y;
    for (char16_t c : text.View()) DrawGlyph(c);
}

int EUserDefTextures::Orientation(int dir, int mirror) {
    const int orientation = dir % 4 + (mirror ? 4 : 0);
    return orientation >= 0 && orientation <= 7 ? orientation : -1;
}

void EUserDefTextures::BlendPixel(int64_t x, int64_t y, int coverage) {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
    uint8_t* p = &mPixels[(size_t(y) * size_t(mWidth) + size_t(x)) * 4];
    for (int c = 0; c < 3; ++c) {
        const int colour = int(mColour >> (8 * c) & 0xFF);
        // Nearest integer: the sum over 255 is never exactly half way.
        p[c] = uint8_t((colour * coverage + p[c] * (255 - coverage) + 127) / 255);
    }
    p[3] = 255;
}

void EUserDefTextures::DrawGlyph(char16_t character) {
    FontState& f = Font();
    if (!f.HasFont() || f.size == 0) return;
    if (FT_Load_Glyph(f.face, FT_Get_Char_Index(f.face, character), FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return;
    const FT_GlyphSlot slot = f.face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int64_t x = mPenX, y = mPenY;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer && bitmap.pitch >= int(bitmap.width))
        for (int64_t i = 0; i < int64_t(bitmap.rows); ++i)
            for (int64_t j = 0; j < int64_t(bitmap.width); ++j) {
                const int coverage = bitmap.buffer[i * bitmap.pitch + j];
                const int64_t h = slot->bitmap_left + j, v = i - slot->bitmap_top;
                const int* k = kTurn[mOrientation & 7];
                BlendPixel(x + k[0] * h + k[1] * v, y + k[2] * h + k[3] * v, coverage);
            }
    const int64_t ax = slot->advance.x / 64, ay = slot->advance.y / 64;
    const int* m = kTurn[mOrientation & 7];
    mPenX = UserdeftexturesClamp(x + m[0] * ax + m[1] * ay);
    mPenY = UserdeftexturesClamp(y + m[2] * ax + m[3] * ay);
}

void EUserDefTextures::NewPicture(int width, int height) {
    mWidth = std::clamp(width, 0, kMaxSide);
    mHeight = std::clamp(height, 0, kMaxSide);
    mPixels.assign(size_t(mWidth) * size_t(mHeight) * 4, 0);
}

bool EUserDefTextures::LoadBmp(const BLWString& path) {
    mPixels.clear();
    mWidth = mHeight = 0;
    BLFile* file = BLFileSystem::Open(path, BLFM_READ);
    if (!file) return false;
    std::vector<uint8_t> bytes(size_t(file->GetLength() > 0 ? file->GetLength() : 0));
    const bool read = bytes.empty() || file->Read(bytes.data(), int(bytes.size())) == int(bytes.size());
    BLFileSystem::Close(&file);
    return read && LoadBmpBytes(bytes.data(), bytes.size());
}

bool EUserDefTextures::LoadBmpBytes(const uint8_t* data, size_t size) {
    mPixels.clear();
    mWidth = mHeight = 0;
    if (!data || size <= kHeaderSize || data[0] != 'B' || data[1] != 'M') return false;
    const int32_t width = int32_t(U32At(data + 18)), height = int32_t(U32At(data + 22));
    const int bits = data[28] | data[29] << 8;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    int paletteEntries = 0;
    switch (bits) {
        case 1: paletteEntries = 2; break;
        case 4: paletteEntries = 16; break;
        case 8: paletteEntries = 256; break;
        case 24:
        case 32: break;
        default: return false;
    }
    // Lines are whole 32-bit words of bits. (Rounding the width's bytes down first would
    // make the lines of 1- and 4-bit pictures too short and read past their end.)
    const size_t stride = (size_t(width) * size_t(bits) + 31) / 32 * 4;
    const size_t palette = kHeaderSize;
    const size_t lines = palette + size_t(paletteEntries) * 4;
    if (size < lines + size_t(height) * stride) return false;
    const size_t w = size_t(width), h = size_t(height);
    std::vector<uint8_t> pixels(w * h * 4);
    bool anyAlpha = false;
    for (size_t i = 0; i < h; ++i) {
        const uint8_t* line = data + lines + i * stride;
        uint8_t* out = pixels.data() + (h - 1 - i) * w * 4;
        for (size_t x = 0; x < w; ++x, out += 4) {
            int index = -1;
            if (bits == 1) {
                index = (line[x / 8] >> (7 - x % 8)) & 1;
            } else if (bits == 4) {
                index = x % 2 ? line[x / 2] & 0x0F : line[x / 2] >> 4;
            } else if (bits == 8) {
                index = line[x];
            } else {
                const uint8_t* p = line + x * size_t(bits / 8);
                out[0] = p[2], out[1] = p[1], out[2] = p[0];
                out[3] = bits == 32 ? p[3] : 255;
                anyAlpha |= bits == 32 && p[3] != 0;
                continue;
            }
            const uint8_t* entry = data + palette + size_t(index) * 4;
            out[0] = entry[2], out[1] = entry[1], out[2] = entry[0], out[3] = 255;
        }
    }
    if (bits == 32 && !anyAlpha)
        for (size_t p = 0; p < w * h; ++p) pixels[p * 4 + 3] = 255;
    for (size_t p = 0; p < w * h; ++p) {
        uint8_t* q = &pixels[p * 4];
        if (q[0] == 0 && q[1] == 0 && q[2] == 255) std::memset(q, 0, 4);
    }
    mPixels = std::move(pixels);
    mWidth = width;
    mHeight = height;
    return true;
}

std::vector<uint8_t> EUserDefTextures::MakeDds() const {
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    PutU32(out, 124);    // size
    PutU32(out, 0x1007); // caps, height, width, pixel format
    PutU32(out, uint32_t(mHeight));
    PutU32(out, uint32_t(mWidth));
    for (int i = 0; i < 3 + 11; ++i) PutU32(out, 0); // pitch, depth, mip count, reserved
    PutU32(out, 32);                                 // pixel format: size
    PutU32(out, 5);                                  // flags
    out.insert(out.end(), {'D', 'X', 'T', '1'});
    PutU32(out, 0);
    PutU32(out, 0xFF0000);
    PutU32(out, 0xFF00);
    PutU32(out, 0xFF);
    PutU32(out, 0xFF000000u);
    PutU32(out, 0x1000); // caps
    for (int i = 0; i < 4; ++i) PutU32(out, 0);
    if (mWidth > 0 && mHeight > 0) {
        const size_t header = out.size();
        out.resize(header + size_t(squish::GetStorageRequirements(mWidth, mHeight, squish::kDxt1)));
        VisCompressDXT(mPixels.data(), mWidth, mHeight, out.data() + header, squish::kDxt1);
    }
    return out;
}

bool EUserDefTextures::WriteDds(const BLWString& path) const {
    const std::vector<uint8_t> bytes = MakeDds();
    BLFile* file = BLFileSystem::Open(path, BLFM_WRITE);
    if (!file) return false;
    const bool ok = file->Write(bytes.data(), int(bytes.size())) == int(bytes.size());
    BLFileSystem::Close(&file);
    return ok;
}
