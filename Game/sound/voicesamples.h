#pragma once
// The units' voices: the acknowledgements of orders and the screams of persons. A table
// maps a name (a command such as "select" or "spawn", or a reason such as "shot") to
// sample files; a unit's own sample lives in the folder of its voice,
// "mod:/Audio/fx/voices/<gender name>/<voice number>/<file>", and a voice without the
// file falls back to the folders of the lower numbers.
//
// The game owns two tables: the commands ("mod:/Specs/audiocommands.xml") and the
// screams ("mod:/Specs/audioscreams.xml"). Command voices are heard on this machine
// only and each command at most once in 4 s; screams are 3-D sounds at the person,
// sent to the other players by a host, at most one per step of the game's clock.
//
// The sample is picked with the audio's own random numbers (AudioRand): what a unit
// says must not shift the simulation's sequence.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class VoiceSamples {
public:
    struct Entry {
        BLWString name;
        std::vector<BLWString> samples;
    };

    // Empties the table (and the command replay times), then reads "command" (or
    // "reason") elements with their "sample" files. False, the table left empty, when the
    // document cannot be read. A later element of an earlier name (letter case ignored)
    // replaces its samples; an element without any sample is not entered.
    bool LoadCommands(const BLWString& fileName);
    bool LoadScreams(const BLWString& fileName);

    const Entry* Find(const BLWString& name) const;
    int GetEntryCount() const { return int(mEntries.size()); }
    void Clear();

    // The running game's tables: the command voice of a unit, and a person's scream at a
    // position (the sound's handle, 0 when none played). Without a game nothing plays.
    static void PlayCommandVoice(const BLWString& command, const char* genderName, int32_t voiceNumber);
    static int32_t PlayScream(const char* reason, const char* genderName, int32_t voiceNumber, float x,
                              float y, float z);

    // The plays of this table (the static entries above call them).
    void PlayCommand(const BLWString& command, const char* genderName, int32_t voiceNumber, bool historic);
    int32_t PlayScreamAt(const BLWString& reason, const char* genderName, int32_t voiceNumber, float x,
                         float y, float z, int32_t localTime);

    // Test access: every command voice and scream asked of the game's tables.
    struct Request {
        BLWString name;
        BLString gender;
        int32_t voice = -1;
        bool scream = false;
        float x = 0, y = 0, z = 0;
    };
    static void SetRequestObserver(std::function<void(const Request&)> observer);
    // Test access: the engine-timer seconds of the throttle (Vision::Timer unless set)
    // and the time of the last scream (none until one plays).
    static void SetTimeSource(double (*source)());
    static void ForgetLastScream();

private:
    bool Load(const BLWString& fileName, const char* element);

    struct NoCaseLess {
        bool operator()(const std::u16string& a, const std::u16string& b) const;
    };
    std::map<std::u16string, Entry, NoCaseLess> mEntries;
    std::map<std::u16string, float, NoCaseLess> mReplayTimes;
};
