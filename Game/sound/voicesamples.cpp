/*
 * Reads tables of named voice samples from XML and plays a random sample of a requested entry. The
 * static entry points tell the observer, fetch the table from the current game and pass the
 * request on to it. Commands play as local 2-D sounds and are limited by a replay time per name;
 * screams play as networked 3-D sounds, at most one per clock tick across all tables. If the
 * wanted voice folder lacks the sample, lower voice numbers are tried down to 0.
 */
#include "Game/sound/voicesamples.h"

#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "audio/soundsystem.h"
#include "platform/engine/vtimer.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// Counted per command name. A command given at 10.0 s is ignored at 13.9 s and accepted again at
// 14.0 s.
constexpr float kCommandReplaySeconds = 4.0f;

std::function<void(const VoiceSamples::Request&)>& VoiceObserver() {
    static std::function<void(const VoiceSamples::Request&)> observer;
    return observer;
}

double EngineTime() {
    return Vision::Timer.GetTime();
}
double (*gTime)() = &EngineTime;

// The game's clock tick of the last scream: one value for the whole program.
bool gScreamed = false;
// Means something only while gScreamed is set; a tick of 0 is a possible time, so the number alone
// could not say that nobody has screamed yet.
int32_t gLastScream = 0;

// Folds only the letters A to Z; accented and other letters compare as they are.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// The highest voice folder a search starts from. A prototype's voice number comes from a
// modification; the search for the nearest voice with the sample walks down from it, and
// from two billion that walk would stall the game for minutes.
constexpr int32_t kHighestVoice = 255;

// Gender "man", voice 3 and sample "yes.wav" give "mod:/Audio/fx/voices/man/3/yes.wav".
BLWString VoiceFile(const char* gender, int32_t voice, const BLWString& sample) {
    return BLWString(u"mod:/Audio/fx/voices/%S/%i/%s", gender ? gender : "", voice, sample.GetText());
}

} // namespace

// A strict order that ignores case: "Stop" and "stop" are equal, because neither is less than the
// other. When one name begins the other, the shorter comes first, so "stop" sorts before
// "stopall".
bool VoiceSamples::NoCaseLess::operator()(const std::u16string& a, const std::u16string& b) const {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = Lower(a[i]), y = Lower(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

void VoiceSamples::SetRequestObserver(std::function<void(const Request&)> observer) {
    VoiceObserver() = std::move(observer);
}

void VoiceSamples::SetTimeSource(double (*source)()) {
    gTime = source ? source : &EngineTime;
}

void VoiceSamples::ForgetLastScream() {
    // Clearing the flag is enough, as PlayScreamAt reads the tick only when the flag is set.
    gScreamed = false;
}

// The replay times go as well; otherwise a command played just before a reload would stay silent
// for the rest of its four seconds.
void VoiceSamples::Clear() {
    mEntries.clear();
    mReplayTimes.clear();
}

bool VoiceSamples::LoadCommands(const BLWString& fileName) {
    return Load(fileName, "command");
}

bool VoiceSamples::LoadScreams(const BLWString& fileName) {
    return Load(fileName, "reason");
}

// The old entries go first, so a failed load leaves the table empty. True means the file was read,
// even if it held no matching element.
bool VoiceSamples::Load(const BLWString& fileName, const char* element) {
    Clear();
    // A modification without the file has no voices; only a damaged file is reported
    // (by the reader).
    if (!BLFileSystem::Exists(fileName)) return false;
    BLXmlDocument doc(fileName);
    if (!doc.LoadFile() || !doc.RootElement()) return false;
    for (BLXmlElement* e = doc.RootElement()->FirstChildElement(element); e;
         e = e->NextSiblingElement(element)) {
        const char16_t* name = e->Attribute("name");
        Entry entry;
        entry.name = BLWString(name ? name : u"");
        for (BLXmlElement* s = e->FirstChildElement("sample"); s; s = s->NextSiblingElement("sample")) {
            const char16_t* file = s->Attribute("file");
            // A sample without a file names no sound at all.
            if (file && *file) entry.samples.emplace_back(file);
        }
        const std::u16string key(entry.name.View());
        auto it = mEntries.find(key);
        // A repeated name replaces the earlier samples instead of adding to them: a, b and later c
        // under one name leave only c. A later entry without samples silences the name.
        if (it != mEntries.end())
            it->second.samples = std::move(entry.samples);
        else
            mEntries.emplace(key, std::move(entry));
    }
    return true;
}

const VoiceSamples::Entry* VoiceSamples::Find(const BLWString& name) const {
    auto it = mEntries.find(std::u16string(name.View()));
    return it == mEntries.end() ? nullptr : &it->second;
}

void VoiceSamples::PlayCommandVoice(const BLWString& command, const char* genderName, int32_t voiceNumber) {
    // The observer hears the request before the checks, so it is told even when there is no game
    // or no table.
    if (VoiceObserver())
        VoiceObserver()({command, BLString(genderName ? genderName : ""), voiceNumber, false});
    Game* game = Game::Current();
    if (!game || !game->GetCommandVoices()) return;
    game->GetCommandVoices()->PlayCommand(command, genderName, voiceNumber, game->IsHistoricMode());
}

int32_t VoiceSamples::PlayScream(const char* reason, const char* genderName, int32_t voiceNumber, float x,
                                 float y, float z) {
    const BLWString name(reason ? reason : "");
    if (VoiceObserver())
        VoiceObserver()({name, BLString(genderName ? genderName : ""), voiceNumber, true, x, y, z});
    Game* game = Game::Current();
    if (!game || !game->GetScreamVoices()) return 0;
    // The game's tick count is what limits screams, so requests made within the same tick compete
    // for one sound.
    return game->GetScreamVoices()->PlayScreamAt(name, genderName, voiceNumber, x, y, z,
                                                 game->GetClock().GetTickCount());
}

void VoiceSamples::PlayCommand(const BLWString& command, const char* genderName, int32_t voiceNumber,
                               bool historic) {
    const Entry* entry = Find(command);
    if (!entry) return;
    const float now = float(gTime());
    const std::u16string key(command.View());
    auto last = mReplayTimes.find(key);
    if (last != mReplayTimes.end() && now - last->second < kCommandReplaySeconds) return;
    // The time is noted before a sample is chosen, so a known command starts its wait even if no
    // sound comes of it. An unknown one returned earlier and leaves no trace.
    mReplayTimes[key] = now;
    if (entry->samples.empty()) return;
    // The remainder keeps the index inside the list; the empty list has to be turned away first,
    // since a remainder by 0 is undefined.
    const BLWString& sample = entry->samples[size_t(AudioRand()) % entry->samples.size()];
    if (historic) {
        // Starts at a random number from 0 to 3 and walks down: 2 tries 02, 01, then 00. Gender,
        // voice number and the drawn sample play no part here.
        for (int k = AudioRand() % 4; k >= 0; --k) {
            const BLWString file(u"mod:/Audio/fx/voices/man/0/command_historic_0%i.wav", k);
            if (BLFileSystem::Exists(file) && ESoundPlayer::PlaySample2dLocal(file, false) > 0) return;
        }
        return;
    }
    // Voice 7 tries folders 7, 6 and so on to 0 and stops at the first file that exists and
    // starts. A negative number skips the loop, so nothing is heard.
    for (int32_t v = std::min(voiceNumber, kHighestVoice); v >= 0; --v) {
        const BLWString file = VoiceFile(genderName, v, sample);
        if (BLFileSystem::Exists(file) && ESoundPlayer::PlaySample2dLocal(file, false) > 0) return;
    }
}

int32_t VoiceSamples::PlayScreamAt(const BLWString& reason, const char* genderName, int32_t voiceNumber,
                                   float x, float y, float z, int32_t localTime) {
    // Tested before the random draw, so a refused scream does not use up a random number.
    if (gScreamed && gLastScream == localTime) return 0;
    const Entry* entry = Find(reason);
    if (!entry || entry->samples.empty() || voiceNumber < 0) return 0;
    const BLWString& sample = entry->samples[size_t(AudioRand()) % entry->samples.size()];
    for (int32_t v = std::min(voiceNumber, kHighestVoice); v >= 0; --v) {
        const BLWString file = VoiceFile(genderName, v, sample);
        if (!BLFileSystem::Exists(file)) continue;
        // As a networked sound it also reaches the clients when this machine hosts. With the 3-D
        // volume at 0 it answers 0 for each file, and the walk ends without a scream.
        const int32_t handle = ESoundPlayer::PlaySample3d(file, x, y, z, false);
        if (handle > 0) {
            // Only a scream that started claims the tick; after a failed one another person may
            // still scream in the same tick.
            gScreamed = true;
            gLastScream = localTime;
            return handle;
        }
    }
    return 0;
}
