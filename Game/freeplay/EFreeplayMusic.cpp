// The music follows the incidents: each announcement draws a level, which the music
// player takes at the end of the piece it is playing.

#include "Game/freeplay/EFreeplay.h"
#include "Game/state/Game.h"
#include "audio/musicplayer.h"
#include "platform/os/random.h"
#include "re_dodeziz/variable.h"

void EFreeplay::DrawMusicLevel() {
    const float level = float(os::rand() % 8) * 0.1f + 0.1f;
    mPendingMusicLevel = level;
    mMusicLevelTime = Game::GetAppTime();
    if (q4_musiclevel.GetFloat() == 0.0f) q4_musiclevel.SetFloat(level);
}

void EFreeplay::UpdateMusicLevel() {
    if (mPendingMusicLevel == 0.0f) return;
    // Without a player nothing plays: the level is taken at once.
    MusicPlayer* music = MusicPlayer::GetInstance();
    if (music && music->GetRemainingTime() > 0.3f) return;
    q4_musiclevel.SetFloat(mPendingMusicLevel);
    mPendingMusicLevel = 0.0f;
    mMusicLevelTime = Game::GetAppTime();
}
