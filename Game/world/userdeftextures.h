#pragma once
// The services' own texts painted on their vehicles' textures. The player gives each of
// the four services a text (a town's name, say); for every vehicle texture listed in
// "mod:Specs/userdeftextures.xml" the texture's BMP picture is read, the service's text
// is drawn into the listed boxes with a TrueType font, and the picture is written as a
// DXT1 DDS file where the engine finds the texture first; a held texture is reloaded.
// Removing deletes those files again, so the unaltered textures show.
//
// The list: a root element (any name) with "font" (a file-system name of a TrueType
// font); children "vehiclegroup" with "name" ("FireDept", "Ambulance", "Police" or
// "TEC"); their "texture" children with "bmp" (a picture below the media folder); their
// "text" children with the box "x", "y", "width", "height", the "size" in points at
// 96 dpi, and optional "dir" (quarter turns), "mirror", "red", "green", "blue".
//
// The generated files go to the "mod:" device's own folder: the active modification's
// folder, or the media folder without one. A file of the same name that a build did not
// write (a stock texture) is kept aside beside it and comes back on removal; removal
// deletes only what a build wrote.
//
// Every problem is reported on the console and the work goes on with the next text,
// texture or group. The FreeType library and the one open font are kept for the whole
// run, shared by every object.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <string>
#include <vector>

class BLXmlElement;

class EUserDefTextures {
public:
    // Pictures larger than this on a side are refused (no vehicle texture comes near it).
    static constexpr int kMaxSide = 16384;
    // Larger font sizes draw nothing: one glyph would need more memory than a whole
    // picture of the largest size, and no box on a vehicle texture is that high.
    static constexpr int kMaxFontSize = 1024;
    enum Group { kFireDept, kPolice, kAmbulance, kTechnical, kGroupCount };

    EUserDefTextures();
    ~EUserDefTextures();
    EUserDefTextures(const EUserDefTextures&) = delete;
    EUserDefTextures& operator=(const EUserDefTextures&) = delete;

    // Sets the four texts and builds every listed texture. True when everything listed
    // was written without a problem; false when the list could not be read, FreeType is
    // missing or anything was reported.
    bool Build(const BLWString& fireDept, const BLWString& police, const BLWString& ambulance,
               const BLWString& technical);
    // Builds from the texts set before.
    bool Build();
    // Deletes every generated file (bringing back a file it had replaced) and reloads the
    // textures (also those never built).
    // False when the list could not be read or an entry was reported.
    bool RemoveAll();
    bool DeleteAll() { return RemoveAll(); }

    void SetText(Group group, const BLWString& text) { mTexts[group] = text; }
    const BLWString& GetText(Group group) const { return mTexts[group]; }

    // The font of that file-system name becomes the current one. True at once when it
    // already is (letter case ignored); false without FreeType or when it cannot be
    // opened, and then no text is drawn until a font opens.
    bool LoadFont(const BLWString& name);
    // The size in points at 96 dpi (a change resets nothing else). Sizes outside
    // 1..kMaxFontSize draw nothing.
    void SetFontSize(int size);
    // The text's width in whole pixels (each glyph's advance truncated); 0 without a font
    // or size.
    int TextWidth(const BLWString& text) const;
    // How far below the box's middle the base line goes for a text to look centred.
    int CentringOffset() const;
    // Draws the text from the pen, which it moves.
    void DrawText(int x, int y, const BLWString& text);
    // Draws the text centred on the box (pixels) at the size, orientation (0..7, others
    // draw nothing) and colour, as the list's "text" elements ask.
    void DrawBoxText(const BLWString& text, int x, int y, int width, int height, int size, int orientation,
                     uint32_t colour);
    // Draws the text as a list's "text" element asks (its box, size, turn and colour; a turn
    // that is none draws nothing). False, with the console told, when the element lacks
    // one of its box's place and size or the text's size.
    bool DrawTextElement(const BLXmlElement& element, const BLWString& text);
    void DrawGlyph(char16_t character);

    // 0..7: quarter turns clockwise (0 reads left to right, y down), 4..7 the same
    // mirrored. -1 when the combination is none of them.
    static int Orientation(int dir, int mirror);
    void SetOrientation(int orientation) { mOrientation = orientation; }
    int GetOrientation() const { return mOrientation; }
    // Red in the low byte, then green and blue.
    void SetColour(uint32_t colour) { mColour = colour; }
    uint32_t GetColour() const { return mColour; }
    int GetPenX() const { return mPenX; }
    int GetPenY() const { return mPenY; }

    // Replaces the picture: 1-, 4- and 8-bit palettes, 24 and 32 bits, lines bottom first.
    // A 32-bit picture without any alpha is opaque; pure blue becomes transparent black.
    // False (and no picture) for a file that is not such a BMP.
    bool LoadBmp(const BLWString& path);
    // The same from bytes in memory.
    bool LoadBmpBytes(const uint8_t* data, size_t size);
    // "DDS ", the 124-byte header and the picture's DXT1 blocks. False only when the file
    // cannot be written.
    bool WriteDds(const BLWString& path) const;
    std::vector<uint8_t> MakeDds() const;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // Red, green, blue, alpha; line 0 at the top.
    const std::vector<uint8_t>& GetPixels() const { return mPixels; }
    // An empty picture of that size (tests and tools draw into it).
    void NewPicture(int width, int height);

private:
    // Both operations walk the list alike; false when anything was reported.
    bool ForEachTexture(bool building);
    bool BuildTexture(const BLWString& bmp, const BLWString& text, const BLXmlElement& texture);
    void BlendPixel(int64_t x, int64_t y, int coverage);

    std::vector<uint8_t> mPixels;
    int mWidth = 0, mHeight = 0;
    int mPenX = 0, mPenY = 0;
    int mOrientation = 0;
    uint32_t mColour = 0xFFFFFFu;
    BLWString mTexts[kGroupCount];
};
