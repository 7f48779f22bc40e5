#pragma once
// The freeplay's events in a multiplayer match (types 5-7, 24-26, 54, 85-88): the host
// runs the freeplay and tells its clients what it decided — a new incident, its failure
// or end with its points, the score, the money, the music's moments, the end of the
// match, the players' awards and whether the score was published.

#include "net/mpevent.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <string>

#define Q4_MP_FREEPLAY_EVENT_BODY                                                                            \
    void Execute() override;                                                                                 \
    bool Write(EMemoryArchive& archive) override;                                                            \
    bool Read(EMemoryArchive& archive) override;

// 5: a new incident with its number, object (0 none), position and name text identifier.
class MPShowFreeplayEvent : public MPEvent {
public:
    static constexpr int32_t kType = 5;
    MPShowFreeplayEvent() : MPEvent(kType) {}
    MPShowFreeplayEvent(int32_t number, int32_t objectId, const VisVector_cl& position, const BLString& name)
        : MPEvent(kType), mNumber(number), mObjectId(objectId), mPosition(position), mName(name) {}
    const char* GetName() const override { return "MPShowFreeplayEvent"; }
    Q4_MP_FREEPLAY_EVENT_BODY
    int32_t mNumber = 0;
    int32_t mObjectId = 0;
    VisVector_cl mPosition{0, 0, 0};
    BLString mName;
};

// 6: an incident failed; its name text identifier.
class MPShowFreeplayEventFailedEvent : public MPEvent {
public:
    static constexpr int32_t kType = 6;
    explicit MPShowFreeplayEventFailedEvent(const BLString& name = BLString())
        : MPEvent(kType), mName(name) {}
    const char* GetName() const override { return "MPShowFreeplayEventFailedEvent"; }
    Q4_MP_FREEPLAY_EVENT_BODY
    BLString mName;
};

// 7: an incident ended with success or not and its points.
class MPFinishFreeplayEvent : public MPEvent {
public:
    static constexpr int32_t kType = 7;
    MPFinishFreeplayEvent(int32_t number = 0, bool success = false, int32_t points = 0,
                          const BLString& name = BLString())
        : MPEvent(kType), mNumber(number), mSuccess(success), mPoints(points), mName(name) {}
    const char* GetName() const override { return "MPFinishFreeplayEvent"; }
    Q4_MP_FREEPLAY_EVENT_BODY
    int32_t mNumber;
    bool mSuccess;
    int32_t mPoints;
    BLString mName;
};

// 24: the host's music changed level; the client draws a level of its own.
class MPFreeplayMusicLevel : public MPEvent {
public:
    static constexpr int32_t kType = 24;
    explicit MPFreeplayMusicLevel(float level = 0.0f) : MPEvent(kType), mLevel(level) {}
    const char* GetName() const override { return "MPFreeplayMusicLevel"; }
    Q4_MP_FREEPLAY_EVENT_BODY
    float mLevel;
};

// 25: the money left.
class MPFreeplayMoneyLeft : public MPEvent {
public:
    static constexpr int32_t kType = 25;
    explicit MPFreeplayMoneyLeft(int32_t money = 0) : MPEvent(kType), mMoney(money) {}
    const char* GetName() const override { return "MPFreeplayMoneyLeft"; }
    Q4_MP_FREEPLAY_EVENT_BODY
    int32_t mMoney;
};

// 26: the score after an incident's points; an empty name shows no message.
class MPFreeplayScore : public MPEvent {
public:
    static constexpr int32_t kType = 26;
    MPFreeplayScore(int32_t score = 0, int32_t points = 0, const BLString& name = BLString())
        : MPEvent(kType), mScore(score), mPoints(points), mName(name) {}
    const char* GetName() const override { return "MPFreeplayScore"; }
    Q4_MP_FREEPLAY_EVENT_BODY
    int32_t mScore;
    int32_t mPoints;
    BLString mName;
};

// 54: the match is over: the final score, the reason and detail text identifiers.
class MPMatchFinishedEvent : public MPEvent {
public:
    static constexpr int32_t kType = 54;
    MPMatchFinishedEvent(int32_t score = -1, std::u16string reason = {}, std::u16string detail = {})
        : MPEvent(kType), mScore(score), mReason(std::move(reason)), mDetail(std::move(detail)) {}
    const char* GetName() const override { return "MPMatchFinishedEvent"; }
    Q4_MP_FREEPLAY_EVENT_BODY
    int32_t mScore;
    std::u16string mReason;
    std::u16string mDetail;
};

// 85: a player's number of awards.
class MPReportAwardsEvent : public MPEvent {
public:
    static constexpr int32_t kType = 85;
    MPReportAwardsEvent(int32_t player = -1, int32_t awards = -1)
        : MPEvent(kType), mPlayer(player), mAwards(awards) {}
    const char* GetName() const override { return "MPReportAwardsEvent"; }
    Q4_MP_FREEPLAY_EVENT_BODY
    int32_t mPlayer;
    int32_t mAwards;
};

// 86: a player received an award.
class MPReportAwardReceptionEvent : public MPEvent {
public:
    static constexpr int32_t kType = 86;
    explicit MPReportAwardReceptionEvent(int32_t player = -1) : MPEvent(kType), mPlayer(player) {}
    const char* GetName() const override { return "MPReportAwardReceptionEvent"; }
    Q4_MP_FREEPLAY_EVENT_BODY
    int32_t mPlayer;
};

// 87: the score was published online (never raised).
class MPPublishScoreEvent : public MPEvent {
public:
    static constexpr int32_t kType = 87;
    explicit MPPublishScoreEvent(std::string text = {}) : MPEvent(kType), mText(std::move(text)) {}
    const char* GetName() const override { return "MPPublishScoreEvent"; }
    Q4_MP_FREEPLAY_EVENT_BODY
    std::string mText;
};

// 88: the score was not published.
class MPScoreNotPublished : public MPEvent {
public:
    static constexpr int32_t kType = 88;
    MPScoreNotPublished() : MPEvent(kType) {}
    const char* GetName() const override { return "MPScoreNotPublished"; }
    Q4_MP_FREEPLAY_EVENT_BODY
};
