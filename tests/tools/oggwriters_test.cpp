// The Ogg writers and what is made with them: Vorbis sound read back through the program's
// own sound decoder, Theora films read back frame by frame with the reference decoder, and
// the menu theme.
#include "audio/decoder.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "tools/filmreader.h"
#include "tools/mediagen/music.h"
#include "tools/mediagen/oggwriters.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using namespace mediagen;
using namespace filmtest;

constexpr double kTau = 2 * std::numbers::pi;

// A "base:" device on a folder of its own for the files a test writes.
class TempDevice : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("q4ogg_" + std::to_string(::getpid()));
        fs::create_directories(mRoot);
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::AddDevice(u"base", BLWString((mRoot.string() + "/").c_str()));
        os::InvalidatePathCache();
    }
    void TearDown() override {
        BLFileSystem::RemoveDevice(u"base");
        fs::remove_all(mRoot);
        os::InvalidatePathCache();
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(mRoot / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        os::InvalidatePathCache();
    }
    // The whole sound through the program's decoder, as 16-bit samples.
    static std::vector<int16_t> Decode(const char16_t* name, SampleFormat& format) {
        std::unique_ptr<ADecoder> decoder(ADecoder::CreateFromURL(BLWString(name), false));
        if (!decoder || !decoder->StreamOpen(BLWString(name))) return {};
        format = decoder->GetFormat();
        std::vector<int16_t> out;
        std::vector<int16_t> buffer(8192);
        for (int n; (n = decoder->Read(int(buffer.size() * 2), buffer.data())) > 0;)
            out.insert(out.end(), buffer.begin(), buffer.begin() + n / 2);
        decoder->StreamClose();
        return out;
    }
    fs::path mRoot;
};

// Zero crossings upwards per second of one channel: the pitch of a pure tone.
double Pitch(const std::vector<int16_t>& samples, int channel, int channels, int rate) {
    int crossings = 0;
    const size_t frames = samples.size() / size_t(channels);
    for (size_t i = 1; i < frames; ++i)
        if (samples[(i - 1) * size_t(channels) + size_t(channel)] < 0 &&
            samples[i * size_t(channels) + size_t(channel)] >= 0)
            ++crossings;
    return crossings * double(rate) / double(frames);
}

double Rms(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

// Two tones, one a channel, come back with their pitch, loudness and length.
TEST_F(TempDevice, VorbisComesBackThroughTheProgramsDecoder) {
    const int rate = 44100;
    std::vector<int16_t> samples;
    for (int i = 0; i < rate * 2; ++i) {
        samples.push_back(int16_t(std::lround(10000 * std::sin(kTau * 440 * i / rate))));
        samples.push_back(int16_t(std::lround(10000 * std::sin(kTau * 660 * i / rate))));
    }
    const std::vector<uint8_t> file = WriteOggVorbis(samples, 2, rate);
    ASSERT_GT(file.size(), 1000u);
    EXPECT_EQ(std::memcmp(file.data(), "OggS", 4), 0);
    // Far smaller than the samples themselves.
    EXPECT_LT(file.size(), samples.size() * 2 / 5);
    Write("tone.ogg", file);
    SampleFormat format;
    const std::vector<int16_t> back = Decode(u"base:tone.ogg", format);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSecond, rate);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_EQ(back.size(), samples.size());
    EXPECT_NEAR(Pitch(back, 0, 2, rate), 440, 3);
    EXPECT_NEAR(Pitch(back, 1, 2, rate), 660, 3);
    EXPECT_NEAR(Rms(back), Rms(samples), Rms(samples) * 0.05);
}

TEST(OggVorbis, FormatsTheEncoderCannotTakeGiveNothing) {
    const std::vector<int16_t> samples(1000, 0);
    EXPECT_TRUE(WriteOggVorbis(samples, 3, 44100).empty());
    EXPECT_TRUE(WriteOggVorbis(samples, 0, 44100).empty());
    EXPECT_TRUE(WriteOggVorbis(samples, 1, 100).empty());
}

// ---- Films, read back with the reference decoders.

// Frames that are plain colours in turn (black, white, red, blue): each comes back as
// its studio-range Y'CbCr, in order, at the film's size and rate, with its sound.
TEST(OggTheora, FramesComeBackInOrderWithTheirColoursAndTheSoundBeside) {
    FilmFormat format;
    format.width = 64, format.height = 48, format.framesPerSecond = 10, format.frames = 20,
    format.quality = 50;
    const uint8_t colours[4][4] = {{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}};
    const FramePainter paint = [&](int n, Image& picture) {
        ASSERT_EQ(picture.width, 64);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) std::memcpy(picture.At(x, y), colours[(n / 5) % 4], 4);
    };
    std::vector<int16_t> track(size_t(44100 * 2) * 2, 0); // two seconds of silence, stereo
    const std::vector<uint8_t> file = WriteOggTheora(format, paint, track, 44100);
    ASSERT_FALSE(file.empty());
    DecodedFilm film;
    std::vector<FramePixel> pixels;
    ASSERT_TRUE(DecodeFilm(file, {32, 24}, film, pixels));
    EXPECT_TRUE(film.firstPagesAreStarts);
    EXPECT_EQ(film.videoHeaders, 3);
    EXPECT_EQ(film.audioHeaders, 3);
    EXPECT_EQ(film.width, 64);
    EXPECT_EQ(film.height, 48);
    EXPECT_EQ(film.fps, 10);
    ASSERT_EQ(pixels.size(), 20u);
    // Studio-range BT.601 of black, white, red and blue.
    const FramePixel expected[4] = {{16, 128, 128}, {235, 128, 128}, {81, 90, 240}, {41, 240, 110}};
    for (size_t n = 0; n < pixels.size(); ++n) {
        const FramePixel& want = expected[(n / 5) % 4];
        EXPECT_NEAR(pixels[n].y, want.y, 6) << "frame " << n;
        EXPECT_NEAR(pixels[n].cb, want.cb, 8) << "frame " << n;
        EXPECT_NEAR(pixels[n].cr, want.cr, 8) << "frame " << n;
    }
    EXPECT_EQ(film.audioChannels, 2);
    EXPECT_EQ(film.audioSamples, 44100 * 2);
}

// Transparent parts of a frame show black; without a track the film has no sound stream.
TEST(OggTheora, ClearPixelsShowBlackAndNoTrackMeansNoSound) {
    FilmFormat format;
    format.width = 32, format.height = 32, format.frames = 3;
    const std::vector<uint8_t> file = WriteOggTheora(
        format,
        [](int, Image& picture) {
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    uint8_t* p = picture.At(x, y);
                    p[0] = p[1] = p[2] = 255, p[3] = 0;
                }
        },
        {}, 44100);
    DecodedFilm film;
    std::vector<FramePixel> pixels;
    ASSERT_TRUE(DecodeFilm(file, {16, 16}, film, pixels));
    EXPECT_EQ(film.audioHeaders, 0);
    ASSERT_EQ(pixels.size(), 3u);
    for (const FramePixel& p : pixels) EXPECT_NEAR(p.y, 16, 4);
}

TEST(OggTheora, SizesTheEncoderCannotTakeGiveNothing) {
    const FramePainter none = [](int, Image&) {};
    for (auto [w, h, frames] : {std::tuple{15, 32, 1}, {32, 33, 1}, {32, 32, 0}, {5000, 32, 1}}) {
        FilmFormat format;
        format.width = w, format.height = h, format.frames = frames;
        EXPECT_TRUE(WriteOggTheora(format, none, {}, 44100).empty()) << w << " x " << h << ", " << frames;
    }
}

// The menu theme: stereo, whole bars near the asked length, loud but not clipped, and the
// join from its end back to its start is no bigger a step than the music takes anyway.
TEST(MenuTheme, LoopsWithoutAClickAtAGoodLevel) {
    const int rate = 22050;
    const std::vector<int16_t> theme = MenuTheme(rate, 44, 7);
    const double bar = 4 * 60.0 / 88;
    const double seconds = double(theme.size() / 2) / rate;
    EXPECT_NEAR(seconds, 2 * 8 * bar, 0.001); // two passes of the eight-bar loop
    EXPECT_GT(Rms(theme), 2000);
    int loud = 0;
    double steps = 0;
    for (size_t i = 0; i < theme.size(); ++i) {
        loud = std::max(loud, std::abs(int(theme[i])));
        if (i >= 2) steps += std::abs(theme[i] - theme[i - 2]);
    }
    EXPECT_LE(loud, 32767 * 0.81);
    const double meanStep = steps / double(theme.size() - 2);
    for (int c = 0; c < 2; ++c)
        EXPECT_LE(std::abs(theme[size_t(c)] - theme[theme.size() - 2 + size_t(c)]), 4 * meanStep)
            << "channel " << c;
    // The left and right channels differ (the voices are spread).
    size_t differ = 0;
    for (size_t i = 0; i + 1 < theme.size(); i += 2) differ += theme[i] != theme[i + 1];
    EXPECT_GT(differ, theme.size() / 4);
    // The same seed gives the same music, another seed other music.
    EXPECT_EQ(MenuTheme(rate, 44, 7), theme);
    EXPECT_NE(MenuTheme(rate, 44, 8), theme);
}

} // namespace
