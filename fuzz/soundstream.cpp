// Streamed sound files: any bytes are refused or stream to an end without a crash;
// every refill stays inside the buffer and the decoder inside its file. The first byte
// chooses the decoder (even WAVE, odd Ogg Vorbis) and whether the stream loops (bit 1).
// fuzz-link: q4_audio PkgConfig::VORBISENC
#include "fuzz/fuzz.h"

#include "audio/manager.h"
#include "audio/soundsystem.h"
#include "audio/stream.h"
#include "platform/sound/loopback.h"

#include "tests/support/audio/oggwriter.h"
#include "tests/support/audio/wavwriter.h"

#include <cstdlib>

namespace {

std::vector<unsigned char> TaggedSound(unsigned char tag, const std::vector<uint8_t>& file) {
    std::vector<unsigned char> out{tag};
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    std::vector<uint8_t> tone;
    for (int i = 0; i < 2000; ++i) tone.push_back(uint8_t(i * 7));
    audiotest::WavOptions eight;
    eight.bits = 8;
    eight.rate = 8000;
    return {{"plain.wav", TaggedSound(0, audiotest::Wav(tone))},
            {"loop8.wav", TaggedSound(2, audiotest::Wav(tone, eight))},
            {"mono.ogg", TaggedSound(1, audiotest::OggTone(0.2, 8000, 1, 440.0, 0.0f))},
            {"loop.ogg", TaggedSound(3, audiotest::OggTone(0.1, 11025, 2, 440.0, 0.0f))}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SoundTestDevice* device = nullptr;
    if (!device) {
        q4fuzz::MountTemp();
        device = new SoundTestDevice;
        if (!StartAudio()) std::abort();
    }
    if (size < 1) return 0;
    const bool ogg = (data[0] & 1) != 0;
    const bool loop = (data[0] & 2) != 0;
    q4fuzz::WriteTemp(ogg ? "fuzz.ogg" : "fuzz.wav", data + 1, size - 1);
    AManager* manager = AManager::GetInstance();
    AStream* stream = manager->CreateStream(ogg ? u"base:fuzz.ogg" : u"base:fuzz.wav", ASC_VOLUME);
    if (stream) {
        if (stream->GetSegmentSize() < 1 || stream->GetBufferSize() != 16 * stream->GetSegmentSize())
            std::abort();
        stream->Play(loop);
        for (int i = 0; i < 40 && stream->HasBuffer(); ++i) stream->HandleNotification();
        manager->ReleaseStream(&stream);
    }
    return 0;
}
