/*
 * Plays streamed music chosen by a level and crossfades between channels as that level changes.
 * LoadSoundtracks reads the pieces, PlaySoundtrack starts one on channel 0, and Update moves the
 * fades, starts followers and reacts when q4_musiclevel has drifted from mLevel. The streams
 * belong to AManager; a channel holds a pointer to one and its own copy of the piece. mCurrent
 * points into mSoundtracks, so it must be looked up again whenever that map is rebuilt.
 */
#include "audio/musicplayer.h"

#include "audio/helper.h"
#include "audio/manager.h"
#include "audio/soundsystem.h"
#include "audio/stream.h"
#include "platform/os/time.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/xml.h"

#include <cmath>
#include <cstdlib>

BLVariable q4_musiclevel("q4_musiclevel", 0.0f);

namespace {

// Update reads the clock through this pointer, so SetTickSource can put another one in its place;
// null brings back the system's.
uint32_t (*gTicks)() = &os::GetTickCount;

const char16_t* kSoundtracksFile = u"mod:Audio/Soundtracks/soundtracks.xml";

// Only the letters A to Z are lowered, other bytes stay as they are, so soundtrack names match
// regardless of ASCII case.
std::string Key(const BLString& name) {
    std::string key = name.GetText();
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return key;
}

// Numbers are decimal text as the C library reads it: anything else counts as 0.
float Number(const char16_t* text, float fallback) {
    // The fallback serves a missing attribute only, not one that holds unreadable text.
    if (!text) return fallback;
    const BLString narrow(text);
    return float(std::strtod(narrow.GetText(), nullptr));
}

bool Same(const BLString& a, const char* b) {
    return a.Compare(b) == 0;
}

bool Fading(int state) {
    return state == MusicPlayer::kFadeIn || state == MusicPlayer::kShortFadeIn;
}

} // namespace

// Turns a fade of 0 to 1 into an attenuation in hundredths of a decibel, on a logarithmic curve: 1
// gives 0, 0.5 gives -949 and 0 gives -2500. A fade of 0 is therefore still audible, and pieces
// that must start silent are set to -10000 instead.
int MusicFadeVolume(float fade) {
    return int(2500.0 * std::log(1.0 + 1.7182819 * double(fade)) - 2500.0);
}

// The comparison is exact, so a transition for 0.5 is not found at level 0.51. Update then falls
// back to a hard cut.
const MusicTransition* MusicEntry::FindTransition(float target) const {
    for (const MusicTransition& t : transitions)
        if (t.target == target) return &t;
    return nullptr;
}

MusicPlayer::MusicPlayer() {
    s_instance = this;
    // Starting from the current volume keeps the first Update from treating it as a change.
    mLastVolume = LinearToDirectSoundVolume(MusicVolumeLinear());
}

MusicPlayer::~MusicPlayer() {
    StopAll();
    if (s_instance == this) s_instance = nullptr;
}

void MusicPlayer::SetTickSource(uint32_t (*source)()) {
    gTicks = source ? source : &os::GetTickCount;
}

float MusicPlayer::MusicVolumeLinear() const {
    if (AHelper* helper = AHelper::GetInstance()) return helper->GetMusicVolume();
    return a_musicvolume.GetFloat();
}

void MusicPlayer::LoadSoundtracks() {
    BLXmlDocument doc(kSoundtracksFile);
    if (!doc.LoadFile() || !doc.RootElement()) {
        ConPrintAndLog("?Could not open %S", kSoundtracksFile);
        return;
    }
    for (BLXmlElement* track = doc.RootElement()->FirstChildElement("soundtrack"); track;
         track = track->NextSiblingElement("soundtrack")) {
        const char16_t* name = track->Attribute(u"name");
        if (!name) continue;
        Soundtrack soundtrack;
        soundtrack.name = BLString(name);
        const std::string key = Key(soundtrack.name);
        // The first soundtrack of a name wins; later ones that differ at most in case are skipped.
        if (mSoundtracks.count(key)) continue;
        for (BLXmlElement* music = track->FirstChildElement("music"); music;
             music = music->NextSiblingElement("music")) {
            const char16_t* file = music->Attribute(u"file");
            if (!file) continue;
            MusicEntry entry;
            entry.file = BLWString(file);
            entry.level = Number(music->Attribute(u"level"), 0.5f);
            if (const char16_t* id = music->Attribute(u"id")) entry.id = BLString(id);
            if (const char16_t* next = music->Attribute(u"next")) entry.next = BLString(next);
            // Reload does not restart this count, so a piece still playing from before is not
            // mistaken for its newly read twin.
            entry.serial = mNextSerial++;
            for (BLXmlElement* tr = music->FirstChildElement("transition"); tr;
                 tr = tr->NextSiblingElement("transition")) {
                MusicTransition t;
                t.target = Number(tr->Attribute(u"target"), 0.5f);
                if (entry.FindTransition(t.target)) continue;
                // The index in this table is the mode that Update tests by number: 0 and 1 are
                // long fades, 2 and 3 short ones, and the odd ones keep the time position. A
                // missing or unknown mode stays 4, the hard cut.
                static const char* const kModes[] = {"fade_start", "fade_sync", "shortfade_start",
                                                     "shortfade_sync"};
                t.mode = 4;
                if (const char16_t* mode = tr->Attribute(u"mode")) {
                    const BLString m(mode);
                    for (int i = 0; i < 4; ++i)
                        if (Same(m, kModes[i])) t.mode = i;
                }
                if (const char16_t* f = tr->Attribute(u"file")) t.file = BLWString(f);
                entry.transitions.push_back(std::move(t));
            }
            soundtrack.entries.push_back(std::move(entry));
        }
        mSoundtracks.emplace(key, std::move(soundtrack));
    }
}

// mCurrent is dropped before loading because clearing the map destroys what it points to. It is
// found again by name and stays null when the new data has no such soundtrack. Channels keep their
// copies of the pieces, so running music goes on.
void MusicPlayer::Reload() {
    mSoundtracks.clear();
    mCurrent = nullptr;
    LoadSoundtracks();
    if (!mCurrentName.IsEmpty()) mCurrent = FindSoundtrack(mCurrentName);
}

const Soundtrack* MusicPlayer::FindSoundtrack(const BLString& name) const {
    auto it = mSoundtracks.find(Key(name));
    return it == mSoundtracks.end() ? nullptr : &it->second;
}

BLString MusicPlayer::GetSoundtrackName() const {
    return mCurrent ? mCurrent->name : BLString("");
}

// Picks the closest piece that is not above mLevel, with 0.01 of tolerance. With pieces at 0.2,
// 0.5 and 0.8 and a level of 0.7, the last is ruled out although it is nearest, and 0.5 is chosen.
// On a tie the earlier entry wins; when all lie higher the result is null.
const MusicEntry* MusicPlayer::FindEntry(const Soundtrack* soundtrack) const {
    if (!soundtrack) return nullptr;
    const MusicEntry* best = nullptr;
    for (const MusicEntry& e : soundtrack->entries) {
        if (e.level > mLevel + 0.01f) continue;
        if (!best || std::fabs(e.level - mLevel) < std::fabs(best->level - mLevel)) best = &e;
    }
    return best;
}

const MusicEntry* MusicPlayer::FindEntryInAllSoundtracks() const {
    const MusicEntry* best = nullptr;
    for (const auto& [key, track] : mSoundtracks) {
        const MusicEntry* e = FindEntry(&track);
        if (e && (!best || std::fabs(e->level - mLevel) < std::fabs(best->level - mLevel))) best = e;
    }
    return best;
}

void MusicPlayer::SetLevel(float level) {
    // Only the variable changes here. The next Update that sees a difference of at least 0.05 from
    // mLevel makes the switch.
    q4_musiclevel.SetFloat(level);
}

// Overwrites the channel's stream pointer, so the channel must have been released before. The
// caller then sets state, fade and volume, since a new stream is silent. A given position is set
// before Play, so the piece starts there.
bool MusicPlayer::StartPiece(int channel, const MusicEntry& piece, bool loop, const double* at) {
    MusicChannel& c = mChannels[channel];
    // Remembers the last piece that does not itself lead back, so that FindFollower can resolve
    // "prev".
    if (!Same(piece.next, "prev")) mLastId = piece.id;
    AManager* manager = AManager::GetInstance();
    c.stream = manager ? manager->CreateStream(piece.file, ASC_VOLUME) : nullptr;
    // A piece that cannot be streamed is skipped: its channel stays idle.
    if (!c.stream) return false;
    if (at) c.stream->SetTimePosition(*at);
    c.stream->Play(loop);
    c.entry = piece;
    return true;
}

void MusicPlayer::ReleaseChannel(int channel) {
    MusicChannel& c = mChannels[channel];
    // The sound system may have stopped first and released every stream itself.
    AManager* manager = AManager::GetInstance();
    // The pointer is looked up in the manager before it is used, because it may refer to a stream
    // that no longer exists. If so, it is only forgotten.
    if (c.stream && manager && manager->HasStream(c.stream)) {
        c.stream->SetVolume(-10000);
        c.stream->Stop();
        manager->ReleaseStream(&c.stream);
    }
    c.stream = nullptr;
    c.state = kIdle;
    c.fade = 0.0f;
    c.entry = MusicEntry();
}

void MusicPlayer::StopAll() {
    for (int i = 0; i < kChannels; ++i) ReleaseChannel(i);
}

// Searches the current soundtrack only. "prev" stands for the id in mLastId, and "stop" ends the
// music on that channel.
const MusicEntry* MusicPlayer::FindFollower(const MusicEntry& finishing) const {
    BLString next = finishing.next;
    if (Same(next, "prev") && !mLastId.IsEmpty()) next = mLastId;
    if (!mCurrent || Same(next, "stop")) return nullptr;
    for (const MusicEntry& e : mCurrent->entries)
        if (e.id.Compare(next.GetText()) == 0) return &e;
    return nullptr;
}

int MusicPlayer::ChooseChannel(int except, const MusicEntry* piece, bool& alreadyPlaying) const {
    alreadyPlaying = false;
    float best = 1.0f;
    int choice = 0;
    for (int i = 0; i < kChannels; ++i) {
        if (i == except) continue;
        const MusicChannel& c = mChannels[i];
        // Pieces are recognised by serial, as two entries may share a file or an id. Serial 0
        // marks a channel without a piece.
        if (piece && c.entry.serial != 0 && c.entry.serial == piece->serial) {
            alreadyPlaying = true;
            return i;
        }
        if (!c.stream) {
            choice = i;
            continue;
        }
        // A rising channel counts double, so a fade-in at 0.3 weighs 0.6 and a fade-out at 0.5 is
        // given up before it. A piece at full volume weighs 1 and is not below the starting limit.
        const float level = Fading(c.state) ? c.fade * 2.0f : c.fade;
        if (level < best) {
            best = level;
            choice = i;
        }
    }
    return choice;
}

// With an unknown name only q4_musiclevel moves: the old soundtrack plays on, and Update may react
// to the new level.
void MusicPlayer::PlaySoundtrack(const BLString& name, float level, bool noLoop) {
    q4_musiclevel.SetFloat(level);
    const Soundtrack* track = FindSoundtrack(name);
    if (track) {
        // Set before FindEntry, which reads it, and equal to the variable, so that Update sees no
        // change to act on.
        mLevel = level;
        mCurrent = track;
        mCurrentName = track->name;
        StopAll();
        const MusicEntry* entry = FindEntry(track);
        if (!entry) {
            ConPrintAndLog("?No music entry found for level %f", double(level));
        } else {
            mActive = 0;
            MusicChannel& c = mChannels[0];
            const int v = LinearToDirectSoundVolume(MusicVolumeLinear());
            if (StartPiece(0, *entry, entry->Loops() && !noLoop)) {
                c.fade = 1.0f;
                c.state = kPlaying;
                c.stream->SetVolume(v);
            }
            // While the music is muted the piece is loaded but held paused as if it had been
            // playing; ApplyVolume continues it when the volume comes back.
            if (c.stream && (mLastLinear == 0.0f || v == -10000)) {
                c.savedState = kPlaying;
                c.state = kPaused;
                c.stream->Pause();
            }
        }
    }
    // Run again so that a channel started during a pause is paused as well.
    if (mPaused) Pause();
}

void MusicPlayer::Pause() {
    for (MusicChannel& c : mChannels) {
        // A paused channel is skipped, as its savedState would be overwritten with kPaused and
        // Resume could not restore the real state.
        if (!c.stream || c.state == kIdle || c.state == kPaused) continue;
        c.savedState = c.state;
        c.state = kPaused;
        c.stream->Pause();
    }
    mPaused = true;
}

void MusicPlayer::Resume() {
    for (MusicChannel& c : mChannels) {
        if (c.state != kPaused) continue;
        c.state = c.savedState;
        if (c.stream) c.stream->Continue();
    }
    mPaused = false;
}

float MusicPlayer::GetRemainingTime() {
    AStream* s = mChannels[mActive].stream;
    if (!s) return 0.0f;
    double at = 0;
    s->GetTimePosition(at);
    return s->GetDuration() - float(at);
}

// Muting pauses the streams instead of playing them silently. Both crossings of zero are detected
// against mLastLinear, so Update must store the new value only after this call.
void MusicPlayer::ApplyVolume() {
    const float linear = MusicVolumeLinear();
    if (linear == 0.0f) {
        if (mLastLinear != 0.0f) {
            for (MusicChannel& c : mChannels) {
                if (!c.stream || c.state == kIdle || c.state == kPaused) continue;
                c.savedState = c.state;
                c.state = kPaused;
                c.stream->Pause();
            }
        }
        return;
    }
    if (mLastLinear == 0.0f) {
        for (MusicChannel& c : mChannels) {
            if (c.state != kPaused) continue;
            c.state = c.savedState;
            if (c.stream) {
                // The volume first: a stream silenced to -10000 would stay paused.
                c.stream->SetVolume(MusicFadeVolume(c.fade) + LinearToDirectSoundVolume(linear));
                c.stream->Continue();
            }
        }
    }
    // Attenuations add up: a fade of 0.5 (-949) under a music volume of -1000 gives -1949.
    for (MusicChannel& c : mChannels)
        if (c.stream) c.stream->SetVolume(MusicFadeVolume(c.fade) + LinearToDirectSoundVolume(linear));
}

void MusicPlayer::Update() {
    if (mPaused) return;
    const uint32_t now = gTicks();
    // The first call only notes the time, so the first fade step is not measured from an unset
    // tick.
    if (!mTimed) {
        mTimed = true;
        mLastTick = now;
        return;
    }
    const uint32_t elapsed = os::TicksElapsed(mLastTick, now);
    // mLastTick is left alone here, so short frames add up until 100 ms have passed.
    if (elapsed < 100) return;
    const float ms = float(elapsed);

    const int v = LinearToDirectSoundVolume(MusicVolumeLinear());
    if (v != mLastVolume) {
        ApplyVolume();
        mLastVolume = v;
        mLastLinear = MusicVolumeLinear();
    }

    for (int i = 0; i < kChannels; ++i) {
        MusicChannel& c = mChannels[i];
        if (!c.stream) continue;
        // A stream that released itself after an error ends its piece without a
        // follower: a damaged file would otherwise start again and again.
        if (!c.stream->HasBuffer()) {
            ReleaseChannel(i);
            continue;
        }
        if (c.state == kFadeIn || c.state == kShortFadeIn) {
            if (c.fade > 0.99f) {
                c.stream->SetVolume(v);
                c.fade = 1.0f;
                c.state = kPlaying;
            } else {
                // A step of 100 ms adds 0.04, so a long fade-in lasts 2.5 s and a short one 0.9 s.
                // A paused channel matches none of these states, so its fade stands still.
                c.fade = std::min(1.0f, c.fade + ms / (c.state == kFadeIn ? 2500.0f : 900.0f));
                c.stream->SetVolume(MusicFadeVolume(c.fade) + v);
            }
        } else if (c.state == kFadeOut || c.state == kShortFadeOut) {
            if (c.fade < 0.01f) {
                ReleaseChannel(i);
                continue;
            }
            // A full fade-out takes 5 s, or 1.8 s when short; the channel is released on the step
            // after the fade has fallen below 0.01.
            c.fade = std::max(0.0f, c.fade - ms / (c.state == kFadeOut ? 5000.0f : 1800.0f));
            c.stream->SetVolume(MusicFadeVolume(c.fade) + v);
        } else if (c.state == kPlaying) {
            c.stream->SetVolume(v);
        }

        // A transition piece starts its follower 3 s before its end, in another channel.
        if (Same(c.entry.id, "-1") && !Same(c.entry.next, "stop") && c.stream) {
            double at = 0;
            c.stream->GetTimePosition(at);
            // Three seconds leave the follower time to finish its 2.5 s fade-in while this piece
            // plays out.
            if (c.stream->GetDuration() - at <= 3.0) {
                const MusicEntry* follower = FindFollower(c.entry);
                bool unused = false;
                const int chosen = ChooseChannel(i, nullptr, unused);
                ReleaseChannel(chosen);
                if (follower) {
                    const MusicEntry piece = *follower;
                    if (StartPiece(chosen, piece, piece.Loops())) {
                        MusicChannel& d = mChannels[chosen];
                        d.state = kFadeIn;
                        d.fade = 0.0f;
                        d.stream->SetVolume(-10000);
                    }
                    // The variable and mLevel both take the follower's level, so the level check
                    // at the end of Update does not start another change.
                    q4_musiclevel.SetFloat(piece.level);
                    mLevel = piece.level;
                    mActive = chosen;
                }
                // If the follower took this same channel, c.entry is already the new piece and its
                // next must stay. Otherwise "stop" keeps the ending piece from starting a follower
                // again on each step of its last 3 s.
                if (chosen != i) {
                    c.entry.next = "stop";
                    if (mTransition.serial == c.entry.serial) mTransition.next = "stop";
                }
            }
        }

        if (c.stream && c.state == kPlaying && !c.stream->IsPlaying()) {
            // Copied because ReleaseChannel clears the entry, while FindFollower still needs its
            // next. The follower then starts in the same channel at full volume, without a fade.
            const MusicEntry finishing = c.entry;
            ReleaseChannel(i);
            const MusicEntry* follower = FindFollower(finishing);
            if (mCurrent && follower) {
                const MusicEntry piece = *follower;
                if (StartPiece(i, piece, piece.Loops())) {
                    c.fade = 1.0f;
                    c.state = kPlaying;
                    c.stream->SetVolume(v);
                }
                q4_musiclevel.SetFloat(piece.level);
                mLevel = piece.level;
                mActive = i;
            }
        }
    }
    mLastTick = now;

    const float wanted = q4_musiclevel.GetFloat();
    // mLevel is not moved by small changes, so they accumulate: from 0.50, a step to 0.53 is
    // ignored and a further one to 0.56 counts.
    if (std::fabs(wanted - mLevel) < 0.05f) return;
    // Taken over even when no piece fits, so the search is not repeated on every step.
    mLevel = wanted;
    const MusicEntry* target = FindEntry(mCurrent);
    if (!target) return;
    int mode = 4;
    MusicEntry piece = *target;
    const MusicChannel& active = mChannels[mActive];
    // The piece being left decides how to leave it, by its transition for the new level.
    if (const MusicTransition* t = active.entry.serial ? active.entry.FindTransition(mLevel) : nullptr) {
        mode = t->mode;
        // A transition with a file plays that piece first. The id "-1" marks it for the early
        // start of its follower above, and its next leads to the real target.
        if (!t->file.IsEmpty()) {
            if (mTransition.serial == 0) mTransition.serial = 0x80000000u;
            mTransition.file = t->file;
            mTransition.id = "-1";
            mTransition.next = target->id;
            mTransition.level = mLevel;
            mTransition.transitions.clear();
            piece = mTransition;
        }
    }
    bool playing = false;
    int chosen = ChooseChannel(-1, &piece, playing);
    if (playing) return;
    double at = 0;
    // Read before anything is released, since the active stream may be among those that go. The
    // sync modes start the new piece at this position.
    if (mChannels[mActive].stream) mChannels[mActive].stream->GetTimePosition(at);
    if (mode == 4) {
        StopAll();
        chosen = 0;
    } else {
        ReleaseChannel(chosen);
    }
    MusicChannel& c = mChannels[chosen];
    const bool sync = mode == 1 || mode == 3;
    if (StartPiece(chosen, piece, piece.Loops(), sync ? &at : nullptr)) {
        // Faded pieces start at -10000 with a fade of 0 and are raised by the following steps;
        // after a hard cut the piece is at full volume at once.
        c.state = mode == 4 ? kPlaying : (mode == 0 || mode == 1) ? kFadeIn : kShortFadeIn;
        c.fade = mode == 4 ? 1.0f : 0.0f;
        c.stream->SetVolume(mode == 4 ? v : -10000);
    }
    if (c.stream && mLastLinear == 0.0f) {
        c.savedState = c.state;
        c.state = kPaused;
        c.stream->Pause();
    }
    mActive = chosen;
    for (int i = 0; i < kChannels; ++i) {
        if (i == mActive || !mChannels[i].stream) continue;
        // The others fade out from where they stand: a channel at 0.4 needs 2 s in the long mode.
        // After a hard cut no other channel has a stream left.
        mChannels[i].state = (mode == 0 || mode == 1) ? kFadeOut : kShortFadeOut;
    }
}
