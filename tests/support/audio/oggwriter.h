#pragma once
// Ogg Vorbis files encoded in process (libvorbisenc), deterministic for a given input:
// sine tones of any length, rate and channel count, and chained files.

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace audiotest {

// One link: a tone of `seconds` at `hz` (each channel a little higher, so channels
// differ), encoded at the quality (-0.1 .. 1.0; 0.3 is "quality 3").
inline std::vector<uint8_t> OggTone(double seconds, int rate, int channels, double hz = 440.0,
                                    float quality = 0.3f, int serial = 1) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_page og;
    ogg_packet op, oc, ocode;
    auto emit = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_analysis_headerout(&vd, &vc, &op, &oc, &ocode);
    ogg_stream_packetin(&os, &op);
    ogg_stream_packetin(&os, &oc);
    ogg_stream_packetin(&os, &ocode);
    while (ogg_stream_flush(&os, &og)) emit(og);
    const long total = long(seconds * rate);
    long done = 0;
    const double kPi = 3.14159265358979323846;
    bool eos = false;
    while (!eos) {
        const long n = std::min<long>(1024, total - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = float(0.5 * std::sin(2 * kPi * (hz + 50.0 * c) * double(done + i) / rate));
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    emit(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// Byte offsets of the pages ("OggS") of a file.
inline std::vector<size_t> OggPages(const std::vector<uint8_t>& file) {
    std::vector<size_t> pages;
    for (size_t i = 0; i + 27 <= file.size(); ++i) {
        if (std::memcmp(&file[i], "OggS", 4) != 0) continue;
        const size_t segments = file[i + 26];
        if (i + 27 + segments > file.size()) break;
        size_t body = 0;
        for (size_t k = 0; k < segments; ++k) body += file[i + 27 + k];
        pages.push_back(i);
        i += 27 + segments + body - 1;
    }
    return pages;
}

// Flips one byte inside the body of a page and sets the page's CRC again, so that
// only the Vorbis decoder can notice.
inline void CorruptPage(std::vector<uint8_t>& file, size_t pageStart, size_t offsetInBody) {
    const size_t segments = file[pageStart + 26];
    const size_t header = 27 + segments;
    size_t body = 0;
    for (size_t k = 0; k < segments; ++k) body += file[pageStart + 27 + k];
    file[pageStart + header + offsetInBody % body] ^= 0x5A;
    ogg_page page;
    page.header = &file[pageStart];
    page.header_len = long(header);
    page.body = &file[pageStart + header];
    page.body_len = long(body);
    ogg_page_checksum_set(&page);
}

} // namespace audiotest
