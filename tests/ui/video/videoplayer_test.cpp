/*
 * Plays films built in memory through VideoPlayer and checks its error texts, geometry, clock,
 * frame queue, post-processing, sound and colours. The usual path is FilmOptions through MakeFilm
 * to bytes, then OpenMemory, then repeated Update calls with a chosen dt, after which the getters
 * are compared with expected values. Expected pictures and samples come from ReferenceFrames and
 * ReferencePcm, which decode the same bytes with the Theora and Vorbis libraries directly. Start
 * position, decoder setting and fixed post-processing are set before opening, textures and loops
 * after it. Tests that look at the sound create their SoundServicesScope before the player opens,
 * because the sound buffer is made during opening.
 */
#include "ui/video/VideoPlayer.h"

#include "support/audio/oggwriter.h"
#include "support/consolemark.h"
#include "support/video/filmwriter.h"
#include "ui/video/videotestutil.h"

#include "platform/engine/vtexture.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

using videotest::FilmOptions;
using videotest::MakeFilm;
using videotest::SoundServicesScope;

namespace {

// A directory that exists as long as the object. The process id keeps test processes running side
// by side apart, and the static counter keeps several folders within one process apart.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        mRoot = std::filesystem::temp_directory_path() /
                ("q4film_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(mRoot);
    }
    ~TempFolder() {
        // The overload with an error code reports a failed removal in ec instead of throwing a
        // filesystem error, which would end the program if it left a destructor. The result is
        // ignored.
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
    }
    // The stream closes when the function returns, so the file is complete by the time the caller
    // opens the path. Empty bytes still create the file, of length 0.
    BLWString Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const auto path = mRoot / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return Path(name);
    }
    BLWString Path(const std::string& name) const { return BLWString((mRoot / name).string().c_str()); }

private:
    std::filesystem::path mRoot;
};

// Every frame of the film's Theora stream decoded by the library alone, at
// post-processing level `pp`, keyed by the frame's index (from its granule position).
std::map<int, std::array<std::vector<uint8_t>, 3>> ReferenceFrames(const std::vector<uint8_t>& film, int pp) {
    std::map<int, std::array<std::vector<uint8_t>, 3>> out;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole film goes into the sync layer in one piece, so the page loop below ends when the
    // pages are used up and needs no refilling step.
    char* buf = ogg_sync_buffer(&sync, long(film.size()));
    std::memcpy(buf, film.data(), film.size());
    ogg_sync_wrote(&sync, long(film.size()));
    ogg_stream_state os;
    bool have = false;
    th_info ti;
    th_comment tc;
    th_info_init(&ti);
    th_comment_init(&tc);
    th_setup_info* setup = nullptr;
    th_dec_ctx* dec = nullptr;
    int headers = 0;
    ogg_page page;
    ogg_packet packet;
    while (ogg_sync_pageout(&sync, &page) > 0) {
        // The first page that begins a stream decides which serial is followed, without a look at
        // its codec, so the video stream has to begin first in the film. Pages of other serials
        // are refused by ogg_stream_pagein and passed over.
        if (ogg_page_bos(&page) && !have) {
            ogg_stream_init(&os, ogg_page_serialno(&page));
            have = true;
        }
        if (!have || ogg_stream_pagein(&os, &page) != 0) continue;
        while (ogg_stream_packetout(&os, &packet) > 0) {
            // Theora has three header packets: identification, comment and setup. The decoder can
            // only be allocated after the third, when setup is filled. Counting to three also
            // keeps the first picture packet from being handed to the header parser. The
            // post-processing level is set before any picture is decoded, so it holds for all of
            // them.
            if (headers < 3) {
                if (th_decode_headerin(&ti, &tc, &setup, &packet) > 0) ++headers;
                if (headers == 3) {
                    dec = th_decode_alloc(&ti, setup);
                    th_decode_ctl(dec, TH_DECCTL_SET_PPLEVEL, &pp, sizeof(pp));
                }
                continue;
            }
            ogg_int64_t gp = -1;
            // The call gives 0 only for a new picture. A packet that repeats the last picture, or
            // one that fails, leaves no entry in the map.
            if (th_decode_packetin(dec, &packet, &gp) != 0) continue;
            th_ycbcr_buffer ycbcr;
            th_decode_ycbcr_out(dec, ycbcr);
            // The granule time is the end of a frame's span, so frame k stands at (k + 1) / rate.
            // At 25 frames a second the first frame has 0.04 s: 0.04 * 25 = 1, less 1 gives index
            // 0. Rounding takes up the error of the floating-point division.
            const int index =
                int(std::lround(th_granule_time(dec, gp) * ti.fps_numerator / ti.fps_denominator)) - 1;
            auto& planes = out[index];
            for (int p = 0; p < 3; ++p) {
                planes[size_t(p)].clear();
                // Rows are copied one by one at the plane's width because stride may differ from
                // it. The result is packed without gaps, as the player's planes are, so the two
                // compare as whole vectors. The copy is also needed because ycbcr points into the
                // decoder's own memory, which later packets overwrite.
                for (int y = 0; y < ycbcr[p].height; ++y)
                    planes[size_t(p)].insert(planes[size_t(p)].end(),
                                             ycbcr[p].data + ptrdiff_t(y) * ycbcr[p].stride,
                                             ycbcr[p].data + ptrdiff_t(y) * ycbcr[p].stride + ycbcr[p].width);
            }
        }
    }
    // The decoder exists only if all three headers were read, and os is initialised only if a
    // beginning page was met, hence the two checks. th_setup_free accepts null.
    if (dec) th_decode_free(dec);
    th_setup_free(setup);
    th_info_clear(&ti);
    th_comment_clear(&tc);
    if (have) ogg_stream_clear(&os);
    ogg_sync_clear(&sync);
    return out;
}

// The film's sound as the library decodes it on its own, per channel.
std::vector<std::vector<float>> ReferencePcm(const std::vector<uint8_t>& file) {
    // A read position within the file's bytes, handed to vorbisfile as its data source. It must
    // outlive vf, which keeps a pointer to it.
    struct Source {
        const std::vector<uint8_t>* data;
        size_t pos = 0;
    } src{&file};
    // Seek, tell and close stay null, so vorbisfile treats the source as a plain stream and reads
    // it once from front to back.
    ov_callbacks cb{};
    cb.read_func = [](void* ptr, size_t size, size_t n, void* s) -> size_t {
        auto* source = static_cast<Source*>(s);
        const size_t bytes = std::min(size * n, source->data->size() - source->pos);
        std::memcpy(ptr, source->data->data() + source->pos, bytes);
        source->pos += bytes;
        // The callback counts like fread, in items and not in bytes. At the end of the data bytes
        // is 0, which vorbisfile takes as the end of the file.
        return size ? bytes / size : 0;
    };
    OggVorbis_File vf;
    std::vector<std::vector<float>> out;
    if (ov_open_callbacks(&src, &vf, nullptr, 0, cb) != 0) return out;
    out.resize(size_t(ov_info(&vf, -1)->channels));
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // n is the number of samples per channel, up to 1024. Zero is the end and a negative value
        // an error, and both stop the loop. The pcm arrays belong to vf and hold only until the
        // next read, so they are appended at once.
        const long n = ov_read_float(&vf, &pcm, 1024, &section);
        if (n <= 0) break;
        for (size_t c = 0; c < out.size(); ++c) out[c].insert(out[c].end(), pcm[c], pcm[c] + n);
    }
    ov_clear(&vf);
    return out;
}

// Passes one sample as both left and right through the player's own conversion and returns the
// left result. Comparisons built on it therefore check which samples arrive and where; the
// conversion itself is held to fixed numbers in PcmConversion.
int16_t Expected(float x, float volume) {
    int16_t l[2];
    ConvertPcmToS16(&x, &x, 1, volume, l);
    return l[0];
}

// Plays until the player closes itself or `seconds` of clock pass.
void PlayOut(VideoPlayer& player, float dt, float seconds) {
    // The count is a limit against a player that does not close: 1 s in steps of 0.04 s allows 25
    // + 2 updates. One of the extra two is used up by the first update after opening, which fills
    // the queue and leaves the clock at its start.
    for (int i = 0; player.IsOpen() && i < int(seconds / dt) + 2; ++i) player.Update(dt);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Opening

TEST(VideoPlayer, MissingFileGivesItsText) {
    TempFolder dir;
    VideoPlayer player;
    EXPECT_FALSE(player.Open(dir.Path("none.ogv"), false));
    EXPECT_FALSE(player.IsOpen());
    // Error texts are compared word for word, so rewording one in the player needs the same change
    // here.
    EXPECT_EQ(player.GetErrorText(), BLWString(u"Konnte Datei nicht oeffnen!"));
}

TEST(VideoPlayer, FilmCutInsideItsHeadersEndsEarly) {
    FilmOptions o;
    o.audioChannels = 2;
    const auto film = MakeFilm(o);
    const auto pages = audiotest::OggPages(film);
    // The offset of the fourth page is needed to know where the third one ends. With pages at 100
    // and 300 the cut would fall at 200. The sync layer does not hand out an incomplete page, so
    // the player runs out of data with headers still outstanding, which has a text of its own,
    // unlike a damaged header.
    ASSERT_GE(pages.size(), 4u);
    // The first two pages (both streams begun), then half of the third.
    std::vector<uint8_t> cut(film.begin(), film.begin() + long(pages[2] + (pages[3] - pages[2]) / 2));
    VideoPlayer player;
    EXPECT_FALSE(player.OpenMemory(cut.data(), cut.size(), false));
    EXPECT_EQ(player.GetErrorText(), BLWString(u"EOF bevor alle Header ausgelesen werden konnten!"));
    EXPECT_FALSE(player.IsOpen());
}

// A page holding a header packet, by stream serial and packet index.
size_t HeaderPage(const std::vector<uint8_t>& film, int serial, int nth) {
    // nth counts the pages that carry this serial, from 0, so 1 is the stream's second page. If
    // there are too few, npos comes back.
    int seen = 0;
    for (size_t p : audiotest::OggPages(film)) {
        uint32_t s;
        // The serial number is a 32-bit little-endian field at byte 14 of an Ogg page header. It
        // is copied because the page may start at any address; the comparison relies on a
        // little-endian machine.
        std::memcpy(&s, &film[p + 14], 4);
        if (int(s) != serial) continue;
        if (seen++ == nth) return p;
    }
    return std::string::npos;
}

TEST(VideoPlayer, CorruptSetupHeaderNamesItsCodec) {
    struct Case {
        // In the films made here 101 is the serial of the Theora stream and 202 that of the Vorbis
        // stream, so each case damages one codec and expects the text that names it.
        int serial;
        const char16_t* text;
    } cases[] = {{101, u"Fehler beim Auslesen der Theora-Headers!"},
                 {202, u"Fehler beim Auslesen der Vorbis-Headers!"}};
    FilmOptions o;
    o.audioChannels = 2;
    const auto film = MakeFilm(o);
    for (const Case& c : cases) {
        // The stream's second page holds its comment and setup headers; spoil the start of
        // its body (the comment header's signature) and seal the page again.
        auto bad = film;
        const size_t page = HeaderPage(bad, c.serial, 1);
        ASSERT_NE(page, std::string::npos);
        // The new checksum matters: a page with a wrong one would be dropped by the Ogg layer, and
        // the damage would not reach the codec's header parser.
        audiotest::CorruptPage(bad, page, 1);
        VideoPlayer player;
        EXPECT_FALSE(player.OpenMemory(bad.data(), bad.size(), false)) << c.serial;
        EXPECT_EQ(player.GetErrorText(), BLWString(c.text)) << c.serial;
    }
}

TEST(VideoPlayer, FilesWithoutEitherCodecFailQuietly) {
    // An Ogg stream of another codec: one page beginning a stream with an "OpusHead" packet.
    std::vector<uint8_t> opus;
    {
        ogg_stream_state os;
        ogg_stream_init(&os, 7);
        unsigned char head[19] = {'O', 'p', 'u',  's',  'H', 'e', 'a', 'd', 1, 2,
                                  0,   0,   0x80, 0xBB, 0,   0,   0,   0,   0};
        ogg_packet p{};
        p.packet = head;
        p.bytes = sizeof(head);
        p.b_o_s = 1;
        ogg_stream_packetin(&os, &p);
        ogg_page og;
        // Flushing hands out a page however little it holds. og points into the stream's own
        // storage, so header and body are copied before the next call and before the stream is
        // cleared.
        while (ogg_stream_flush(&os, &og)) {
            opus.insert(opus.end(), og.header, og.header + og.header_len);
            opus.insert(opus.end(), og.body, og.body + og.body_len);
        }
        ogg_stream_clear(&os);
    }
    const std::string text = "this is not a film\n";
    const std::vector<std::vector<uint8_t>> files = {{}, {text.begin(), text.end()}, opus};
    TempFolder dir;
    for (size_t i = 0; i < files.size(); ++i) {
        VideoPlayer player;
        // A missing file is tried first, so the player already carries this error text when it
        // meets a file without a usable codec. After the second failure the text must still read
        // the same.
        EXPECT_FALSE(player.Open(dir.Path("gone.ogv"), false));
        EXPECT_FALSE(player.Open(dir.Write("f" + std::to_string(i), files[i]), false)) << i;
        EXPECT_EQ(player.GetErrorText(), BLWString(u"Konnte Datei nicht oeffnen!")) << i;
        EXPECT_FALSE(player.IsOpen());
    }
}

TEST(VideoPlayer, OversizedFrameIsRefused) {
    FilmOptions o;
    // 4112 is 257 blocks of 16, a width Theora itself can encode, as the check that the film is
    // not empty confirms. The refusal is therefore the player's own limit, reported with the text
    // for bad Theora headers.
    o.width = 4112;
    o.height = 16;
    o.frames = 1;
    const auto film = MakeFilm(o);
    ASSERT_FALSE(film.empty());
    VideoPlayer player;
    EXPECT_FALSE(player.OpenMemory(film.data(), film.size(), false));
    EXPECT_EQ(player.GetErrorText(), BLWString(u"Fehler beim Auslesen der Theora-Headers!"));
}

TEST(VideoPlayer, AbsurdSoundRateIsRefused) {
    // The identification header's rate field, patched in place and the page sealed again.
    auto file = audiotest::OggTone(0.2, 22050, 1);
    // An Ogg page header has 27 fixed bytes, then one length byte per segment, with their number
    // in byte 26. The identification packet is 30 bytes long and fills a single segment, so the
    // body starts at 28.
    const size_t body = 27 + file[26];
    ASSERT_EQ(std::memcmp(&file[body + 1], "vorbis", 6), 0);
    const uint32_t rate = 500000;
    // In the packet, one type byte, six of "vorbis", four of version and one of channel count come
    // before the rate, which makes offset 12.
    std::memcpy(&file[body + 12], &rate, 4);
    ogg_page page;
    page.header = file.data();
    page.header_len = long(body);
    page.body = &file[body];
    // With a single segment its length byte, at 27, is the length of the whole body.
    page.body_len = long(file[27]);
    // page points into file, so the checksum is written straight into the bytes that are opened
    // below.
    ogg_page_checksum_set(&page);
    VideoPlayer player;
    EXPECT_FALSE(player.OpenMemory(file.data(), file.size(), false));
    EXPECT_EQ(player.GetErrorText(), BLWString(u"Fehler beim Auslesen der Vorbis-Headers!"));
}

TEST(VideoPlayer, SecondTheoraStreamIsIgnored) {
    FilmOptions a;
    a.width = 32, a.height = 32, a.frames = 5;
    FilmOptions b = a;
    // The serial must differ, or the pages of both films would count as one stream. The different
    // width lets GetWidth tell which stream the player took.
    b.width = 48, b.videoSerial = 303;
    const auto fa = MakeFilm(a), fb = MakeFilm(b);
    const auto pa = audiotest::OggPages(fa), pb = audiotest::OggPages(fb);
    // Both beginnings first, then the rest of each.
    std::vector<uint8_t> two(fa.begin(), fa.begin() + long(pa[1]));
    // pa[1] and pb[1] are the offsets of the second pages and so the lengths of the first. Ogg
    // wants the beginning pages of all streams ahead of any other page, which simply joining the
    // two files would break.
    two.insert(two.end(), fb.begin(), fb.begin() + long(pb[1]));
    two.insert(two.end(), fa.begin() + long(pa[1]), fa.end());
    two.insert(two.end(), fb.begin() + long(pb[1]), fb.end());
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(two.data(), two.size(), false));
    EXPECT_EQ(player.GetWidth(), 32);
    PlayOut(player, 0.04f, 1.0f);
    EXPECT_FALSE(player.IsOpen());
}

TEST(VideoPlayer, AudioOnlyFilmPlaysItsSound) {
    SoundServicesScope sound;
    const auto file = audiotest::OggTone(0.5, 22050, 2);
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(file.data(), file.size(), false));
    // In these tests a stream's state is 0 after opening, 1 once an update has started it, and 2
    // when it has ended or is not played. A film without a picture has its video at 2 from the
    // start, so the sound alone decides when the player closes.
    EXPECT_EQ(player.GetVideoState(), 2);
    EXPECT_FALSE(player.IsVideoRunning());
    EXPECT_EQ(player.GetAudioState(), 0);
    float rect[4];
    // With no picture the rectangle is the full 0 to 1 range and the aspect 1, so a caller that
    // uses them for layout has usable numbers.
    player.GetPictureRect(rect);
    EXPECT_EQ(rect[0], 0);
    EXPECT_EQ(rect[2], 1);
    EXPECT_EQ(player.GetAspect(), 1.0f);
    ASSERT_NE(sound.Last(), nullptr);
    EXPECT_EQ(sound.lastFlags, 4u);
    EXPECT_EQ(sound.Last()->format.nChannels, 2);
    EXPECT_EQ(sound.Last()->format.wBitsPerSample, 16);
    EXPECT_EQ(sound.Last()->format.nSamplesPerSec, 22050u);
    // 0x20000 bytes at 4 bytes per stereo frame of 16 bits make 32768 frames, about 1.49 s at
    // 22050 Hz. The buffer is used as a ring, which is why it has to play looping.
    EXPECT_EQ(sound.Last()->data.size(), 0x20000u);
    player.Update(0.02f);
    EXPECT_EQ(player.GetAudioState(), 1);
    EXPECT_TRUE(sound.Last()->playing);
    EXPECT_TRUE(sound.Last()->looping);
    EXPECT_EQ(player.GetClock(), 0.0f);
    PlayOut(player, 0.02f, 2.0f);
    EXPECT_FALSE(player.IsOpen());
    // The player gives the buffer back when it closes itself, once, while the player object still
    // exists.
    EXPECT_EQ(sound.released, 1);
}

TEST(VideoPlayer, NoAudioLeavesTheSoundAside) {
    SoundServicesScope sound;
    FilmOptions o;
    o.audioChannels = 2;
    const auto film = MakeFilm(o);
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), true));
    EXPECT_EQ(player.GetAudioState(), 2);
    EXPECT_EQ(player.GetVideoState(), 0);
    player.Update(0.04f);
    // The sound buffer is created even with sound turned off; it is just neither started nor
    // written to.
    ASSERT_NE(sound.Last(), nullptr);
    EXPECT_FALSE(sound.Last()->playing);
    EXPECT_EQ(player.GetAudio().GetFramesWritten(), 0);
}

// ---------------------------------------------------------------------------------------
// Geometry

TEST(VideoPlayer, PlaneSizesFollowTheChromaLayout) {
    // 4:2:0 halves the chroma in both directions, 640 x 368 to 320 x 184. 4:2:2 halves the width
    // only, 64 x 48 to 32 x 48, and 4:4:4 keeps the full size. The luma sizes are multiples of 16,
    // so the coded frame needs no padding.
    struct Case {
        int w, h, format, cw, ch;
    } cases[] = {{640, 368, TH_PF_420, 320, 184}, {64, 48, TH_PF_422, 32, 48}, {64, 48, TH_PF_444, 64, 48}};
    for (const Case& c : cases) {
        FilmOptions o;
        o.width = c.w, o.height = c.h, o.pixelFormat = c.format, o.frames = 2;
        const auto film = MakeFilm(o);
        VideoPlayer player;
        ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), false)) << c.w;
        EXPECT_EQ(player.GetWidth(), c.w);
        EXPECT_EQ(player.GetHeight(), c.h);
        EXPECT_EQ(player.GetChromaWidth(), c.cw) << c.format;
        EXPECT_EQ(player.GetChromaHeight(), c.ch) << c.format;
        EXPECT_NEAR(player.GetAspect(), float(c.w) / float(c.h), 1e-5);
        EXPECT_DOUBLE_EQ(player.GetFrameRate(), 25.0);
        // Every plane of a shown frame has its plane's size.
        player.Update(0.04f);
        // The second update is the one that makes a frame current; after the first the queue is
        // filled but the clock has not moved.
        player.Update(0.04f);
        ASSERT_NE(player.GetCurrentFrame(), nullptr);
        EXPECT_EQ(player.GetCurrentFrame()->planes[0].size(), size_t(c.w * c.h));
        EXPECT_EQ(player.GetCurrentFrame()->planes[2].size(), size_t(c.cw * c.ch));
    }
}

TEST(VideoPlayer, PictureInsidePaddedFrame) {
    FilmOptions o;
    // The picture ends at 6 + 322 = 328 and 8 + 242 = 250, and the next multiples of 16 are 336
    // and 256. Width and height report this coded frame, while the rectangle gives the picture
    // within it as fractions, for example 328 / 336 for the right edge. The aspect comes from the
    // picture alone, 322 / 242.
    o.width = 322, o.height = 242, o.frameWidth = 336, o.frameHeight = 256, o.picX = 6, o.picY = 8;
    o.frames = 2;
    const auto film = MakeFilm(o);
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), false));
    EXPECT_EQ(player.GetWidth(), 336);
    EXPECT_EQ(player.GetHeight(), 256);
    float r[4];
    player.GetPictureRect(r);
    EXPECT_FLOAT_EQ(r[0], 6.0f / 336);
    EXPECT_FLOAT_EQ(r[1], 8.0f / 256);
    EXPECT_FLOAT_EQ(r[2], (6.0f + 322) / 336);
    EXPECT_FLOAT_EQ(r[3], (8.0f + 242) / 256);
    EXPECT_NEAR(player.GetAspect(), 322.0f / 242.0f, 1e-5);
}

TEST(VideoPlayer, AspectTakesNonSquarePixels) {
    FilmOptions o;
    o.width = 64, o.height = 48, o.aspectNumerator = 4, o.aspectDenominator = 3, o.frames = 1;
    const auto film = MakeFilm(o);
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), false));
    // 64 / 48 is 4:3, and pixels 4/3 as wide as high stretch it to 16:9, about 1.778.
    EXPECT_NEAR(player.GetAspect(), 64.0f / 48.0f * 4.0f / 3.0f, 1e-5);
}

TEST(VideoPlayer, FrameDurationOfZeroRateIsOneTwentyFifth) {
    // The duration is denominator over numerator, so a numerator of 0 needs a fallback. 30000 /
    // 1001 frames a second give about 0.0334 s.
    EXPECT_DOUBLE_EQ(VideoFrameDuration(0, 1), 0.04);
    EXPECT_DOUBLE_EQ(VideoFrameDuration(30000, 1001), 1001.0 / 30000.0);
    EXPECT_DOUBLE_EQ(VideoFrameDuration(25, 1), 0.04);
}

// ---------------------------------------------------------------------------------------
// Decoding and timing

TEST(VideoPlayer, FirstUpdateOnlyFillsThenFramesFollowTheClock) {
    FilmOptions o;
    o.frames = 10;
    const auto film = MakeFilm(o);
    VTextureObject* planes[3];
    planes[0] = Vision::TextureManager.Create2DTextureObject("video_test_y", 64, 48, 1, VTF_L8, 32);
    planes[1] = Vision::TextureManager.Create2DTextureObject("video_test_cb", 32, 24, 1, VTF_L8, 32);
    planes[2] = Vision::TextureManager.Create2DTextureObject("video_test_cr", 32, 24, 1, VTF_L8, 32);
    VTextureObjectPtr keep[3] = {planes[0], planes[1], planes[2]};
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), false));
    player.SetPlaneTextures(planes[0], planes[1], planes[2]);
    player.Update(0.5f);
    EXPECT_EQ(player.GetClock(), 0.0f);
    EXPECT_EQ(player.GetVideoState(), 1);
    EXPECT_EQ(player.GetCurrentFrame(), nullptr);
    // Filled 0.1 s beyond the clock, which (sound not running) moved 0.1 s, not 0.5: the
    // frames of 0.04 .. 0.2 are queued.
    EXPECT_FLOAT_EQ(player.GetFrameQueue().lastQueuedEnd, 0.2f);
    // A frame starts at its granule time, (k + 1) x 0.04 s, and ends where the next one starts.
    // The starts 0.04, 0.08, 0.12 and 0.16 make four frames, the last ending at 0.2.
    EXPECT_EQ(player.GetFrameQueue().GetReadyCount(), 4);
    const VideoFrame* previous = nullptr;
    std::vector<uint8_t> shown[3];
    int changes = 0;
    for (int i = 0; i < 10; ++i) {
        player.Update(0.04f);
        const VideoFrame* f = player.GetCurrentFrame();
        ASSERT_NE(f, nullptr);
        // The current frame's span contains the clock. The first step here puts the clock at 0.04,
        // just where frame 0 starts, so a frame is current from the first pass on.
        EXPECT_LE(f->start, player.GetClock());
        EXPECT_GE(f->end, player.GetClock());
        if (f != previous) ++changes;
        previous = f;
        // The textures hold the last frame that was not skipped.
        if (!f->skip)
            for (int p = 0; p < 3; ++p) shown[p] = f->planes[p];
        ASSERT_FALSE(shown[0].empty());
        // An L8 texture keeps its value in the top byte of GetTexel. The planes are packed, so the
        // texture's width is also the length of a plane's row. Steps of 7 rows and 5 columns take
        // a sample of the texels and not each of them.
        for (int p = 0; p < 3; ++p) {
            const int w = planes[p]->GetTextureWidth();
            for (int y = 0; y < planes[p]->GetTextureHeight(); y += 7)
                for (int x = 0; x < w; x += 5)
                    ASSERT_EQ(planes[p]->GetTexel(x, y) >> 24, shown[p][size_t(y * w + x)]) << p;
        }
    }
    EXPECT_GE(changes, 7); // a float clock may pass a frame over
    Vision::TextureManager.PurgeUnusedResources(true);
}

TEST(VideoPlayer, ShownPlanesEqualTheLibrarysOwnDecoding) {
    FilmOptions o;
    o.width = 80, o.height = 64, o.frames = 20;
    const auto film = MakeFilm(o);
    const auto reference = ReferenceFrames(film, 0);
    ASSERT_EQ(reference.size(), 20u);
    VideoPlayer player;
    // Fixed at level 0, as in the reference decoding. Otherwise the level would follow the lead,
    // and the filtered planes would differ from the reference bytes.
    player.SetFixedPostProcessing(0);
    ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), false));
    EXPECT_EQ(player.GetPostProcessingLevel(), 0);
    const VideoFrame* previous = nullptr;
    int compared = 0, skipped = 0;
    // Half-frame steps: every frame is current for a while.
    for (int i = 0; i < 60 && player.IsOpen(); ++i) {
        player.Update(0.02f);
        const VideoFrame* f = player.GetCurrentFrame();
        if (!f || f == previous) continue;
        previous = f;
        if (f->skip) {
            ++skipped;
            continue;
        }
        // The reverse of the frame's start time: a start of 0.2 s gives 5 - 1 = 4. The film runs
        // at 25 frames a second.
        const int index = int(std::lround(f->start / 0.04)) - 1;
        ASSERT_TRUE(reference.count(index)) << index;
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(f->planes[p], reference.at(index)[size_t(p)]) << index << " " << p;
        ++compared;
    }
    // The first filling believes itself late (the clock only goes back to 0 after it), so
    // it may skip frames after the first; every other frame is shown.
    EXPECT_EQ(compared + skipped, 20);
    EXPECT_GE(compared, 16);
}

// Peak signal-to-noise ratio of two planes in decibels; b must be at least as long as a. Planes
// that differ by 1 everywhere have a mean square error of 1 and give about 48. Equal planes would
// divide by zero and get 99 instead.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double se = 0;
    for (size_t i = 0; i < a.size(); ++i) se += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    if (se == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 / (se / double(a.size())));
}

TEST(VideoPlayer, OwnPostProcessingKeepsThePictureClose) {
    FilmOptions o;
    o.width = 64, o.height = 48, o.frames = 10, o.quality = 56;
    const auto film = MakeFilm(o);
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), false));
    const VideoFrame* previous = nullptr;
    for (int i = 0; i < 15 && player.IsOpen(); ++i) {
        player.Update(0.04f);
        const VideoFrame* f = player.GetCurrentFrame();
        if (!f || f == previous) continue;
        previous = f;
        std::vector<uint8_t> source[3];
        // Compared with the pictures that went into the encoder, because the level changes during
        // play and no single reference decoding would match. The limit of 35 decibels allows a
        // mean square error of about 20, some 4.5 levels of brightness.
        videotest::SourcePlanes(o, int(std::lround(f->start / 0.04)) - 1, source);
        for (int p = 0; p < 3; ++p) EXPECT_GE(Psnr(f->planes[p], source[p]), 35.0) << p;
        EXPECT_GE(player.GetPostProcessingLevel(), 0);
        EXPECT_LE(player.GetPostProcessingLevel(), player.GetPostProcessingMax());
    }
}

TEST(VideoPlayer, PrebufferDecodesAheadWithoutSkipping) {
    FilmOptions o;
    o.frames = 30;
    const auto film = MakeFilm(o);
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), false));
    player.Prebuffer(0.5f);
    EXPECT_EQ(player.GetClock(), 0.0f);
    // Filling goes 0.1 s beyond the wanted time, so to 0.6 s. Frames are 0.04 s long, which puts
    // the last end at 0.6 or, if rounding asks for one more, at 0.64.
    EXPECT_GE(player.GetFrameQueue().lastQueuedEnd, 0.6f);
    EXPECT_LT(player.GetFrameQueue().lastQueuedEnd, 0.65f);
    const auto& q = player.GetFrameQueue();
    // The clock stays at 0, so no frame has fallen due and each decoded one is still waiting in
    // the queue.
    ASSERT_EQ(q.GetReadyCount(), player.GetDecodeCount());
    for (int i = 0; i < q.GetReadyCount(); ++i) EXPECT_FALSE(q.GetReadyFrame(i)->skip) << i;
}

TEST(VideoPlayer, LongStallBeforeSoundRunsMovesTheClockATenth) {
    FilmOptions o;
    o.frames = 10;
    const auto film = MakeFilm(o);
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), false));
    player.Update(0.04f);
    // Without running sound, one update moves the clock by 0.1 s at most, however large dt is. The
    // update before it only filled the queue and left the clock at 0.
    player.Update(2.0f);
    EXPECT_FLOAT_EQ(player.GetClock(), 0.1f);
}

TEST(VideoPlayer, LateFramesAreSkippedThreeAtATime) {
    SoundServicesScope sound;
    FilmOptions o;
    o.frames = 50, o.audioChannels = 1, o.audioSeconds = 2.0;
    const auto film = MakeFilm(o);
    VTextureObjectPtr y =
        Vision::TextureManager.Create2DTextureObject("video_test_late_y", 64, 48, 1, VTF_L8, 32);
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), false));
    player.SetPlaneTextures(y, nullptr, nullptr);
    player.Update(0.04f); // fills; the sound runs from here, so dt is no longer limited
    player.Update(0.04f);
    // The end of the last queued frame is the start of the next one to be decoded. Together with
    // the decode count it marks where the work of the late update begins.
    const float queuedBefore = player.GetFrameQueue().lastQueuedEnd;
    const int decodedBefore = player.GetDecodeCount();
    // Reads row 10 of the luma texture, to tell whether a new picture was uploaded.
    auto row = [&] {
        std::vector<uint8_t> r;
        for (int x = 0; x < 64; ++x) r.push_back(uint8_t(y->GetTexel(x, 10) >> 24));
        return r;
    };
    const auto rowBefore = row();
    player.Update(0.6f); // far behind: a lead of about 0.6 s
    // The frames this update decoded, in order: retired ones, the current, the ready ones.
    const auto& q = player.GetFrameQueue();
    std::vector<const VideoFrame*> decoded;
    // Retired frames keep their start time until they are used again, so those from queuedBefore
    // onwards belong to this update; the small margin takes up float rounding. The comparison with
    // the decode count below makes sure none is missing or counted twice.
    for (int i = 0; i < q.GetFreeCount(); ++i)
        if (q.PeekFreeFrame(i)->start >= queuedBefore - 0.001f) decoded.push_back(q.PeekFreeFrame(i));
    if (q.GetCurrent()) decoded.push_back(q.GetCurrent());
    for (int i = 0; i < q.GetReadyCount(); ++i) decoded.push_back(q.GetReadyFrame(i));
    ASSERT_EQ(int(decoded.size()), player.GetDecodeCount() - decodedBefore);
    ASSERT_GE(decoded.size(), 12u);
    // Skips may carry over from the filling; from the first shown frame on the pattern is
    // three skipped, one shown.
    size_t first = 0;
    while (first < decoded.size() && decoded[first]->skip) ++first;
    ASSERT_LE(first, 3u);
    for (size_t i = 0; i < decoded.size(); ++i) {
        if (i >= first) {
            // Counted from the first shown frame, every fourth is shown. With first at 2, frames
            // 2, 6 and 10 are shown and 3, 4 and 5 skipped.
            EXPECT_EQ(decoded[i]->skip, (i - first) % 4 != 0) << i;
        }
        if (i) {
            EXPECT_GT(decoded[i]->start, decoded[i - 1]->start);
        }
    }
    // A skipped frame that falls due leaves the picture on screen as it was.
    ASSERT_NE(q.GetCurrent(), nullptr);
    if (q.GetCurrent()->skip) {
        EXPECT_EQ(row(), rowBefore);
    } else {
        const auto& plane = q.GetCurrent()->planes[0];
        // Row 10 of a plane 64 wide runs from byte 640 up to 704.
        EXPECT_EQ(row(), std::vector<uint8_t>(plane.begin() + 640, plane.begin() + 704));
    }
    y = nullptr;
    Vision::TextureManager.PurgeUnusedResources(true);
}

TEST(VideoPlayer, PostProcessingFollowsTheLead) {
    // The sound is needed for the lag below: while it runs an update counts its full dt, whereas
    // without it the 0.5 s would be cut to 0.1 s.
    SoundServicesScope sound;
    FilmOptions o;
    o.frames = 40, o.audioChannels = 1;
    const auto film = MakeFilm(o);
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), false));
    const int max = player.GetPostProcessingMax();
    ASSERT_GT(max, 1);
    EXPECT_EQ(player.GetPostProcessingLevel(), max);
    // Filling from nothing is behind: one step down.
    player.Update(0.04f);
    EXPECT_EQ(player.GetPostProcessingLevel(), max - 1);
    // A lag keeps it going down, one step per decoding round.
    player.Update(0.5f);
    EXPECT_EQ(player.GetPostProcessingLevel(), max - 2);
    // Running steadily ahead brings it back up, never beyond the maximum.
    int previous = player.GetPostProcessingLevel();
    bool reachedMax = false;
    // Twenty steps bring the clock to about 1.3 s, still inside the film of 1.6 s, and only two
    // steps up are needed to reach the maximum.
    for (int i = 0; i < 20; ++i) {
        player.Update(0.04f);
        const int level = player.GetPostProcessingLevel();
        EXPECT_GE(level, 0);
        EXPECT_LE(level, max);
        EXPECT_LE(std::abs(level - previous), 1);
        reachedMax |= level == max;
        previous = level;
    }
    EXPECT_TRUE(reachedMax);
}

TEST(VideoPlayer, LoopReplaysTheKeptFrames) {
    FilmOptions o;
    // Ten frames a second make a film of 3 s, of which the loop covers the first second. At 0.05 s
    // per update each frame stays current for about two updates.
    o.frames = 30, o.fpsNumerator = 10;
    const auto film = MakeFilm(o);
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), false));
    player.SetLoop(0, 1.0f);
    player.Update(0.05f);
    std::vector<float> firstPass, secondPass;
    float lastClock = 0;
    bool looped = false;
    int decodedAtLoop = 0;
    for (int i = 0; i < 60; ++i) {
        player.Update(0.05f);
        // A clock that runs backwards shows the jump. It must land within about one step of 0.05 s
        // after the loop's start.
        if (player.GetClock() < lastClock) {
            looped = true;
            EXPECT_LT(player.GetClock(), 0.06f);
            if (!decodedAtLoop) decodedAtLoop = player.GetDecodeCount();
        }
        lastClock = player.GetClock();
        const VideoFrame* f = player.GetCurrentFrame();
        if (!f) continue;
        auto& pass = looped ? secondPass : firstPass;
        // Each frame is noted once, by its start time, however many updates it stays current.
        // Everything after the first jump is added to secondPass, so its first five entries are
        // the start of the second round.
        if (pass.empty() || pass.back() != f->start) pass.push_back(f->start);
    }
    ASSERT_TRUE(looped);
    EXPECT_TRUE(player.IsOpen());
    EXPECT_LE(player.GetClock(), 1.0f);
    // The same frames come again, and nothing more is decoded for them.
    ASSERT_GE(secondPass.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(secondPass[i], firstPass[i]);
    // The kept frames serve every later round, so the decode count stands still apart from at most
    // one frame.
    EXPECT_LE(player.GetDecodeCount(), decodedAtLoop + 1);
}

TEST(VideoPlayer, PauseAndResumeKeepTheSoundPosition) {
    SoundServicesScope sound;
    FilmOptions o;
    o.audioChannels = 2;
    const auto film = MakeFilm(o);
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), false));
    player.Update(0.04f);
    auto* buffer = sound.Last();
    ASSERT_NE(buffer, nullptr);
    // The play position is set by hand, and set back to 0 after the pause, so only a position
    // remembered by the player can bring 4444 back. It is a multiple of the 4 bytes of a stereo
    // frame.
    buffer->position = 4444;
    player.Pause();
    EXPECT_TRUE(player.IsPaused());
    EXPECT_FALSE(buffer->playing);
    const float clock = player.GetClock();
    player.Update(0.5f);
    EXPECT_EQ(player.GetClock(), clock);
    buffer->position = 0;
    player.Resume();
    EXPECT_TRUE(buffer->playing);
    EXPECT_TRUE(buffer->looping);
    EXPECT_EQ(buffer->position, 4444u);
}

TEST(VideoPlayer, ClosesItselfWhenBothStreamsEnd) {
    SoundServicesScope sound;
    FilmOptions o;
    o.frames = 10, o.audioChannels = 2, o.audioSeconds = 0.6;
    const auto film = MakeFilm(o);
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), false));
    player.Update(0.04f);
    int updates = 0;
    while (player.IsOpen() && updates < 100) {
        player.Update(0.04f);
        ++updates;
    }
    EXPECT_FALSE(player.IsOpen());
    // Not before both ended: the sound lasts 0.6 s.
    EXPECT_GE(updates, 15);
    EXPECT_LE(updates, 25);
    EXPECT_EQ(player.GetVideoState(), 2);
    EXPECT_EQ(player.GetAudioState(), 2);
}

TEST(VideoPlayer, StatisticsComeFromTheCounter) {
    FilmOptions o;
    o.frames = 4;
    const auto film = MakeFilm(o);
    VideoPlayer player;
    // Each decoding takes 2, 4, 6 ... ms by this counter (ticks of microseconds).
    int64_t now = 0;
    int calls = 0;
    player.SetPerformanceCounter(
        [&] {
            // The result relies on two calls per decoding, one before and one after. Only even
            // calls move the time: calls 2, 4, 6 and 8 add 2000, 4000, 6000 and 8000 ticks. That
            // makes 2 ms the least, 8 ms the most and 20 / 4 = 5 ms the mean.
            ++calls;
            now += (calls % 2 == 0) ? 2000 * (calls / 2) : 0;
            return now;
        },
        1000000);
    float mn, mx, avg;
    int count;
    player.GetStats(mn, mx, avg, count);
    // With nothing decoded yet the average has to be 0 and not the result of dividing by a count
    // of zero.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(avg, 0);
    ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), false));
    PlayOut(player, 0.04f, 1.0f);
    player.GetStats(mn, mx, avg, count);
    EXPECT_EQ(count, 4);
    EXPECT_FLOAT_EQ(mn, 2.0f);
    EXPECT_FLOAT_EQ(mx, 8.0f);
    EXPECT_FLOAT_EQ(avg, 5.0f);
}

// ---------------------------------------------------------------------------------------
// Sound

TEST(VideoPlayer, PcmConversion) {
    // The values fit x * volume * 32767 + 0.5 cut towards zero. 0.5 gives 16383.5 + 0.5 = 16384,
    // while -0.5 gives -16383.5 + 0.5 = -16383, so the two signs are not mirror images. Larger
    // values are held at 32767 and -32768, infinities too, and NaN becomes silence.
    struct Case {
        float x, volume;
        int16_t out;
    } cases[] = {{0.0f, 1, 0},       {1.0f, 1, 32767},     {-1.0f, 1, -32766},    {0.5f, 1, 16384},
                 {-0.5f, 1, -16383}, {2.0f, 1, 32767},     {-2.0f, 1, -32768},    {1.0f, 0.5f, 16384},
                 {NAN, 1, 0},        {INFINITY, 1, 32767}, {-INFINITY, 1, -32768}};
    for (const Case& c : cases) EXPECT_EQ(Expected(c.x, c.volume), c.out) << c.x << " " << c.volume;
    const float l[3] = {0.1f, 0.2f, 0.3f}, r[3] = {-0.1f, -0.2f, -0.3f};
    int16_t out[6];
    // The output alternates left and right, so the third frame lies at 4 and 5.
    ConvertPcmToS16(l, r, 3, 1, out);
    EXPECT_EQ(out[0], Expected(0.1f, 1));
    EXPECT_EQ(out[1], Expected(-0.1f, 1));
    EXPECT_EQ(out[4], Expected(0.3f, 1));
    EXPECT_EQ(out[5], Expected(-0.3f, 1));
}

// Plays the file to its end and compares what reached the buffer with the library's own
// decoding; returns the buffer.
void CheckWrittenSound(const std::vector<uint8_t>& file, float volume, int channels) {
    SoundServicesScope sound(true, volume);
    const auto ref = ReferencePcm(file);
    ASSERT_EQ(int(ref.size()), channels);
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(file.data(), file.size(), false));
    auto* buffer = sound.Last();
    ASSERT_NE(buffer, nullptr);
    // Small steps: the ring is never overwritten before it is checked.
    int64_t checked = 0;
    int64_t audioFrames = 0;
    for (int i = 0; i < 400 && player.IsOpen(); ++i) {
        player.Update(0.02f);
        audioFrames = player.GetAudio().GetAudioFramesWritten();
        // Goes on from the last frame checked, so each written frame is compared once, in the
        // update that wrote it and before the ring comes round to its place again.
        for (; checked < audioFrames; ++checked) {
            const float l = ref[0][size_t(checked)];
            // A mono film is expected on both sides. With more than two channels, the first two
            // decoded ones are expected as left and right.
            const float r = ref[channels > 1 ? 1 : 0][size_t(checked)];
            ASSERT_EQ(buffer->Sample(checked, 0), Expected(l, volume)) << checked;
            ASSERT_EQ(buffer->Sample(checked, 1), Expected(r, volume)) << checked;
        }
        // The silence written after the end is not sound.
        for (int64_t k = audioFrames; k < player.GetAudio().GetFramesWritten(); ++k) {
            ASSERT_EQ(buffer->Sample(k, 0), 0);
            ASSERT_EQ(buffer->Sample(k, 1), 0);
        }
    }
    EXPECT_EQ(checked, int64_t(ref[0].size()));
    // No lock runs over the end of the ring, so a write that crosses it has to be split in two,
    // and each begins on a whole stereo frame of 4 bytes.
    for (const auto& lock : buffer->locks) {
        EXPECT_LE(lock.offset + lock.bytes, 0x20000u);
        EXPECT_EQ(lock.offset % 4, 0u);
    }
}

TEST(VideoPlayer, WrittenSoundEqualsTheDecodedSamples) {
    // 1.2 s at 44100 Hz are 52920 frames, more than the 32768 of the ring, so the first case wraps
    // round. At 22050 Hz the 26460 frames fit without wrapping.
    struct Case {
        int channels, rate;
        float volume;
    } cases[] = {{2, 44100, 1.0f}, {2, 22050, 0.5f}, {1, 22050, 1.0f}, {6, 22050, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        CheckWrittenSound(audiotest::OggTone(1.2, c.rate, c.channels), c.volume, c.channels);
    }
}

TEST(VideoPlayer, SilenceAfterTheEndInBlocksOf4096) {
    SoundServicesScope sound;
    const auto file = audiotest::OggTone(0.3, 22050, 2);
    VideoPlayer player;
    ASSERT_TRUE(player.OpenMemory(file.data(), file.size(), false));
    int64_t audio = 0;
    for (int i = 0; i < 100 && player.IsOpen(); ++i) {
        player.Update(0.02f);
        // The counts are taken only while the player is open, so audio keeps the last value from
        // before it closed itself: 0.3 x 22050 = 6615 frames.
        if (player.IsOpen()) {
            audio = player.GetAudio().GetAudioFramesWritten();
            const int64_t silence = player.GetAudio().GetFramesWritten() - audio;
            EXPECT_EQ(silence % 4096, 0);
        }
    }
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(audio, int64_t(0.3 * 22050));
}

TEST(VideoPlayer, NoSoundDeviceStillPlaysTheFilm) {
    // The first round has no sound services at all, the second has them but they provide no
    // buffer. Both must give the same message and the same playing.
    for (bool installed : {false, true}) {
        // Declared ahead of the player, so within a round the player is destroyed before the
        // services it may be using.
        std::unique_ptr<SoundServicesScope> sound;
        if (installed) sound = std::make_unique<SoundServicesScope>(false);
        FilmOptions o;
        o.frames = 10, o.audioChannels = 2;
        const auto film = MakeFilm(o);
        testsupport::ConsoleMark mark;
        VideoPlayer player;
        ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), false));
        EXPECT_TRUE(mark.Has("VideoPlayer: Could not create sound output buffer.")) << installed;
        EXPECT_EQ(player.GetAudio().GetBuffer(), nullptr);
        player.Update(0.04f);
        EXPECT_EQ(player.GetAudioState(), 1);
        for (int i = 0; i < 5; ++i) player.Update(0.04f);
        EXPECT_NE(player.GetCurrentFrame(), nullptr);
        // Decoded sound is counted as written even without a buffer, and the sound state runs as
        // usual, so the film still comes to its end and closes.
        EXPECT_GT(player.GetAudio().GetAudioFramesWritten(), 0);
        PlayOut(player, 0.04f, 2.0f);
        EXPECT_FALSE(player.IsOpen());
    }
}

TEST(VideoPlayer, OpensByFileNameAndReopens) {
    TempFolder dir;
    FilmOptions o;
    o.frames = 3;
    const auto path = dir.Write("film.ogv", MakeFilm(o));
    o.width = 32;
    const auto second = dir.Write("film2.ogv", MakeFilm(o));
    VideoPlayer player;
    ASSERT_TRUE(player.Open(path, false));
    player.Update(0.04f);
    // Opening over a film that is still playing must start from nothing: new size, clock at 0 and
    // no current frame left from the first film.
    ASSERT_TRUE(player.Open(second, false));
    EXPECT_EQ(player.GetWidth(), 32);
    EXPECT_EQ(player.GetClock(), 0.0f);
    EXPECT_EQ(player.GetCurrentFrame(), nullptr);
    player.Close();
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(player.GetWidth(), 0);
}

// ---------------------------------------------------------------------------------------
// Start position and decoder setting

TEST(VideoPlayer, StartPositionSkipsEarlierFramesAndSound) {
    SoundServicesScope sound;
    FilmOptions o;
    // Ten frames a second, Y = 16 + 8 x frame number: a frame tells where it stands.
    o.frames = 20, o.fpsNumerator = 10, o.flatY = 16, o.flatYStep = 8, o.flatCb = 128, o.flatCr = 128;
    o.audioChannels = 2;
    const auto film = MakeFilm(o);
    VTextureObjectPtr y =
        Vision::TextureManager.Create2DTextureObject("video_start_y", 64, 48, 1, VTF_L8, 32);
    VTextureObjectPtr cb =
        Vision::TextureManager.Create2DTextureObject("video_start_cb", 32, 24, 1, VTF_L8, 32);
    VTextureObjectPtr cr =
        Vision::TextureManager.Create2DTextureObject("video_start_cr", 32, 24, 1, VTF_L8, 32);

    // A frame's time is the end of its span (the library's granule time): frame k at
    // (k + 1) / 10 s. The first frame shown is the first one at or after the start.
    struct Case {
        float start;
        int firstFrame;
    } cases[] = {{0.0f, 0}, {0.75f, 7}, {0.8f, 7}, {0.85f, 8}, {-3.0f, 0}};
    // 0.75 falls between frame 6 at 0.7 s and frame 7 at 0.8 s, so 7 comes first. A start of 0.8
    // is frame 7's own time and still includes it, and 0.85 moves on to frame 8 at 0.9 s. A
    // negative start is held at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        VideoPlayer player;
        player.SetStartPosition(c.start);
        ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), false));
        player.SetPlaneTextures(y, cb, cr);
        // The luma texture is filled with 1, a value no frame has since their Y begins at 16.
        // Reading 1 after the first update therefore means that nothing was uploaded yet.
        const std::vector<uint8_t> marker(64 * 48, 1);
        y->UpdateRect(0, 0, 0, 64, 48, 64, marker.data());
        player.Update(0.04f);
        EXPECT_FLOAT_EQ(player.GetClock(), std::max(c.start, 0.0f))
            << "the clock starts at the start position";
        const int early = int(y->GetTexel(3, 3) >> 24);
        EXPECT_TRUE(early == 1 || std::abs(early - (16 + 8 * c.firstFrame)) <= 2)
            << early << ": no frame before the start is uploaded";
        // Every frame queued lies at or after the start.
        for (int i = 0; i < player.GetFrameQueue().GetReadyCount(); ++i)
            EXPECT_GE(player.GetFrameQueue().GetReadyFrame(i)->start, std::max(c.start, 0.0f) - 1e-4f);
        while (!player.GetCurrentFrame() && player.IsOpen()) player.Update(0.04f);
        ASSERT_NE(player.GetCurrentFrame(), nullptr);
        EXPECT_NEAR(player.GetCurrentFrame()->start, (c.firstFrame + 1) * 0.1f, 1e-4f);
        EXPECT_NEAR(int(y->GetTexel(3, 3) >> 24), 16 + 8 * c.firstFrame, 2) << "the first uploaded frame";
        // Frames before the start are decoded all the same (each builds on the last).
        EXPECT_GE(player.GetDecodeCount(), c.firstFrame + 1);
    }
    Vision::TextureManager.PurgeUnusedResources(true);
}

TEST(VideoPlayer, StartPositionDropsTheSoundBeforeIt) {
    FilmOptions o;
    o.frames = 20, o.fpsNumerator = 10, o.audioChannels = 2, o.audioRate = 22050;
    const auto film = MakeFilm(o);
    // The same film from its beginning and from 0.75 s, each into a sound buffer of its own.
    SoundServicesScope sound;
    VideoPlayer whole, late;
    ASSERT_TRUE(whole.OpenMemory(film.data(), film.size(), false));
    late.SetStartPosition(0.75f);
    ASSERT_TRUE(late.OpenMemory(film.data(), film.size(), false));
    // The order of opening decides the index: buffers[0] belongs to whole and buffers[1] to late.
    ASSERT_EQ(sound.buffers.size(), 2u);
    for (int i = 0; i < 20; ++i) {
        whole.Update(0.04f);
        late.Update(0.04f);
    }
    // 0.75 x 22050 is 16537.5, cut to 16537 frames. After 20 updates the clock of whole has moved
    // 19 x 0.04 = 0.76 s and its sound is about 0.25 s further, some 22270 frames. That covers the
    // dropped part plus 4096 and stays below the ring's 32768, so old positions can still be read.
    const int64_t dropped = int64_t(0.75 * 22050);
    ASSERT_GE(whole.GetAudio().GetAudioFramesWritten(), dropped + 4096);
    ASSERT_LT(whole.GetAudio().GetAudioFramesWritten(), VideoAudioOutput::kBufferFrames) << "no wrap";
    ASSERT_GE(late.GetAudio().GetAudioFramesWritten(), 4096);
    // Written 0.25 s ahead of a clock that started at 0.75 s.
    EXPECT_NEAR(double(late.GetAudio().GetAudioFramesWritten()) / 22050 + 0.75 - late.GetClock(), 0.25, 0.05);
    for (int64_t k = 0; k < 4096; k += 7)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ(sound.buffers[1]->Sample(k, ch), sound.buffers[0]->Sample(k + dropped, ch)) << k;
}

TEST(VideoPlayer, DecoderSettingCapsThePostProcessing) {
    FilmOptions o;
    o.frames = 10;
    const auto film = MakeFilm(o);
    VideoPlayer free;
    ASSERT_TRUE(free.OpenMemory(film.data(), film.size(), true));
    const int max = free.GetPostProcessingMax();
    // The maximum must lie above 2, or the settings 1 and 2 below would not lower anything.
    ASSERT_GT(max, 2);
    struct Case {
        // Zero and negative settings mean no cap, and a setting above the library's maximum is
        // held at that maximum.
        int setting, max;
    } cases[] = {{0, max}, {-4, max}, {2, 2}, {1, 1}, {max + 10, max}};
    for (const Case& c : cases) {
        VideoPlayer player;
        player.SetDecoderSetting(c.setting);
        ASSERT_TRUE(player.OpenMemory(film.data(), film.size(), true));
        EXPECT_EQ(player.GetPostProcessingMax(), c.max) << c.setting;
        EXPECT_EQ(player.GetPostProcessingLevel(), c.max) << c.setting;
        // The lead rule never climbs above the cap.
        for (int i = 0; i < 12; ++i) {
            player.Update(0.04f);
            EXPECT_LE(player.GetPostProcessingLevel(), c.max) << c.setting;
        }
    }
}

namespace {

// A frame of w x h with chroma of cw x ch, each plane from its function of (x, y).
template <class Y, class Cb, class Cr>
VideoFrame ColourTestFrame(int w, int h, int cw, int ch, Y y, Cb cb, Cr cr) {
    // The planes are packed row after row without gaps, the layout ConvertToColour is given by its
    // size arguments. Nothing else in the frame is filled in.
    VideoFrame f;
    f.planes[0].resize(size_t(w * h));
    f.planes[1].resize(size_t(cw * ch));
    f.planes[2].resize(size_t(cw * ch));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) f.planes[0][size_t(j * w + i)] = uint8_t(y(i, j));
    for (int j = 0; j < ch; ++j)
        for (int i = 0; i < cw; ++i) {
            f.planes[1][size_t(j * cw + i)] = uint8_t(cb(i, j));
            f.planes[2][size_t(j * cw + i)] = uint8_t(cr(i, j));
        }
    return f;
}

// The film's colours as the converter shader gives them (video-range BT.601), to a byte.
std::array<int, 3> Bt601(double y, double cb, double cr) {
    // Luma 16 to 235 is stretched to 0 to 255, hence the factor 255 / 219, and chroma is centred
    // on 128. For Y 81, Cb 90, Cr 240 this gives about 254.4, -0.5 and -1.0, which clamps and
    // rounds to 254, 0, 0: red.
    const double l = 1.164384 * (y - 16.0), u = cb - 128.0, v = cr - 128.0;
    const double rgb[3] = {l + 1.596027 * v, l - 0.391762 * u - 0.812968 * v, l + 2.017232 * u};
    std::array<int, 3> out{};
    for (int k = 0; k < 3; ++k) out[size_t(k)] = int(std::lround(std::clamp(rgb[k], 0.0, 255.0)));
    return out;
}

} // namespace

TEST(VideoPlayer, FramesTurnIntoTheConvertersColours) {
    struct Case {
        int y, cb, cr;
    };
    // Black, white, mid grey, red, green, blue, and out of range both ways.
    for (const Case& c : {Case{16, 128, 128}, Case{235, 128, 128}, Case{126, 128, 128}, Case{81, 90, 240},
                          Case{145, 54, 34}, Case{41, 240, 110}, Case{0, 0, 255}, Case{255, 255, 0}}) {
        const VideoFrame f = ColourTestFrame(
            8, 4, 4, 2, [&](int, int) { return c.y; }, [&](int, int) { return c.cb; },
            [&](int, int) { return c.cr; });
        // Filled with 7 beforehand, so a byte the conversion leaves out, alpha included, shows up
        // as a wrong value.
        std::vector<uint8_t> rgba(8 * 4 * 4, 7);
        VideoPlayer::ConvertToColour(f, 8, 4, 4, 2, rgba.data());
        const auto want = Bt601(c.y, c.cb, c.cr);
        for (size_t p = 0; p < rgba.size(); p += 4) {
            for (size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(rgba[p + k], want[k], 1) << c.y << "/" << c.cb << "/" << c.cr << " channel " << k;
            EXPECT_EQ(rgba[p + 3], 255);
        }
    }
}

// Chroma is read between its samples at each pixel's centre, as the GL's filtering reads
// a plane drawn over the picture: a step in it becomes a ramp, and its edges are held.
TEST(VideoPlayer, ColourReadsChromaBetweenItsSamples) {
    struct Case {
        const char* what;
        int cw, ch;
        std::vector<double> cr; // at the pixels of a row
    };
    // Pixel x reads the chroma row at (x + 0.5) * cw / 8 - 0.5. At half width, pixel 3 reads at
    // 1.25, a quarter of the way from 128 to 228, which is 153, and pixel 4 at 1.75 gives 203.
    // Pixel 0 would read at -0.25 and is held at the first sample. At full width each pixel meets
    // its own sample and the step stays sharp.
    for (const Case& c : {Case{"half as wide", 4, 2, {128, 128, 128, 153, 203, 228, 228, 228}},
                          Case{"as wide", 8, 4, {128, 128, 128, 128, 228, 228, 228, 228}}}) {
        // Cr steps from 128 to 228 halfway across; Y and Cb stay.
        const VideoFrame f = ColourTestFrame(
            8, 4, c.cw, c.ch, [](int, int) { return 126; }, [](int, int) { return 128; },
            [&](int x, int) { return x < c.cw / 2 ? 128 : 228; });
        std::vector<uint8_t> rgba(8 * 4 * 4);
        VideoPlayer::ConvertToColour(f, 8, 4, c.cw, c.ch, rgba.data());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                const auto want = Bt601(126, 128, c.cr[size_t(x)]);
                for (size_t k = 0; k < 3; ++k)
                    EXPECT_NEAR(rgba[size_t(y * 8 + x) * 4 + k], want[k], 1)
                        << c.what << " at " << x << "," << y << " channel " << k;
            }
    }
    // Rows are read between theirs the same way: Cb steps down the picture.
    const VideoFrame f = ColourTestFrame(
        2, 8, 1, 4, [](int, int) { return 126; }, [](int, int y) { return y < 2 ? 128 : 228; },
        [](int, int) { return 128; });
    // Blue, at byte 2, is the channel to read because Cb acts on it most strongly, while red does
    // not depend on Cb at all. The first pixel of each row is enough, as the rows are uniform.
    std::vector<uint8_t> rgba(2 * 8 * 4);
    VideoPlayer::ConvertToColour(f, 2, 8, 1, 4, rgba.data());
    const double cb[8] = {128, 128, 128, 153, 203, 228, 228, 228};
    for (int y = 0; y < 8; ++y) EXPECT_NEAR(rgba[size_t(y * 2) * 4 + 2], Bt601(126, cb[y], 128)[2], 1) << y;
}

// Given a colour texture, the player fills it with each due frame and leaves the planes.
TEST(VideoPlayer, AColourTextureTakesEachDueFrameInColour) {
    videotest::FilmOptions o;
    o.frames = 6, o.flatY = 81, o.flatYStep = 2, o.flatCb = 90, o.flatCr = 240;
    TempFolder dir;
    VTextureObjectPtr colour(
        Vision::TextureManager.Create2DTextureObject("<film colour>", 64, 48, 1, VTF_R8G8B8A8, 32));
    VTextureObjectPtr y(Vision::TextureManager.Create2DTextureObject("<film y>", 64, 48, 1, VTF_L8, 32));
    VideoPlayer player;
    ASSERT_TRUE(player.Open(dir.Write("colour.ogv", videotest::MakeFilm(o)), true));
    player.SetPlaneTextures(y, nullptr, nullptr);
    player.SetColourTexture(colour);
    // The luma plane is registered as well, so its unchanged version at the end shows that the
    // colour texture takes its place and is not filled in addition.
    const uint32_t planeVersion = y->GetContentVersion();
    int shown = 0;
    const VideoFrame* last = nullptr;
    for (int i = 0; i < 8; ++i) {
        player.Update(0.04f);
        const VideoFrame* f = player.GetCurrentFrame();
        if (f && f != last && !f->skip) ++shown;
        last = f;
    }
    EXPECT_GE(shown, 3);
    // Equality means one conversion per newly shown frame: none for a skipped frame and no second
    // one while a frame stays current.
    EXPECT_EQ(player.GetColourConversionCount(), shown);
    // The frame shown now, in colour (its planes are flat).
    ASSERT_NE(last, nullptr);
    // Each plane has one value throughout, so its first byte stands for all of it, and any texel
    // may be compared.
    const auto want = Bt601(last->planes[0][0], last->planes[1][0], last->planes[2][0]);
    const uint32_t texel = colour->GetTexel(10, 10);
    // The texel holds red in its top byte, so k = 0, 1, 2 shifts by 24, 16 and 8 for red, green
    // and blue.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(int((texel >> (24 - 8 * k)) & 0xFF), want[size_t(k)], 2) << std::hex << texel;
    EXPECT_EQ(y->GetContentVersion(), planeVersion) << "the planes are left alone";
}
