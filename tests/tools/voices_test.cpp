// The spoken lines: which texts are spoken and by whom, that the synthesiser's words come
// out as a clean voice, and that the built media hold a voice for every line the game
// plays by name.
#include "audio/decoder.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "tools/mediagen/families.h"
#include "tools/mediagen/sources.h"
#include "tools/mediagen/voices.h"

#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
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

TEST(UnitVoices, EachOrderIsAnsweredInWordsOfItsKind) {
    const struct {
        const char* command;
        const char* firstAnswer;
    } cases[] = {
        {"select", "select_yes.wav"},       {"VehicleArrived", "arrived_scene.wav"},
        {"spawn", "spawn_dispatched.wav"},  {"spawnBase", "spawn_dispatched.wav"},
        {"MoveTo", "move_onmyway.wav"},     {"FlyTo", "move_onmyway.wav"},
        {"GoHome", "home_base.wav"},        {"Extinguish", "fire_wateron.wav"},
        {"Cool", "fire_wateron.wav"},       {"Heal", "medic_seeto.wav"},
        {"Arrest", "police_handle.wav"},    {"LeadAway", "police_handle.wav"},
        {"UseChainSaw", "tech_tools.wav"},  {"LiftWithCrane", "tech_tools.wav"},
        {"EnterCar", "ack_understood.wav"}, {"SomethingNew", "ack_understood.wav"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> files = mediagen::CommandAnswerFiles(c.command);
        ASSERT_FALSE(files.empty()) << c.command;
        EXPECT_EQ(files.front(), c.firstAnswer) << c.command;
    }
}

// The program writes its XML as UTF-16: the ASCII of it is every other byte after the mark.
std::string BuiltText(const char* relative) {
    const std::vector<uint8_t> bytes = ReadFileBytes(fs::path(Q4_BUILD_MEDIA) / relative);
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += char(bytes[i]);
    return text;
}

// Every value of an attribute in the document, in order.
std::vector<std::string> AttributeValues(const std::string& xml, const std::string& attribute) {
    std::vector<std::string> values;
    const std::string key = " " + attribute + "=\"";
    for (size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1)) {
        const size_t start = at + key.size(), end = xml.find('"', start);
        if (end == std::string::npos) break;
        values.push_back(xml.substr(start, end - start));
    }
    return values;
}

// The built tables: every command of the game and every reason the persons cry out for has
// its entry, and every sample they name is spoken in every voice the units have, so that
// no unit's answer falls silent.
TEST(UnitVoices, TheBuiltTablesNameSamplesEveryVoiceHas) {
    const std::string commands = BuiltText("Specs/audiocommands.xml");
    const std::string screams = BuiltText("Specs/audioscreams.xml");
    ASSERT_FALSE(commands.empty());
    ASSERT_FALSE(screams.empty());
    const std::vector<std::string> commandNames = AttributeValues(commands, "name");
    for (const char* name :
         {"select", "spawn", "spawnBase", "VehicleArrived", "MoveTo", "Extinguish", "Heal"})
        EXPECT_NE(std::find(commandNames.begin(), commandNames.end(), name), commandNames.end()) << name;
    const std::vector<std::string> reasons = AttributeValues(screams, "name");
    for (const char* reason : {"injured", "shot", "collapse", "contamination", "death", "treated", "carried",
                               "zombie", "push", "flee"})
        EXPECT_NE(std::find(reasons.begin(), reasons.end(), reason), reasons.end()) << reason;
    std::vector<std::string> samples = AttributeValues(commands, "file");
    for (const std::string& s : AttributeValues(screams, "file")) samples.push_back(s);
    ASSERT_GT(samples.size(), 20u);
    for (const char* folder : {"Man/0", "Man/1", "Man/2", "Woman/0", "Woman/1", "Woman/2", "Kid/0"})
        for (const std::string& sample : samples) {
            std::string found;
            const std::string name =
                std::string(Q4_BUILD_MEDIA) + "/Audio/fx/voices/" + folder + "/" + sample;
            EXPECT_TRUE(os::ResolvePath(name, found) && os::IsFile(found)) << name;
        }
    // The historic fire squad's four answers.
    for (int k = 0; k < 4; ++k) {
        std::string found;
        const std::string name = std::string(Q4_BUILD_MEDIA) + "/Audio/fx/voices/man/0/command_historic_0" +
                                 std::to_string(k) + ".wav";
        EXPECT_TRUE(os::ResolvePath(name, found) && os::IsFile(found)) << name;
    }
}

// The files the generator plans for the voices before it speaks (the layouts are checked
// against them) are the files its run made: none missing, none more.
TEST(Voices, ThePlannedNamesAreTheFilesTheRunMakes) {
    std::vector<mediagen::TextEntry> texts;
    std::string error;
    const std::string source = std::string(Q4_MEDIA_SOURCES) + "/strings/en.tsv";
    const std::vector<uint8_t> raw = ReadFileBytes(source);
    ASSERT_TRUE(mediagen::ParseTexts(source, std::string(raw.begin(), raw.end()), texts, error)) << error;
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    };
    std::set<std::string> planned;
    for (const std::string& name : mediagen::VoiceNames(texts, mediagen::GameCommandNames()))
        planned.insert(lower(name));
    // The sound table places a few tones of its own in the voice folders.
    std::set<std::string> tones;
    const std::string soundTable = std::string(Q4_MEDIA_SOURCES) + "/sounds.tsv";
    const std::vector<uint8_t> soundBytes = ReadFileBytes(soundTable);
    std::vector<mediagen::TableRow> rows;
    ASSERT_TRUE(mediagen::ParseTable(soundTable, std::string(soundBytes.begin(), soundBytes.end()), 4, 4,
                                     rows, error))
        << error;
    for (const mediagen::TableRow& row : rows)
        for (const std::string& name : mediagen::NameAlternatives(row.cells[0])) tones.insert(lower(name));
    std::set<std::string> made;
    const fs::path media = Q4_BUILD_MEDIA;
    for (const auto& entry : fs::recursive_directory_iterator(media)) {
        const std::string name = lower(fs::relative(entry.path(), media).generic_string());
        if (entry.is_regular_file() &&
            (name.find("/voices/") != std::string::npos || name.rfind("specs/audio", 0) == 0))
            made.insert(name);
    }
    EXPECT_GT(made.size(), 1000u);
    for (const std::string& name : planned) EXPECT_TRUE(made.count(name)) << "planned, not made: " << name;
    for (const std::string& name : made)
        EXPECT_TRUE(planned.count(name) || tones.count(name)) << "made, not planned: " << name;
}

// The lines the missions play as supervisor messages, by name in their code: each one
// needs its film and its voice, or the supervisor's window stays dark and silent.
TEST(SupervisorLines, EveryMessageTheMissionsNameHasItsFilmAndItsVoice) {
    std::set<std::string> ids;
    const fs::path game = fs::path(Q4_MEDIA_SOURCES).parent_path() / "Game";
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        if (entry.path().extension() != ".cpp") continue;
        const std::vector<uint8_t> bytes = ReadFileBytes(entry.path());
        const std::string code(bytes.begin(), bytes.end());
        // PlaySupervisorMessage(u"ID") and the results' u"M04_sw2014_superv_end01".
        for (const std::string& marker :
             {std::string("PlaySupervisorMessage(u\""), std::string("_superv_")}) {
            for (size_t at = code.find(marker); at != std::string::npos; at = code.find(marker, at + 1)) {
                size_t start = at, end = at + marker.size();
                if (marker[0] == 'P')
                    start = end;
                else
                    while (start > 0 && (std::isalnum(static_cast<unsigned char>(code[start - 1])) ||
                                         code[start - 1] == '_'))
                        --start;
                while (end < code.size() &&
                       (std::isalnum(static_cast<unsigned char>(code[end])) || code[end] == '_'))
                    ++end;
                // Only whole string literals: u"...".
                if (start < 2 || code[start - 1] != '"' || code[start - 2] != 'u' || end >= code.size() ||
                    code[end] != '"')
                    continue;
                ids.insert(code.substr(start, end - start));
            }
        }
    }
    ASSERT_GT(ids.size(), 100u);
    for (const std::string& id : ids) {
        std::string found;
        for (const std::string& name : {"en/Supervisor/" + id + ".ogv", "de/Supervisor/" + id + ".ogv",
                                        "en/Audio/FX/voices/Supervisor/" + id + ".wav"})
            EXPECT_TRUE(os::ResolvePath(std::string(Q4_BUILD_MEDIA) + "/" + name, found) && os::IsFile(found))
                << name;
    }
}

} // namespace

// Every answer the spoken-command interpreter plays has its sample, saying what it stands for;
// no file is planned twice.
TEST(Voices, TheDispatcherAnswersEverySpokenCommandSample) {
    std::map<std::string, std::string> words;
    for (const mediagen::SpokenAnswer& a : mediagen::DispatcherAnswers()) {
        EXPECT_FALSE(a.words.empty()) << a.file;
        EXPECT_TRUE(words.emplace(a.file, a.words).second) << "twice: " << a.file;
    }
    const auto speech = [](int n) {
        char name[64];
        std::snprintf(name, sizeof name, "Audio/FX/voices/Speech/speech%02d.wav", n);
        return std::string(name);
    };
    const auto call = [](const char* gender, int n) {
        return std::string("Audio/FX/voices/Speech/") + gender + "/call" + std::to_string(n) + ".wav";
    };
    // The ranges the interpreter builds its sample numbers from.
    std::vector<std::string> needed;
    for (int n = 1; n <= 48; ++n) needed.push_back(speech(n));
    for (int n = 49; n <= 101; ++n) needed.push_back(speech(n)); // grid letters A..Z, rows 0..26
    for (int n : {103, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127}) needed.push_back(speech(n));
    for (int n = 128; n <= 169; ++n) needed.push_back(speech(n)); // locations, bases, dog handler
    for (const char* gender : {"Man", "Woman"})
        for (int n = 55; n <= 157; ++n) needed.push_back(call(gender, n));
    for (const std::string& file : needed) EXPECT_EQ(words.count(file), 1u) << "missing: " << file;
    const struct {
        std::string file;
        const char* says;
    } cases[] = {
        {speech(3), "T L F"},
        {speech(17), "Flight"},
        {speech(16), "S E K H C"},
        {speech(49), "A."},
        {speech(74), "Z."},
        {speech(75 + 12), "12"},
        {speech(127 + 5), "5"},
        {speech(165), "Fire"},
        {speech(168), "Technical"},
        {speech(121 + 2), "Position 2."},
        {call("Woman", 54 + 7), "Unit 7"},
        {call("Man", 106 + 2), "C."},
        {call("Man", 131 + 26), "26"},
    };
    for (const auto& c : cases)
        EXPECT_NE(words[c.file].find(c.says), std::string::npos) << c.file << ": " << words[c.file];
}

std::vector<mediagen::TextEntry> VoicesTable(const char* name) {
    std::vector<mediagen::TextEntry> texts;
    std::string error;
    const std::string source = std::string(Q4_MEDIA_SOURCES) + "/strings/" + name;
    const std::vector<uint8_t> raw = ReadFileBytes(source);
    EXPECT_TRUE(mediagen::ParseTexts(source, std::string(raw.begin(), raw.end()), texts, error)) << error;
    return texts;
}

// A German line must be a spoken line of the English table, given once and with words, and
// every spoken line has its German line.
TEST(Voices, AGermanLineIsASpokenLineGivenOnce) {
    const std::vector<mediagen::TextEntry> english = {{"HINT_MAP", u"The radar."},
                                                      {"ID_GAME_IS_LOADING", u"Loading."},
                                                      {"SUPERV_M01_RES01", u"Excellent work."}};
    const mediagen::TextEntry map{"HINT_MAP", u"Das Radar."}, result{"SUPERV_M01_RES01", u"Gute Arbeit."};
    const struct {
        std::vector<mediagen::TextEntry> german;
        const char* fault; // empty: none
    } cases[] = {
        {{map, result}, ""},
        {{}, "HINT_MAP has no German words"},
        {{map}, "SUPERV_M01_RES01 has no German words"},
        {{map, result, {"HINT_NOWHERE", u"Nirgends."}}, "HINT_NOWHERE is no spoken line"},
        {{map, result, {"ID_GAME_IS_LOADING", u"Lädt."}}, "ID_GAME_IS_LOADING is no spoken line"},
        {{map, result, {"HINT_MAP", u"Noch einmal."}}, "HINT_MAP is given twice"},
        {{{"HINT_MAP", u""}, result}, "HINT_MAP has no words"},
    };
    for (const auto& c : cases) {
        const std::string fault = mediagen::CheckGermanVoiceLines(english, c.german);
        if (*c.fault)
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
        else
            EXPECT_EQ(fault, "");
    }
    // The table in the sources passes.
    EXPECT_EQ(mediagen::CheckGermanVoiceLines(VoicesTable("en.tsv"), VoicesTable("de_voices.tsv")), "");
}

// The German words are read by a German voice, not by the English one.
TEST(Voices, GermanWordsAreReadInGerman) {
    for (Speaker speaker : {Speaker::Dispatcher, Speaker::Supervisor}) {
        const std::vector<int16_t> german = mediagen::SpeakText("Der Löschzug ist unterwegs.", speaker, true);
        const std::vector<int16_t> english = mediagen::SpeakText("Der Löschzug ist unterwegs.", speaker);
        ASSERT_FALSE(german.empty());
        EXPECT_NE(german, english);
    }
}

// The decoded samples of a voice file as the game's sound store reads it.
std::vector<uint8_t> VoicesDecoded(const BLWString& name) {
    ADecoder* decoder = ADecoder::CreateFromURL(name, true);
    if (!decoder) return {};
    std::vector<uint8_t> pcm;
    if (decoder->StreamOpen(name) && decoder->GetFormat().channels == 1) {
        pcm.resize(size_t(std::max(decoder->GetSampleDataSize(), 0)));
        const int read = pcm.empty() ? 0 : decoder->Read(int(pcm.size()), pcm.data());
        pcm.resize(size_t(std::max(read, 0)));
    }
    ADecoder::Destroy(&decoder);
    return pcm;
}

// The German voices speak the German words of every spoken line, the missions' too: the
// game, set to German, plays the free-play lesson from the German folder, and each line's
// German file is another sample than its English one.
TEST(Voices, TheGermanVoicesSpeakTheGermanWords) {
    std::vector<mediagen::TextEntry> lines;
    for (const mediagen::TextEntry& t : VoicesTable("en.tsv"))
        if (mediagen::VoiceSpeaker(t.id) != Speaker::None) lines.push_back(t);
    ASSERT_GT(lines.size(), 900u);
    for (const mediagen::TextEntry& line : lines)
        for (const char* folder : {"Hints", "Supervisor"}) {
            const std::string tail = std::string("/Audio/FX/voices/") + folder + "/" + line.id + ".wav";
            std::string en, de;
            ASSERT_TRUE(os::ResolvePath(std::string(Q4_BUILD_MEDIA) + "/en" + tail, en)) << tail;
            ASSERT_TRUE(os::ResolvePath(std::string(Q4_BUILD_MEDIA) + "/de" + tail, de)) << tail;
            EXPECT_NE(ReadFileBytes(en), ReadFileBytes(de)) << tail << ": the German words";
        }

    const BLWString lesson(u"lang:Audio/FX/Voices/Hints/ID_FREEPLAY_TUTORIAL_01.wav");
    std::vector<uint8_t> spoken[2];
    for (int i = 0; i < 2; ++i) {
        BLFileSystem::AddDevice(u"lang",
                                BLWString((std::string(Q4_BUILD_MEDIA) + (i ? "/de/" : "/en/")).c_str()));
        os::InvalidatePathCache();
        spoken[i] = VoicesDecoded(lesson);
        BLFileSystem::RemoveDevice(u"lang");
        EXPECT_GT(spoken[i].size(), size_t(mediagen::kVoiceRate))
            << (i ? "de" : "en") << ": a second of speech";
    }
    EXPECT_NE(spoken[0], spoken[1]);
}
