// Day gradients: pictures read across by the time of day (column = day time from
// midnight), the ambient colour in the colour and the sun's strength in the opacity. The
// style's keys, its wrap round midnight and the opacity it keeps; then the two default
// gradients the game ships, judged as a player would see the day go by.
#include "platform/engine/vtexture.h"
#include "tests/support/filebytes.h"
#include "tools/mediagen/families.h"
#include "tools/mediagen/output.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace mediagen;
using Texel = std::array<int, 4>;

VisImage_t Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes = ReadStreamAs<std::vector<uint8_t>>(in);
    VisImage_t image;
    std::string error;
    EXPECT_TRUE(VisDecodeImage(file.string().c_str(), bytes.data(), bytes.size(), image, error))
        << file << ": " << error;
    return image;
}

Texel At(const VisImage_t& image, int x, int y) {
    const size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    if (i + 3 >= image.rgba.size()) return {-1, -1, -1, -1};
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

// The texel the game reads at a day time (hours): column by time, half the height.
Texel AtHour(const VisImage_t& image, float hours) {
    return At(image, std::min(int(hours / 24.0f * float(image.width)), image.width - 1), image.height / 2);
}

TEST(DayGradient, KeysSpreadOverTheDayWrapAtMidnightAndKeepTheirOpacity) {
    const fs::path dir = fs::temp_directory_path() / ("q4daygradient_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "table.tsv") << "textures/day.tga\t8\t2\tdaygradient\t000000/00,FFFFFF/FF\n";
    MediaOut out(dir.string());
    ASSERT_TRUE(WriteImages(out, (dir / "table.tsv").string())) << out.Error();
    const VisImage_t day = Read(dir / "textures/day.tga");
    fs::remove_all(dir);
    ASSERT_EQ(day.width, 8);
    ASSERT_EQ(day.height, 2);
    // Two keys: midnight black and clear, noon white and opaque. Columns cover 3 hours each,
    // so the pair either side of noon and of midnight mirror each other.
    const Texel first = At(day, 0, 0), last = At(day, 7, 0), beforeNoon = At(day, 3, 0),
                afterNoon = At(day, 4, 0);
    EXPECT_EQ(first, last) << "the evening runs back into the first key";
    EXPECT_EQ(beforeNoon, afterNoon);
    EXPECT_LT(first[0], 40);
    EXPECT_GT(beforeNoon[0], 215);
    EXPECT_EQ(beforeNoon[0], beforeNoon[3]) << "opacity follows its keys like the colour";
    EXPECT_EQ(first[3], first[0]);
    EXPECT_LT(At(day, 1, 0)[0], At(day, 2, 0)[0]) << "rising towards noon";
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(day, x, 0), At(day, x, 1)) << "every row alike, column " << x;
}

TEST(DayGradient, ShippedDefaultsLightTheDayAndDarkenTheNight) {
    const fs::path media = Q4_BUILD_MEDIA;
    const VisImage_t ambient = Read(media / "textures/ambientgradients/default.tga");
    const VisImage_t sun = Read(media / "textures/sungradients/default.tga");
    ASSERT_EQ(ambient.width, 256);
    ASSERT_EQ(sun.width, 256);
    auto brightness = [](const Texel& t) { return t[0] + t[1] + t[2]; };
    const Texel night = AtHour(ambient, 0.5f), dawn = AtHour(ambient, 6.0f), noon = AtHour(ambient, 12.0f),
                dusk = AtHour(ambient, 18.0f);
    EXPECT_GT(night[2], night[0]) << "night is blue";
    EXPECT_GT(dawn[0], dawn[2]) << "dawn is warm";
    EXPECT_GT(dusk[0], dusk[2]) << "dusk is warm";
    EXPECT_GT(brightness(noon), 2 * brightness(night));
    EXPECT_GT(brightness(noon), brightness(dawn));
    EXPECT_GT(brightness(noon), brightness(dusk));
    for (const Texel& t : {night, dawn, noon, dusk}) EXPECT_EQ(t[3], 255) << "the ambient colour is opaque";
    // The sun: no strength at night, full at noon, weaker and redder at its rise and set.
    const Texel sunNight = AtHour(sun, 1.0f), sunRise = AtHour(sun, 6.0f), sunNoon = AtHour(sun, 12.0f),
                sunSet = AtHour(sun, 18.0f), lateNight = AtHour(sun, 23.5f);
    EXPECT_EQ(sunNight[3], 0);
    EXPECT_EQ(lateNight[3], 0);
    EXPECT_EQ(sunNoon[3], 255);
    for (const Texel& t : {sunRise, sunSet}) {
        EXPECT_GT(t[3], 40);
        EXPECT_LT(t[3], 200);
        EXPECT_GT(t[0] - t[2], sunNoon[0] - sunNoon[2]) << "low sun is redder";
    }
}

} // namespace
