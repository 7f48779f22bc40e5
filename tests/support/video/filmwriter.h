/*
 * Turns a set of options into the bytes of an Ogg film. MakeFilm starts a Theora and a Vorbis
 * encoder as asked, each feeding an Ogg stream of its own, writes the header pages, then encodes
 * picture after picture, each followed by the sound up to that picture's end, so that the two
 * streams' pages interleave. Picture and sound values are computed from the options and a position
 * alone, so a test can work out what a decoded film should hold.
 */
#pragma once
// Ogg films encoded in process (libtheoraenc, libvorbisenc), deterministic for given
// options: procedural or flat-colour pictures of any size, padding and chroma layout,
// with or without a sine sound of any rate and channel count.

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace videotest {

// Theora takes only coded frames whose sides are multiples of 16 and that contain the picture at
// its offset. A frame size given here is used as it stands, and when the encoder refuses it
// MakeFilm returns no bytes.
struct FilmOptions {
    bool video = true;
    int width = 64, height = 48;         // the picture
    int frameWidth = 0, frameHeight = 0; // the coded frame (0: the picture rounded up to 16)
    int picX = 0, picY = 0;              // the picture inside the frame, from the top left
    int pixelFormat = TH_PF_420;
    int fpsNumerator = 25, fpsDenominator = 1;
    int aspectNumerator = 0, aspectDenominator = 0;
    int frames = 25;
    int quality = 48; // 0..63
    int keyframeShift = 6;
    // Flat planes when all three are 0..255, else the procedural picture.
    int flatY = -1, flatCb = -1, flatCr = -1;
    // With flat planes: Y grows by this much each frame (so a frame tells its number).
    int flatYStep = 0;
    // The procedural picture without its ramps' wrap: soft all over (as the menu's film).
    bool gentle = false;
    int audioChannels = 0; // 0: no sound
    int audioRate = 22050;
    // Any negative value counts as unset; 0 keeps the sound's headers but encodes no samples.
    double audioSeconds = -1; // -1: as long as the film
    float audioQuality = 0.3f;
    int videoSerial = 101, audioSerial = 202;
};

inline int ChromaWidth(const FilmOptions& o, int w) {
    return o.pixelFormat == TH_PF_444 ? w : w / 2;
}
inline int ChromaHeight(const FilmOptions& o, int h) {
    return o.pixelFormat == TH_PF_420 ? h / 2 : h;
}
// Adding 15 and clearing the low four bits rounds up: 50 becomes 64, while 48 stays 48.
inline int FrameWidth(const FilmOptions& o) {
    return o.frameWidth ? o.frameWidth : (o.width + 15) & ~15;
}
inline int FrameHeight(const FilmOptions& o) {
    return o.frameHeight ? o.frameHeight : (o.height + 15) & ~15;
}

// The source value of plane p at (x, y) of frame f (frame coordinates).
inline uint8_t SourceValue(const FilmOptions& o, int p, int f, int x, int y) {
    // One plane left at -1 is enough to bring the procedural picture back. A flatY of 16 with a
    // step of 10 gives 16, 26, 36; past 255 the cast wraps, so frames can be told apart by Y only
    // while the sum stays in range.
    if (o.flatY >= 0 && o.flatCb >= 0 && o.flatCr >= 0)
        return uint8_t(p == 0 ? o.flatY + o.flatYStep * f : p == 1 ? o.flatCb : o.flatCr);
    if (o.gentle) {
        const int fw = FrameWidth(o), fh = FrameHeight(o);
        const int cw = ChromaWidth(o, fw), ch = ChromaHeight(o, fh);
        // The divisor exceeds the largest x + y + f, so the ramp never wraps: at 64x48 and 25
        // frames the sum ends at 134 of 137, and Y at 186.
        if (p == 0) return uint8_t(40 + (x + y + f) * 150 / (fw + fh + o.frames));
        if (p == 1) return uint8_t(90 + x * 60 / cw);
        return uint8_t(100 + y * 60 / ch);
    }
    // Smooth ramps that move a little every frame: easy to code well.
    if (p == 0) return uint8_t(40 + (x * 2 + y + f * 3) % 160);
    if (p == 1) return uint8_t(100 + (x + f) % 50);
    return uint8_t(110 + (y + 2 * f) % 40);
}

// Source planes (frame size) of frame f.
inline void SourcePlanes(const FilmOptions& o, int f, std::vector<uint8_t> planes[3]) {
    const int fw = FrameWidth(o), fh = FrameHeight(o);
    for (int p = 0; p < 3; ++p) {
        const int w = p ? ChromaWidth(o, fw) : fw, h = p ? ChromaHeight(o, fh) : fh;
        planes[p].assign(size_t(w) * size_t(h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                planes[p][size_t(y) * size_t(w) + size_t(x)] = SourceValue(o, p, f, x, y);
    }
}

// The sound's sample of channel c at frame i.
inline float SourceSample(const FilmOptions& o, int c, long i) {
    const double kPi = 3.14159265358979323846;
    // Each channel has its own pitch (330 Hz, 440 Hz, ...), so swapped channels can be told apart.
    // The phase comes from the absolute sample index, so cutting the sound into blocks leaves no
    // jumps.
    return float(0.4 * std::sin(2 * kPi * (330.0 + 110.0 * c) * double(i) / o.audioRate));
}

inline std::vector<uint8_t> MakeFilm(const FilmOptions& o) {
    std::vector<uint8_t> out;
    // A page points into its stream's own buffer, which later calls on the stream reuse, so the
    // bytes are copied at once.
    auto emit = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    const int fw = FrameWidth(o), fh = FrameHeight(o);
    th_enc_ctx* te = nullptr;
    th_info ti;
    th_comment tc;
    th_info_init(&ti);
    th_comment_init(&tc);
    ogg_stream_state vs, as;
    ogg_page og;
    ogg_packet op;
    if (o.video) {
        ti.frame_width = uint32_t(fw);
        ti.frame_height = uint32_t(fh);
        ti.pic_width = uint32_t(o.width);
        ti.pic_height = uint32_t(o.height);
        ti.pic_x = uint32_t(o.picX);
        ti.pic_y = uint32_t(o.picY);
        ti.fps_numerator = uint32_t(o.fpsNumerator);
        ti.fps_denominator = uint32_t(o.fpsDenominator);
        ti.aspect_numerator = uint32_t(o.aspectNumerator);
        ti.aspect_denominator = uint32_t(o.aspectDenominator);
        ti.colorspace = TH_CS_UNSPECIFIED;
        ti.pixel_fmt = th_pixel_fmt(o.pixelFormat);
        ti.target_bitrate = 0;
        ti.quality = o.quality;
        ti.keyframe_granule_shift = o.keyframeShift;
        te = th_encode_alloc(&ti);
        if (!te) return out;
        ogg_stream_init(&vs, o.videoSerial);
    }
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    const bool audio = o.audioChannels > 0;
    if (audio) {
        vorbis_info_init(&vi);
        if (vorbis_encode_init_vbr(&vi, o.audioChannels, o.audioRate, o.audioQuality) != 0) {
            // Only what was set up by now is released; the sound's other states start below.
            vorbis_info_clear(&vi);
            if (te) {
                ogg_stream_clear(&vs);
                th_encode_free(te);
            }
            th_comment_clear(&tc);
            th_info_clear(&ti);
            return out;
        }
        vorbis_comment_init(&vc);
        vorbis_analysis_init(&vd, &vi);
        vorbis_block_init(&vd, &vb);
        ogg_stream_init(&as, o.audioSerial);
    }
    // Each stream's first header alone on its page, the picture's first; then the rest.
    std::vector<ogg_packet> later;
    if (o.video) {
        bool first = true;
        // The encoder's headers must all be drained before the first picture goes in.
        while (th_encode_flushheader(te, &tc, &op) > 0) {
            ogg_stream_packetin(&vs, &op);
            if (first && ogg_stream_flush(&vs, &og)) emit(og);
            first = false;
        }
    }
    if (audio) {
        ogg_packet h1, h2, h3;
        vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
        ogg_stream_packetin(&as, &h1);
        if (ogg_stream_flush(&as, &og)) emit(og);
        ogg_stream_packetin(&as, &h2);
        ogg_stream_packetin(&as, &h3);
    }
    // Flushing, where pageout would wait for a full page, ends the headers on a page boundary, so
    // the first data packet starts a new page.
    if (o.video)
        while (ogg_stream_flush(&vs, &og)) emit(og);
    if (audio)
        while (ogg_stream_flush(&as, &og)) emit(og);

    const double seconds = o.audioSeconds >= 0
                               ? o.audioSeconds
                               : double(o.frames) * o.fpsDenominator / std::max(1, o.fpsNumerator);
    const long totalSamples = audio ? long(seconds * o.audioRate) : 0;
    long samplesDone = 0;
    // Without sound this starts true, which keeps both lambdas below away from Vorbis states that
    // were never initialised.
    bool audioEnded = !audio;
    auto encodeAudioUpTo = [&](long until) {
        // The target is a running total, not a count to add: samplesDone carries over between
        // calls, and a target already reached encodes nothing.
        while (!audioEnded && samplesDone < until) {
            const long n = std::min<long>(1024, until - samplesDone);
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < o.audioChannels; ++c) buf[c][i] = SourceSample(o, c, samplesDone + i);
            vorbis_analysis_wrote(&vd, int(n));
            samplesDone += n;
            while (vorbis_analysis_blockout(&vd, &vb) == 1) {
                // With null here the packet comes out through the bitrate calls that follow. A
                // chunk may complete no block at all, so packets lag behind the samples.
                vorbis_analysis(&vb, nullptr);
                vorbis_bitrate_addblock(&vb);
                ogg_packet ap;
                while (vorbis_bitrate_flushpacket(&vd, &ap)) {
                    ogg_stream_packetin(&as, &ap);
                    while (ogg_stream_pageout(&as, &og)) emit(og);
                }
            }
        }
    };
    auto finishAudio = [&]() {
        if (audioEnded) return;
        encodeAudioUpTo(totalSamples);
        // Writing zero samples tells Vorbis that the sound is over, so it hands out the blocks it
        // still holds and marks the last packet as the stream's end. No samples may follow.
        vorbis_analysis_wrote(&vd, 0);
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet ap;
            while (vorbis_bitrate_flushpacket(&vd, &ap)) ogg_stream_packetin(&as, &ap);
        }
        while (ogg_stream_flush(&as, &og)) emit(og);
        audioEnded = true;
    };

    if (o.video) {
        std::vector<uint8_t> planes[3];
        for (int f = 0; f < o.frames; ++f) {
            SourcePlanes(o, f, planes);
            th_ycbcr_buffer buf;
            for (int p = 0; p < 3; ++p) {
                buf[p].width = p ? ChromaWidth(o, fw) : fw;
                buf[p].height = p ? ChromaHeight(o, fh) : fh;
                buf[p].stride = buf[p].width;
                buf[p].data = planes[p].data();
            }
            th_encode_ycbcr_in(te, buf);
            while (th_encode_packetout(te, f == o.frames - 1, &op) > 0) ogg_stream_packetin(&vs, &op);
            while (ogg_stream_pageout(&vs, &og)) emit(og);
            // The sound is brought up to the end of picture f, about 882 samples a picture at 25
            // fps and 22050 Hz. The minimum stops a sound shorter than the film; one that is
            // longer gets its rest from finishAudio.
            encodeAudioUpTo(std::min(totalSamples,
                                     long(double(f + 1) * o.fpsDenominator / o.fpsNumerator * o.audioRate)));
        }
        while (ogg_stream_flush(&vs, &og)) emit(og);
    }
    finishAudio();

    if (o.video) {
        ogg_stream_clear(&vs);
        th_encode_free(te);
    }
    th_comment_clear(&tc);
    th_info_clear(&ti);
    if (audio) {
        ogg_stream_clear(&as);
        // The block goes before the analysis state it was made from, and vi last, since that state
        // refers to it.
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
    return out;
}

} // namespace videotest
