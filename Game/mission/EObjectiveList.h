#pragma once
// The objectives a mission shows the player: localised texts that may carry two numbers
// (a count out of a total), marked done or not done as the story goes on. Marking one
// may queue a supervisor message. The list keys them by name without regard to case;
// the in-game panel walks it, and a removal during that walk waits until it has ended.

#include "re_dodeziz/maptree.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <memory>

class EArchive;

class EObjective {
public:
    // The text is the string table's text for the name.
    explicit EObjective(const BLString& name);
    virtual ~EObjective() = default;

    virtual bool SerializeTo(EArchive& archive);
    virtual bool SerializeFrom(EArchive& archive);

    // The string table's text with count and total put into its number fields.
    void UpdateText();
    // Queues the message of the new state when the state changes.
    void SetDone(bool done);
    // Null gives an empty id.
    void SetMessageWhenUndone(const char* id) { mMessageUndone = id ? id : ""; }
    void SetMessageWhenDone(const char* id) { mMessageDone = id ? id : ""; }

    BLString mName;
    BLWString mText;
    bool mDone = false;
    BLString mMessageUndone;
    BLString mMessageDone;
    int32_t mCount = 0;
    int32_t mTotal = 0;
};

// The text of an objective with its numbers: "%d", "%i" and "%u" (with flags and a
// width) take count, then total; "%%" gives "%". The texts come from string tables
// that modifications replace, so any other conversion, or one beyond the two numbers,
// is copied as it stands instead of reading a value that is not there.
BLWString FormatObjectiveText(const char16_t* format, int32_t count, int32_t total);

class EObjectiveList {
public:
    using ObjectiveMap = BLMapTree<BLString, std::shared_ptr<EObjective>>;

    EObjectiveList() = default;
    virtual ~EObjectiveList() = default;
    EObjectiveList(const EObjectiveList&) = delete;
    EObjectiveList& operator=(const EObjectiveList&) = delete;

    virtual bool SerializeTo(EArchive& archive);
    virtual bool SerializeFrom(EArchive& archive);

    // A name already in the list leaves the list as it is and answers its objective.
    EObjective* Add(const BLString& name);
    EObjective* AddWithCounts(const BLString& name, int32_t count, int32_t total);
    void Remove(const BLString& name);
    void SetDone(const BLString& name, bool done);
    void SetCount(const BLString& name, int32_t count);
    void SetTotal(const BLString& name, int32_t total);
    // True for a name that is not in the list, so a script waiting for it goes on.
    bool IsDone(const BLString& name) const;
    bool AreAllDone() const;
    void Clear() { mObjectives.Clear(); }
    EObjective* Find(const BLString& name) const;
    int GetCount() const { return mObjectives.GetCount(); }

    // The panel's walk; removals made meanwhile take effect when the last walk ends.
    ObjectiveMap& GetObjectives() { return mObjectives; }

private:
    ObjectiveMap mObjectives;
};
