#include "tools/mediagen/voices.h"

#include "platform/os/text.h"
#include "re_dodeziz/string.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/formats.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/sources.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>

namespace mediagen {

namespace {

bool IdStartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// "M03_sw2013_hint20", "M04_sw2014_superv_obj01": the packs' missions name their spoken
// lines after the mission, the pack and what they are.
bool IsPackLine(const std::string& id) {
    if (id.size() < 12 || id[0] != 'M' || !std::isdigit(static_cast<unsigned char>(id[1])) ||
        !std::isdigit(static_cast<unsigned char>(id[2])))
        return false;
    const std::string rest = id.substr(3);
    if (!IdStartsWith(rest, "_sw201") || !std::isdigit(static_cast<unsigned char>(rest[6])) || rest[7] != '_')
        return false;
    const std::string what = rest.substr(8);
    return IdStartsWith(what, "hint") || IdStartsWith(what, "superv");
}

bool IsSupervisorLine(const std::string& id) {
    std::string lower;
    for (char c : id) lower += char(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("superv") != std::string::npos && !IdStartsWith(id, "SUPERV_TUTORIAL_");
}

// The actions play these hints from the modification's own folder rather than the
// language's.
bool IsModificationHint(const std::string& id) {
    return id == "ALLM_DOOR_CLOSED" || id == "HINT_OPENHOUSE_NOGO" || id == "NEED_DOCTOR";
}

// The synthesiser hands its samples over in pieces while it speaks.
std::vector<short>* gHeard = nullptr;
int OnVoiceSamples(short* wav, int count, espeak_EVENT*) {
    if (wav && count > 0 && gHeard) gHeard->insert(gHeard->end(), wav, wav + count);
    return 0;
}

int gSynthRate = 0; // 0 before the first start, -1 when it failed

bool StartSynthesiser() {
    if (gSynthRate == 0) {
        gSynthRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (gSynthRate <= 0)
            gSynthRate = -1;
        else
            espeak_SetSynthCallback(OnVoiceSamples);
    }
    return gSynthRate > 0;
}

// Halves the rate with a short windowed low-pass, so the voices take half the room and no
// hiss folds down into the speech.
std::vector<int16_t> HalveVoiceRate(const std::vector<short>& in) {
    static const double kTaps[] = {-0.0106, 0.0, 0.0485,  0.0, -0.1394, 0.0, 0.6015, 1.0,
                                   0.6015,  0.0, -0.1394, 0.0, 0.0485,  0.0, -0.0106};
    constexpr int kHalf = 7;
    double sum = 0.0;
    for (double t : kTaps) sum += t;
    std::vector<int16_t> out;
    out.reserve(in.size() / 2 + 1);
    // The taps that are zero add nothing: only the others are summed, in the same order.
    int used[2 * kHalf + 1], count = 0;
    for (int k = -kHalf; k <= kHalf; ++k)
        if (kTaps[k + kHalf] != 0.0) used[count++] = k;
    const long size = long(in.size());
    for (long i = 0; i < size; i += 2) {
        double acc = 0.0;
        if (i >= kHalf && i + kHalf < size) {
            for (int n = 0; n < count; ++n) acc += kTaps[used[n] + kHalf] * in[size_t(i + used[n])];
        } else {
            for (int n = 0; n < count; ++n) {
                const long j = i + used[n];
                if (j >= 0 && j < size) acc += kTaps[used[n] + kHalf] * in[size_t(j)];
            }
        }
        out.push_back(int16_t(std::clamp(std::lround(acc / sum), -32768L, 32767L)));
    }
    return out;
}

// Trims the synthesiser's silence at both ends down to a twentieth of a second, with a
// short fade so the cut is not heard.
void TrimVoiceSilence(std::vector<int16_t>& s, int rate) {
    constexpr int kQuiet = 300;
    size_t first = 0, last = s.size();
    while (first < s.size() && std::abs(s[first]) < kQuiet) ++first;
    while (last > first && std::abs(s[last - 1]) < kQuiet) --last;
    if (first >= last) {
        s.clear();
        return;
    }
    const size_t pad = size_t(rate / 20);
    first = first > pad ? first - pad : 0;
    last = std::min(s.size(), last + pad);
    s = std::vector<int16_t>(s.begin() + long(first), s.begin() + long(last));
    const size_t fade = std::min(s.size() / 2, size_t(rate / 100));
    for (size_t i = 0; i < fade; ++i) {
        s[i] = int16_t(s[i] * double(i) / double(fade));
        s[s.size() - 1 - i] = int16_t(s[s.size() - 1 - i] * double(i) / double(fade));
    }
}

} // namespace

Speaker VoiceSpeaker(const std::string& id) {
    if (IsSupervisorLine(id) || IdStartsWith(id, "ID_SUPERV_EVENT")) return Speaker::Supervisor;
    if (IdStartsWith(id, "HINT_") || IdStartsWith(id, "SUPERV_TUTORIAL_") ||
        IdStartsWith(id, "ID_FREEPLAY_TUTORIAL_") || IdStartsWith(id, "ID_HISTORIC_VEHICLE_ENDANGERED") ||
        IsPackLine(id) || IsModificationHint(id) || id == "NO_FREE_POSITION_AT_LANDINGSTAGE")
        return Speaker::Dispatcher;
    return Speaker::None;
}

std::vector<std::string> VoiceFileNames(const std::string& id) {
    if (VoiceSpeaker(id) == Speaker::None) return {};
    // Missions play many of their lines both ways, as a hint and as a supervisor message,
    // so each line is found in both folders of both languages.
    std::vector<std::string> names;
    for (const char* language : {"en", "de"})
        for (const char* folder : {"Hints", "Supervisor"})
            names.push_back(std::string(language) + "/Audio/FX/voices/" + folder + "/" + id + ".wav");
    if (IsModificationHint(id)) names.push_back("Audio/FX/voices/Hints/" + id + ".wav");
    return names;
}

namespace {

// Speaks the words in the named synthesiser voice at the rate (words a minute) and pitch
// (0-99, 50 normal); empty when it cannot.
std::vector<int16_t> SpeakAs(const std::string& utf8, const char* voice, int rate, int pitch) {
    if (utf8.empty() || !StartSynthesiser()) return {};
    // Another English voice may stand in for a missing English one; nothing reads German
    // words but a German voice.
    if (espeak_SetVoiceByName(voice) != EE_OK &&
        (std::string(voice).rfind("en", 0) != 0 || espeak_SetVoiceByName("en") != EE_OK))
        return {};
    espeak_SetParameter(espeakRATE, rate, 0);
    espeak_SetParameter(espeakPITCH, pitch, 0);
    // A little below full strength, so the loudest vowels are not clipped.
    espeak_SetParameter(espeakVOLUME, 80, 0);
    std::vector<short> heard;
    gHeard = &heard;
    const espeak_ERROR said =
        espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    gHeard = nullptr;
    if (said != EE_OK || heard.empty()) return {};
    std::vector<int16_t> out;
    if (gSynthRate == 2 * kVoiceRate)
        out = HalveVoiceRate(heard);
    else if (gSynthRate == kVoiceRate)
        out.assign(heard.begin(), heard.end());
    else
        return {};
    TrimVoiceSilence(out, kVoiceRate);
    return out;
}

} // namespace

std::vector<int16_t> SpeakText(const std::string& utf8, Speaker speaker, bool german) {
    // The dispatcher is a calm woman's voice, the supervisor a lower man's one.
    if (speaker == Speaker::None) return {};
    if (german)
        return speaker == Speaker::Supervisor ? SpeakAs(utf8, "de+m3", 160, 45)
                                              : SpeakAs(utf8, "de+f3", 170, 50);
    return speaker == Speaker::Supervisor ? SpeakAs(utf8, "en-gb+m3", 160, 45)
                                          : SpeakAs(utf8, "en-gb+f3", 170, 50);
}

std::string CheckGermanVoiceLines(const std::vector<TextEntry>& texts, const std::vector<TextEntry>& german) {
    std::set<std::string> spoken, given;
    for (const TextEntry& t : texts)
        if (VoiceSpeaker(t.id) != Speaker::None) spoken.insert(t.id);
    for (const TextEntry& g : german) {
        if (!spoken.count(g.id))
            return "the German voice line " + g.id + " is no spoken line of the string table";
        if (!given.insert(g.id).second) return "the German voice line " + g.id + " is given twice";
        if (g.text.empty()) return "the German voice line " + g.id + " has no words";
    }
    for (const TextEntry& t : texts)
        if (VoiceSpeaker(t.id) != Speaker::None && !given.count(t.id))
            return "the spoken line " + t.id + " has no German words";
    return {};
}

namespace {

// The line's words spoken into the first of the files, the others linked to it.
bool WriteVoiceLine(MediaOut& out, const std::string& id, const std::u16string& text, Speaker speaker,
                    bool german, const std::vector<std::string>& names) {
    // Line breaks read as pauses.
    std::u16string spoken = text;
    std::replace(spoken.begin(), spoken.end(), u'\n', u' ');
    const std::vector<int16_t> samples = SpeakText(os::WideToUtf8(spoken), speaker, german);
    if (samples.empty()) {
        out.SetError(gSynthRate < 0 ? "the speech synthesiser (espeak-ng) cannot start"
                                    : "the speech synthesiser said nothing for " + id);
        return false;
    }
    if (!out.Write(names.front(), WriteWav(samples, 1, kVoiceRate))) return false;
    for (size_t i = 1; i < names.size(); ++i)
        if (!out.Link(names.front(), names[i])) return false;
    return true;
}

bool WriteEachVoice(MediaOut& out, const std::vector<TextEntry>& texts,
                    const std::vector<TextEntry>& german) {
    if (const std::string fault = CheckGermanVoiceLines(texts, german); !fault.empty()) {
        out.SetError(fault);
        return false;
    }
    std::map<std::string, const std::u16string*> germanWords;
    for (const TextEntry& g : german) germanWords[g.id] = &g.text;
    for (const TextEntry& t : texts) {
        const Speaker speaker = VoiceSpeaker(t.id);
        if (speaker == Speaker::None) continue;
        // The German folders' copies speak the German words where they are written.
        const auto words = germanWords.find(t.id);
        std::vector<std::string> english, inGerman;
        for (const std::string& name : VoiceFileNames(t.id))
            (words != germanWords.end() && name.rfind("de/", 0) == 0 ? inGerman : english).push_back(name);
        if (!WriteVoiceLine(out, t.id, t.text, speaker, false, english)) return false;
        if (!inGerman.empty() && !WriteVoiceLine(out, t.id, *words->second, speaker, true, inGerman))
            return false;
    }
    return true;
}

} // namespace

namespace {

struct UnitPhrase {
    const char* file; // below the voice folder
    const char* words;
};

// The answers, by the kind of order.
const UnitPhrase kGenericAnswers[] = {{"ack_understood.wav", "Understood."},
                                      {"ack_rightaway.wav", "Right away."},
                                      {"ack_copy.wav", "Copy that."}};
const UnitPhrase kMoveAnswers[] = {{"move_onmyway.wav", "On my way."},
                                   {"move_moving.wav", "Moving."},
                                   {"move_heading.wav", "Heading there now."}};
const UnitPhrase kHomeAnswers[] = {{"home_base.wav", "Returning to base."}};
const UnitPhrase kFireAnswers[] = {{"fire_wateron.wav", "Water on!"},
                                   {"fire_puttingout.wav", "Putting it out."},
                                   {"fire_hose.wav", "Hose ready."}};
const UnitPhrase kMedicAnswers[] = {{"medic_seeto.wav", "I'll see to them."},
                                    {"medic_patient.wav", "Looking after the patient."}};
const UnitPhrase kPoliceAnswers[] = {{"police_handle.wav", "I'll handle it."},
                                     {"police_stay.wav", "Police! Stay where you are."}};
const UnitPhrase kToolAnswers[] = {{"tech_tools.wav", "Getting the tools."}, {"tech_onit.wav", "On it."}};
const UnitPhrase kSelectAnswers[] = {
    {"select_yes.wav", "Yes?"}, {"select_ready.wav", "Ready."}, {"select_standing.wav", "Standing by."}};
const UnitPhrase kArrivedAnswers[] = {{"arrived_scene.wav", "We're on the scene."},
                                      {"arrived.wav", "Arrived."}};
const UnitPhrase kSpawnAnswers[] = {{"spawn_dispatched.wav", "Dispatched. On our way."},
                                    {"spawn_rolling.wav", "Unit rolling."}};

// The cries, by their reason.
struct Cry {
    const char* reason;
    std::vector<UnitPhrase> phrases;
};
const std::vector<Cry>& Cries() {
    static const std::vector<Cry> cries = {
        {"injured", {{"scream_helpme.wav", "Help me!"}, {"scream_hurts.wav", "It hurts!"}}},
        {"shot", {{"scream_hit.wav", "Argh! I'm hit!"}}},
        {"collapse", {{"scream_dizzy.wav", "Oh... I feel dizzy."}}},
        {"contamination",
         {{"scream_breathe.wav", "I can't breathe!"}, {"scream_eyes.wav", "My eyes are burning!"}}},
        {"death", {{"scream_death.wav", "Aaah..."}}},
        {"treated", {{"scream_thanks.wav", "Thank you."}, {"scream_better.wav", "That's better."}}},
        {"carried", {{"scream_careful.wav", "Careful, please!"}}},
        {"zombie", {{"scream_zombie.wav", "Graaah!"}}},
        {"push", {{"scream_push.wav", "Hnnngh!"}}},
        {"flee", {{"flee01.wav", "Help!"}, {"flee02.wav", "Run!"}}},
    };
    return cries;
}

template <size_t N>
std::vector<UnitPhrase> Phrases(const UnitPhrase (&list)[N]) {
    return std::vector<UnitPhrase>(list, list + N);
}

bool NameHas(const std::string& lower, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

std::vector<UnitPhrase> AnswersTo(const std::string& command) {
    std::string lower;
    for (char c : command) lower += char(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "select") return Phrases(kSelectAnswers);
    if (lower == "vehiclearrived") return Phrases(kArrivedAnswers);
    if (lower == "spawn" || lower == "spawnbase") return Phrases(kSpawnAnswers);
    if (NameHas(lower, {"gohome", "returntobase", "returnto"})) return Phrases(kHomeAnswers);
    if (NameHas(lower, {"extinguish", "cool", "water", "hose", "cannon", "foam"}))
        return Phrases(kFireAnswers);
    if (NameHas(lower, {"heal", "treat", "examine", "firstaid", "defib", "stretcher", "carry", "reanim",
                        "decontam"}))
        return Phrases(kMedicAnswers);
    if (NameHas(lower, {"arrest", "lead", "catch", "negotiat", "roadblock", "grenade", "shoot", "aim",
                        "search", "ask", "dog", "scout"}))
        return Phrases(kPoliceAnswers);
    if (NameHas(lower, {"cut",     "saw",     "axe",    "shear", "lift", "crane", "jack",
                        "jumppad", "ladder",  "basket", "rope",  "tow",  "pull",  "push",
                        "repair",  "install", "light",  "chop",  "open", "bridge"}))
        return Phrases(kToolAnswers);
    if (NameHas(lower, {"move", "fly", "drive", "goto", "follow", "redirect", "patrol"}))
        return Phrases(kMoveAnswers);
    return Phrases(kGenericAnswers);
}

// Every voice the units have: the persons' genders and voice numbers, each a speaker of
// its own (synthesiser voice, pitch).
struct UnitVoice {
    const char* gender;
    int number;
    const char* voice;
    int pitch;
};
const UnitVoice kUnitVoices[] = {
    {"Man", 0, "en-gb+m1", 45},   {"Man", 1, "en-us+m3", 38},   {"Man", 2, "en-gb+m2", 55},
    {"Woman", 0, "en-gb+f1", 55}, {"Woman", 1, "en-us+f2", 62}, {"Woman", 2, "en-gb+f4", 48},
    {"Kid", 0, "en-us+f5", 85},
};

// Written through the program's own XML writer (UTF-16, as it reads them); needs "mod:" on
// the output folder.
bool WriteTable(MediaOut& out, const char* file, const char* root, const char* element,
                const std::vector<std::pair<std::string, std::vector<UnitPhrase>>>& entries) {
    BLXmlDocument doc;
    auto* top = new BLXmlElement(root);
    doc.LinkEndChild(top);
    for (const auto& [name, phrases] : entries) {
        auto* e = new BLXmlElement(element);
        top->LinkEndChild(e);
        e->SetAttribute("name", name.c_str());
        for (const UnitPhrase& p : phrases) {
            auto* sample = new BLXmlElement("sample");
            e->LinkEndChild(sample);
            sample->SetAttribute("file", p.file);
        }
    }
    std::string disk;
    if (!out.MakeFolders("Specs", disk)) return false;
    if (!doc.SaveFile(BLWString((std::string("mod:") + file).c_str()).GetText())) {
        out.SetError(std::string(file) + ": cannot write the file");
        return false;
    }
    return out.Record(file);
}

bool WriteSpoken(MediaOut& out, const std::string& name, const std::string& words, const char* voice,
                 int rate, int pitch) {
    const std::vector<int16_t> samples = SpeakAs(words, voice, rate, pitch);
    if (samples.empty()) {
        out.SetError("the speech synthesiser said nothing for " + name);
        return false;
    }
    return out.Write(name, WriteWav(samples, 1, kVoiceRate));
}

// The commands' and the cries' phrase tables, in the order they are written.
using PhraseTable = std::vector<std::pair<std::string, std::vector<UnitPhrase>>>;
PhraseTable CommandPhrases(const std::vector<std::string>& commandNames) {
    PhraseTable commands;
    for (const char* special : {"select", "spawn", "spawnBase", "VehicleArrived"})
        commands.emplace_back(special, AnswersTo(special));
    for (const std::string& name : commandNames) commands.emplace_back(name, AnswersTo(name));
    return commands;
}

// One sample the units speak: its file, words and how they are said.
struct SpokenSample {
    std::string file, words;
    const char* voice;
    int rate, pitch;
};

// Every sample of every unit voice, in the order they are made: the files a run writes are
// known before the synthesiser starts.
std::vector<SpokenSample> UnitSamples(const PhraseTable& commands) {
    // Each phrase once per voice, whichever commands share it.
    std::set<std::string> answers;
    std::vector<UnitPhrase> toSay;
    for (const auto& [name, phrases] : commands)
        for (const UnitPhrase& p : phrases)
            if (answers.insert(p.file).second) toSay.push_back(p);
    std::vector<SpokenSample> samples;
    for (const UnitVoice& v : kUnitVoices) {
        const std::string folder =
            std::string("Audio/FX/voices/") + v.gender + "/" + std::to_string(v.number) + "/";
        for (const UnitPhrase& p : toSay)
            samples.push_back({folder + p.file, p.words, v.voice, 175, v.pitch});
        // Cries come quicker and higher.
        for (const Cry& cry : Cries())
            for (const UnitPhrase& p : cry.phrases)
                samples.push_back({folder + p.file, p.words, v.voice, 200, std::min(99, v.pitch + 15)});
    }
    // The historic fire squad answers in words of its own time, whatever the order.
    const char* historic[] = {"Aye, chief!", "At once!", "Hoses ready, chief!", "Right you are!"};
    for (int k = 0; k < 4; ++k)
        samples.push_back({"Audio/FX/voices/Man/0/command_historic_0" + std::to_string(k) + ".wav",
                           historic[k], "en-gb+m1", 160, 40});
    return samples;
}

// The dispatcher answers spoken commands in her own voice.
bool WriteDispatcherAnswers(MediaOut& out) {
    std::map<std::string, std::vector<uint8_t>> spoken;
    for (const SpokenAnswer& a : DispatcherAnswers()) {
        auto it = spoken.find(a.words);
        if (it == spoken.end()) {
            const std::vector<int16_t> samples = SpeakText(a.words, Speaker::Dispatcher);
            if (samples.empty()) {
                out.SetError("the speech synthesiser said nothing for " + a.file);
                return false;
            }
            it = spoken.emplace(a.words, WriteWav(samples, 1, kVoiceRate)).first;
        }
        if (!out.Write(a.file, it->second)) return false;
    }
    return true;
}

bool WriteEachUnitVoice(MediaOut& out, const std::vector<std::string>& commandNames) {
    const PhraseTable commands = CommandPhrases(commandNames);
    PhraseTable screams;
    for (const Cry& cry : Cries()) screams.emplace_back(cry.reason, cry.phrases);
    if (!WriteTable(out, "Specs/audiocommands.xml", "audiocommands", "command", commands) ||
        !WriteTable(out, "Specs/audioscreams.xml", "audioscreams", "reason", screams))
        return false;
    for (const SpokenSample& s : UnitSamples(commands))
        if (!WriteSpoken(out, s.file, s.words, s.voice, s.rate, s.pitch)) return false;
    return true;
}

} // namespace

std::vector<std::string> CommandAnswerFiles(const std::string& command) {
    std::vector<std::string> files;
    for (const UnitPhrase& p : AnswersTo(command)) files.push_back(p.file);
    return files;
}

std::vector<SpokenAnswer> DispatcherAnswers() {
    std::vector<SpokenAnswer> answers;
    const auto speech = [&](int number, const std::string& words) {
        char name[64];
        std::snprintf(name, sizeof name, "Audio/FX/voices/Speech/speech%02d.wav", number);
        answers.push_back({name, words});
    };
    // The vehicle kinds by their type designations, spelled out.
    const char* vehicles[28] = {"RW",  "GTF", "TLF",  "DLK", "FLB",  "LPF",   "Decon",  "TFMB", "LF",  "STW",
                                "MTW", "SW",  "WAW",  "GTW", "PHC",  "SEKHC", "Flight", "NEF",  "RTW", "RHF",
                                "ITW", "RHC", "FGRI", "ASF", "FGRR", "FGRB",  "FGRT",   "TRL"};
    const auto spelled = [](const std::string& code) {
        // All capitals are read letter by letter; a word is read as a word.
        if (code.size() > 1 && std::islower(static_cast<unsigned char>(code[1]))) return code;
        std::string out;
        for (char c : code) {
            if (!out.empty()) out += ' ';
            out += c;
        }
        return out;
    };
    for (int k = 0; k < 28; ++k) speech(k + 1, spelled(vehicles[k]));
    speech(29, "Vehicle chosen.");
    const char* crews[12] = {"Firefighter",
                             "Firefighter with breathing set",
                             "Hazmat firefighter",
                             "Historic firefighter",
                             "Diver",
                             "Police officer",
                             "Marksman",
                             "Sharpshooter",
                             "Profiler",
                             "Scout",
                             "Engineer",
                             "Paramedics"};
    for (int k = 0; k < 12; ++k) speech(30 + k, crews[k]);
    // 42 is both the doctor's crew kind and what follows a chosen kind: the doctor is
    // announced as the standing-by call that follows every kind.
    speech(42, "Standing by.");
    speech(43, "Crew member added.");
    speech(44, "Crew member removed.");
    speech(45, "Vehicle added.");
    speech(46, "Vehicle removed.");
    speech(47, "On their way.");
    speech(48, "Sending to");
    for (int letter = 0; letter < 26; ++letter) speech(49 + letter, std::string(1, char('A' + letter)) + ".");
    for (int row = 0; row <= 26; ++row) speech(75 + row, std::to_string(row));
    speech(103, "Moving to location");
    speech(118, "Camera.");
    for (int slot = 1; slot <= 3; ++slot) {
        speech(118 + slot, "Position " + std::to_string(slot) + " stored.");
        speech(121 + slot, "Position " + std::to_string(slot) + ".");
        speech(124 + slot, "Position " + std::to_string(slot) + " cleared.");
    }
    for (int location = 1; location <= 37; ++location) speech(127 + location, std::to_string(location));
    speech(165, "Fire department base.");
    speech(166, "Police base.");
    speech(167, "Ambulance base.");
    speech(168, "Technical relief base.");
    speech(169, "Dog handler");
    // A vehicle sent to a grid cell calls back in its crew's voice: its number, then the
    // cell. The vehicles' crews are men and women.
    for (const char* gender : {"Man", "Woman"}) {
        const auto call = [&](int number, const std::string& words) {
            answers.push_back(
                {std::string("Audio/FX/voices/Speech/") + gender + "/call" + std::to_string(number) + ".wav",
                 words});
        };
        for (int vehicle = 1; vehicle <= 50; ++vehicle) call(54 + vehicle, "Unit " + std::to_string(vehicle));
        call(105, "moving to grid");
        for (int letter = 0; letter < 26; ++letter)
            call(106 + letter, std::string(1, char('A' + letter)) + ".");
        for (int row = 1; row <= 26; ++row) call(131 + row, std::to_string(row));
    }
    return answers;
}

std::vector<std::string> VoiceNames(const std::vector<TextEntry>& texts,
                                    const std::vector<std::string>& commandNames) {
    std::vector<std::string> names;
    for (const TextEntry& t : texts) {
        const std::vector<std::string> files = VoiceFileNames(t.id);
        names.insert(names.end(), files.begin(), files.end());
    }
    names.push_back("Specs/audiocommands.xml");
    names.push_back("Specs/audioscreams.xml");
    for (const SpokenSample& s : UnitSamples(CommandPhrases(commandNames))) names.push_back(s.file);
    for (const SpokenAnswer& a : DispatcherAnswers()) names.push_back(a.file);
    return names;
}

bool WriteVoices(MediaOut& out, const std::vector<TextEntry>& texts, const std::vector<TextEntry>& german,
                 const std::vector<std::string>& commandNames) {
    // The synthesiser starts once for the whole run: started again after it was ended, it
    // waits for ever.
    const bool ok = WriteEachVoice(out, texts, german) && WriteEachUnitVoice(out, commandNames) &&
                    WriteDispatcherAnswers(out);
    if (gSynthRate > 0) espeak_Terminate();
    gSynthRate = 0;
    return ok;
}

} // namespace mediagen
