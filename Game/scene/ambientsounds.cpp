/*
 * Decides which ambient and fire loops are heard and how loudly, from how much of the camera's
 * view they cover. Update has the scene grid fill the counts and passes them to UpdateFromCounts,
 * which starts, stops or adjusts the slots. Names, factors and samples share one index, which is
 * also the index of the grid's counts. While the set is paused the frame step changes no sound,
 * until Resume or StopAll clears the flag. The console commands reach the scene's set, the audio
 * helper and the music player.
 */
#include "Game/scene/ambientsounds.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "audio/manager.h"
#include "audio/musicplayer.h"
#include "audio/sample.h"
#include "audio/soundsystem.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Hundredths of a decibel for a share x of the view: 5000 x ln(1 + (e - 1) x) - 5000,
// truncated toward zero.
int ShareVolume(float x) {
    // A share of 1 gives ln(e) = 1 and so 0, a share of 0.5 gives about -1899 and a share of 0
    // gives -5000. Shares above 1 come out positive, which is why the callers cap the result.
    const float y = std::log(1.0f + 1.7182819f * x);
    return int(5000.0f * y - 5000.0f);
}

// An empty slot counts as not playing, so slot.mSample may be used once this has answered true.
bool Playing(ASampleRef& slot) {
    return slot.mSample && slot.mSample->IsPlaying();
}

void Stop(ASampleRef& slot) {
    if (Playing(slot)) slot.mSample->Stop();
}

// Loops the slot (started when it is not playing) at the volume.
void Loop(ASampleRef& slot, int volume) {
    // A slot whose sample could not be loaded simply stays silent.
    if (!slot.mSample) return;
    if (!slot.mSample->IsPlaying()) slot.mSample->Play(true);
    slot.mSample->SetVolume(volume);
}

EAmbientSounds* SceneSet() {
    EScene* scene = GetScene();
    return scene ? scene->GetAmbientSounds() : nullptr;
}

// The command answers true even when there is no scene whose sounds could be paused.
bool PauseAmbient(const BLCommand&) {
    if (EAmbientSounds* set = SceneSet()) set->Pause();
    return true;
}
bool ResumeAmbient(const BLCommand&) {
    if (EAmbientSounds* set = SceneSet()) set->Resume();
    return true;
}
// Goes to the audio helper instead of the scene's set, so mPaused is not changed here.
bool PauseSounds(const BLCommand&) {
    if (AHelper* helper = AHelper::GetInstance()) helper->PauseAll(true);
    return true;
}
bool ResumeSounds(const BLCommand&) {
    if (AHelper* helper = AHelper::GetInstance()) helper->PauseAll(false);
    return true;
}
bool PauseMusic(const BLCommand&) {
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->Pause();
    return true;
}
bool ResumeMusic(const BLCommand&) {
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->Resume();
    return true;
}

// These objects are built during static initialisation. The functions look up the scene, helper
// and player only when a command runs, so none of them has to exist yet.
BLCommand gPauseAmbient("q4_pauseambient", PauseAmbient);
BLCommand gResumeAmbient("q4_resumeambient", ResumeAmbient);
BLCommand gPauseSounds("q4_pausesounds", PauseSounds);
BLCommand gResumeSounds("q4_resumesounds", ResumeSounds);
BLCommand gPauseMusic("q4_pausemusic", PauseMusic);
BLCommand gResumeMusic("q4_resumemusic", ResumeMusic);

} // namespace

EAmbientSounds::~EAmbientSounds() {
    ReleaseAll();
}

void EAmbientSounds::Initialize() {
    LoadFireSamples();
    mPaused = false;
}

void EAmbientSounds::LoadFireSamples() {
    // Without a sound system (a run without audio) there is nothing to load or report.
    if (!AManager::GetInstance()) return;
    // Slot 0 takes fire01 and slot 2 takes fire03. A missing file is only logged, and the other
    // loops still load.
    for (int i = 0; i < kFireLoops; ++i) {
        const BLWString file(u"mod:/Audio/Ambient/fire0%i.wav", i + 1);
        if (!mFire[i].Load(file, ASC_VOLUME)) ConPrintAndLog("Couldnt reference sound %S", file.GetText());
    }
}

int EAmbientSounds::AddSound(const BLWString& name) {
    if (mCount >= kMaxSounds) return -1;
    const int index = mCount++;
    mNames[index] = name;
    mFactors[index] = 1.0f;
    // Clear forgets the names but leaves the samples loaded, so this slot may still hold one from
    // an earlier list.
    mSlots[index].Release();
    if (!mSlots[index].Load(BLWString(u"mod:/Audio/Ambient/%s", name.GetText()), ASC_VOLUME)) return -1;
    // Index 3 gives 8. Index 31 gives a negative int, so failure has to be tested as -1 and not by
    // the sign.
    return int(1u << index);
}

bool EAmbientSounds::FindSound(const BLWString& name, int& bit) const {
    for (int i = 0; i < mCount; ++i) {
        if (mNames[i] == name) {
            bit = int(1u << i);
            return true;
        }
    }
    return false;
}

void EAmbientSounds::SetVolumeFactor(const BLWString& name, float factor) {
    for (int i = 0; i < mCount; ++i) {
        if (mNames[i] == name) mFactors[i] = factor;
    }
}

void EAmbientSounds::SetVolumeFactor(const char* name, float factor) {
    SetVolumeFactor(BLWString(name ? name : ""), factor);
}

void EAmbientSounds::Clear() {
    // Must come before mCount drops to 0: UpdateFromCounts walks only the first mCount slots and
    // would no longer reach a loop left running.
    StopAll();
    for (int i = 0; i < mCount; ++i) {
        mNames[i].Empty();
        mFactors[i] = 0.0f;
    }
    mCount = 0;
}

void EAmbientSounds::StopAll() {
    for (ASampleRef& slot : mSlots) Stop(slot);
    for (ASampleRef& slot : mFire) Stop(slot);
    mPaused = false;
}

void EAmbientSounds::ReleaseAll() {
    for (ASampleRef& slot : mSlots) slot.Release();
    for (ASampleRef& slot : mFire) slot.Release();
}

void EAmbientSounds::Pause() {
    for (ASampleRef& slot : mSlots)
        if (Playing(slot)) slot.mSample->Pause();
    for (ASampleRef& slot : mFire)
        if (Playing(slot)) slot.mSample->Pause();
    // Set even when nothing was playing, so that UpdateFromCounts starts no loop during the pause.
    mPaused = true;
}

void EAmbientSounds::Resume() {
    for (ASampleRef& slot : mSlots) {
        if (!slot.mSample) continue;
        // Silenced first, so that a sound no longer in view is not heard before Update stops it or
        // sets its volume.
        slot.mSample->SetVolume(-10000);
        slot.mSample->Resume();
    }
    for (ASampleRef& slot : mFire)
        if (slot.mSample) slot.mSample->Resume();
    // Has to be cleared before Update, because UpdateFromCounts returns at once while the set is
    // paused.
    mPaused = false;
    Update();
}

void EAmbientSounds::Update() {
    // Without a scene the counts stay zero, which UpdateFromCounts treats as nothing in view.
    int counts[kMaxSounds] = {};
    int visible = 0, burning = 0;
    if (EScene* scene = GetScene()) scene->GetGrid().CountVisible(counts, visible, burning);
    UpdateFromCounts(counts, visible, burning);
}

void EAmbientSounds::UpdateFromCounts(const int counts[kMaxSounds], int visibleCells, int burningCells) {
    AHelper* helper = AHelper::GetInstance();
    if (mPaused || !helper || helper->IsMuted()) return;
    if (GameState* game = GameState::Current(); game && game->GetClock().GetTickCount() < 1) {
        StopAll();
        return;
    }
    const float volume2d = helper->Get2DVolume();
    if (volume2d <= 0.0f) {
        StopAll();
        return;
    }
    const int g = LinearToDirectSoundVolume(volume2d);
    // The extra cell keeps the divisions below valid when no cell is in view.
    const float cells = float(visibleCells + 1);
    for (int i = 0; i < mCount; ++i) {
        ASampleRef& slot = mSlots[i];
        if (!slot.mSample) continue;
        // A factor below 0 (a script's) would take the logarithm of a negative number.
        const float factor = mFactors[i];
        // Written as a negation so that a factor that is not a number stops the sound too.
        if (counts[i] <= 10 || !(factor > 0.0f)) {
            Stop(slot);
            continue;
        }
        // With 99 cells in view, 50 carrying the sound and a factor of 1, the share is 0.5 and the
        // volume g - 1899. A factor of 2 makes the share 1, whose 0 is capped to -700.
        Loop(slot, g + std::min(ShareVolume(float(counts[i]) / cells * factor), -700));
    }

    const float burning = visibleCells > 0 ? float(burningCells) / float(visibleCells) : 0.0f;
    int loop = -1;
    float x = float(burningCells) / cells;
    if (burning > 0.5f)
        loop = 2;
    else if (burning > 0.25f)
        loop = 1;
    else if (burning > 0.05f) {
        loop = 0;
        // Halving the divisor doubles the share, so that a small fire can still be heard. With 20
        // of 99 cells burning, x is 20 / 50 = 0.4 and the volume g - 2384.
        x = float(burningCells) / (cells * 0.5f);
    }
    // The other loops stop first, so at most one fire loop plays; with loop at -1 all of them
    // stop.
    for (int i = 0; i < kFireLoops; ++i)
        if (i != loop) Stop(mFire[i]);
    if (loop < 0) return;
    Loop(mFire[loop], g + std::min(ShareVolume(x), -500));
}

bool EAmbientSounds::SerializeTo(EArchive& archive) {
    archive.WriteInt(mCount);
    for (int i = 0; i < mCount; ++i) {
        archive.WriteWideString(mNames[i]);
        archive.WriteFloat(mFactors[i]);
    }
    return true;
}

bool EAmbientSounds::SerializeFrom(EArchive& archive) {
    int32_t count = 0;
    if (archive.ReadInt(count) == 0 || count < 0) return false;
    // Applied only once the whole form has been read. The list grows with what was
    // actually read, never with the stored count, so a damaged count allocates nothing.
    std::vector<std::pair<BLWString, float>> stored;
    for (int32_t i = 0; i < count; ++i) {
        BLWString name;
        // A stored empty name reads as 0 bytes too; only damage tells a cut-short one.
        if (archive.ReadWideString(name) == 0 && archive.IsDamaged()) return false;
        float factor = 0.0f;
        if (archive.ReadFloat(factor) == 0) return false;
        // It would reach a logarithm and an integer conversion.
        if (!std::isfinite(factor)) factor = 0.0f;
        stored.emplace_back(std::move(name), factor);
    }
    // Applied by name and in stored order, so of two entries with the same name the later one
    // wins.
    for (const auto& [name, factor] : stored) SetVolumeFactor(name, factor);
    return true;
}
