#pragma once
// The music: soundtracks of pieces tagged with levels between 0 and 1, read from
// "mod:Audio/Soundtracks/soundtracks.xml". The game sets the wanted level through
// q4_musiclevel; the player changes to the piece of that level, directly or through a
// transition piece, cross-fading over three streamed channels. Pieces loop, chain to
// a named follower, go back to the previous piece or stop.
//
// Channels hold copies of their pieces, so reading the soundtracks again while music
// plays leaves nothing pointing at the old data.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class AStream;
class BLVariable;

extern BLVariable q4_musiclevel;

// Hundredths of a decibel for a fade level: 0 at 1, -2500 at 0, logarithmic between.
int MusicFadeVolume(float fade);

struct MusicTransition {
    float target = 0.5f;
    BLWString file;
    // 0 "fade_start", 1 "fade_sync", 2 "shortfade_start", 3 "shortfade_sync", 4 a hard start.
    int mode = 4;
};

struct MusicEntry {
    BLWString file;
    float level = 0.5f;
    BLString id;
    BLString next;
    std::vector<MusicTransition> transitions; // one per target, first kept
    // Which entry this is (a copy keeps it): 0 for none.
    uint32_t serial = 0;

    bool Loops() const { return next.Compare(id.GetText()) == 0; }
    const MusicTransition* FindTransition(float target) const;
};

struct Soundtrack {
    BLString name;
    std::vector<MusicEntry> entries;
};

struct MusicChannel {
    AStream* stream = nullptr;
    MusicEntry entry; // serial 0 when none
    int state = 0;
    int savedState = 0;
    float fade = 0.0f;
};

class MusicPlayer {
public:
    enum State { kIdle, kFadeIn, kShortFadeIn, kPlaying, kPaused, kFadeOut, kShortFadeOut };
    static constexpr int kChannels = 3;

    static MusicPlayer* GetInstance() { return s_instance; }
    MusicPlayer();
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    void LoadSoundtracks();
    void Reload();
    void PlaySoundtrack(const BLString& name, float level, bool noLoop = false);
    void SetLevel(float level);
    void Update();
    void Pause();
    void Resume();
    void StopAll();
    float GetRemainingTime();
    BLString GetSoundtrackName() const;
    const MusicEntry* FindEntry(const Soundtrack* soundtrack) const;
    const MusicEntry* FindEntryInAllSoundtracks() const;
    void ApplyVolume();

    const Soundtrack* FindSoundtrack(const BLString& name) const;
    int GetSoundtrackCount() const { return int(mSoundtracks.size()); }
    const MusicChannel& GetChannel(int i) const { return mChannels[i]; }
    int GetActiveChannel() const { return mActive; }
    float GetCurrentLevel() const { return mLevel; }
    bool IsPaused() const { return mPaused; }
    // Test access: the millisecond clock (os::GetTickCount unless replaced).
    static void SetTickSource(uint32_t (*source)());

private:
    // Creates and plays the piece's stream (from at seconds when given); false and the
    // channel left idle when the stream cannot be made.
    bool StartPiece(int channel, const MusicEntry& piece, bool loop, const double* at = nullptr);
    void ReleaseChannel(int channel);
    const MusicEntry* FindFollower(const MusicEntry& finishing) const;
    int ChooseChannel(int except, const MusicEntry* piece, bool& alreadyPlaying) const;
    float MusicVolumeLinear() const;

    std::map<std::string, Soundtrack> mSoundtracks; // keyed by the lower-case name
    const Soundtrack* mCurrent = nullptr;
    BLString mCurrentName;
    MusicChannel mChannels[kChannels];
    float mLevel = 0.0f;
    int mActive = 0;
    MusicEntry mTransition;
    bool mPaused = false;
    int mLastVolume = 0;
    float mLastLinear = -1.0f;
    BLString mLastId;
    bool mTimed = false;
    uint32_t mLastTick = 0;
    uint32_t mNextSerial = 1;
    inline static MusicPlayer* s_instance = nullptr;
};
