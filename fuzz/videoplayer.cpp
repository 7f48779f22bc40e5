// Films: any bytes open or are refused without a crash, and an open film plays to its
// end (or a bounded number of updates) without reading past what it holds.
// fuzz-link: q4_ui PkgConfig::VIDEOENC
#include "fuzz/fuzz.h"

#include "ui/video/VideoPlayer.h"

#include "tests/support/video/filmwriter.h"

#include <cstdlib>

q4fuzz::Seeds Q4FuzzSeeds() {
    using videotest::FilmOptions;
    // The padded film shows an 18 x 14 picture at 4,1 inside a 32 x 16 frame, so picture and frame
    // size differ. The sound film has no video at all, and the full one runs at 30000 / 1001,
    // about 29.97 frames a second.
    FilmOptions plain;
    plain.width = 32, plain.height = 16, plain.frames = 4, plain.audioChannels = 1, plain.audioRate = 8000;
    FilmOptions padded;
    padded.width = 18, padded.height = 14, padded.frameWidth = 32, padded.frameHeight = 16, padded.picX = 4;
    padded.picY = 1, padded.frames = 3, padded.pixelFormat = TH_PF_422;
    FilmOptions sound;
    sound.video = false, sound.audioChannels = 2, sound.audioRate = 8000, sound.audioSeconds = 0.2;
    FilmOptions full;
    full.width = 16, full.height = 16, full.frames = 2, full.pixelFormat = TH_PF_444,
    full.fpsNumerator = 30000;
    full.fpsDenominator = 1001;
    return {{"plain.ogv", videotest::MakeFilm(plain)},
            {"padded.ogv", videotest::MakeFilm(padded)},
            {"sound.ogg", videotest::MakeFilm(sound)},
            {"full.ogv", videotest::MakeFilm(full)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VideoPlayer player;
    // A refused film must leave the player closed.
    if (!player.OpenMemory(data, size, false)) {
        if (player.IsOpen()) std::abort();
        return 0;
    }
    if (player.GetWidth() > VideoPlayer::kMaxFrameSize || player.GetHeight() > VideoPlayer::kMaxFrameSize)
        std::abort();
    // A looping film may never end by itself, so the 60 updates below bound the run.
    player.SetLoop(0.0f, 0.5f);
    for (int i = 0; i < 60 && player.IsOpen(); ++i) {
        // Each seventh step is a long one of 0.5 s, to make the player fall behind. All 60 steps
        // come to 9 * 0.5 + 51 * 0.04 = 6.54 s.
        player.Update(i % 7 == 0 ? 0.5f : 0.04f);
        if (const VideoFrame* f = player.GetCurrentFrame())
            if (!f->skip && f->planes[0].size() != size_t(player.GetWidth()) * size_t(player.GetHeight()))
                std::abort();
        // Updates 21 and 22 run while paused, and the first of them is a long step.
        if (i == 20) player.Pause();
        if (i == 22) player.Resume();
    }
    float rect[4];
    // The film may have closed by now, so this call has to work on a closed player too.
    player.GetPictureRect(rect);
    player.Close();
    return 0;
}
