#pragma once
// A map's list of conditions: records naming a subject (a mission statistic or an actor),
// a comparison and a value, kept in two groups: one whose conditions must all hold and
// one of which any may hold. Nothing evaluates them; the list carries them unchanged from
// map to game to saved game, so that a map saved again writes back what it read.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <memory>
#include <vector>

class BLFile;
class EArchive;
class ManagerRegistry;

class ECondition {
public:
    // Record version written into maps; later ones are refused.
    static constexpr int32_t kMapVersion = 260;

    virtual ~ECondition() = default;
    bool ReadMap(BLFile* file);
    bool WriteMap(BLFile* file) const;
    virtual bool SerializeTo(EArchive& archive) const;
    virtual bool SerializeFrom(EArchive& archive);

    BLString mLabel;
    int32_t mComparison = 1; // 0 none, 1 equal, 2 not equal, 3 less, 4 greater, 5 never
    BLWString mSubject;
    int32_t mSubjectKind = 0; // 0 mission statistic, 1 actor
    int32_t mValue = 0;
    int32_t mGroup = 1; // 0: one of the group suffices; anything else: all must hold
    uint8_t mNotMet = 0;
    uint8_t mExtra = 0;
    BLString mTag;
};

class EConditionList {
public:
    // Chunk version written into maps; later ones are refused.
    static constexpr int32_t kMapVersion = 256;

    EConditionList() = default;
    EConditionList(const EConditionList&) = delete;
    EConditionList& operator=(const EConditionList&) = delete;

    // The map chunk: replaces the list. False for a missing file, a newer chunk or record
    // version, or a chunk cut short; the records read before the failure stay.
    bool ReadMap(BLFile* file);
    bool WriteMap(BLFile* file) const;
    // The saved-game form; reading replaces the list.
    bool SerializeTo(EArchive& archive) const;
    bool SerializeFrom(EArchive& archive);
    void Clear();

    const std::vector<std::unique_ptr<ECondition>>& GetAllGroup() const { return mAllGroup; }
    const std::vector<std::unique_ptr<ECondition>>& GetAnyGroup() const { return mAnyGroup; }
    // Files a record into the group its group field names.
    void Add(std::unique_ptr<ECondition> condition);

    uint8_t mAnyMet = 0;
    uint8_t mAllMet = 0;

private:
    std::vector<std::unique_ptr<ECondition>> mAllGroup;
    std::vector<std::unique_ptr<ECondition>> mAnyGroup;
};

// The program's one list; made and destroyed with the other managers.
EConditionList* GetConditionList();
void CreateConditionList();
void DestroyConditionList();
void InstallConditionList(ManagerRegistry& registry);
