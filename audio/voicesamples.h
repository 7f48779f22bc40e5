#pragma once
// The units' acknowledgement voices: a command name ("select", "spawn", ...) played in
// the voice of a unit, given by its gender name ("Man", "Woman", "Kid", "Animal",
// "noGender") and voice number.
//
// For now the command table is not loaded and nothing is played: the calls are
// remembered (the most recent kRecordLimit) so that callers can be checked. The voice
// tables complete the class with "mod:/Specs/audiocommands.xml" and the samples.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <vector>

class VoiceSamples {
public:
    struct CommandVoice {
        BLWString command;
        BLString gender;
        int32_t voice = -1;
    };
    static constexpr size_t kRecordLimit = 64;

    struct Scream {
        BLString scream; // "shot", "collapse", "contamination", ...
        BLString gender;
        int32_t voice = -1;
        float x = 0, y = 0, z = 0;
    };
    // A person's scream at a position.
    static void PlayScream(const char* scream, const char* genderName, int32_t voiceNumber, float x, float y,
                           float z);
    static const std::vector<Scream>& GetRecordedScreams();
    static void ClearRecordedScreams();

    static void PlayCommandVoice(const BLWString& command, const char* genderName, int32_t voiceNumber);

    // The command voices asked for, oldest first, and a way to forget them.
    static const std::vector<CommandVoice>& GetRecordedCommandVoices();
    static void ClearRecordedCommandVoices();
};
