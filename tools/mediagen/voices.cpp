#include "tools/mediagen/voices.h"

#include "platform/os/text.h"
#include "tools/mediagen/formats.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/sources.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cctype>
#include <cmath>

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
    for (size_t i = 0; i < in.size(); i += 2) {
        double acc = 0.0;
        for (int k = -kHalf; k <= kHalf; ++k) {
            const long j = long(i) + k;
            if (j >= 0 && j < long(in.size())) acc += kTaps[k + kHalf] * in[size_t(j)];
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
    // so each line is found in both folders of both languages (the English words stand in
    // for the German ones until those are written).
    std::vector<std::string> names;
    for (const char* language : {"en", "de"})
        for (const char* folder : {"Hints", "Supervisor"})
            names.push_back(std::string(language) + "/Audio/FX/voices/" + folder + "/" + id + ".wav");
    if (IsModificationHint(id)) names.push_back("Audio/FX/voices/Hints/" + id + ".wav");
    return names;
}

std::vector<int16_t> SpeakText(const std::string& utf8, Speaker speaker) {
    if (speaker == Speaker::None || utf8.empty() || !StartSynthesiser()) return {};
    // The dispatcher is a calm woman's voice, the supervisor a lower man's one.
    const char* voice = speaker == Speaker::Supervisor ? "en-gb+m3" : "en-gb+f3";
    if (espeak_SetVoiceByName(voice) != EE_OK && espeak_SetVoiceByName("en") != EE_OK) return {};
    espeak_SetParameter(espeakRATE, speaker == Speaker::Supervisor ? 160 : 170, 0);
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

namespace {

bool WriteEachVoice(MediaOut& out, const std::vector<TextEntry>& texts) {
    for (const TextEntry& t : texts) {
        const Speaker speaker = VoiceSpeaker(t.id);
        if (speaker == Speaker::None) continue;
        // Line breaks read as pauses.
        std::u16string spoken = t.text;
        std::replace(spoken.begin(), spoken.end(), u'\n', u' ');
        const std::vector<int16_t> samples = SpeakText(os::WideToUtf8(spoken), speaker);
        if (samples.empty()) {
            out.SetError(gSynthRate < 0 ? "the speech synthesiser (espeak-ng) cannot start"
                                        : "the speech synthesiser said nothing for " + t.id);
            return false;
        }
        const std::vector<std::string> names = VoiceFileNames(t.id);
        if (!out.Write(names.front(), WriteWav(samples, 1, kVoiceRate))) return false;
        for (size_t i = 1; i < names.size(); ++i)
            if (!out.Link(names.front(), names[i])) return false;
    }
    return true;
}

} // namespace

bool WriteVoices(MediaOut& out, const std::vector<TextEntry>& texts) {
    const bool ok = WriteEachVoice(out, texts);
    if (gSynthRate > 0) espeak_Terminate();
    gSynthRate = 0;
    return ok;
}

} // namespace mediagen
