#pragma once
// What a client's player does with his units, sent to the host and carried out there for
// him (commands, camera and command positions, market wishes, leaving a vehicle, radar
// pings), and the host's answers the clients must see (market changes, radar pings of
// others, selection changes). The selection (9), order (10) and order confirmation (11)
// classes live with the code that raises them.

#include "net/mpevent.h"
#include "platform/engine/vmath.h"

#include <cstdint>
#include <string>

// Client to host (type 8): a command on a target (-1 none) at a position, relative to
// the target's when there is one.
class MPCommandEvent : public MPClientEvent {
public:
    static constexpr int32_t kType = 8;
    MPCommandEvent() : MPClientEvent(kType) {}
    MPCommandEvent(std::string command, int32_t target, const VisVector_cl& position, int32_t parameter)
        : MPClientEvent(kType), mCommand(std::move(command)), mTarget(target), mPosition(position),
          mParameter(parameter) {}
    const char* GetName() const override { return "MPCommandEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    std::string mCommand;
    int32_t mTarget = -1;
    VisVector_cl mPosition{0, 0, 0, 1};
    int32_t mParameter = -1;
};

// Client to host (type 12): where the sender's camera is.
class MPCameraMovedEvent : public MPClientEvent {
public:
    static constexpr int32_t kType = 12;
    explicit MPCameraMovedEvent(const VisVector_cl& position = {0, 0, 0, 1})
        : MPClientEvent(kType), mPosition(position) {}
    const char* GetName() const override { return "MPCameraMovedEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    VisVector_cl mPosition;
};

// Client to host (type 58): the sender's command position (where his aiming unit aims).
class MPReportCommandPosEvent : public MPClientEvent {
public:
    static constexpr int32_t kType = 58;
    explicit MPReportCommandPosEvent(const VisVector_cl& position = {0, 0, 0, 1})
        : MPClientEvent(kType), mPosition(position) {}
    const char* GetName() const override { return "MPReportCommandPosEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    VisVector_cl mPosition;
};

// Client to host (types 59 buy, 60 sell): a market wish for a unit's entry.
class MPMarketWishEvent : public MPClientEvent {
public:
    MPMarketWishEvent(int32_t type, std::u16string unit, int32_t index)
        : MPClientEvent(type), mUnitName(std::move(unit)), mIndex(index) {}
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    std::u16string mUnitName;
    int32_t mIndex;
};

class MPBuyVehicleEvent : public MPMarketWishEvent {
public:
    static constexpr int32_t kType = 59;
    explicit MPBuyVehicleEvent(std::u16string unit = {}, int32_t index = -1)
        : MPMarketWishEvent(kType, std::move(unit), index) {}
    const char* GetName() const override { return "MPBuyVehicleEvent"; }
    void Execute() override;
};

class MPSellVehicleEvent : public MPMarketWishEvent {
public:
    static constexpr int32_t kType = 60;
    explicit MPSellVehicleEvent(std::u16string unit = {}, int32_t index = -1)
        : MPMarketWishEvent(kType, std::move(unit), index) {}
    const char* GetName() const override { return "MPSellVehicleEvent"; }
    void Execute() override;
};

// Host to clients (types 61-65): a change of a market entry; the unit name travels as a
// table string.
class MPMarketChangeEvent : public MPEvent {
public:
    // The steps, in type order.
    enum Step { kOrdered, kReturned, kRemoveDestroyed, kBought, kSold };
    MPMarketChangeEvent(int32_t type, std::u16string unit, int32_t index)
        : MPEvent(type), mUnitName(std::move(unit)), mIndex(index) {}
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    Step GetStep() const { return Step(GetType() - 61); }
    std::u16string mUnitName;
    int32_t mIndex;
};

#define Q4_MARKET_EVENT(Class, Type)                                                                         \
    class Class : public MPMarketChangeEvent {                                                               \
    public:                                                                                                  \
        static constexpr int32_t kType = Type;                                                               \
        explicit Class(std::u16string unit = {}, int32_t index = -1)                                         \
            : MPMarketChangeEvent(kType, std::move(unit), index) {}                                          \
        const char* GetName() const override { return #Class; }                                              \
    };
Q4_MARKET_EVENT(MPVehicleOrderedEvent, 61)
Q4_MARKET_EVENT(MPVehicleReturnedEvent, 62)
Q4_MARKET_EVENT(MPVehicleRemoveDestroyedEvent, 63)
Q4_MARKET_EVENT(MPVehicleBoughtEvent, 64)
Q4_MARKET_EVENT(MPVehicleSoldEvent, 65)
#undef Q4_MARKET_EVENT

// Client to host (type 91): a person leaves its vehicle, then waits (no wait below 0).
class MPLeaveCarEvent : public MPClientEvent {
public:
    static constexpr int32_t kType = 91;
    explicit MPLeaveCarEvent(int32_t person = -1, float wait = -1.0f)
        : MPClientEvent(kType), mPerson(person), mWait(wait) {}
    const char* GetName() const override { return "MPLeaveCarEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mPerson;
    float mWait;
};

// Client to host (type 92): a radar ping of the sender.
class MPReportRadarPingEvent : public MPClientEvent {
public:
    static constexpr int32_t kType = 92;
    MPReportRadarPingEvent(float x = 0.0f, float y = 0.0f) : MPClientEvent(kType), mX(x), mY(y) {}
    const char* GetName() const override { return "MPReportRadarPingEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    float mX, mY;
};

// Host to clients (type 93): a radar ping of a player.
class MPAddRadarPingEvent : public MPEvent {
public:
    static constexpr int32_t kType = 93;
    MPAddRadarPingEvent(float x = 0.0f, float y = 0.0f, int32_t player = -1)
        : MPEvent(kType), mX(x), mY(y), mPlayer(player) {}
    const char* GetName() const override { return "MPAddRadarPingEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    float mX, mY;
    int32_t mPlayer;
};

// Host to clients (type 94): an object leaves the local selection.
class MPRemoveFromSelectionEvent : public MPEvent {
public:
    static constexpr int32_t kType = 94;
    explicit MPRemoveFromSelectionEvent(int32_t id = -1) : MPEvent(kType), mObject(id) {}
    const char* GetName() const override { return "MPRemoveFromSelectionEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mObject;
};

// Host to clients (type 95): an object is selected for the local player (in place of a
// second one, 0 when none).
class MPAddToSelectionHintEvent : public MPEvent {
public:
    static constexpr int32_t kType = 95;
    explicit MPAddToSelectionHintEvent(int32_t id = -1, int32_t replaced = 0)
        : MPEvent(kType), mObject(id), mReplaced(replaced) {}
    const char* GetName() const override { return "MPAddToSelectionHintEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mObject;
    int32_t mReplaced;
};
