/*
 * Paints button and cursor pictures pixel by pixel from a command's name and writes them as image
 * files. The name alone decides the colour, through GroupColour, and a button's letters, through
 * Abbreviation. DrawIcon and DrawCursor measure each pixel's distance to a shape and blend by it,
 * back layer first, so the order of the Blend calls is the stacking order. WriteAll runs this for
 * a list of names and stops at the first failed write.
 */
#include "tools/mediagen/commandicons.h"

#include "tools/mediagen/output.h"
#include "tools/mediagen/painter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace commandicons {
namespace {

using namespace mediagen;

// The kind of work a command belongs to, found from words of its name; the first rule
// that matches wins, so the more telling words come first.
Colour GroupColour(const std::string& name) {
    struct Rule {
        const char* words;
        Colour colour;
    };
    static const Rule rules[] = {
        {"Fire Extinguish Cool Water Hose Cannon Chain Axe Shears Jumppad Smoke Basket Gloves",
         {0.78f, 0.16f, 0.12f}},
        {"Aim Shot Shoot Weapon Arrest Handcuffs Halt Redirect Negotiate Dog Flash Megaphone Barrier "
         "Road Lead Police Catch Drone Throw Ask DriveAway",
         {0.13f, 0.32f, 0.72f}},
        {"Heal Victim Person Evacuate", {0.15f, 0.6f, 0.3f}},
        {"Crane Rope Lift Pull Repair Install Engineer Planate Vehicle Load Light Ship Dive Equipment",
         {0.85f, 0.6f, 0.1f}},
    };
    for (const Rule& rule : rules) {
        std::istringstream words(rule.words);
        // The search is case-sensitive and finds a word anywhere in the name, so a short new word
        // can recolour unrelated commands. "FlashLight" turns blue through "Flash" before the last
        // rule's "Light" is tried.
        for (std::string word; words >> word;)
            if (name.find(word) != std::string::npos) return rule.colour;
    }
    return {0.3f, 0.42f, 0.5f}; // moving, entering, general orders
}

// A rounded tile with a light top edge, a dark rim and the text in white with a dark outline.
Image DrawIcon(Colour base, const std::string& text, State state) {
    Colour tile = base, ink = {1, 1, 1}, rim = Scale(base, 0.45f);
    float shift = 0;
    switch (state) {
        case State::Normal: break;
        case State::Disabled:
            // The tile is greyed first because the rim is then darkened from the new tile, not
            // from the base colour.
            tile = Mix(Grey(base), {0.5f, 0.5f, 0.5f}, 0.4f);
            rim = Scale(tile, 0.6f);
            ink = {0.75f, 0.75f, 0.75f};
            break;
        case State::Over:
            tile = Mix(base, {1, 1, 1}, 0.3f);
            rim = Mix(rim, {1, 1, 1}, 0.5f);
            break;
        case State::Down:
            tile = Scale(base, 0.7f);
            rim = Scale(base, 0.3f);
            ink = {0.9f, 0.9f, 0.9f};
            // Moves only the letters down, by 1.5 pixels whatever the icon's size, so the button
            // looks pressed.
            shift = 1.5f;
            break;
    }
    const int size = kIconSize;
    Canvas canvas(size, size);
    const float half = float(size) / 2;
    // The letters' box and the rim's rounding scale with the picture.
    const float f = float(size) / 64.0f;
    // At 48 pixels f is 0.75, which puts the letters' box at 6.75 and 13.5 with a size of 34.5 by
    // 21.
    const std::vector<Segment> strokes = TextStrokes(text, 9 * f, 18 * f + shift, 46 * f, 28 * f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distances are taken from the pixel's centre, hence the half.
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float d = RoundRectDistance(px, py, half, half, half - 1, half - 1, 10 * f);
            if (d > 1) continue;
            // Lighter towards the top.
            const float light = 1.15f - 0.3f * py / float(size);
            canvas.Blend(x, y, rim, Cover(d));
            // Adding 3 to the distance shrinks the shape by 3 pixels, which leaves the rim visible
            // around the face. The light factor falls from about 1.15 in the top row to 0.85 in
            // the bottom one.
            canvas.Blend(x, y, Scale(tile, light), Cover(d + 3));
            const float s = NearestStroke(strokes, px, py);
            // The outline is the same strokes drawn wider, 3.2 against 1.7, so it must come before
            // the ink. The second factor keeps it on the face and off the rim.
            canvas.Blend(x, y, Scale(rim, 0.6f), Cover(s - 3.2f) * Cover(d + 3));
            canvas.Blend(x, y, ink, Cover(s - 1.7f));
        }
    return canvas.ToImage();
}

// An arrow pointing up and left with a black rim; with a chip of the group's colour below right.
Image DrawCursor(const Colour* chip) {
    const int size = kCursorSize;
    Canvas canvas(size, size);
    // The corners are in pixels and do not scale with kCursorSize, and neither does the chip
    // below.
    const float arrow[][2] = {{1.5f, 1.5f},   {1.5f, 21},    {6, 16.5f},    {9.5f, 24},
                              {12.5f, 22.5f}, {9.5f, 15.5f}, {15.5f, 15.5f}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            if (chip) {
                // The chip reaches from 17 to 31 on both axes, and its dark edge adds one pixel.
                // It is painted before the arrow, so the arrow lies on top where they meet.
                const float d = RoundRectDistance(px, py, 24, 24, 7, 7, 2);
                canvas.Blend(x, y, {0.1f, 0.1f, 0.1f}, Cover(d - 1));
                canvas.Blend(x, y, *chip, Cover(d));
            }
            const float d = PolygonDistance(arrow, int(std::size(arrow)), px, py);
            canvas.Blend(x, y, {0, 0, 0}, Cover(d - 1));
            canvas.Blend(x, y, {1, 1, 1}, Cover(d + 0.8f));
        }
    return canvas.ToImage();
}

} // namespace

std::string Abbreviation(const std::string& name) {
    std::string out;
    // Capitals and digits form the short form: "FireExtinguish" gives "FE". The cast matters
    // because the character functions do not accept negative values, which a plain char can hold.
    for (char c : name)
        if (std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)))
            out += c;
    // One word: its first letters instead.
    if (out.size() < 2) {
        out.clear();
        for (char c : name)
            if (std::isalnum(static_cast<unsigned char>(c)))
                out += char(std::toupper(static_cast<unsigned char>(c)));
        // Four characters stay whole but longer words are cut to three: "Heal" gives "HEAL",
        // "Rescue" gives "RES".
        if (out.size() > 4) out.resize(3);
    }
    // Reached with more than four only by names with many capitals: "GetOutOfTheCar" gives
    // "GOOTC", then "GOOT".
    if (out.size() > 4) out.resize(4);
    return out.empty() ? "?" : out;
}

Image MakeIcon(const std::string& name, State state) {
    return DrawIcon(GroupColour(name), Abbreviation(name), state);
}

Image MakeCursor(const std::string& name) {
    const Colour chip = GroupColour(name);
    return DrawCursor(&chip);
}

Image MakeMissingIcon() {
    return DrawIcon({0.45f, 0.45f, 0.45f}, "?", State::Normal);
}

Image MakeArrow(const Colour* chip) {
    return DrawCursor(chip);
}

bool WriteAll(MediaOut& out, const std::vector<std::string>& names) {
    const std::string commands = "gui/Icons/Commands/", cursors = "gui/Icons/Cursor/";
    if (!out.Write(commands + "missing.dds", WriteDds(MakeMissingIcon(), DdsFormat::Bgra8))) return false;
    struct Variant {
        const char* suffix;
        State state;
    };
    // The suffix follows the name in the file name, as in "btn_action-Heal_over.dds"; the normal
    // state has none.
    const Variant variants[] = {
        {"", State::Normal}, {"_disabled", State::Disabled}, {"_over", State::Over}, {"_down", State::Down}};
    for (const std::string& name : names) {
        for (const Variant& v : variants)
            if (!out.Write(commands + "btn_action-" + name + v.suffix + ".dds",
                           WriteDds(MakeIcon(name, v.state), DdsFormat::Bgra8)))
                return false;
        // Drawn once and used for both files, so the two cursors show the same picture.
        const Image cursor = MakeCursor(name);
        if (!out.Write(cursors + "cur_" + name + ".dds", WriteDds(cursor, DdsFormat::Bgra8)) ||
            !out.Write(cursors + "cur_" + name + ".cur", WriteCur(cursor, kArrowHotspotX, kArrowHotspotY)))
            return false;
    }
    return true;
}

} // namespace commandicons
