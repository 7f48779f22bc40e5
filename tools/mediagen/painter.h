#pragma once
// A small 2-D painter for the generated pictures: shapes given by their signed distance
// (negative inside) are blended with one pixel of soft edge; text is drawn in strokes
// of a 4 x 6 letter grid. Colours are straight alpha, 0..1.

#include "tools/mediagen/formats.h"

#include <string>
#include <vector>

namespace mediagen {

struct Colour {
    float r = 0, g = 0, b = 0;
};

Colour Mix(Colour a, Colour b, float t);
Colour Scale(Colour c, float f);
Colour Grey(Colour c);
// "RRGGBB" hex; false for anything else.
bool ParseColour(const std::string& hex, Colour& out);

struct Segment {
    float x0, y0, x1, y1;
};

class Canvas {
public:
    Canvas(int width, int height);
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // Lays colour c with coverage a over the pixel.
    void Blend(int x, int y, Colour c, float a);
    Image ToImage() const;

private:
    int mWidth, mHeight;
    std::vector<float> mRgba;
};

// How much of a pixel a shape covers whose edge is at distance d.
float Cover(float d);
// Distance from (px, py) to a rounded rectangle centred at (cx, cy) with half sizes hx, hy.
float RoundRectDistance(float px, float py, float cx, float cy, float hx, float hy, float radius);
float SegmentDistance(const Segment& s, float px, float py);
// Distance to the outline of a polygon, negative inside.
float PolygonDistance(const float (*points)[2], int count, float px, float py);
// The strokes of text (A-Z, 0-9, spaces blank, others '?') centred in the box.
std::vector<Segment> TextStrokes(const std::string& text, float left, float top, float width, float height);
float NearestStroke(const std::vector<Segment>& strokes, float px, float py);

} // namespace mediagen
