#pragma once
// The map's ambient sounds: the looping sounds named by the ambient polygons, each known
// by its bit number (bit value 1 << index, at most 32 sounds) so that the scene grid can
// mark the cells each one covers, with a volume factor per sound (1.0 when added) that
// missions and the editor change. The scene owns one set for the whole run, rebuilds
// its names after each map or save game and stores the factors in save games.
//
// Every frame the set counts, over the grid cells in the camera's view, the cells of
// each sound and the cells holding a burning fire: a sound is heard once more than 10
// cells in view carry it, its loudness rising with the logarithm of its share of the
// view and never above 7 dB under the 2-D volume; fires play one of three loops
// ("mod:/Audio/Ambient/fire01.wav" ... "fire03.wav") by how much of the view burns.
// Samples are 2-D with a volume control.

#include "Game/common/archive.h"
#include "audio/helper.h"
#include "re_dodeziz/string.h"

class EAmbientSounds : public ESerializable {
public:
    static constexpr int kMaxSounds = 32;

    EAmbientSounds() = default;
    ~EAmbientSounds() override;
    EAmbientSounds(const EAmbientSounds&) = delete;
    EAmbientSounds& operator=(const EAmbientSounds&) = delete;

    static constexpr int kFireLoops = 3;

    // Makes the set ready to play (the scene calls it once after construction): loads
    // the fire loops.
    void Initialize();
    // Loads the three fire loops again ("Couldnt reference sound %S" for one missing).
    void LoadFireSamples();

    // Registers name with factor 1.0, loads "mod:/Audio/Ambient/<name>" into its slot and
    // answers its bit value; -1 when 32 names are registered already, and -1 when the
    // sample cannot be loaded (the name stays registered, silent). Names are not merged:
    // the scene asks FindSound first.
    int AddSound(const BLWString& name);
    // The bit value of the first registered name equal to name, letter case ignored;
    // false (bit untouched) when there is none.
    bool FindSound(const BLWString& name, int& bit) const;
    // Sets the factor of every registered name equal to name (letter case ignored).
    void SetVolumeFactor(const BLWString& name, float factor);
    // The same for a name in narrow (Windows-1252) text, as the mission scripts give it.
    void SetVolumeFactor(const char* name, float factor);

    int GetSoundCount() const { return mCount; }
    // Index 0..GetSoundCount()-1.
    const BLWString& GetSoundName(int index) const { return mNames[index]; }
    float GetVolumeFactor(int index) const { return mFactors[index]; }

    // StopAll, then forgets every name and factor.
    void Clear();
    // Stops every sound; the set is no longer paused.
    void StopAll();
    // Gives up every loaded sample.
    void ReleaseAll();
    void Pause();
    // Leaves the pause and lets Update decide at once what is heard.
    void Resume();
    bool IsPaused() const { return mPaused; }
    // The frame step: counts the cells in view in the scene's grid and sets what plays.
    void Update();
    // The frame step on given counts: per sound bit the cells in view that carry it,
    // the cells in view and those of them holding a burning fire.
    void UpdateFromCounts(const int counts[kMaxSounds], int visibleCells, int burningCells);

    const ASampleRef& GetSlot(int index) const { return mSlots[index]; }
    const ASampleRef& GetFireSlot(int index) const { return mFire[index]; }

    // int32 count, then per sound its name (wide text) and factor (float). Reading sets
    // the factor of every registered name equal to a stored name and ignores the
    // others; a stored form cut short (or a count beyond what it holds) changes nothing
    // and answers false. A factor that is not a finite number reads as 0.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

private:
    BLWString mNames[kMaxSounds];
    float mFactors[kMaxSounds] = {};
    int mCount = 0;
    ASampleRef mSlots[kMaxSounds];
    ASampleRef mFire[kFireLoops];
    bool mPaused = false;
};
