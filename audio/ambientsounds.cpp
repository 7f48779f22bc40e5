/*
 * Keeps names and volume factors in parallel arrays, where a sound's index also fixes its bit.
 * Entries are appended and dropped all together by Clear, so a bit stays valid until then. Stored
 * factors find their sounds by name, so the names must be registered before SerializeFrom runs.
 */
#include "audio/ambientsounds.h"

#include <utility>
#include <vector>

EAmbientSounds::~EAmbientSounds() {
    ReleaseAll();
}

void EAmbientSounds::Initialize() {
    mPaused = false;
}

int EAmbientSounds::AddSound(const BLWString& name) {
    if (mCount >= kMaxSounds) return -1;
    const int index = mCount++;
    mNames[index] = name;
    mFactors[index] = 1.0f;
    // Index 2 gives 4; index 31 sets the sign bit, so compare the answer with -1 instead of
    // testing for a negative value.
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
    StopAll();
    for (int i = 0; i < mCount; ++i) {
        mNames[i].Empty();
        mFactors[i] = 0.0f;
    }
    // Reset last, because the loop above needs the old count.
    mCount = 0;
}

void EAmbientSounds::StopAll() {
    mPaused = false;
}

void EAmbientSounds::ReleaseAll() {}

void EAmbientSounds::Pause() {
    mPaused = true;
}

void EAmbientSounds::Resume() {
    mPaused = false;
    // The flag must be cleared first, as Update returns at once while paused.
    Update();
}

void EAmbientSounds::Update() {
    if (mPaused) return;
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
    // A count of 0 is valid and leaves the factors unchanged.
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
        stored.emplace_back(std::move(name), factor);
    }
    // If a name was stored twice, the later factor wins.
    for (const auto& [name, factor] : stored) SetVolumeFactor(name, factor);
    return true;
}
