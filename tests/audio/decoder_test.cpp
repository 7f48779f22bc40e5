/*
 * Builds WAV and Ogg Vorbis files in memory, writes them through TempDevices to names on the base:
 * device, and checks what the two ADecoder subclasses make of them. The usual path is StreamOpen,
 * then the format and size getters, then Read until it answers zero or less, with the bytes
 * compared to the ones that were encoded. Failures are checked twice, by return value and by the
 * console lines a ConsoleMark has collected since it was constructed, so a mark must be created
 * before the call it watches. The debug level, the Ogg decode counter and the injected seek result
 * are shared by the whole process rather than held per decoder.
 */
#include "audio/decoder.h"

#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include "support/audio/measure.h"
#include "support/audio/oggwriter.h"
#include "support/audio/tempdevice.h"
#include "support/audio/wavwriter.h"
#include "support/consolemark.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

using namespace audiotest;

namespace {

using testsupport::ConsoleMark;

// Sets the global debug level for one scope. Restoring it in the destructor also covers a failed
// ASSERT, which returns from the test early, so a later test does not inherit the changed level.
class DebugLevel {
public:
    // The initializer list reads the old level before the body overwrites it; saving it after
    // SetInt would keep the new value instead.
    explicit DebugLevel(int level) : mOld(s_debuglevel.GetInt()) { s_debuglevel.SetInt(level); }
    ~DebugLevel() { s_debuglevel.SetInt(mOld); }

private:
    int mOld;
};

// Copies the characters without a terminating zero, so "this is not a sound\n" becomes 20 bytes.
std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Takes ownership of the decoder the factory returns. A null result becomes an empty pointer,
// which the extension test checks for.
std::unique_ptr<ADecoder> Make(const BLWString& name) {
    return std::unique_ptr<ADecoder>(ADecoder::CreateFromURL(name, false));
}

// Collects data from the decoder's current position, not from its start, so a second pass needs
// StreamReset first. Of each read just the n bytes reported are kept, which makes short reads
// harmless.
std::vector<uint8_t> ReadAll(ADecoder& d, int chunk = 65536) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> buf(static_cast<size_t>(chunk));
    for (;;) {
        const int n = d.Read(chunk, buf.data());
        // End of data (0) and an error (-1) both stop the loop and look alike to the caller. Tests
        // that care about the difference call Read themselves.
        if (n <= 0) break;
        out.insert(out.end(), buf.begin(), buf.begin() + n);
    }
    return out;
}

// The choice rests on the name alone: no device is set up here and none of these files is written.
// A dot in a directory does not count, so "base:dir.ogg/file" has the extension '', while a
// trailing dot gives '.'.
TEST(ADecoder, TheExtensionChoosesTheDecoderWithoutRegardToCase) {
    const struct {
        const char16_t* name;
        const char* kind; // "wav", "ogg" or the extension named in the message
    } cases[] = {{u"base:a/b.OGG", "ogg"},    {u"base:b.Wav", "wav"},      {u"mod:x.wav", "wav"},
                 {u"c.mp3", "'.mp3'"},        {u"base:noextension", "''"}, {u"base:ends.", "'.'"},
                 {u"base:dir.ogg/file", "''"}};
    for (const auto& c : cases) {
        ConsoleMark mark;
        auto d = Make(c.name);
        if (std::string(c.kind) == "wav") {
            EXPECT_NE(dynamic_cast<ADecoderWAV*>(d.get()), nullptr);
        } else if (std::string(c.kind) == "ogg") {
            EXPECT_NE(dynamic_cast<ADecoderOGG*>(d.get()), nullptr);
        } else {
            EXPECT_EQ(d, nullptr);
            // An ASSERT, because the next check indexes the first line and must not run on an
            // empty list.
            ASSERT_EQ(mark.Since().size(), 1u);
            EXPECT_EQ(mark.Since()[0],
                      std::string("?ADecoder::CreateFromURL(): not suitable decoder found for extension ") +
                          c.kind);
        }
    }
}

TEST(ADecoderWAV, OpensCanonicalFilesAndSkipsChunksBeforeTheData) {
    TempDevices dev;
    const auto data = Tone(440, 22050, 1000);
    WavOptions withList;
    withList.before = ListChunk("INFOISFT\x05\0\0\0q4tx");
    // Both layouts must give identical results, so a chunk placed before the data may not shift
    // the first sample or change the size.
    for (const WavOptions& o : {WavOptions{}, withList}) {
        const BLWString name = dev.Write("Audio/tone.wav", Wav(data, o));
        ADecoderWAV d(false);
        ASSERT_TRUE(d.StreamOpen(name));
        EXPECT_EQ(d.GetFormat().channels, 1);
        EXPECT_EQ(d.GetFormat().samplesPerSecond, 22050);
        EXPECT_EQ(d.GetFormat().bitsPerSample, 16);
        // 1000 frames of one 16-bit channel are 2000 bytes. For this WAV file the suggested read
        // block is the whole data, unlike the fixed 4096 of the Ogg decoder.
        EXPECT_EQ(d.GetSampleDataSize(), 2000);
        EXPECT_EQ(d.GetReadBlockSize(), 2000);
        double t = 0;
        // The WAV decoder has no notion of time: position and seeking answer false and the
        // duration stays 0, so going back is done with StreamReset.
        EXPECT_FALSE(d.GetTimePosition(t));
        EXPECT_FALSE(d.SetTimePosition(1.0));
        EXPECT_EQ(d.GetDuration(), 0.0f);
        // 300 does not divide 2000, so the last read has to come back short, with 200 bytes.
        EXPECT_EQ(ReadAll(d, 300), data);
        // The stream is at its end here; the reset must bring the next read back to the first
        // sample.
        EXPECT_EQ(d.StreamReset(), 0);
        std::vector<uint8_t> first(16);
        EXPECT_EQ(d.Read(16, first.data()), 16);
        EXPECT_TRUE(std::equal(first.begin(), first.end(), data.begin()));
        d.StreamClose();
        // Closing clears the format and turns the size, Read and StreamReset into -1, which tells
        // a closed stream from one that is merely at its end (0).
        EXPECT_EQ(d.GetFormat().channels, 0);
        EXPECT_EQ(d.Read(16, first.data()), -1);
        EXPECT_EQ(d.StreamReset(), -1);
        EXPECT_EQ(d.GetSampleDataSize(), -1);
    }
}

// The 400 bytes of 'Z' behind the data would show up in the result if a read ran past the data
// chunk.
TEST(ADecoderWAV, ReadsStopAtTheEndOfTheDataChunk) {
    TempDevices dev;
    const auto data = Tone(1000, 22050, 500, 1, 8);
    WavOptions after;
    after.bits = 8;
    after.after = ListChunk(std::string(400, 'Z'));
    const BLWString trailing = dev.Write("after.wav", Wav(data, after));
    ADecoderWAV d(false);
    ASSERT_TRUE(d.StreamOpen(trailing));
    EXPECT_EQ(ReadAll(d), data);
    // A stated size beyond the file is cut to what the file holds.
    WavOptions tooLong;
    tooLong.statedDataSize = 1000000;
    // The decoder is still open from the file above: StreamOpen on an open decoder replaces the
    // stream. 100 frames of 16 bits are 200 bytes, whatever the header claims.
    ASSERT_TRUE(d.StreamOpen(dev.Write("long.wav", Wav(Tone(1000, 22050, 100), tooLong))));
    EXPECT_EQ(d.GetSampleDataSize(), 200);
    EXPECT_EQ(ReadAll(d).size(), 200u);
}

// The edits rely on the 44-byte canonical layout: "fmt " at offset 12, the format tag at 20,
// "data" at 36 and its size at 40. A change to what Wav() writes by default would move these
// offsets.
TEST(ADecoderWAV, DamagedOrUnsupportedFilesAreRefusedWithTheirText) {
    TempDevices dev;
    const auto data = Tone(440, 22050, 100);
    // Starts from fresh default options in each case, so a case differs from a playable file just
    // in what its lambda changes.
    auto with = [&](auto change) {
        WavOptions o;
        change(o);
        return Wav(data, o);
    };
    auto canonical = Wav(data);
    auto rifx = canonical;
    std::memcpy(rifx.data(), "RIFX", 4);
    auto noFmt = canonical;
    std::memcpy(noFmt.data() + 12, "fmt_", 4);
    // 36 bytes end right behind the fmt chunk. That is enough to pass the header size check, which
    // 35 bytes fail, so this case gets as far as the search for the data chunk.
    std::vector<uint8_t> noData(canonical.begin(), canonical.begin() + 36);
    // 42 bytes keep the "data" id but only two of the four bytes of its size.
    std::vector<uint8_t> cutInSize(canonical.begin(), canonical.begin() + 42);
    std::vector<uint8_t> extensible = canonical;
    // Writes the tag 0xFFFE in little-endian order. The fmt chunk keeps its 16 bytes, which end
    // before a sub-format field, and the message reports 0x0000 for it.
    extensible[20] = 0xFE, extensible[21] = 0xFF;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* text;
    } cases[] = {
        {"35 bytes", std::vector<uint8_t>(canonical.begin(), canonical.begin() + 35),
         "'' has invalid header size"},
        {"empty", {}, "'' has invalid header size"},
        {"RIFX", rifx, "invalid magic in"},
        {"no fmt", noFmt, "invalid magic in"},
        {"data size 0", with([](WavOptions& o) { o.statedDataSize = 0; }), "couldn't find 'data' chunk in"},
        {"data size -1", with([](WavOptions& o) { o.statedDataSize = 0xFFFFFFFF; }),
         "couldn't find 'data' chunk in"},
        {"no data chunk", noData, "couldn't find 'data' chunk in"},
        {"cut in the size", cutInSize, "couldn't find 'data' chunk in"},
        {"0 channels", with([](WavOptions& o) { o.channels = 0; }),
         "unsupported format in 'base:bad.wav' (format tag 0x0001, 0 channels, 16 bits, 22050 Hz)"},
        {"6 channels", with([](WavOptions& o) { o.channels = 6; }),
         "unsupported format in 'base:bad.wav' (format tag 0x0001, 6 channels, 16 bits, 22050 Hz)"},
        {"0 bits", with([](WavOptions& o) { o.bits = 0; }),
         "unsupported format in 'base:bad.wav' (format tag 0x0001, 1 channels, 0 bits, 22050 Hz)"},
        {"12 bits", with([](WavOptions& o) { o.bits = 12; }),
         "unsupported format in 'base:bad.wav' (format tag 0x0001, 1 channels, 12 bits, 22050 Hz)"},
        {"16-bit float", with([](WavOptions& o) { o.tag = 3; }),
         "unsupported format in 'base:bad.wav' (format tag 0x0003, 1 channels, 16 bits, 22050 Hz)"},
        {"ADPCM", with([](WavOptions& o) { o.tag = 2, o.bits = 4; }),
         "unsupported format in 'base:bad.wav' (format tag 0x0002, 1 channels, 4 bits, 22050 Hz)"},
        {"rate 999", with([](WavOptions& o) { o.rate = 999; }),
         "unsupported format in 'base:bad.wav' (format tag 0x0001, 1 channels, 16 bits, 999 Hz)"},
        {"extensible, cut", extensible,
         "unsupported format in 'base:bad.wav' (extensible, sub-format 0x0000, 1 channels, 16 bits, 22050 "
         "Hz)"},
    };
    // Header and chunk failures are logged at level 1 but not at 0, so the level is raised for the
    // whole table.
    DebugLevel level(1);
    for (const auto& c : cases) {
        const BLWString name = dev.Write("bad.wav", c.bytes);
        ConsoleMark mark;
        ADecoderWAV d(false);
        EXPECT_FALSE(d.StreamOpen(name)) << c.what;
        EXPECT_EQ(d.GetSampleDataSize(), -1) << c.what;
        ASSERT_EQ(mark.Since().size(), 1u) << c.what;
        // The table leaves the file name out where it can. A text that already holds it stays as
        // it is, '' is replaced by the quoted name, and otherwise the name is appended: "invalid
        // magic in" becomes "invalid magic in 'base:bad.wav'".
        std::string expected = std::string("?ADecoderWAV::StreamOpen(): ") + c.text;
        if (expected.find("base:bad.wav") != std::string::npos) {
        } else if (expected.find("''") != std::string::npos) {
            expected.replace(expected.find("''"), 2, "'base:bad.wav'");
        } else {
            expected += " 'base:bad.wav'";
        }
        EXPECT_EQ(mark.Since()[0], expected) << c.what;
    }
}

TEST(ADecoderWAV, MessagesNameTheFileAndAreSilentAtDebugLevelZero) {
    TempDevices dev;
    auto rifx = Wav(Tone(440, 22050, 10));
    std::memcpy(rifx.data(), "RIFX", 4);
    const BLWString name = dev.Write("x.wav", rifx);
    {
        DebugLevel level(1);
        ConsoleMark mark;
        ADecoderWAV d(false);
        EXPECT_FALSE(d.StreamOpen(name));
        ASSERT_EQ(mark.Since().size(), 1u);
        EXPECT_EQ(mark.Since()[0], "?ADecoderWAV::StreamOpen(): invalid magic in 'base:x.wav'");
        EXPECT_FALSE(d.StreamOpen(u"base:missing.wav"));
        // The mark still holds the line of the first failure, so the newest one is taken with
        // back().
        EXPECT_EQ(mark.Since().back(), "?ADecoderWAV::StreamOpen(): failed to open 'base:missing.wav'");
    }
    // The inner scope has ended and restored the level. The same two failures are now repeated at
    // level 0 and must leave the log empty.
    DebugLevel level(0);
    ConsoleMark mark;
    ADecoderWAV d(false);
    EXPECT_FALSE(d.StreamOpen(name));
    EXPECT_FALSE(d.StreamOpen(u"base:missing.wav"));
    EXPECT_TRUE(mark.Since().empty());
    // A well-formed file of a format the decoder cannot play is always named in the log:
    // a modder's sound must not fall silent without a word.
    WavOptions adpcm;
    adpcm.tag = 2;
    adpcm.bits = 4;
    EXPECT_FALSE(d.StreamOpen(dev.Write("adpcm.wav", Wav(Tone(440, 22050, 10), adpcm))));
    ASSERT_EQ(mark.Since().size(), 1u);
    EXPECT_EQ(mark.Since()[0],
              "?ADecoderWAV::StreamOpen(): unsupported format in 'base:adpcm.wav' (format tag "
              "0x0002, 1 channels, 4 bits, 22050 Hz)");
}

// A file of the sample bytes, written as the given format tag (0xFFFE: the extensible
// header naming `sub` as its sub-format).
std::vector<uint8_t> WavOf(uint16_t tag, uint16_t sub, uint16_t channels, uint16_t bits,
                           const std::vector<uint8_t>& data) {
    ByteBuilder b;
    // Bytes per frame: 3 for 24-bit mono, 8 for 32-bit stereo.
    const uint16_t align = uint16_t(channels * bits / 8);
    ByteBuilder body;
    // The body is built before the RIFF header because its length goes into that header. The
    // extensible form adds 24 bytes to the 16 of the plain fmt chunk, hence 40.
    body.Raw("WAVE").Raw("fmt ").U32(tag == 0xFFFE ? 40 : 16).U16(tag).U16(channels).U32(44100);
    body.U32(44100u * align).U16(align).U16(bits);
    // The leading 22 counts the bytes that follow it in the chunk: 2 for the valid bits, 4 for the
    // channel mask and 16 for the sub-format identifier, whose first two bytes are `sub`.
    if (tag == 0xFFFE)
        body.U16(22)
            .U16(bits)
            .U32(channels == 2 ? 3 : 4)
            .U16(sub)
            .U16(0)
            .U32(0x00100000)
            .U32(0xAA000080)
            .U32(0x719B3800);
    body.Raw("data").U32(uint32_t(data.size())).Raw(data);
    b.Raw("RIFF").U32(uint32_t(body.bytes.size())).Raw(body.bytes);
    return b.bytes;
}

std::vector<uint8_t> Floats(std::initializer_list<float> values) {
    ByteBuilder b;
    for (float v : values) b.F32(v);
    return b.bytes;
}

// The bytes are copied in the host's own order, which matches the file format on a little-endian
// machine.
std::vector<uint8_t> Doubles(std::initializer_list<double> values) {
    std::vector<uint8_t> out;
    for (double v : values) {
        uint8_t bytes[8];
        std::memcpy(bytes, &v, 8);
        out.insert(out.end(), bytes, bytes + 8);
    }
    return out;
}

// Views 16-bit sample bytes as numbers, in host byte order. An odd last byte is dropped by the
// division.
std::vector<int16_t> Samples(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// Integers keep their upper 16 bits: 0x12345678 becomes 0x1234, and 24-bit 0x000100 becomes 1.
// Floats are scaled by 32767 and rounded, so 0.5 gives 16383.5 and then 16384. Values outside -1
// to 1 are clamped, which is why -7.0 ends at -32767 and not -32768, and NaN becomes silence.
TEST(ADecoderWAV, WideIntegerAndFloatSamplesAreHandedOnAs16Bits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        uint16_t tag, sub, channels, bits;
        std::vector<uint8_t> data;
        std::vector<int16_t> expected;
    } cases[] = {
        // 24 bits: full scale both ways, the smallest step that still shows, -1 and a cut
        // last sample (two bytes of a third) that is not played.
        {"24-bit",
         1,
         0,
         1,
         24,
         {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x12, 0x34},
         {32767, -32768, 1, -1}},
        {"32-bit", 1, 0, 2, 32, {0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x80}, {0x1234, -32768}},
        {"float",
         3,
         0,
         1,
         32,
         Floats({1.0f, -1.0f, 0.5f, 2.0f, -7.0f, nan, 0.0f}),
         {32767, -32767, 16384, 32767, -32767, 0, 0}},
        {"double", 3, 0, 1, 64, Doubles({0.25, -0.25}), {8192, -8192}},
        {"extensible float", 0xFFFE, 3, 2, 32, Floats({0.5f, -0.5f}), {16384, -16384}},
        {"extensible 24-bit", 0xFFFE, 1, 1, 24, {0x00, 0x00, 0x40}, {16384}},
    };
    TempDevices dev;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ADecoderWAV d(false);
        ASSERT_TRUE(d.StreamOpen(dev.Write("wide.wav", WavOf(c.tag, c.sub, c.channels, c.bits, c.data))));
        EXPECT_EQ(d.GetFormat().bitsPerSample, 16);
        EXPECT_EQ(d.GetFormat().channels, c.channels);
        // The size counts converted bytes, not those in the file: the 14 bytes of the 24-bit case
        // hold four whole samples and are reported as 8.
        EXPECT_EQ(d.GetSampleDataSize(), int(c.expected.size() * 2));
        EXPECT_EQ(Samples(ReadAll(d)), c.expected);
        // Reads of any size, odd ones splitting a sample, give the same bytes.
        for (int chunk : {1, 3}) {
            // The previous pass has drained the stream. With a chunk of 1 each read returns half
            // an output sample, so the decoder has to keep its place inside a sample between
            // calls.
            EXPECT_EQ(d.StreamReset(), 0);
            EXPECT_EQ(Samples(ReadAll(d, chunk)), c.expected) << chunk;
        }
    }
}

TEST(ADecoderWAV, ExtensiblePcmOpensAndDataInsideSamplesIsSafe) {
    TempDevices dev;
    ByteBuilder b;
    const auto data = Tone(440, 22050, 50, 2);
    // The RIFF size is left at 0 and the file must still open. With sub-format 1 and 16 bits the
    // sample bytes come back unchanged.
    b.Raw("RIFF").U32(0).Raw("WAVE").Raw("fmt ").U32(40).U16(0xFFFE).U16(2).U32(22050).U32(88200).U16(4).U16(
        16);
    b.U16(22).U16(16).U32(3).U16(1).U16(0).U32(0x00100000).U32(0xAA000080).U32(0x719B3800);
    b.Raw("data").U32(uint32_t(data.size())).Raw(data);
    ADecoderWAV d(false);
    ASSERT_TRUE(d.StreamOpen(dev.Write("ext.wav", b.bytes)));
    EXPECT_EQ(d.GetFormat().channels, 2);
    EXPECT_EQ(ReadAll(d), data);
    // Without a data chunk, "data" inside the sample bytes is taken as one: what follows
    // is read, never more than the file holds.
    ByteBuilder fake;
    fake.Raw("RIFF").U32(0).Raw("WAVE").Raw("fmt ").U32(16).U16(1).U16(1).U32(22050).U32(44100).U16(2).U16(
        16);
    // The 12 bytes of this chunk are "xx", "data", a size and one 16-bit value. Read as a data
    // chunk, it claims 0x7FFFFFF0 bytes while only 2 are left in the file, so the size below is 2.
    fake.Raw("smpl").U32(12).Raw("xxdata").U32(0x7FFFFFF0).U16(7);
    ASSERT_TRUE(d.StreamOpen(dev.Write("fake.wav", fake.bytes)));
    EXPECT_EQ(d.GetSampleDataSize(), 2);
}

// ---- Ogg Vorbis

class OggTest : public ::testing::Test {
protected:
    // Belongs to the fixture, so it is destroyed after the decoders local to a test body.
    TempDevices dev;
};

TEST_F(OggTest, OpensIntoMemoryAndOnlyStreams) {
    const BLWString name = dev.Write("Music/tone.OGG", OggTone(1.0, 22050, 1));
    auto d = Make(name);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->GetPrecache()); // always, whatever the factory was given
    ASSERT_TRUE(d->StreamOpen(name));
    EXPECT_EQ(d->GetFormat().channels, 1);
    EXPECT_EQ(d->GetFormat().samplesPerSecond, 22050);
    EXPECT_EQ(d->GetFormat().bitsPerSample, 16);
    // An Ogg stream reports no size up front, even when open. Callers have to read until Read
    // stops giving data.
    EXPECT_EQ(d->GetSampleDataSize(), 0);
    EXPECT_EQ(d->GetReadBlockSize(), 4096);
    EXPECT_NEAR(d->GetDuration(), 1.0, 0.001);
    const auto all = ReadAll(*d);
    EXPECT_EQ(all.size(), 22050u * 2);
    // The decoded tone is the one that was encoded.
    std::vector<float> stereo;
    // Scales the mono samples to the range -1 to 1 and pairs each with a silent second channel
    // before the measurement.
    for (int16_t s : ToShorts(all)) stereo.insert(stereo.end(), {s / 32768.0f, 0.0f});
    EXPECT_NEAR(Frequency(stereo, 0, 2000, 15000, 22050), 440.0, 2.0);
}

TEST_F(OggTest, ResetRewindsToTheFirstSamplesAndBigReadsArePieced) {
    const BLWString name = dev.Write("tone.ogg", OggTone(3.0, 22050, 2));
    ADecoderOGG d(false);
    ASSERT_TRUE(d.StreamOpen(name));
    std::vector<uint8_t> first(100000), again(100000);
    // The counter is static and includes the work of earlier tests, so only the difference is
    // meaningful.
    const int64_t calls = ADecoderOGG::GetDecodeCallCount();
    EXPECT_EQ(d.Read(100000, first.data()), 100000);
    // A single decode call yields at most 4096 bytes here, and 100000 / 4096 is 24.4, so filling
    // the buffer takes at least 25 calls.
    EXPECT_GE(ADecoderOGG::GetDecodeCallCount() - calls, 25);
    EXPECT_EQ(d.StreamReset(), 0);
    EXPECT_EQ(d.Read(100000, again.data()), 100000);
    EXPECT_EQ(first, again);
    double t = 0;
    ASSERT_TRUE(d.GetTimePosition(t));
    // 100000 bytes at 4 bytes per stereo frame are 25000 frames, or about 1.134 s. The position
    // counts from the reset, not from the first read.
    EXPECT_NEAR(t, 100000.0 / 4 / 22050, 0.05);
}

TEST_F(OggTest, SeekingInTimeGivesTheSamplesOfThatTime) {
    const BLWString name = dev.Write("long.ogg", OggTone(50.0, 11025, 1, 300.0, 0.0f));
    ADecoderOGG d(false);
    ASSERT_TRUE(d.StreamOpen(name));
    EXPECT_NEAR(d.GetDuration(), 50.0, 0.001);
    const auto reference = ReadAll(d);
    ASSERT_EQ(reference.size(), 50u * 11025 * 2);
    // The stream has just been read to its end, so this also shows that seeking works from there.
    ASSERT_TRUE(d.SetTimePosition(42.0));
    std::vector<uint8_t> at(512);
    ASSERT_EQ(d.Read(512, at.data()), 512);
    // 42 s of 11025 mono samples at 2 bytes each put the expected offset at 926100.
    const size_t expected = 42u * 11025 * 2;
    bool found = false;
    // Within one packet (2048 samples) of 42 s in the reference decode.
    for (size_t off = expected - 4096; off <= expected + 4096 && !found; off += 2)
        found = std::equal(at.begin(), at.end(), reference.begin() + long(off));
    EXPECT_TRUE(found);
    // NaN is refused.
    EXPECT_FALSE(d.SetTimePosition(std::nan("")));
}

TEST_F(OggTest, AMissingPageIsAHoleAndReadAnswersMinusOne) {
    auto file = OggTone(6.0, 44100, 2);
    const auto pages = OggPages(file);
    ASSERT_GT(pages.size(), 6u);
    // A page from the middle leaves the headers at the front intact, so the file still opens, and
    // has audio on both sides. The page count check above keeps the index of the following page in
    // range.
    const size_t cut = pages[pages.size() / 2];
    const size_t end = pages[pages.size() / 2 + 1];
    file.erase(file.begin() + long(cut), file.begin() + long(end));
    ADecoderOGG d(false);
    ASSERT_TRUE(d.StreamOpen(dev.Write("hole.ogg", file)));
    ConsoleMark mark;
    std::vector<uint8_t> buf(1 << 20);
    // The decoded file would be 1058400 bytes and the hole lies about halfway, so this one read of
    // 1048576 bytes runs into it. The answer is -1 for the whole call, even though data before the
    // hole could be decoded.
    EXPECT_EQ(d.Read(int(buf.size()), buf.data()), -1);
    ASSERT_FALSE(mark.Since().empty());
    EXPECT_EQ(mark.Since().back(), "!ADecoderOGG:Read(): error reading corrupt bitstream");
}

// The codes are those of libvorbisfile. -1 has no text of its own here and falls through to the
// unknown error line.
TEST_F(OggTest, EveryRewindFailureWarnsAndStillAnswersZero) {
    ADecoderOGG d(false);
    ASSERT_TRUE(d.StreamOpen(dev.Write("r.ogg", OggTone(0.5, 22050, 1))));
    const struct {
        int result;
        const char* text;
    } cases[] = {
        {-138, "!ADecoderOGG::StreamReset(): Bitstream is not seekable."},
        {-137,
         "!ADecoderOGG::StreamReset(): Invalid stream section supplied to libvorbisfile, or the requested "
         "link is corrupt."},
        {-131, "!ADecoderOGG::StreamReset(): Invalid argument value; possibly called with an OggVorbis_File "
               "structure that isn't open."},
        {-129,
         "!ADecoderOGG::StreamReset(): Internal logic fault; indicates a bug or heap/stack corruption."},
        {-128, "!ADecoderOGG::StreamReset(): A read from media returned an error."},
        {-1, "!ADecoderOGG:StreamReset(): unknown error"},
    };
    for (const auto& c : cases) {
        ConsoleMark mark;
        // Replaces the result of the next seek, so it is set again right before each reset.
        ADecoderOGG::InjectNextSeekResult(c.result);
        // Callers cannot detect a failed rewind from the return value; the console line is the
        // sole sign. StreamReset answers -1 only once the stream is closed, as checked at the end.
        EXPECT_EQ(d.StreamReset(), 0) << c.result;
        ASSERT_EQ(mark.Since().size(), 1u) << c.result;
        EXPECT_EQ(mark.Since()[0], c.text);
    }
    d.StreamClose();
    EXPECT_EQ(d.StreamReset(), -1);
    std::vector<uint8_t> buf(16);
    EXPECT_EQ(d.Read(16, buf.data()), -1);
}

TEST_F(OggTest, AChainedLinkWithAnotherFormatEndsTheData) {
    auto first = OggTone(1.0, 22050, 1, 440.0, 0.3f, 1);
    auto sameRate = OggTone(0.5, 22050, 1, 440.0, 0.3f, 2);
    auto otherRate = OggTone(0.5, 44100, 1, 440.0, 0.3f, 3);
    auto same = first;
    same.insert(same.end(), sameRate.begin(), sameRate.end());
    auto other = first;
    other.insert(other.end(), otherRate.begin(), otherRate.end());
    ADecoderOGG d(false);
    ASSERT_TRUE(d.StreamOpen(dev.Write("same.ogg", same)));
    // Links of equal format play on as one stream: 22050 + 11025 frames of 2 bytes.
    EXPECT_EQ(ReadAll(d).size(), (22050u + 11025u) * 2);
    ASSERT_TRUE(d.StreamOpen(dev.Write("other.ogg", other)));
    // Reading stops at the border of the second link, because its rate no longer fits the format
    // reported at opening. Only the 44100 bytes of the first link arrive.
    EXPECT_EQ(ReadAll(d).size(), 22050u * 2);
}

TEST_F(OggTest, BrokenFilesFailToOpenOrEndTheirReads) {
    auto good = OggTone(1.0, 22050, 1);
    std::vector<uint8_t> notVorbis;
    {
        ogg_stream_state os;
        ogg_stream_init(&os, 7);
        unsigned char payload[] = "\x01theora-like header, not vorbis";
        // Marked as the first packet of its stream. The length includes the literal's terminating
        // zero.
        ogg_packet p{payload, long(sizeof(payload)), 1, 0, 0, 0};
        ogg_stream_packetin(&os, &p);
        ogg_page page;
        // Flushing forces out a page although the packet is far too small to fill one. This makes
        // a valid Ogg container whose content is not Vorbis.
        while (ogg_stream_flush(&os, &page)) {
            notVorbis.insert(notVorbis.end(), page.header, page.header + page.header_len);
            notVorbis.insert(notVorbis.end(), page.body, page.body + page.body_len);
        }
        // The page pointers refer to memory owned by the stream state, so the bytes are copied out
        // before it is cleared.
        ogg_stream_clear(&os);
    }
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } unopenable[] = {{"0 bytes", {}}, {"text", Bytes("this is not a sound\n")}, {"not vorbis", notVorbis}};
    for (const auto& c : unopenable) {
        ConsoleMark mark;
        ADecoderOGG d(false);
        EXPECT_FALSE(d.StreamOpen(dev.Write("bad.ogg", c.bytes))) << c.what;
        ASSERT_EQ(mark.Since().size(), 1u) << c.what;
        EXPECT_EQ(mark.Since()[0],
                  "?ADecoderOGG::OpenStream(): failed to initialize ogg stream of 'base:bad.ogg'");
    }
    ConsoleMark missing;
    ADecoderOGG d(false);
    EXPECT_FALSE(d.StreamOpen(u"base:none.ogg"));
    EXPECT_EQ(missing.Since().back(), "?ADecoderOGG::OpenStream(): failed to open 'base:none.ogg'");
    // Cut in the middle of a page, or a byte changed under a valid page checksum: the
    // reads end (data or an error), nothing more.
    auto cut = std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() * 2 / 3));
    auto flipped = good;
    const auto pages = OggPages(flipped);
    CorruptPage(flipped, pages[pages.size() / 2], 37);
    for (const auto& bytes : {cut, flipped}) {
        // Refusing a damaged file is as acceptable as opening it; the checks below apply just to
        // those that open.
        if (!d.StreamOpen(dev.Write("damaged.ogg", bytes))) continue;
        std::vector<uint8_t> buf(1 << 16);
        int total = 0, n = 0;
        while ((n = d.Read(int(buf.size()), buf.data())) > 0) total += n;
        // The loop ends on a result of zero or less, so this admits 0 and -1 and nothing lower.
        EXPECT_GE(n, -1);
        // The whole second of sound is 44100 bytes; the margin allows one extra decode block of
        // 4096.
        EXPECT_LE(total, 22050 * 2 + 4096);
    }
}

TEST_F(OggTest, FilesAbove256MiBAreRefusedAsOutOfMemory) {
    const BLWString name = dev.Write("huge.ogg", {});
    // Extends the empty file to one byte above the limit without building that much data in the
    // test. The content is not a valid Ogg stream either, so getting the memory message rather
    // than the initialization one shows that the size is checked first.
    std::filesystem::resize_file(dev.Root() / "huge.ogg", ADecoderOGG::kMaxFileBytes + 1);
    ConsoleMark mark;
    ADecoderOGG d(false);
    EXPECT_FALSE(d.StreamOpen(name));
    ASSERT_EQ(mark.Since().size(), 1u);
    EXPECT_EQ(mark.Since()[0],
              "?ADecoderOGG::OpenStream(): failed to precache 'base:huge.ogg', out of memory");
}

} // namespace
