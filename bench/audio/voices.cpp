// The ambient set's frame step over a view of about 4,096 grid cells carrying 32 looping
// sounds and a fire (the grid count and the loudness of every sound; bar 50 µs per
// frame), and a command voice asked for again while it is throttled (the path of every
// repeated click on a unit).

#include "Game/scene/ambientsounds.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/voicesamples.h"
#include "Game/state/Game.h"
#include "audio/soundsystem.h"
#include "platform/sound/loopback.h"
#include "re_dodeziz/variable.h"

#include "tests/support/audio/measure.h"
#include "tests/support/audio/tempdevice.h"
#include "tests/support/audio/wavwriter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_AmbientUpdate(benchmark::State& state) {
    audiotest::TempDevices files;
    SoundTestDevice device;
    a_2dvolume.SetFloat(0.5f);
    for (int i = 1; i <= 3; ++i)
        files.Write("Audio/Ambient/fire0" + std::to_string(i) + ".wav",
                    audiotest::Wav(audiotest::Tone(200, 8000, 8000)));
    for (int i = 0; i < EAmbientSounds::kMaxSounds; ++i)
        files.Write("Audio/Ambient/s" + std::to_string(i) + ".wav",
                    audiotest::Wav(audiotest::Tone(300, 8000, 8000)));
    if (!StartAudio()) {
        state.SkipWithError("audio did not start");
        return;
    }
    {
        auto sounds = std::make_unique<EAmbientSounds>();
        sounds->Initialize();
        auto grid = std::make_unique<ESceneGrid>();
        // A view of 64 x 64 cells; sound k covers a band of it, so every sound is heard.
        const float h = 32 * ESceneGrid::kCellSize;
        grid->SetVisibleArea(VisVector_cl(-h, -h, 0), VisVector_cl(h, -h, 0), VisVector_cl(h, h, 0),
                             VisVector_cl(-h, h, 0));
        for (int k = 0; k < EAmbientSounds::kMaxSounds; ++k) {
            std::string name = "s";
            name += std::to_string(k);
            name += ".wav";
            sounds->AddSound(BLWString(name.c_str()));
            EPolygon band;
            const float y0 = -h + float(k) * 2 * ESceneGrid::kCellSize;
            band.AddPoint(-h, y0, 0, false);
            band.AddPoint(h, y0, 0, false);
            band.AddPoint(h, y0 + 6 * ESceneGrid::kCellSize, 0, false);
            band.AddPoint(-h, y0 + 6 * ESceneGrid::kCellSize, 0, false);
            grid->AddAmbientPolygon(band, 1u << k);
        }
        int visible = 0;
        for (auto _ : state) {
            int counts[EAmbientSounds::kMaxSounds] = {};
            int burning = 0;
            grid->CountVisible(counts, visible, burning);
            // A fifth of the view burns (the first fire loop).
            sounds->UpdateFromCounts(counts, visible, visible / 5);
        }
        state.counters["cells"] = visible;
        sounds.reset();
    }
    StopAudio();
}
BENCHMARK(BM_AmbientUpdate)->Unit(benchmark::kMicrosecond);

double gNow = 0.0;
double Now() {
    return gNow;
}

void BM_PlayCommandVoice(benchmark::State& state) {
    audiotest::TempDevices files;
    SoundTestDevice device;
    files.WriteText("Specs/audiocommands.xml",
                    R"(<a><command name="select"><sample file="s.wav"/></command></a>)");
    files.Write("Audio/fx/voices/Man/0/s.wav", audiotest::Wav(audiotest::Tone(300, 8000, 800)));
    if (!StartAudio()) {
        state.SkipWithError("audio did not start");
        return;
    }
    VoiceSamples::SetTimeSource(&Now);
    {
        Game game;
        VoiceSamples::PlayCommandVoice(u"select", "Man", 0); // plays; the next ones are throttled
        for (auto _ : state) VoiceSamples::PlayCommandVoice(u"select", "Man", 0);
    }
    VoiceSamples::SetTimeSource(nullptr);
    StopAudio();
}
BENCHMARK(BM_PlayCommandVoice);

} // namespace
