// Sound files: any bytes open or are refused without a crash, and an open file decodes
// to an end (data, 0 or an error) without reading past what it holds. The first byte
// chooses the decoder: even WAVE, odd Ogg Vorbis.
// fuzz-link: q4_audio PkgConfig::VORBISENC
#include "fuzz/fuzz.h"

#include "audio/decoder.h"

#include "tests/support/audio/oggwriter.h"
#include "tests/support/audio/wavwriter.h"

#include <cstdlib>

namespace {

// Builds small WAVE and Ogg seeds, each behind the selector byte, and drives one decoder per input
// through opening, reading, resetting and destruction. The fuzz entry strips that byte, writes the
// rest to a temporary file and opens it by URL, so the temporary folder has to be mounted first,
// once per process. A refused file is a normal result; an abort marks a broken promise about
// format, sizes or byte counts.
std::vector<unsigned char> Tagged(unsigned char tag, const std::vector<uint8_t>& file) {
    std::vector<unsigned char> out{tag};
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

// The extensible header naming a sub-format (1 PCM, 3 float).
std::vector<uint8_t> Extensible(uint16_t sub, uint16_t bits, const std::vector<uint8_t>& data) {
    // The fmt chunk's 40 bytes include the 16 of the sub-format GUID, of which only the first
    // field varies with sub. Two channels make a frame bits / 4 bytes: 8 for 32 bits.
    ByteBuilder body;
    body.Raw("WAVE").Raw("fmt ").U32(40).U16(0xFFFE).U16(2).U32(22050).U32(22050u * bits / 4).U16(bits / 4);
    body.U16(bits).U16(22).U16(bits).U32(3).U16(sub).U16(0).U32(0x00100000).U32(0xAA000080).U32(0x719B3800);
    body.Raw("data").U32(uint32_t(data.size())).Raw(data);
    ByteBuilder file;
    file.Raw("RIFF").U32(uint32_t(body.bytes.size())).Raw(body.bytes);
    return file.bytes;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    std::vector<uint8_t> tone;
    for (int i = 0; i < 200; ++i) tone.push_back(uint8_t(i * 7));
    audiotest::WavOptions list;
    list.before = audiotest::ListChunk("INFOq4");
    list.after = audiotest::ListChunk("tail");
    audiotest::WavOptions wide, real, wideReal;
    wide.bits = 24;
    real.tag = 3;
    real.bits = 32;
    wideReal.tag = 3;
    wideReal.bits = 64;
    // 199 bytes: the last sample of every wide format is cut.
    std::vector<uint8_t> odd(tone.begin(), tone.end() - 1);
    // Extensible frames are 8 bytes at 32 bits, so extfloat.wav holds 25 whole frames, while
    // ext32.wav ends 7 bytes into its 25th.
    return {{"plain.wav", Tagged(0, audiotest::Wav(tone))},
            {"list.wav", Tagged(0, audiotest::Wav(tone, list))},
            {"24bit.wav", Tagged(0, audiotest::Wav(odd, wide))},
            {"float.wav", Tagged(0, audiotest::Wav(odd, real))},
            {"double.wav", Tagged(0, audiotest::Wav(tone, wideReal))},
            {"extfloat.wav", Tagged(0, Extensible(3, 32, tone))},
            {"ext32.wav", Tagged(0, Extensible(1, 32, odd))},
            {"mono.ogg", Tagged(1, audiotest::OggTone(0.2, 8000, 1, 440.0, 0.0f))},
            {"stereo.ogg", Tagged(1, audiotest::OggTone(0.1, 11025, 2, 440.0, 0.0f))}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool mounted = false;
    if (!mounted) {
        q4fuzz::MountTemp();
        mounted = true;
    }
    if (size < 1) return 0;
    const bool ogg = (data[0] & 1) != 0;
    q4fuzz::WriteTemp(ogg ? "fuzz.ogg" : "fuzz.wav", data + 1, size - 1);
    ADecoder* decoder = ADecoder::CreateFromURL(ogg ? u"base:fuzz.ogg" : u"base:fuzz.wav", false);
    if (!decoder) std::abort();
    if (decoder->StreamOpen(ogg ? u"base:fuzz.ogg" : u"base:fuzz.wav")) {
        const SampleFormat& f = decoder->GetFormat();
        if (f.channels < 1 || f.samplesPerSecond < 1 || f.bitsPerSample < 1) std::abort();
        // Ogg is left out because its decoded data may outgrow the compressed file. The limit,
        // size, also counts the selector byte.
        if (!ogg && (decoder->GetSampleDataSize() > int(size) || decoder->GetSampleDataSize() < 1))
            std::abort();
        std::vector<unsigned char> buf(8192);
        // The second pass checks that reading works again after a reset, and for Ogg after a seek
        // too.
        for (int pass = 0; pass < 2; ++pass) {
            long total = 0;
            // Caps a pass at 4096 reads of 8192 bytes, 32 MiB, so a stream that never ends cannot
            // hang the run.
            for (int i = 0; i < 4096; ++i) {
                const int n = decoder->Read(int(buf.size()), buf.data());
                if (n < 0 || n == 0) break;
                if (n > int(buf.size())) std::abort();
                total += n;
            }
            if (!ogg && total > long(size)) std::abort();
            decoder->StreamReset();
            if (ogg) decoder->SetTimePosition(0.05);
        }
    }
    // Reached whether or not the stream opened, so a refused file leaves no decoder behind.
    ADecoder::Destroy(&decoder);
    return 0;
}
