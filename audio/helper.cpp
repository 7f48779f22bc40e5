/*
 * Plays sounds from a fixed array of slots and names them by integer handles. A play call takes a
 * free slot, loads its sample through AManager, maps a handle to the slot and starts the sound.
 * Update then sets the volumes, frees slots whose sound has ended and starts queued follow-ups, so
 * it has to run regularly. mPending marks a sound held back by pause or mute, and Update leaves
 * such slots alone. The helper also supplies the interface and film players with their sound
 * functions while it exists.
 */
#include "audio/helper.h"

#include "audio/environment.h"
#include "audio/manager.h"
#include "audio/sample.h"
#include "audio/soundsystem.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/xml.h"
#include "ui/UISound.h"
#include "ui/video/VideoSound.h"

#include "platform/sound/dsound.h"

#include <climits>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------
// ASampleRef

ASampleRef::~ASampleRef() {
    Release();
}

// The old sample goes first, so after a failed load the reference is empty and does not keep the
// earlier sound.
bool ASampleRef::Load(const BLWString& fileName, uint32_t flags) {
    Release();
    AManager* manager = AManager::GetInstance();
    if (!manager) return false;
    mSample = manager->CreateSample(fileName, flags);
    return mSample != nullptr;
}

void ASampleRef::Release() {
    if (!mSample) return;
    if (AManager* manager = AManager::GetInstance()) {
        manager->ReleaseSample(&mSample);
    }
    // Cleared even when the manager is already gone, so the reference does not keep a stale
    // pointer.
    mSample = nullptr;
}

// Leaves mSample untouched; a slot is emptied by Release followed by Reset.
void ASampleRef::Reset() {
    mAutoRelease = true;
    mPending = false;
    mQueued = false;
    for (BLWString& q : mQueue) q.Empty();
    mVolumeFactor = 1.0f;
    mCategory = 0;
}

void ASampleRef::SetVolume(float linear) {
    if (mSample) mSample->SetVolume(LinearToDirectSoundVolume(linear));
}

BLWString ASampleRef::GetURL() const {
    return mSample ? mSample->GetFileName() : BLWString();
}

bool ASampleRef::GetVolumeFactor(float& factor) const {
    if (!mSample) return false;
    factor = mVolumeFactor;
    return true;
}

// ---------------------------------------------------------------------------------
// AHelper

namespace {

// Samples made by the precache: kept for the rest of the run so that later requests for
// the same files duplicate the loaded buffers.
std::vector<ASampleRef*>& Precached() {
    static std::vector<ASampleRef*> refs;
    return refs;
}

bool IsZero(float x, float y, float z) {
    return x == 0.0f && y == 0.0f && z == 0.0f;
}

// Beyond the hearing distance; a position that is not a number counts as beyond.
bool Beyond(const ASample& sample, const float listener[3]) {
    float x = 0, y = 0, z = 0;
    sample.GetPosition(x, y, z);
    const double dx = double(x) - listener[0], dy = double(y) - listener[1], dz = double(z) - listener[2];
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Comparisons with NaN are false, so the negated form puts such a distance beyond the limit,
    // where d > limit would call it near.
    return !(d <= double(soundMaxDistance.GetFloat()));
}

} // namespace

AHelper::AHelper() {
    s_instance = this;
    // The interface's state sounds play through this helper while it exists.
    ui::SetSoundPlayer([](const BLWString& file) {
        // The instance is looked up at each call instead of being captured, so the function does
        // not hold on to a destroyed helper. The -1 leaves the choice of handle to the helper.
        if (AHelper* helper = AHelper::GetInstance()) helper->PlaySample2D(file, false, -1);
    });
    // Films write their sound into a buffer of the sample store's device.
    ui::VideoSoundServices video;
    video.createBuffer = [](IDirectSoundBuffer** buffer, const WAVEFORMATEX& format, int bytes,
                            uint32_t flags) {
        *buffer = nullptr;
        AManager* manager = AManager::GetInstance();
        IDirectSound3DBuffer* buffer3D = nullptr;
        if (!manager || !manager->SampleCreateBuffer(buffer, &buffer3D, format, bytes, flags)) return false;
        // Films get the plain buffer alone, so the reference to its 3-D interface is given back at
        // once.
        if (buffer3D) buffer3D->Release();
        return *buffer != nullptr;
    };
    video.releaseBuffer = [](IDirectSoundBuffer** buffer) {
        // Without a manager the film's own reference is dropped directly, so the buffer is still
        // let go.
        if (AManager* manager = AManager::GetInstance())
            manager->ReleaseBuffers(buffer, nullptr);
        else if (*buffer) {
            (*buffer)->Release();
            *buffer = nullptr;
        }
    };
    video.stopSample = [](int handle) {
        if (AHelper* helper = AHelper::GetInstance()) helper->StopSample(handle);
    };
    video.videoVolume = [] { return a_videovolume.GetFloat(); };
    ui::SetVideoSoundServices(std::move(video));
    // ApplyVolume indexes this array with a slot's category, so the order here must agree with the
    // category numbers.
    mVolumes[0] = a_2dvolume.GetFloat();
    mVolumes[1] = a_3dvolume.GetFloat();
    mVolumes[2] = a_voicevolume.GetFloat();
    mVolumes[3] = a_musicvolume.GetFloat();
    mVolumes[4] = a_videovolume.GetFloat();
}

AHelper::~AHelper() {
    FreeSlots();
    // A helper that has been replaced must not unhook the functions its successor registered.
    if (s_instance == this) {
        s_instance = nullptr;
        ui::SetSoundPlayer(nullptr);
        ui::SetVideoSoundServices({});
    }
}

// May be called again: existing slots are kept and the counter starts over, with NewHandle
// stepping past numbers still in use.
bool AHelper::Initialize() {
    mHandleCounter = 0;
    if (!mSlots) mSlots = new (std::nothrow) ASampleRef[kSlots];
    return mSlots != nullptr;
}

// The destructors give their samples back through AManager, so this should run while the manager
// exists. The handle map goes too, as its entries index the deleted array.
void AHelper::FreeSlots() {
    for (ASampleRef* ref : Precached()) delete ref;
    Precached().clear();
    delete[] mSlots;
    mSlots = nullptr;
    mHandles.clear();
}

int AHelper::NewHandle() {
    // At most kSlots handles are mapped, so this ends within kSlots + 2 steps.
    do {
        // The wrap is spelled out because overflowing a signed int is undefined. 0 is skipped
        // since the play calls return it for failure.
        mHandleCounter = mHandleCounter == INT_MAX ? INT_MIN : mHandleCounter + 1;
    } while (mHandleCounter == 0 || IsMapped(mHandleCounter));
    return mHandleCounter;
}

int AHelper::MapHandle(int requested, int slot) {
    const int handle = ResolveHandle(requested);
    // emplace leaves an existing entry as it is, which is why the play calls turn down a positive
    // handle that is already mapped before they load anything.
    mHandles.emplace(handle, slot);
    return handle;
}

// A slot counts as free when it has no sample, so a successful Load is what claims it. The answer
// is -1 when the slots are all taken or not yet made.
int AHelper::FreeSlot() const {
    if (!mSlots) return -1;
    for (int i = 0; i < kSlots; ++i)
        if (!mSlots[i].mSample) return i;
    return -1;
}

// The pointer refers to the slot, not to the sound: once the handle is released, the same slot can
// hold another sample.
ASampleRef* AHelper::Find(int handle) {
    if (handle == 0 || !mSlots) return nullptr;
    auto it = mHandles.find(handle);
    return it == mHandles.end() ? nullptr : &mSlots[it->second];
}

const ASampleRef* AHelper::GetSlot(int handle) const {
    return const_cast<AHelper*>(this)->Find(handle);
}

int AHelper::PlaySample2D(const BLWString& file, bool loop, int requested) {
    // At zero 2-D volume nothing is loaded, not even a loop, so raising the volume later does not
    // bring the sound in.
    if (mVolumes[0] <= 0.0f || requested == 0 || (requested > 0 && IsMapped(requested))) return 0;
    const int i = FreeSlot();
    if (i < 0) return 0;
    ASampleRef& slot = mSlots[i];
    if (!slot.Load(file, ASC_VOLUME)) return 0;
    slot.mCategory = ACAT_2D;
    slot.SetVolume(mVolumes[0] * slot.mVolumeFactor);
    slot.mSample->SetLooping(loop);
    const int handle = MapHandle(requested, i);
    // While muted, a loop is marked to start on unmuting. A one-shot is left stopped under a valid
    // handle, and Update frees it once the mute is over.
    if (mMuted) {
        if (loop) {
            slot.mPending = true;
        } else {
            slot.mSample->Stop();
        }
        return handle;
    }
    return slot.mSample->Play(loop) ? handle : 0;
}

// Only the first file is loaded now; the other names wait in mQueue until Update finds the sound
// finished. Unlike PlaySample2D this also runs at zero volume, so the queue still advances.
int AHelper::PlaySample2DQueued(const BLWString& file, const BLWString& next1, const BLWString& next2,
                                const BLWString& next3, int requested) {
    if (requested == 0 || (requested > 0 && IsMapped(requested))) return 0;
    const int i = FreeSlot();
    if (i < 0) return 0;
    ASampleRef& slot = mSlots[i];
    if (!slot.Load(file, ASC_VOLUME)) return 0;
    slot.mCategory = ACAT_2D;
    slot.SetVolume(mVolumes[0] * slot.mVolumeFactor);
    slot.mQueue[0] = next1;
    slot.mQueue[1] = next2;
    slot.mQueue[2] = next3;
    slot.mQueued = true;
    slot.mSample->SetLooping(false);
    const int handle = MapHandle(requested, i);
    if (mMuted) {
        slot.mPending = true;
        return handle;
    }
    return slot.mSample->Play(false) ? handle : 0;
}

int AHelper::PlaySample3DAt(const BLWString& file, float x, float y, float z, bool loop, int requested) {
    if (requested == 0 || (requested > 0 && IsMapped(requested))) return 0;
    const int i = FreeSlot();
    if (i < 0) return 0;
    ASampleRef& slot = mSlots[i];
    if (!slot.Load(file, ASC_3D | ASC_VOLUME)) return 0;
    slot.mCategory = ACAT_3D;
    // Silent until the next update gives it its level (after the distance test).
    slot.mSample->SetVolume(-10000);
    slot.mSample->SetLooping(loop);
    const int handle = MapHandle(requested, i);
    const bool placed = slot.mSample->SetPosition(x, y, z, true);
    if (mMuted) {
        // One-shots wait out the mute here as well, unlike in PlaySample2D.
        slot.mPending = true;
        return handle;
    }
    if (!placed || !slot.mSample->Play(loop)) {
        ConPrintAndLog("?AManager::failed to execute PlaySample3D");
        return 0;
    }
    return handle;
}

int AHelper::PlaySample3DAndReplace(const BLWString& file, const BLWString& replacement, float x, float y,
                                    float z, int requested) {
    // Played without looping, because Update starts the replacement only when this sound has
    // stopped. The replacement itself then loops, at the same position.
    const int handle = PlaySample3DAt(file, x, y, z, false, requested);
    if (handle == 0) return 0;
    ASampleRef* slot = Find(handle);
    if (!slot) return handle;
    slot->mQueue[0] = replacement;
    slot->mQueued = true;
    return handle;
}

int AHelper::LoadSample(const BLWString& file) {
    const int i = FreeSlot();
    if (i < 0) return 0;
    ASampleRef& slot = mSlots[i];
    // Tries a 3-D buffer first and falls back to a plain one. The second Load can follow directly,
    // since Load begins by releasing.
    if (!slot.Load(file, ASC_3D | ASC_VOLUME) && !slot.Load(file, ASC_VOLUME)) return 0;
    slot.mCategory = ACAT_2D;
    slot.SetVolume(mVolumes[0] * slot.mVolumeFactor);
    // Without this the next Update would free the slot, as a loaded sample is not playing yet. It
    // stays until ReleaseSample or ReleaseAll.
    slot.mAutoRelease = false;
    return MapHandle(-1, i);
}

bool AHelper::PlaySample3D(int handle, float x, float y, float z, bool loop) {
    if (handle < 0) return false;
    ASampleRef* slot = Find(handle);
    if (!slot || !slot->mSample) return false;
    slot->mCategory = ACAT_3D;
    slot->mSample->SetVolume(-10000);
    slot->mSample->SetLooping(loop);
    const bool placed = slot->mSample->SetPosition(x, y, z, true);
    // The answer is false because nothing sounds yet, but the mark lets the sample start when the
    // mute ends.
    if (mMuted) {
        slot->mPending = true;
        return false;
    }
    if (!placed || !slot->mSample->Play(loop)) {
        ConPrintAndLog("?AManager::failed to execute PlaySample3D");
        return false;
    }
    return true;
}

void AHelper::StopSample(int handle) {
    ASampleRef* slot = Find(handle);
    if (!slot || !slot->mSample) return;
    slot->mSample->Stop();
    // With the queue and the pending mark cleared, neither Update nor the end of a pause starts
    // anything more, and an auto-release slot is freed.
    slot->mQueued = false;
    slot->mPending = false;
}

// Keeps the queue: for a queued sound Update takes the stop as its end and goes on to the next
// file.
void AHelper::StopSampleOnly(int handle) {
    ASampleRef* slot = Find(handle);
    if (slot && slot->mSample) slot->mSample->Stop();
}

void AHelper::ResumeSample(int handle) {
    ASampleRef* slot = Find(handle);
    if (slot && slot->mSample && !mMuted) slot->mSample->Resume();
}

bool AHelper::IsSamplePlaying(int handle, float x, float y, float z) {
    ASampleRef* slot = Find(handle);
    if (!slot || !slot->mSample || !slot->mSample->IsPlaying()) return false;
    // A point of exactly (0, 0, 0) means that no distance is asked for, so it cannot be used to
    // test from the origin.
    if (IsZero(x, y, z)) return true;
    const float at[3] = {x, y, z};
    return !Beyond(*slot->mSample, at);
}

void AHelper::SetSamplePosition(int handle, float x, float y, float z, bool immediate) {
    ASampleRef* slot = Find(handle);
    if (slot && slot->mSample) slot->mSample->SetPosition(x, y, z, immediate);
}

void AHelper::SetSampleVolumeFactor(int handle, float factor) {
    ASampleRef* slot = Find(handle);
    // Heard from the next Update or ApplySampleVolume on; the buffer's volume is not touched here.
    if (slot && slot->mSample) slot->mVolumeFactor = factor;
}

void AHelper::SetSampleCategory(int handle, int category) {
    ASampleRef* slot = Find(handle);
    if (slot) slot->mCategory = category;
}

void AHelper::ApplyVolume(ASampleRef& slot, bool distanceTest, const float listener[3]) {
    if (distanceTest && slot.mSample->Is3D() && Beyond(*slot.mSample, listener)) {
        // -10000 is DirectSound's lowest volume. The sample keeps running in silence, so it is at
        // the right place in the sound when the listener comes back into range.
        slot.mSample->SetVolume(-10000);
        return;
    }
    // The category is set from outside without a check, so the index is tested here and an unknown
    // one counts as full volume. With a factor of 0.5 and a category volume of 0.8 the linear
    // level is 0.4.
    const bool known = slot.mCategory >= 0 && slot.mCategory <= 4;
    slot.mSample->SetVolume(
        LinearToDirectSoundVolume(slot.mVolumeFactor * (known ? mVolumes[slot.mCategory] : 1.0f)));
}

void AHelper::ApplySampleVolume(int handle) {
    ASampleRef* slot = Find(handle);
    // Pending samples are passed over as in Update, which sets their level once they run again.
    if (!slot || !slot->mSample || slot->mPending) return;
    float listener[3] = {0, 0, 0};
    if (AEnvironment* e = AEnvironment::GetInstance()) e->GetPosition(listener[0], listener[1], listener[2]);
    ApplyVolume(*slot, true, listener);
}

float AHelper::GetSampleDuration(int handle) {
    ASampleRef* slot = Find(handle);
    return slot && slot->mSample ? slot->mSample->GetDuration() : 0.0f;
}

void AHelper::ReleaseSample(int handle) {
    if (handle < 0) return;
    auto it = mHandles.find(handle);
    if (handle == 0 || it == mHandles.end() || !mSlots) return;
    // The slot is looked up before the erase, which invalidates the iterator.
    ASampleRef& slot = mSlots[it->second];
    mHandles.erase(it);
    slot.Release();
    slot.Reset();
}

void AHelper::SetCategoryVolume(int category, float v) {
    // The category has to be a valid index, as there is no range test like the one in ApplyVolume.
    mVolumes[category] = v;
    if (!mSlots) return;
    for (const auto& [handle, i] : mHandles) {
        ASampleRef& slot = mSlots[i];
        if (slot.mSample && slot.mCategory == category)
            slot.mSample->SetVolume(LinearToDirectSoundVolume(v * slot.mVolumeFactor));
    }
}

void AHelper::Set2DVolume(float v, bool writeVariable) {
    if (writeVariable) a_2dvolume.SetFloat(v);
    SetCategoryVolume(ACAT_2D, v);
}

void AHelper::Set3DVolume(float v, bool writeVariable) {
    if (writeVariable) a_3dvolume.SetFloat(v);
    SetCategoryVolume(ACAT_3D, v);
}

void AHelper::SetVoiceVolume(float v, bool writeVariable) {
    if (writeVariable) a_voicevolume.SetFloat(v);
    SetCategoryVolume(ACAT_VOICE, v);
}

void AHelper::SetMusicVolume(float v, bool writeVariable) {
    if (writeVariable) a_musicvolume.SetFloat(v);
    // Slots are not touched at once; those in this category take the new level from ApplyVolume at
    // the next Update.
    mVolumes[ACAT_MUSIC] = v;
}

void AHelper::SetVideoVolume(float v, bool writeVariable) {
    if (writeVariable) a_videovolume.SetFloat(v);
    // Films ask for a_videovolume itself through the function registered in the constructor, so
    // with writeVariable false they do not see this value.
    mVolumes[ACAT_VIDEO] = v;
}

void AHelper::PauseAll(bool pause) {
    if (mSlots) {
        for (const auto& [handle, i] : mHandles) {
            ASampleRef& slot = mSlots[i];
            if (!slot.mSample) continue;
            if (pause) {
                if (slot.mSample->IsPlaying()) {
                    slot.mSample->Pause();
                    // Marks only what was playing, so the end of the pause does not restart sounds
                    // that had already finished.
                    slot.mPending = true;
                }
            } else if (slot.mPending) {
                if (!mMuted) slot.mSample->Resume();
                slot.mPending = false;
            }
        }
    }
    mPaused = pause;
}

void AHelper::SetMute(bool mute) {
    // Set before PauseAll, which tests it to decide whether pending samples may resume.
    mMuted = mute;
    if (!mute) {
        PauseAll(false);
        return;
    }
    if (!mSlots) return;
    for (const auto& [handle, i] : mHandles) {
        ASampleRef& slot = mSlots[i];
        if (!slot.mSample || !slot.mSample->IsPlaying()) continue;
        slot.mSample->Stop();
        // Loops come back when the mute ends. A one-shot stays stopped, and the first Update
        // afterwards frees it or starts its follow-up.
        if (slot.mSample->IsLooping()) slot.mPending = true;
    }
}

void AHelper::ReleaseAll() {
    if (mSlots) {
        // Goes through the slots and not the handles, so a loaded slot without a handle is emptied
        // too. The precached samples are kept apart and stay loaded.
        for (int i = 0; i < kSlots; ++i) {
            if (!mSlots[i].mSample) continue;
            mSlots[i].Release();
            mSlots[i].Reset();
        }
    }
    mHandles.clear();
}

void AHelper::SetListener(const float position[3], const float front[3], const float top[3], bool immediate) {
    AEnvironment* e = AEnvironment::GetInstance();
    if (!e) return;
    e->SetPosition(position[0], position[1], position[2], immediate);
    e->SetOrientation(front[0], front[1], front[2], top[0], top[1], top[2], immediate);
}

void AHelper::UpdateListenerFromCamera(const VisObject3D_cl& camera) {
    const VisVector_cl& p = camera.GetPosition();
    const VisMatrix3x3_cl& r = camera.GetRotationMatrix();
    const float position[3] = {p.x, p.y, p.z};
    // Column 0 of the rotation matrix is used as the forward direction and column 2 as up. Both go
    // in as deferred settings and take effect with the next commit.
    const float front[3] = {r(0, 0), r(1, 0), r(2, 0)};
    const float top[3] = {r(0, 2), r(1, 2), r(2, 2)};
    SetListener(position, front, top, false);
    AManager* manager = AManager::GetInstance();
    if (!manager) return;
    for (const auto& [number, sample] : manager->GetSamples()) {
        int mode = -1;
        // Mode 0 is DirectSound's normal 3-D mode, where positions are in world space and have to
        // be moved along with the listener.
        if (!sample->Is3D() || !sample->GetMode(mode) || mode != 0 || !sample->FollowsListener() ||
            !sample->IsPlaying())
            continue;
        // Placed ahead by the front vector: a listener at (10, 0, 2) facing (1, 0, 0) puts the
        // sample at (11, 0, 2).
        sample->SetPosition(position[0] + front[0], position[1] + front[1], position[2] + front[2], false);
    }
}

bool AHelper::Soundsample() {
    BLXmlDocument doc;
    if (!doc.LoadFile(u"base:/Specs/audioprecache.xml")) return false;
    BLXmlElement* root = doc.RootElement();
    if (!root) return false;
    for (BLXmlElement* e = root->FirstChildElement("sample"); e; e = e->NextSiblingElement("sample")) {
        const char16_t* path = e->Attribute("filepath");
        const BLWString file(path ? path : u"");
        auto* ref = new ASampleRef;
        // Tried as 3-D first, then as 2-D. A file that fails both ways is logged and skipped, and
        // the function still returns true; false means the list itself could not be read.
        if (ref->Load(file, ASC_3D | ASC_VOLUME)) {
            ConPrintAndLog("AHelper::Soundsample 3D precache: %S", file.GetText());
            ref->SetVolume(mVolumes[ACAT_3D]);
        } else if (ref->Load(file, ASC_VOLUME)) {
            ConPrintAndLog("AHelper::Soundsample 2D precache: %S", file.GetText());
            ref->SetVolume(mVolumes[ACAT_2D]);
        } else {
            ConPrintAndLog("?AHelper::Soundsample precache FAILED: %S", file.GetText());
            delete ref;
            continue;
        }
        // The list now owns the reference, and FreeSlots deletes it.
        Precached().push_back(ref);
    }
    return true;
}

bool AHelper::ReplaceSample3D(int i) {
    ASampleRef& slot = mSlots[i];
    float x = 0, y = 0, z = 0;
    // Position and file name are copied out first: Release drops the sample and Reset empties the
    // queue.
    slot.mSample->GetPosition(x, y, z);
    const BLWString file = slot.mQueue[0];
    slot.Release();
    slot.Reset();
    // On failure the slot has no sample, which Update takes as the sign to drop the handle.
    if (!slot.Load(file, ASC_3D | ASC_VOLUME)) return false;
    slot.mCategory = ACAT_3D;
    slot.mSample->SetVolume(-10000);
    // Reset has cleared mQueued, so the replacement is the last sound of this slot and loops until
    // it is stopped or released.
    slot.mSample->SetLooping(true);
    const bool placed = slot.mSample->SetPosition(x, y, z, true);
    if (mMuted) {
        slot.mPending = true;
        return false;
    }
    if (!placed || !slot.mSample->Play(true)) {
        ConPrintAndLog("?AManager::failed to replace sample");
        return false;
    }
    return true;
}

// Moves the queue up by one and plays its head under the same handle. With B and C waiting, the
// first call plays B and leaves C queued; the second finds nothing behind C, clears mQueued and
// plays it last. Reset is not called, so the slot keeps its volume factor.
bool AHelper::ReplaceSample2D(int i) {
    ASampleRef& slot = mSlots[i];
    const BLWString first = slot.mQueue[0], second = slot.mQueue[1], third = slot.mQueue[2];
    slot.Release();
    if (second.IsEmpty()) {
        slot.mQueued = false;
        for (BLWString& q : slot.mQueue) q.Empty();
    } else {
        slot.mQueue[0] = second;
        slot.mQueue[1] = third;
        slot.mQueue[2].Empty();
    }
    if (!slot.Load(first, ASC_VOLUME)) return false;
    slot.mCategory = ACAT_2D;
    slot.SetVolume(mVolumes[ACAT_2D] * slot.mVolumeFactor);
    slot.mSample->SetLooping(false);
    if (mMuted) {
        slot.mPending = true;
        return false;
    }
    if (!slot.mSample->Play(false)) {
        ConPrintAndLog("?AManager::failed to replace sample");
        return false;
    }
    return true;
}

void AHelper::Update() {
    // While muted no slot is freed and no queue advances; that work waits for the first Update
    // after the mute.
    if (mMuted || !mSlots) return;
    float listener[3] = {0, 0, 0};
    if (AEnvironment* e = AEnvironment::GetInstance()) e->GetPosition(listener[0], listener[1], listener[2]);
    const bool debug = a_debug.GetBool();
    if (debug)
        Vision::Message.Print(1, 40, 12, "Audio Debug:  listener pos = (%.2f, %.2f, %.2f)", listener[0],
                              listener[1], listener[2]);
    int debugLines = 0;
    for (int i = 0; i < kSlots; ++i) {
        ASampleRef& slot = mSlots[i];
        if (debug && slot.mSample) {
            int volume = -10000;
            slot.mSample->GetVolume(volume);
            BLString line;
            line.Format("%d:  %s cat=%d vol=%.2f realvol=%.2f url=%S", i, slot.mPending ? "<paused>" : "",
                        slot.mCategory, double(slot.mVolumeFactor), double(DirectSoundToLinearVolume(volume)),
                        slot.mSample->GetFileName().GetText());
            Vision::Message.Print(1, 50, 32 + 16 * debugLines++, "%s", line.GetText());
        }
        // A pending sample is not playing either, so without this test it would be taken for
        // finished and released.
        if (!slot.mSample || slot.mPending) continue;
        ApplyVolume(slot, true, listener);
        if (slot.mSample->IsPlaying() || !slot.mAutoRelease) continue;
        int handle = 0;
        // The map runs from handle to slot, so the way back is a search, made only for samples
        // that have stopped. Copying the handle out lets the entry be erased after the loop.
        for (const auto& [h, index] : mHandles)
            if (index == i) {
                handle = h;
                break;
            }
        if (handle == 0) continue;
        // Comes before the release below, so a queued slot keeps its handle while the next sound
        // moves in.
        if (slot.mQueued) {
            if (slot.mSample->Is3D()) {
                ReplaceSample3D(i);
            } else {
                ReplaceSample2D(i);
            }
            // A follow-up that could not be loaded leaves the slot empty: its handle goes
            // too, or the next sound put in the slot would answer to both handles.
            if (!slot.mSample) {
                mHandles.erase(handle);
                slot.Reset();
            }
            continue;
        }
        mHandles.erase(handle);
        slot.Release();
        slot.Reset();
    }
}
