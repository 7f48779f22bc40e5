#pragma once
// The one entry through which the game plays its sound samples. Local plays are heard
// on this machine only and are never sent to other players.
//
// For now nothing is played: the front end remembers the plays it was asked for (the
// most recent kRecordLimit), which lets callers' behaviour be checked, and answers 0
// ("not played"). The sound-slot layer completes it with numbering and replication.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <vector>

class ESoundPlayer {
public:
    struct PlayedSample {
        BLWString file;
        bool loop = false;
    };
    static constexpr size_t kRecordLimit = 64;

    // Plays a 2-D sample on this machine only; the sound handle, 0 when nothing played.
    static int32_t PlaySample2dLocal(const BLWString& file, bool loop);

    // The plays asked for, oldest first, and a way to forget them.
    static const std::vector<PlayedSample>& GetRecordedPlays();
    static void ClearRecordedPlays();
};
