#pragma once
// The session events the join handshake and the host's flush need: the client's player
// index, the hello and the refusal, pings and their answers, the host's tick, a client
// pausing and coming back, and the replicated object data.

#include "net/mpevent.h"

#include <cstdint>
#include <string>
#include <vector>

// Host to one client (type 0): the client's player index.
class MPSetClientIdEvent : public MPEvent {
public:
    static constexpr int32_t kType = 0;
    explicit MPSetClientIdEvent(int32_t index = -1) : MPEvent(kType), mIndex(index) {}
    const char* GetName() const override { return "MPSetClientIdEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mIndex;
};

// Host to clients (type 1): the replicated state of actors, entries of an identifier
// and the actor's net state back to back; always the last record of its batch.
class MPObjectDataEvent : public MPEvent {
public:
    static constexpr int32_t kType = 1;
    MPObjectDataEvent() : MPEvent(kType) {}
    explicit MPObjectDataEvent(std::vector<uint8_t> data) : MPEvent(kType), mData(std::move(data)) {}
    const char* GetName() const override { return "MPObjectDataEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    std::vector<uint8_t> mData;
};

// Host to clients (type 13): the host's time and every player's ping in milliseconds.
class MPPingEvent : public MPEvent {
public:
    static constexpr int32_t kType = 13;
    MPPingEvent() : MPEvent(kType) {}
    MPPingEvent(double hostTime, const uint16_t pings[4]);
    const char* GetName() const override { return "MPPingEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    double mHostTime = 0.0;
    uint16_t mPings[4] = {};
};

// Client to host (type 14): the host time of the ping being answered.
class MPAckPingEvent : public MPClientEvent {
public:
    static constexpr int32_t kType = 14;
    explicit MPAckPingEvent(double hostTime = 0.0) : MPClientEvent(kType), mHostTime(hostTime) {}
    const char* GetName() const override { return "MPAckPingEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    double mHostTime;
};

// Client to host (type 66): the join request.
class MPHelloEvent : public MPClientEvent {
public:
    static constexpr int32_t kType = 66;
    MPHelloEvent() : MPClientEvent(kType) {}
    const char* GetName() const override { return "MPHelloEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    std::u16string mPlayerName;
    std::u16string mPassword;
    std::u16string mModification;
    uint32_t mChecksums[4] = {};
    std::string mVersionMajor;
    std::string mVersionMinor;
    std::string mVersionType;
};

// Host to one client (type 67): why the host refused or dropped it (a text identifier).
class MPDisconnectionReasonEvent : public MPEvent {
public:
    static constexpr int32_t kType = 67;
    explicit MPDisconnectionReasonEvent(std::string textId = {})
        : MPEvent(kType), mTextId(std::move(textId)) {}
    const char* GetName() const override { return "MPDisconnectionReasonEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    std::string mTextId;
};

// Host to clients (type 84): the host's tick counter.
class MPSyncEvent : public MPEvent {
public:
    static constexpr int32_t kType = 84;
    explicit MPSyncEvent(int32_t tick = 0) : MPEvent(kType), mTick(tick) {}
    const char* GetName() const override { return "MPSyncEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mTick;
};

// Client to host (type 89): the client left the running match for its result screens.
class MPNetworkPausedEvent : public MPClientEvent {
public:
    static constexpr int32_t kType = 89;
    MPNetworkPausedEvent() : MPClientEvent(kType) {}
    const char* GetName() const override { return "MPNetworkPausedEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive&) override { return true; }
    bool Read(EMemoryArchive&) override { return true; }
};

// Client to host (type 90): the client is back.
class MPNetworkResumedEvent : public MPClientEvent {
public:
    static constexpr int32_t kType = 90;
    MPNetworkResumedEvent() : MPClientEvent(kType) {}
    const char* GetName() const override { return "MPNetworkResumedEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive&) override { return true; }
    bool Read(EMemoryArchive&) override { return true; }
};

// Host to clients (type 27): a player left; the text identifier of the line shown and
// the player's index, whose record the clients free.
class MPOnPlayerDisconnectedEvent : public MPEvent {
public:
    static constexpr int32_t kType = 27;
    explicit MPOnPlayerDisconnectedEvent(std::string textId = {}, int32_t player = -1)
        : MPEvent(kType), mTextId(std::move(textId)), mPlayer(player) {}
    const char* GetName() const override { return "MPOnPlayerDisconnectedEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    std::string mTextId;
    int32_t mPlayer;
};

// Host to clients (type 68): one entry of the lobby's player list.
class MPLobbyAnnouncementEvent : public MPEvent {
public:
    static constexpr int32_t kType = 68;
    MPLobbyAnnouncementEvent() : MPEvent(kType) {}
    MPLobbyAnnouncementEvent(int32_t entry, bool occupied, std::u16string name, bool ready)
        : MPEvent(kType), mEntry(entry), mOccupied(occupied), mPlayerName(std::move(name)), mReady(ready) {}
    const char* GetName() const override { return "MPLobbyAnnouncementEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mEntry = 0;
    bool mOccupied = false;
    std::u16string mPlayerName; // only when occupied
    bool mReady = false;        // only when occupied
};

// Host to clients (type 69): the session's name.
class MPLobbyServerNameEvent : public MPEvent {
public:
    static constexpr int32_t kType = 69;
    explicit MPLobbyServerNameEvent(std::u16string name = {})
        : MPEvent(kType), mSessionName(std::move(name)) {}
    const char* GetName() const override { return "MPLobbyServerNameEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    std::u16string mSessionName;
};

// Host to clients (type 51): the active player.
class MPSetActivePlayerEvent : public MPEvent {
public:
    static constexpr int32_t kType = 51;
    explicit MPSetActivePlayerEvent(int32_t player = -1) : MPEvent(kType), mPlayer(player) {}
    const char* GetName() const override { return "MPSetActivePlayerEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mPlayer;
};

// Client to host (type 52): the active client passes the turn on.
class MPNextActivePlayerEvent : public MPClientEvent {
public:
    static constexpr int32_t kType = 52;
    MPNextActivePlayerEvent() : MPClientEvent(kType) {}
    const char* GetName() const override { return "MPNextActivePlayerEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive&) override { return true; }
    bool Read(EMemoryArchive&) override { return true; }
};

// Host to clients (type 53): the game speed; below 0.01 the game pauses.
class MPChangeSpeedEvent : public MPEvent {
public:
    static constexpr int32_t kType = 53;
    explicit MPChangeSpeedEvent(float speed = 1.0f) : MPEvent(kType), mSpeed(speed) {}
    const char* GetName() const override { return "MPChangeSpeedEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    float mSpeed;
};

// Client to host (type 70): the sender's ready mark in the lobby.
class MPLobbyReadyStateEvent : public MPClientEvent {
public:
    static constexpr int32_t kType = 70;
    explicit MPLobbyReadyStateEvent(bool ready = false) : MPClientEvent(kType), mReady(ready) {}
    const char* GetName() const override { return "MPLobbyReadyStateEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    bool mReady;
};

// Host to clients (type 71): the match's map is loaded; answered by 72. Both sides start
// their serial string tables afresh with it.
class MPLoadMapEvent : public MPEvent {
public:
    static constexpr int32_t kType = 71;
    MPLoadMapEvent() : MPEvent(kType) {}
    MPLoadMapEvent(int32_t mode, int32_t players, std::u16string map)
        : MPEvent(kType), mGameMode(mode), mPlayerCount(players), mMapName(std::move(map)) {}
    const char* GetName() const override { return "MPLoadMapEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mGameMode = -1;
    int32_t mPlayerCount = 0;
    std::u16string mMapName;
};

// Client to host (type 72): the sender has loaded the map.
class MPMapLoadedEvent : public MPClientEvent {
public:
    static constexpr int32_t kType = 72;
    MPMapLoadedEvent() : MPClientEvent(kType) {}
    const char* GetName() const override { return "MPMapLoadedEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive&) override { return true; }
    bool Read(EMemoryArchive&) override { return true; }
};

// Host to clients (type 73): the match starts.
class MPStartMatchEvent : public MPEvent {
public:
    static constexpr int32_t kType = 73;
    MPStartMatchEvent() : MPEvent(kType) {}
    const char* GetName() const override { return "MPStartMatchEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive&) override { return true; }
    bool Read(EMemoryArchive&) override { return true; }
};

// Client to host (type 75): a chat line of the sender.
class MPReportChatEvent : public MPClientEvent {
public:
    static constexpr int32_t kType = 75;
    explicit MPReportChatEvent(std::u16string text = {}) : MPClientEvent(kType), mText(std::move(text)) {}
    const char* GetName() const override { return "MPReportChatEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    std::u16string mText;
};

// Host to clients (type 76): a chat line with its sender's name.
class MPChatEvent : public MPEvent {
public:
    static constexpr int32_t kType = 76;
    MPChatEvent() : MPEvent(kType) {}
    MPChatEvent(std::u16string sender, std::u16string text)
        : MPEvent(kType), mSenderName(std::move(sender)), mText(std::move(text)) {}
    const char* GetName() const override { return "MPChatEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    std::u16string mSenderName;
    std::u16string mText;
};

// Test records (types 101 from the host, 102 from a client): print a line.
class MPDummyEvent : public MPEvent {
public:
    static constexpr int32_t kType = 101;
    explicit MPDummyEvent(int32_t time = 0) : MPEvent(kType), mTime(time) {}
    const char* GetName() const override { return "MPDummyEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mTime;
};

class MPDummyEvent2 : public MPClientEvent {
public:
    static constexpr int32_t kType = 102;
    explicit MPDummyEvent2(int32_t time = 0) : MPClientEvent(kType), mTime(time) {}
    const char* GetName() const override { return "MPDummyEvent2"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mTime;
};

// Host to clients (type 103): the host's world digest at one of its steps (the world as
// its clients were told it, this batch's object data included). A client compares it with
// its own.
class MPWorldDigestEvent : public MPEvent {
public:
    static constexpr int32_t kType = 103;
    MPWorldDigestEvent(int32_t tick = 0, uint32_t hash = 0, int32_t actors = 0)
        : MPEvent(kType), mTick(tick), mHash(hash), mActors(actors) {}
    const char* GetName() const override { return "MPWorldDigestEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    int32_t mTick;
    uint32_t mHash;
    int32_t mActors;
};
