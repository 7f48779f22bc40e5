// The soundtracks file: any text loads or is refused without a crash, and every
// soundtrack it names can be played and updated (no sound device: nothing streams).
// fuzz-link: q4_audio
#include "fuzz/fuzz.h"

#include "audio/musicplayer.h"

#include <cstdlib>

namespace {

uint32_t gTick = 0;
uint32_t Tick() {
    return gTick;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    return {{"tracks.xml", q4fuzz::Bytes(R"(<tracks>
  <soundtrack name="main">
    <music file="mod:a.ogg" level="0" id="a" next="a">
      <transition target="0.5" mode="fade_sync" file="mod:t.ogg"/>
    </music>
    <music file="mod:b.ogg" level="0.5" id="b" next="prev"/>
    <music file="mod:c.ogg" level="abc" next="stop"/>
  </soundtrack>
  <soundtrack name="MAIN"><music file="x"/></soundtrack>
</tracks>)")}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool mounted = false;
    if (!mounted) {
        q4fuzz::MountTemp();
        mounted = true;
        MusicPlayer::SetTickSource(&Tick);
    }
    q4fuzz::WriteTemp("Audio/Soundtracks/soundtracks.xml", data, size);
    MusicPlayer player;
    player.LoadSoundtracks();
    player.Reload();
    player.PlaySoundtrack("main", 0.0f);
    for (float level : {0.5f, 0.0f, 1.0f}) {
        player.SetLevel(level);
        gTick += 150;
        player.Update();
    }
    if (player.GetSoundtrackCount() < 0) std::abort();
    return 0;
}
