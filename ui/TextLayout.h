#pragma once
// The inline markup of UI texts and the state of one text layout. The markup parser turns
// raw text into the characters that are shown: "§(n)" palette colours, "§{ID}" and "§^ID^"
// link names, "§[action]" the name of the control bound to an action, "\n" line feeds,
// "\\" and "\ " escapes, and sections between 27 and 28 passed on untouched.

#include "re_dodeziz/string.h"
#include "ui/BitmapManager.h"

#include <string>
#include <vector>

class Font;
class FontPageSet;

// A character passed on by the markup parser; inserted characters came from a binding
// name: they are drawn in the default font, take no spacing and never break a line.
struct MarkupChar {
    char16_t c;
    bool inserted;
};

class TextMarkup {
public:
    static constexpr char16_t kSection = 167;
    static constexpr int kMaxLinkName = 127;

    // Back to plain text, the text manager's colour and no link.
    void Reset();
    // Feeds one raw character (the terminating zero too, so that an unfinished sequence
    // ends as plain text); what it passes on is in Output() until the next feed.
    int Feed(char16_t c) {
        mOut.clear();
        if (mState == 0 && c != kSection && c != u'\\' && c != 27 && c != 28) {
            mOut.push_back({c, false});
            return 1;
        }
        FeedSlow(c);
        return int(mOut.size());
    }
    const MarkupChar* Output() const { return mOut.data(); }

    // -1 = the text manager's colour, else a palette index.
    int GetColourIndex() const { return mColourIndex; }
    // -1 without a link, else 0 (tooltip links) or 1.
    int GetLinkKind() const { return mLinkKind; }
    const char16_t* GetLinkName() const { return mLinkName; }
    int GetState() const { return mState; }

private:
    void FeedSlow(char16_t c);
    void Plain(char16_t c);
    // The collected characters go on as ordinary text.
    void Cancel();
    void Finish(char16_t closing);

    int mState = 0;
    int mColourIndex = -1;
    int mLinkKind = -1;
    char16_t mLinkName[kMaxLinkName + 1] = {};
    std::vector<char16_t> mCollected; // the sequence so far, section sign included
    std::vector<MarkupChar> mOut;
};

// Turning about a pivot by an angle in degrees, the way text follows a rotated element.
struct TextRotation {
    float px = 0.0f, py = 0.0f;
    float angle = 0.0f;
    void Apply(float x, float y, float& outX, float& outY) const;
};

// What one drawn box layout queued: its glyph quads (on a page of the font's own page set
// or of the default font's) and its link rectangles, so that the same text can queue them
// again without being laid out.
struct TextBoxRecording {
    struct Quad {
        bool fromDefault;
        int page;
        BitmapQuadRecord record;
    };
    struct Link {
        int kind;
        std::u16string name;
        float x, y, width, height;
    };
    std::vector<Quad> quads;
    std::vector<Link> links;

    // The same, ordered for queuing again: the quads of each page together (in the order
    // they were queued on it), the rectangles of consecutive glyphs of one link together.
    struct QuadRun {
        bool fromDefault;
        int page;
        size_t begin, count;
    };
    struct LinkRun {
        int kind;
        std::u16string name;
        size_t begin, count;
    };
    struct Rect {
        float x, y, width, height;
    };
    std::vector<BitmapQuadRecord> records;
    std::vector<QuadRun> quadRuns;
    std::vector<Rect> rects;
    std::vector<LinkRun> linkRuns;
    // Turns what was recorded into the runs (and lets the recording go).
    void Compile();
};

// One box layout: greedy word wrapping of the characters the parser passes on, placing
// (or, without drawing, only counting) them line by line.
struct TextLayout {
    static constexpr int kMaxPending = 1024;
    static constexpr int kMaxLinks = 4;

    struct Pending {
        char16_t c;
        bool inserted;
        int colourIndex;
        int link;
        int rawStart; // raw text index the character's own markup starts at (wrapping)
    };
    struct Link {
        int kind;
        char16_t name[TextMarkup::kMaxLinkName + 1];
    };

    float penX = 0.0f, penY = 0.0f;
    float left = 0.0f, right = 0.0f;
    Pending pending[kMaxPending];
    int pendingCount = 0;
    float pendingWidth = 0.0f;
    bool lineStart = true;      // nothing output on the current line yet
    bool newLinePending = true; // the next output character starts a line
    bool endedByLineFeed = false;
    int lines = 0;
    float height = 0.0f;
    TextRotation rotation;
    bool snap = true;
    Link links[kMaxLinks];
    int linkCount = 0;
    float size = 1.0f, spacing = 0.0f, gap = 0.0f;
    bool draw = false;
    int key = 0;
    Font* font = nullptr;
    Font* defaultFont = nullptr;
    FontPageSet* pageSet = nullptr;
    FontPageSet* defaultPageSet = nullptr;
    float clipX = 0.0f, clipY = 0.0f, clipW = 0.0f, clipH = 0.0f;
    float clipBounds[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // widened to whole pixels: min x, min y, max x, max y
    // Wrapping: the raw text, how much of it went to the output, and the output.
    bool collect = false;
    const char16_t* raw = nullptr;
    int rawEmitted = 0;
    BLWString* wrapped = nullptr;
    // Drawing: what is queued is also written here when set.
    TextBoxRecording* recording = nullptr;

    // The index of a link in this word's table: -1 for an empty name or a fifth name.
    int LinkIndex(int kind, const char16_t* name);
    void AddChar(const Pending& entry);
    void Flush();
    void NewLine();
    void NewLineKeepWord();
    void OutputChar(const Pending& entry);
    void EmitRaw(int upTo);

private:
    float Advance(const Pending& entry) const;
};
