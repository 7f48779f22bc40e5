#pragma once
// A recorder of the sounds asked for: the plays of the sound front end (ESoundPlayer)
// and the command voices and screams asked of the game's voice tables, the newest
// kLimit of each, oldest first. For tests of the parts that make sounds; whether
// anything was heard is the sound layer's business.

#include "Game/sound/soundplayer.h"
#include "Game/sound/voicesamples.h"

#include <cstddef>
#include <string>
#include <vector>

namespace audiotest {

class RecordedSounds {
public:
    static constexpr size_t kLimit = 64;

    struct Play {
        std::string operation; // "PlaySample2dLocal", "PlaySample3d", "StopSample", ...
        BLWString file;
        bool loop = false;
        int32_t handle = 0;            // the front end's answer
        std::vector<BLWString> queued; // what a queued play lets follow
    };
    struct CommandVoice {
        BLWString command;
        BLString gender;
        int32_t voice = -1;
    };
    struct Scream {
        BLString scream;
        BLString gender;
        int32_t voice = -1;
        float x = 0, y = 0, z = 0;
    };

    RecordedSounds() {
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            Play play{r.operation, r.file, r.loop, r.handle, {}};
            for (const BLWString& next : r.queued)
                if (!next.IsEmpty()) play.queued.push_back(next);
            Keep(mRequests, std::move(play));
        });
        VoiceSamples::SetRequestObserver([this](const VoiceSamples::Request& r) {
            if (r.scream)
                Keep(mScreams, Scream{BLString(r.name.GetText()), r.gender, r.voice, r.x, r.y, r.z});
            else
                Keep(mVoices, CommandVoice{r.name, r.gender, r.voice});
        });
    }
    ~RecordedSounds() {
        ESoundPlayer::SetRequestObserver(nullptr);
        VoiceSamples::SetRequestObserver(nullptr);
    }
    RecordedSounds(const RecordedSounds&) = delete;
    RecordedSounds& operator=(const RecordedSounds&) = delete;

    // Every play and stop of the front end.
    const std::vector<Play>& Requests() const { return mRequests; }
    // The local 2-D plays only (interface sounds, speech, acknowledgements).
    std::vector<Play> Plays2dLocal() const {
        std::vector<Play> out;
        for (const Play& p : mRequests)
            if (p.operation == "PlaySample2dLocal") out.push_back(p);
        return out;
    }
    const std::vector<CommandVoice>& CommandVoices() const { return mVoices; }
    const std::vector<Scream>& Screams() const { return mScreams; }
    void Clear() {
        mRequests.clear();
        mVoices.clear();
        mScreams.clear();
    }

private:
    template <class T>
    static void Keep(std::vector<T>& list, T item) {
        if (list.size() >= kLimit) list.erase(list.begin());
        list.push_back(std::move(item));
    }

    std::vector<Play> mRequests;
    std::vector<CommandVoice> mVoices;
    std::vector<Scream> mScreams;
};

} // namespace audiotest
