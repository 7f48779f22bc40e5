// The voice-number badge over a squad vehicle as the built media make it: the mark and the
// digit are laid into their slots on the yellow background, tinted with the badge's yellow
// and blended by their opacity, as the vehicle's overlay draws them. A player must read a
// dark mark and a dark digit on the yellow, each filling its slot and every digit its own.
#include "platform/engine/vtexture.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kBadgeMedia = Q4_BUILD_MEDIA;

// The badge of a one-digit number, anchored at (39, 24): the background, the mark and
// the digit (left, top, right, bottom), all in the badge's yellow.
constexpr int kWidth = 71, kHeight = 18;
constexpr int kMark[4] = {1, 1, 65, 17}, kDigit[4] = {62, 1, 70, 17};
constexpr int kYellow[3] = {220, 226, 0};

VisImage_t Load(const std::string& relative) {
    const std::vector<uint8_t> bytes = ReadFileBytes(kBadgeMedia / relative);
    VisImage_t image;
    std::string error;
    EXPECT_TRUE(VisDecodeImage(relative.c_str(), bytes.data(), bytes.size(), image, error))
        << relative << ": " << error;
    return image;
}

// Luminance of the badge's pixels, row by row.
using Badge = std::array<float, kWidth * kHeight>;

// The picture stretched over the slot: each screen pixel takes the mean of the texels
// whose centres fall in it (what the filtered, half-size draw gives), tinted, over what
// lies below.
void Lay(Badge& badge, const VisImage_t& image, const int (&slot)[4]) {
    const int sw = slot[2] - slot[0], sh = slot[3] - slot[1];
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            const int tx0 = x * image.width / sw, tx1 = std::max(tx0 + 1, (x + 1) * image.width / sw);
            const int ty0 = y * image.height / sh, ty1 = std::max(ty0 + 1, (y + 1) * image.height / sh);
            float rgba[4] = {0, 0, 0, 0};
            for (int ty = ty0; ty < ty1; ++ty)
                for (int tx = tx0; tx < tx1; ++tx)
                    for (int c = 0; c < 4; ++c) rgba[c] += image.rgba[size_t(ty * image.width + tx) * 4 + c];
            const float n = float((tx1 - tx0) * (ty1 - ty0)), a = rgba[3] / n / 255.0f;
            float& under = badge[size_t((slot[1] + y) * kWidth + slot[0] + x)];
            float lit = 0;
            const float weights[3] = {0.299f, 0.587f, 0.114f};
            for (int c = 0; c < 3; ++c) lit += weights[c] * rgba[c] / n * float(kYellow[c]) / 255.0f;
            under = under * (1 - a) + lit * a;
        }
}

Badge Compose(int digit) {
    Badge badge;
    badge.fill(0.299f * kYellow[0] + 0.587f * kYellow[1] + 0.114f * kYellow[2]);
    Lay(badge, Load("textures/voice_vehicle.dds"), kMark);
    Lay(badge, Load("textures/number" + std::to_string(digit) + ".dds"), kDigit);
    return badge;
}

// Ink: a pixel at most half as bright as the bare yellow.
bool Ink(const Badge& badge, int x, int y) {
    return badge[size_t(y * kWidth + x)] < 0.5f * (0.299f * kYellow[0] + 0.587f * kYellow[1]);
}

struct Coverage {
    int inked = 0, area = 0, top = kHeight, bottom = -1;
};

Coverage Measure(const Badge& badge, int x0, int y0, int x1, int y1) {
    Coverage c;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            ++c.area;
            if (!Ink(badge, x, y)) continue;
            ++c.inked;
            c.top = std::min(c.top, y), c.bottom = std::max(c.bottom, y);
        }
    return c;
}

TEST(VoiceBadge, EveryDigitReadsDarkInItsSlotAndApartFromTheOthers) {
    std::vector<Badge> badges;
    for (int digit = 0; digit <= 9; ++digit) {
        badges.push_back(Compose(digit));
        // The digit's own columns, right of where the mark's slot ends.
        const Coverage c = Measure(badges.back(), kMark[2], kDigit[1], kDigit[2], kDigit[3]);
        EXPECT_GT(c.inked, c.area / 10) << digit << ": too little ink to read";
        EXPECT_LT(c.inked, c.area * 6 / 10) << digit << ": a blot, not a figure";
        EXPECT_GE(c.bottom - c.top + 1, (kDigit[3] - kDigit[1]) * 6 / 10)
            << digit << ": too short for its slot";
    }
    for (int a = 0; a <= 9; ++a)
        for (int b = a + 1; b <= 9; ++b) {
            int differ = 0;
            for (int y = kDigit[1]; y < kDigit[3]; ++y)
                for (int x = kDigit[0]; x < kDigit[2]; ++x)
                    differ += Ink(badges[size_t(a)], x, y) != Ink(badges[size_t(b)], x, y);
            EXPECT_GE(differ, 5) << a << " and " << b << " look alike";
        }
}

TEST(VoiceBadge, TheMarkIsADarkDrawingOnTheYellowThatLeavesTheDigitAlone) {
    const Badge badge = Compose(1);
    const Coverage mark = Measure(badge, kMark[0], kMark[1], kDigit[0] - 1, kMark[3]);
    EXPECT_GT(mark.inked, mark.area / 20) << "no mark to see";
    EXPECT_LT(mark.inked, mark.area / 2) << "a dark blot, not a drawing";
    EXPECT_GE(mark.bottom - mark.top + 1, (kMark[3] - kMark[1]) / 2);
    // Neither the badge's rim nor the columns next to the digit carry the mark's ink.
    EXPECT_EQ(Measure(badge, kDigit[0] - 3, 0, kDigit[0], kHeight).inked, 0);
    EXPECT_EQ(Measure(badge, 0, 0, kWidth, 1).inked, 0);
    EXPECT_EQ(Measure(badge, 0, kHeight - 1, kWidth, kHeight).inked, 0);
    EXPECT_EQ(Measure(badge, 0, 0, 1, kHeight).inked, 0);
}

} // namespace
