#pragma once
// The map's ambient sounds: the looping sounds named by the ambient polygons, each known
// by its bit number (bit value 1 << index, at most 32 sounds) so that the scene grid can
// mark the cells each one covers, with a volume factor per sound (1.0 when added) that
// missions and the editor change. The scene owns one set for the whole run, rebuilds
// its names after each map or save game and stores the factors in save games.
//
// There is no audio output yet: no samples are loaded (AddSound therefore cannot fail on
// a missing file), stopping, pausing and resuming only keep the paused flag, and Update
// sets no loudness. The audio work adds the sample slots (the named sounds and the three
// fire loops), their loading and the per-frame loudness from the cells in view.

#include "Game/scene/archive.h"
#include "re_dodeziz/string.h"

class EAmbientSounds : public ESerializable {
public:
    static constexpr int kMaxSounds = 32;

    EAmbientSounds() = default;
    ~EAmbientSounds() override;
    EAmbientSounds(const EAmbientSounds&) = delete;
    EAmbientSounds& operator=(const EAmbientSounds&) = delete;

    // Makes the set ready to play (the scene calls it once after construction).
    void Initialize();

    // Registers name with factor 1.0 and answers its bit value; -1 when 32 names are
    // registered already. Names are not merged: the scene asks FindSound first.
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
    // The frame step.
    void Update();

    // int32 count, then per sound its name (wide text) and factor (float). Reading sets
    // the factor of every registered name equal to a stored name and ignores the
    // others; a stored form cut short (or a count beyond what it holds) changes nothing
    // and answers false.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

private:
    BLWString mNames[kMaxSounds];
    float mFactors[kMaxSounds] = {};
    int mCount = 0;
    bool mPaused = false;
};
