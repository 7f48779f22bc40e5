// The spoken lines: which texts are spoken and by whom, that the synthesiser's words come
// out as a clean voice, and that the built media hold a voice for every line the game
// plays by name.
#include "platform/os/files.h"
#include "tools/mediagen/sources.h"
#include "tools/mediagen/voices.h"

#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using mediagen::Speaker;

TEST(Voices, EachKindOfLineHasItsSpeaker) {
    const struct {
        const char* id;
        Speaker speaker;
    } cases[] = {
        {"HINT_M05_10", Speaker::Dispatcher},
        {"HINT_FIRE_NOT_REACHABLE", Speaker::Dispatcher},
        {"SUPERV_TUTORIAL_03", Speaker::Dispatcher},
        {"ID_FREEPLAY_TUTORIAL_07", Speaker::Dispatcher},
        {"M03_sw2013_hint20", Speaker::Dispatcher},
        {"M04_sw2014_hint_supply04", Speaker::Dispatcher},
        {"NEED_DOCTOR", Speaker::Dispatcher},
        {"NO_FREE_POSITION_AT_LANDINGSTAGE", Speaker::Dispatcher},
        {"ID_SUPERV_EVENT28", Speaker::Supervisor},
        {"ID_SUPERV_EVENT_92", Speaker::Supervisor},
        {"SUPERV_M05_01", Speaker::Supervisor},
        {"M04_sw2013_superv_obj01", Speaker::Supervisor},
        // Shown only: objectives, titles, tooltips, menu texts.
        {"M03_sw2013_obj01", Speaker::None},
        {"M3_sw2013_hint20", Speaker::None},
        {"ID_GAME_IS_LOADING", Speaker::None},
        {"TUT_OBJECTIVE_01", Speaker::None},
        {"GoHomeButton", Speaker::None},
        {"", Speaker::None},
    };
    for (const auto& c : cases) EXPECT_EQ(mediagen::VoiceSpeaker(c.id), c.speaker) << c.id;
}

TEST(Voices, EveryLineIsFoundAsHintAndAsSupervisorMessageInBothLanguages) {
    const std::vector<std::string> names = mediagen::VoiceFileNames("HINT_M06_OBJ_01");
    for (const char* want :
         {"en/Audio/FX/voices/Hints/HINT_M06_OBJ_01.wav", "en/Audio/FX/voices/Supervisor/HINT_M06_OBJ_01.wav",
          "de/Audio/FX/voices/Hints/HINT_M06_OBJ_01.wav",
          "de/Audio/FX/voices/Supervisor/HINT_M06_OBJ_01.wav"})
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
    EXPECT_EQ(names.size(), 4u);
    // The actions name three hints below the modification's own folder.
    const std::vector<std::string> door = mediagen::VoiceFileNames("ALLM_DOOR_CLOSED");
    EXPECT_NE(std::find(door.begin(), door.end(), "Audio/FX/voices/Hints/ALLM_DOOR_CLOSED.wav"), door.end());
    EXPECT_TRUE(mediagen::VoiceFileNames("ID_GAME_IS_LOADING").empty());
}

// Seconds of sound louder than a whisper.
double VoicedSeconds(const std::vector<int16_t>& s) {
    size_t loud = 0;
    for (int16_t v : s) loud += std::abs(v) > 1000;
    return double(loud) / mediagen::kVoiceRate;
}

TEST(Voices, SpokenWordsTakeTimeInProportionAndEndInQuiet) {
    const std::vector<int16_t> shortLine = mediagen::SpeakText("Hose off.", Speaker::Dispatcher);
    const std::vector<int16_t> longLine =
        mediagen::SpeakText("The current is pulling our boat towards the whirlpool. Steer clear, and bring "
                            "the divers back to the "
                            "bank before the water rises any further.",
                            Speaker::Dispatcher);
    ASSERT_FALSE(shortLine.empty());
    ASSERT_FALSE(longLine.empty());
    const double shortSeconds = double(shortLine.size()) / mediagen::kVoiceRate;
    const double longSeconds = double(longLine.size()) / mediagen::kVoiceRate;
    EXPECT_GT(shortSeconds, 0.3);
    EXPECT_LT(shortSeconds, 2.0);
    EXPECT_GT(longSeconds, 5.0);
    EXPECT_LT(longSeconds, 15.0);
    // Speech, not a tone: a good part of it is voiced, and no sample is clipped hard.
    EXPECT_GT(VoicedSeconds(longLine), longSeconds * 0.2);
    for (const std::vector<int16_t>* s : {&shortLine, &longLine}) {
        EXPECT_LT(std::abs(s->front()), 200);
        EXPECT_LT(std::abs(s->back()), 200);
        // The silence around the words is cut down to a moment.
        size_t quiet = 0;
        while (quiet < s->size() && std::abs((*s)[quiet]) < 300) ++quiet;
        EXPECT_LT(double(quiet) / mediagen::kVoiceRate, 0.1);
    }
}

TEST(Voices, TheTwoSpeakersSoundDifferent) {
    const std::vector<int16_t> a =
        mediagen::SpeakText("A fire has broken out in the old town.", Speaker::Dispatcher);
    const std::vector<int16_t> b =
        mediagen::SpeakText("A fire has broken out in the old town.", Speaker::Supervisor);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(mediagen::SpeakText("Nothing.", Speaker::None).empty());
    EXPECT_TRUE(mediagen::SpeakText("", Speaker::Dispatcher).empty());
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The built media: every line of the string table that has a speaker is there, under the
// names the hint box and the supervisor compose, as mono PCM with words in it.
TEST(Voices, TheBuiltMediaHoldEverySpokenLine) {
    std::string table;
    std::vector<mediagen::TextEntry> texts;
    std::string error;
    const std::string source = std::string(Q4_MEDIA_SOURCES) + "/strings/en.tsv";
    const std::vector<uint8_t> raw = ReadFileBytes(source);
    table.assign(raw.begin(), raw.end());
    ASSERT_TRUE(mediagen::ParseTexts(source, table, texts, error)) << error;
    size_t spoken = 0;
    for (const mediagen::TextEntry& t : texts) {
        if (mediagen::VoiceSpeaker(t.id) == Speaker::None) continue;
        ++spoken;
        for (const char* composed :
             {"en/Audio/FX/Voices/Hints/", "de/Audio/FX/Voices/Hints/", "en/Audio/FX/voices/Supervisor/"}) {
            std::string found;
            const std::string name = std::string(Q4_BUILD_MEDIA) + "/" + composed + t.id + ".wav";
            ASSERT_TRUE(os::ResolvePath(name, found) && os::IsFile(found)) << name;
            const std::vector<uint8_t> wav = ReadFileBytes(found);
            ASSERT_GT(wav.size(), 44u + mediagen::kVoiceRate / 5) << name;
            EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF") << name;
            EXPECT_EQ(wav[20] | wav[21] << 8, 1) << name; // PCM
            EXPECT_EQ(wav[22] | wav[23] << 8, 1) << name; // mono
            EXPECT_EQ(U32(wav, 24), uint32_t(mediagen::kVoiceRate)) << name;
            EXPECT_EQ(wav[34] | wav[35] << 8, 16) << name; // bits
        }
    }
    // The missions' hints alone are some five hundred lines.
    EXPECT_GT(spoken, 500u);
}

} // namespace
