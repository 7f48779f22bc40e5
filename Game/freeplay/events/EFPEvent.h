#pragma once
// The base of every freeplay incident. One object of each event class lives in the
// freeplay mission's event list for a whole game and is reused: the scheduler asks it
// whether it may start, it runs under a sequence number that it writes into the objects
// it takes over, and it finishes back to idle. The base keeps what the scheduler needs
// (enabled flag, frequency, worth, pause offset, first-event permission), the texts, the
// map rectangle the event may place itself in, and the saved form every class starts
// with.

#include "Game/common/archive.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <vector>

class BLXmlElement;
class EGenericObject;
class EPerson;

class EFPEvent : public ESerializable {
public:
    // Distance the event area keeps from the map boundary's box, in x and y (20 m).
    static constexpr float kAreaMargin = 1000.0f;

    explicit EFPEvent(BLWString className);
    ~EFPEvent() override;
    EFPEvent(const EFPEvent&) = delete;
    EFPEvent& operator=(const EFPEvent&) = delete;

    // The base fields, in their fixed order; both always succeed on the writing side,
    // reading fails on a form cut short.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // Sets the event area from the map's boundary; classes call it first, then reset
    // their own state.
    virtual void Prepare();
    // The expected starts per 600 s of game time (classes may scale it by the time of day).
    virtual float GetFrequency() = 0;
    virtual const BLWString& GetDisplayName() { return mDisplayName; }
    virtual const BLWString& GetSupervisorStart() { return mSupervisorStart; }
    virtual const BLWString& GetSupervisorFinish() { return mSupervisorFinish; }
    // Only a class whose start is harmless above the rating limit answers true.
    virtual bool MayStartOverLimit() { return false; }
    // 0 not started, 1 started silently, 2 or more started and to be announced at
    // position with the focus object. With overLimit set only harmless side effects are
    // allowed and the answer is ignored.
    virtual int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) = 0;
    // The event's section of a parameter file; reset puts every key to its default first.
    virtual bool LoadParameters(const BLXmlElement* element, bool reset);
    virtual int32_t GetScore() { return 0; }
    // Once per freeplay tick, running or not.
    virtual void Update() = 0;
    // The actors taking part in the running event (its victim, its culprit), at most ten
    // of each kind the class keeps; the radar marks them.
    virtual void CollectActors(std::vector<int32_t>& /*ids*/) const {}
    // Back to idle; a running event reports its result to the freeplay mission. No class
    // overrides it.
    void Finish(bool success, bool announce);

    bool LoadBaseParameters(const BLXmlElement* element, bool reset);
    // The first child named key with a "value" attribute sets out (a flag is an integer
    // above 0); without one, false and out is left alone.
    static bool ReadIntValue(const BLXmlElement* element, const char* key, int32_t& out);
    static bool ReadFloatValue(const BLXmlElement* element, const char* key, float& out);
    static bool ReadBoolValue(const BLXmlElement* element, const char* key, bool& out);
    static bool ReadTextValue(const BLXmlElement* element, const char* key, BLWString& out);

    // Inside the event area (edges included, z ignored), not under or above a containment
    // volume, and with useMissionAreas in one of the campaign mission's event areas.
    bool IsPositionUsable(const VisVector_cl& position, bool useMissionAreas);
    // Takes the next sequence number of the freeplay mission when idle and without one;
    // answers it, or 0 when nothing was taken.
    int32_t SetRunning();
    void CountStart(bool announced);
    // Marks a start that the event itself will announce later (its observer does); the
    // tallies count it apart and clear the mark.
    void SetQuietStart() { mQuietStart = true; }
    // A quiet start that came to nothing before it was announced (its culprit gone, its
    // observer ended): the event is idle again, and its worth no longer holds the rating
    // (else no start would ever clear it, and the scheduler would start less and less).
    void DropQuietStart();

    static bool IsCivilianPrototype(const EPerson* person);
    static bool IsGangsterPrototype(const EPerson* person);
    static bool IsDogPrototype(const EPerson* person);
    // The first person from the route finder's obstacles around position that is not
    // excluded, not attached, held by nothing, not in a vehicle, has the role type and
    // lies within radius in three dimensions; null when none.
    static EPerson* FindPersonNear(const EGenericObject* excluded, const VisVector_cl& position, float radius,
                                   int32_t roleType);

    const BLWString& GetClassName() const { return mClassName; }
    bool IsEnabled() const { return mEnabled; }
    bool IsRunning() const { return mRunning; }
    int32_t GetSequenceNumber() const { return mSequenceNumber; }

    // Members, in declaration order.
    BLWString mDisplayName;
    BLWString mClassName;
    BLWString mSupervisorStart;
    BLWString mSupervisorFinish;
    VisVector_cl mAreaMin{0, 0, 0, 1};
    VisVector_cl mAreaMax{0, 0, 0, 1};
    bool mEnabled = false;
    bool mMayAppearAsFirstEvent = false;
    float mAverageFrequency = 10.0f;
    float mWorth = 10.0f;
    int32_t mResolveValue = 10000;
    bool mRunning = false;
    int32_t mSequenceNumber = -1;
    float mPauseOffset = 0.0f;
    float mDeathCountdown = -1.0f;
    bool mKeyIncludesDisplayName = false;
    int32_t mAnnouncedStarts = 0;
    int32_t mScheduledStarts = 0;
    int32_t mQuietStarts = 0;
    bool mQuietStart = false;
    bool mHiddenWorthCounts = false;
};
