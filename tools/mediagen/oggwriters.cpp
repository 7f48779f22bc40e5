/*
 * Encodes 16-bit sound with libvorbis and painted frames with libtheora, and answers the finished
 * Ogg file as bytes in memory. Packets go into a Stream, which cuts them into pages and sorts
 * these into first page, other headers and data, each data page with its end time. The writers
 * join those lists only after encoding has finished. A film with sound is encoded picture first,
 * then the whole track, and the stored times let the two sets of data pages be interleaved
 * afterwards. A refused format or a failed frame gives an empty vector.
 */
#include "tools/mediagen/oggwriters.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mediagen {
namespace {

// One page of a stream with the time (seconds) at which its last finished packet ends.
struct Page {
    std::vector<uint8_t> bytes;
    double time = 0;
};

void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// An ogg_page only points into buffers of its stream state, which later libogg calls reuse, so the
// bytes must be copied out at once.
Page Copy(const ogg_page& page, double time) {
    Page p;
    Append(p.bytes, page);
    p.time = time;
    return p;
}

// The packets of one stream gathered into pages. The first header packet sits alone on
// the stream's first page, the other headers on pages of their own after it, as players
// expect them.
class Stream {
public:
    // Streams joined in one file need different serial numbers, since players tell their pages
    // apart by them.
    explicit Stream(int serial) { ogg_stream_init(&mState, serial); }
    ~Stream() { ogg_stream_clear(&mState); }
    // The state owns heap buffers that the destructor frees; a copy would free them twice.
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    void Header(ogg_packet& packet, bool first) {
        // Flushing after each packet ends the page there, so no two headers share one. A header
        // too long for one page spans several, hence the loop.
        ogg_stream_packetin(&mState, &packet);
        ogg_page page;
        while (ogg_stream_flush(&mState, &page) != 0) (first ? mFirst : mHeaders).push_back(Copy(page, 0));
    }
    // A data packet; time turns a page's granule position into seconds.
    template <class Time>
    void Data(ogg_packet& packet, Time time) {
        // libogg hands out a page only once enough has gathered; the remainder waits in the state
        // for a later packet or for Finish.
        ogg_stream_packetin(&mState, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&mState, &page) != 0) Keep(page, time);
    }
    // Forces out the last, partly filled pages. Without this call the end of the stream would be
    // missing.
    template <class Time>
    void Finish(Time time) {
        ogg_page page;
        while (ogg_stream_flush(&mState, &page) != 0) Keep(page, time);
    }
    std::vector<Page> mFirst, mHeaders, mData;

private:
    template <class Time>
    void Keep(const ogg_page& page, Time time) {
        const ogg_int64_t granule = ogg_page_granulepos(&page);
        // A page on which no packet ends keeps the time of the page before it.
        const double at = granule >= 0 ? time(granule) : (mData.empty() ? 0 : mData.back().time);
        mData.push_back(Copy(page, at));
    }
    ogg_stream_state mState;
};

// A Vorbis encoder feeding a stream.
class VorbisTrack {
public:
    // When the encoder refuses the settings only mInfo has been set up, so the destructor clears
    // the rest only if mOk is set. Otherwise the three headers are in the stream before any sound,
    // in the order Vorbis demands: identification, comment, codebooks.
    VorbisTrack(int channels, int rate, float quality, int serial) : mStream(serial), mChannels(channels) {
        vorbis_info_init(&mInfo);
        mOk = vorbis_encode_init_vbr(&mInfo, channels, rate, quality) == 0;
        if (!mOk) return;
        vorbis_comment_init(&mComment);
        vorbis_comment_add_tag(&mComment, "ENCODER", "q4 media generator");
        vorbis_analysis_init(&mDsp, &mInfo);
        vorbis_block_init(&mDsp, &mBlock);
        ogg_packet header, comment, code;
        vorbis_analysis_headerout(&mDsp, &mComment, &header, &comment, &code);
        mStream.Header(header, true);
        mStream.Header(comment, false);
        mStream.Header(code, false);
    }
    // Clears in the reverse order of setting up: the block refers to the DSP state, and that to
    // mInfo.
    ~VorbisTrack() {
        if (mOk) {
            vorbis_block_clear(&mBlock);
            vorbis_dsp_clear(&mDsp);
            vorbis_comment_clear(&mComment);
        }
        vorbis_info_clear(&mInfo);
    }
    // The block and the DSP state hold pointers to other members, and Time() captures this, so an
    // object must stay where it was built.
    VorbisTrack(const VorbisTrack&) = delete;
    VorbisTrack& operator=(const VorbisTrack&) = delete;
    bool Ok() const { return mOk; }
    // Seconds at the end of a granule position.
    auto Time() {
        // The granule position of Vorbis counts frames: at a rate of 44100, 22050 gives 0.5
        // seconds. The function answered is valid only while the track lives.
        return [this](ogg_int64_t granule) { return vorbis_granule_time(&mDsp, granule); };
    }

    // Takes the whole sound in one call, because it also ends the stream; it must not be called
    // twice. Samples that do not fill a last frame are dropped: 5 stereo samples make 2 frames.
    // 10000 frames go in as 4096, 4096 and 1808.
    void Encode(const std::vector<int16_t>& samples) {
        const size_t frames = samples.size() / size_t(mChannels), chunk = 4096;
        for (size_t at = 0; at < frames; at += chunk) {
            const size_t n = std::min(chunk, frames - at);
            float** buffer = vorbis_analysis_buffer(&mDsp, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < mChannels; ++c)
                    buffer[c][i] = float(samples[(at + i) * size_t(mChannels) + size_t(c)]) / 32768.0f;
            vorbis_analysis_wrote(&mDsp, int(n));
            Drain();
        }
        // Zero frames tell the encoder that the sound is over, so that it gives out the blocks it
        // still holds and marks the last packet.
        vorbis_analysis_wrote(&mDsp, 0);
        Drain();
        mStream.Finish(Time());
    }
    Stream& GetStream() { return mStream; }

private:
    // Takes out every block that is ready. It runs after each chunk, which may complete several
    // blocks or none. The packets come from the bitrate manager, so vorbis_analysis gets no packet
    // of its own.
    void Drain() {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&mDsp, &mBlock) == 1) {
            vorbis_analysis(&mBlock, nullptr);
            vorbis_bitrate_addblock(&mBlock);
            while (vorbis_bitrate_flushpacket(&mDsp, &packet) != 0) mStream.Data(packet, Time());
        }
    }

    Stream mStream;
    int mChannels;
    bool mOk = false;
    vorbis_info mInfo;
    vorbis_comment mComment;
    vorbis_dsp_state mDsp;
    vorbis_block mBlock;
};

// Rounds to the nearest whole number and clamps: 125.9 gives 126, 300 gives 255.
uint8_t Byte(float v) {
    return uint8_t(std::clamp(int(v + 0.5f), 0, 255));
}

} // namespace

std::vector<uint8_t> WriteOggVorbis(const std::vector<int16_t>& samples, int channels, int sampleRate,
                                    float quality) {
    if (channels < 1 || channels > 2 || sampleRate < 8000) return {};
    VorbisTrack track(channels, sampleRate, quality, 0x71340001);
    if (!track.Ok()) return {};
    track.Encode(samples);
    std::vector<uint8_t> out;
    for (const auto* pages :
         {&track.GetStream().mFirst, &track.GetStream().mHeaders, &track.GetStream().mData})
        for (const Page& p : *pages) out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    return out;
}

std::vector<uint8_t> WriteOggTheora(const FilmFormat& format, const FramePainter& paint,
                                    const std::vector<int16_t>& stereoTrack, int sampleRate) {
    // Even sizes are needed below, where pixels are read in blocks of 2 x 2 without a check at the
    // edge.
    if (format.width < 16 || format.height < 16 || format.width % 2 || format.height % 2 ||
        format.frames < 1 || format.framesPerSecond < 1 || format.width > 4096 || format.height > 4096)
        return {};
    th_info info;
    th_info_init(&info);
    // Theora codes whole blocks of 16 x 16, so the frame is rounded up (360 becomes 368, 352
    // stays) and the picture size tells players what to show.
    info.frame_width = unsigned(format.width + 15) & ~15u;
    info.frame_height = unsigned(format.height + 15) & ~15u;
    info.pic_width = unsigned(format.width);
    info.pic_height = unsigned(format.height);
    info.pic_x = info.pic_y = 0;
    info.fps_numerator = unsigned(format.framesPerSecond);
    info.fps_denominator = 1;
    info.aspect_numerator = info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    // A bitrate of 0 makes the encoder go by the quality instead.
    info.target_bitrate = 0;
    info.quality = std::clamp(format.quality, 0, 63);
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!encoder) return {};
    // The fastest search: the films are plain drawings, and the build should not wait.
    int level = 0;
    if (th_encode_ctl(encoder, TH_ENCCTL_GET_SPLEVEL_MAX, &level, sizeof(level)) == 0)
        th_encode_ctl(encoder, TH_ENCCTL_SET_SPLEVEL, &level, sizeof(level));

    Stream video(0x71340002);
    // Uses the encoder, so it may only be called before th_encode_free.
    auto videoTime = [encoder](ogg_int64_t granule) { return th_granule_time(encoder, granule); };
    th_comment comment;
    th_comment_init(&comment);
    th_comment_add_tag(&comment, const_cast<char*>("ENCODER"), const_cast<char*>("q4 media generator"));
    ogg_packet packet;
    // The headers must all be fetched before the first frame goes in.
    for (bool first = true; th_encode_flushheader(encoder, &comment, &packet) > 0; first = false)
        video.Header(packet, first);
    th_comment_clear(&comment);

    const int fw = int(unsigned(format.width + 15) & ~15u), fh = int(unsigned(format.height + 15) & ~15u);
    // Luma 16 and chroma 128 are black. The padding right of and below the picture is never
    // written again and keeps these values.
    std::vector<uint8_t> luma(size_t(fw) * size_t(fh), 16), cb(size_t(fw / 2) * size_t(fh / 2), 128),
        cr(size_t(fw / 2) * size_t(fh / 2), 128);
    th_ycbcr_buffer planes;
    planes[0] = {fw, fh, fw, luma.data()};
    planes[1] = {fw / 2, fh / 2, fw / 2, cb.data()};
    planes[2] = {fw / 2, fh / 2, fw / 2, cr.data()};
    Image picture(format.width, format.height);
    bool ok = true;
    for (int n = 0; n < format.frames && ok; ++n) {
        std::fill(picture.rgba.begin(), picture.rgba.end(), uint8_t(0));
        paint(n, picture);
        // Studio-range Y'CbCr (BT.601) of the picture over black; chroma from 2 x 2 means.
        // One pass over each pair of rows reads every pixel once, a whole pixel at a time.
        const uint8_t* pixels = picture.rgba.data();
        const size_t stride = size_t(format.width) * 4;
        for (int y = 0; y < format.height; y += 2) {
            const uint8_t* rows[2] = {pixels + size_t(y) * stride, pixels + size_t(y + 1) * stride};
            uint8_t* lumaRows[2] = {&luma[size_t(y) * size_t(fw)], &luma[size_t(y + 1) * size_t(fw)]};
            uint8_t* cbRow = &cb[size_t(y / 2) * size_t(fw / 2)];
            uint8_t* crRow = &cr[size_t(y / 2) * size_t(fw / 2)];
            for (int x = 0; x < format.width; x += 2) {
                float r = 0, g = 0, b = 0;
                // k runs over the block: bit 1 picks the row, bit 0 the column.
                for (int k = 0; k < 4; ++k) {
                    uint8_t p[4];
                    std::memcpy(p, rows[k >> 1] + size_t(x + (k & 1)) * 4, 4);
                    // 65025 is 255 x 255, scaling colour and alpha to 0..1 in one step. Opaque
                    // white gives 16 + 219 = 235; white at alpha 128 gives 126.
                    const float a = float(p[3]) * (1.0f / 65025.0f);
                    lumaRows[k >> 1][x + (k & 1)] = Byte(
                        16 + (65.481f * float(p[0]) + 128.553f * float(p[1]) + 24.966f * float(p[2])) * a);
                    const float quarter = float(p[3]) * (1.0f / (65025.0f * 4));
                    r += float(p[0]) * quarter, g += float(p[1]) * quarter, b += float(p[2]) * quarter;
                }
                // The factors of each line add up to 0, so greys give 128. Opaque red gives Cb 90
                // and Cr 240.
                cbRow[x / 2] = Byte(128 - 37.797f * r - 74.203f * g + 112.0f * b);
                crRow[x / 2] = Byte(128 + 112.0f * r - 93.786f * g - 18.214f * b);
            }
        }
        ok = th_encode_ycbcr_in(encoder, planes) == 0;
        // The flag on the last frame lets the encoder mark the end of the stream in its last
        // packet.
        while (ok && th_encode_packetout(encoder, n + 1 == format.frames, &packet) > 0)
            video.Data(packet, videoTime);
    }
    // Must come before the encoder is freed, as videoTime still asks it; afterwards the pages hold
    // plain seconds.
    video.Finish(videoTime);
    th_encode_free(encoder);
    if (!ok) return {};

    std::vector<uint8_t> out;
    auto put = [&out](const std::vector<Page>& pages) {
        for (const Page& p : pages) out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    };
    if (stereoTrack.empty()) {
        put(video.mFirst), put(video.mHeaders), put(video.mData);
        return out;
    }
    VorbisTrack sound(2, sampleRate, 0.2f, 0x71340003);
    // A refused track discards the finished film too, rather than answering it silent.
    if (!sound.Ok()) return {};
    sound.Encode(stereoTrack);
    Stream& audio = sound.GetStream();
    // Every stream's first page, then the other headers, then the data pages in time order
    // (the film's first where both end at once).
    put(video.mFirst), put(audio.mFirst), put(video.mHeaders), put(audio.mHeaders);
    size_t v = 0, a = 0;
    while (v < video.mData.size() || a < audio.mData.size()) {
        // The tests for a used-up list come before the times are read. Film pages ending at 0.4
        // and 0.9 and a sound page at 0.5 go out as 0.4, 0.5, 0.9.
        const bool takeVideo =
            a == audio.mData.size() || (v < video.mData.size() && video.mData[v].time <= audio.mData[a].time);
        const Page& p = takeVideo ? video.mData[v++] : audio.mData[a++];
        out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    }
    return out;
}

} // namespace mediagen
