/*
 * Splits an Ogg file held in memory into its logical streams and decodes one Theora and one Vorbis
 * stream from them in a single pass. Pages go to their stream by serial number; a packet is then
 * tried as a Theora header, as a frame or as Vorbis, depending on what is already known of its
 * stream. The first stream whose header a codec accepts stays that codec's stream. The result
 * struct must come in fresh, since its audio header count also steers the decoding.
 */
#pragma once
// Reads an Ogg film back with the reference decoders (libtheoradec, libvorbis): its
// streams' headers, every frame's Y'CbCr at one point, and the count of sound samples.

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace filmtest {

struct DecodedFilm {
    int width = 0, height = 0, fps = 0;
    int videoHeaders = 0, audioHeaders = 0;
    bool firstPagesAreStarts = true;
    // Counted per channel: one second of 44100 Hz stereo adds 44100, not 88200.
    long audioSamples = 0;
    int audioChannels = 0;
};

// Luma coordinates in the decoder's frame buffer. They index the planes directly, so they must lie
// inside the frame.
struct Probe {
    int x = 0, y = 0;
};

struct FramePixel {
    int y, cb, cr;
};

// Demuxes the file, decodes every Theora frame (keeping its Y'CbCr at the probe point)
// and counts the Vorbis samples; false when a page belongs to no stream begun before.
inline bool DecodeFilm(const std::vector<uint8_t>& file, Probe probe, DecodedFilm& film,
                       std::vector<FramePixel>& pixels) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole file is handed over at once, so the page loop never has to wait for more input.
    char* buffer = ogg_sync_buffer(&sync, long(file.size()));
    std::memcpy(buffer, file.data(), file.size());
    ogg_sync_wrote(&sync, long(file.size()));
    std::map<int, std::unique_ptr<ogg_stream_state>> streams;
    int videoSerial = -1, audioSerial = -1;
    th_info info;
    th_info_init(&info);
    th_comment comment;
    th_comment_init(&comment);
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    bool audioReady = false, ok = true, dataSeen = false;
    ogg_page page;
    while (ok && ogg_sync_pageout(&sync, &page) == 1) {
        const int serial = ogg_page_serialno(&page);
        if (ogg_page_bos(&page)) {
            if (dataSeen) film.firstPagesAreStarts = false;
            auto state = std::make_unique<ogg_stream_state>();
            ogg_stream_init(state.get(), serial);
            streams[serial] = std::move(state);
        } else {
            dataSeen = true;
        }
        if (!streams.count(serial)) {
            ok = false;
            break;
        }
        ogg_stream_state* state = streams[serial].get();
        ogg_stream_pagein(state, &page);
        ogg_packet packet;
        while (ok && ogg_stream_packetout(state, &packet) == 1) {
            // Until a video stream is known, packets of any stream but the audio one are tried
            // here. A Vorbis packet gives a negative result and, with videoSerial still -1, falls
            // through to the audio code.
            if (serial != audioSerial && (videoSerial == -1 || serial == videoSerial) && !decoder) {
                const int r = th_decode_headerin(&info, &comment, &setup, &packet);
                if (r > 0) {
                    videoSerial = serial, ++film.videoHeaders;
                    continue;
                }
                // Zero means the first frame packet, after all headers. There is no continue here:
                // the same packet must go on to the new decoder below, or the first frame would be
                // lost.
                if (r == 0 && videoSerial == serial) {
                    decoder = th_decode_alloc(&info, setup);
                    film.width = int(info.pic_width), film.height = int(info.pic_height);
                    film.fps = int(info.fps_numerator / std::max(1u, info.fps_denominator));
                } else if (videoSerial == serial) {
                    ok = false;
                    break;
                }
            }
            if (serial == videoSerial && decoder) {
                ogg_int64_t granule = 0;
                // A repeated frame returns a positive code and still adds a pixel, so pixels has
                // one entry per accepted packet.
                if (th_decode_packetin(decoder, &packet, &granule) >= 0) {
                    th_ycbcr_buffer planes;
                    th_decode_ycbcr_out(decoder, planes);
                    // The chroma planes are read at half size both ways (4:2:0): probe (5, 3)
                    // takes luma at column 5, row 3 and chroma at column 2, row 1.
                    pixels.push_back({planes[0].data[probe.y * planes[0].stride + probe.x],
                                      planes[1].data[probe.y / 2 * planes[1].stride + probe.x / 2],
                                      planes[2].data[probe.y / 2 * planes[2].stride + probe.x / 2]});
                }
                continue;
            }
            if (film.audioHeaders < 3 && (audioSerial == -1 || serial == audioSerial)) {
                if (vorbis_synthesis_headerin(&vi, &vc, &packet) == 0) {
                    audioSerial = serial, ++film.audioHeaders;
                    if (film.audioHeaders == 3) {
                        // The synthesis state can be set up only once all three Vorbis headers are
                        // in vi.
                        vorbis_synthesis_init(&vd, &vi);
                        vorbis_block_init(&vd, &vb);
                        audioReady = true;
                        film.audioChannels = vi.channels;
                    }
                    continue;
                }
            }
            if (serial == audioSerial && audioReady && vorbis_synthesis(&vb, &packet) == 0) {
                vorbis_synthesis_blockin(&vd, &vb);
                float** pcm = nullptr;
                for (int n; (n = vorbis_synthesis_pcmout(&vd, &pcm)) > 0;) {
                    film.audioSamples += n;
                    vorbis_synthesis_read(&vd, n);
                }
            }
        }
    }
    // vd and vb stay uninitialised without three audio headers. The block goes before the state,
    // and both before vi, which they refer to.
    if (audioReady) {
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
    }
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (decoder) th_decode_free(decoder);
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
    for (auto& [serial, state] : streams) ogg_stream_clear(state.get());
    ogg_sync_clear(&sync);
    return ok;
}

} // namespace filmtest
