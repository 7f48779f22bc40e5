// One of the game's four player records (0 the host, 1-3 the clients).
#pragma once

#include <cstdint>
#include <string>

// The 21 score counters of a player, in their saved and table order.
enum EScoreCounter : int {
    ECS_AGILITY,
    ECS_TREAT,
    ECS_TRANSPORT_ALIVE,
    ECS_TRANSPORT_DEAD,
    ECS_EXTINGUISH,
    ECS_COOL,
    ECS_GANGSTER_ALIVE,
    ECS_GANGSTER_DEAD,
    ECS_REPAIR,
    ECS_TRANSPORT_WRECK,
    ECS_CHAINSAW,
    ECS_AXE,
    ECS_SHEARS,
    ECS_FGRR,
    ECS_DECON,
    ECS_LF,
    ECS_SQUAD_INJURED,
    ECS_SQUAD_DEAD,
    ECS_VEHICLE_DEFECT,
    ECS_CIVIL_HURT,
    ECS_CIVIL_DESTROYED,
    ECS_COUNT
};

// Points per score counter and the score each star level must pass; the freeplay loads it
// from its "IndividualScore" section. The defaults: one point each, level n at n * 1000.
struct IndividualScoreTable {
    IndividualScoreTable();
    int32_t points[ECS_COUNT];
    float thresholds[ECS_COUNT];
};

class Player {
public:
    static constexpr int kMaxStarLevel = 21;
    static constexpr int kPlayerCount = 4;

    struct Position {
        float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    };

    Player() = default;

    // Back to the state of a new record: not in use, no name, every value zero.
    void Reset() { *this = Player(); }
    // Taking a record out of use resets all of it.
    void SetInUse(bool inUse);
    bool IsInUse() const { return mInUse; }

    void SetName(const std::u16string& name) { mName = name; }
    const std::u16string& GetName() const { return mName; }
    bool HasName() const { return !mName.empty(); }

    // Raises the counter by one and adds its points; with the table absent (no freeplay)
    // nothing happens. Returns true when the star level went up, which the game announces.
    bool AddCounter(int counter, const IndividualScoreTable* table);
    int32_t GetCounter(int counter) const;
    double GetScore() const { return mScore; }
    int32_t GetStarLevel() const { return mStarLevel; }

    void SetPing(float ms) { mPing = ms; }
    float GetPing() const { return mPing; }
    void SetLastReceiveTime(double t) { mLastReceiveTime = t; }
    double GetLastReceiveTime() const { return mLastReceiveTime; }
    void SetPaused(bool paused) { mPaused = paused; }
    bool IsPaused() const { return mPaused; }
    // Stores the position together with the time it was reported.
    void SetCommandPosition(const Position& pos, double now) {
        mCommandPosition = pos;
        mCommandPositionTime = now;
    }
    const Position& GetCommandPosition() const { return mCommandPosition; }
    double GetCommandPositionTime() const { return mCommandPositionTime; }
    void SetMapLoaded(bool loaded) { mMapLoaded = loaded; }
    bool IsMapLoaded() const { return mMapLoaded; }
    void SetConnected(bool connected) { mConnected = connected; }
    bool IsConnected() const { return mConnected; }
    void SetAwardCount(int count) { mAwardCount = count; }
    int GetAwardCount() const { return mAwardCount; }
    void SetGroundCursor(const Position& pos) { mGroundCursor = pos; }
    const Position& GetGroundCursor() const { return mGroundCursor; }
    void SetViewPosition(const Position& pos) { mViewPosition = pos; }
    const Position& GetViewPosition() const { return mViewPosition; }

private:
    bool mInUse = false;
    std::u16string mName;
    double mScore = 0.0;
    int32_t mStarLevel = 0;
    int32_t mCounters[ECS_COUNT] = {};
    float mPing = 0.0f;
    double mLastReceiveTime = 0.0;
    bool mPaused = false;
    Position mCommandPosition;
    double mCommandPositionTime = 0.0;
    bool mMapLoaded = false;
    bool mConnected = false;
    int mAwardCount = 0;
    Position mGroundCursor;
    Position mViewPosition;
};
