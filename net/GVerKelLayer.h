#pragma once
// The game's one HTTP client, one request at a time: an address host[:port]/path?query
// gets a HEAD request and then, on a new connection, a GET; the reply is received while
// the game runs (Update every frame), and the text after "NACK:" or "ACK:" in it is the
// result. The web scripts answer in that convention; the rest of the reply is ignored.
//
// The start blocks the game thread for the connect, the HEAD exchange and the reconnect,
// each bounded by 5 s; a reply of 1024 bytes or more, or one still arriving (or not yet
// complete) 5 s after the GET, is cut off. Every failure is printed once and leaves the layer idle: either
// MakeRequest answers false, or the request ends done without acknowledgement.

#include <cstddef>
#include <string>

class GVerKelLayer {
public:
    static constexpr size_t kReplyLimit = 1024;
    static constexpr size_t kReceiveBuffer = 2048;
    static constexpr double kTimeLimit = 5.0;

    GVerKelLayer() = default;
    virtual ~GVerKelLayer();
    GVerKelLayer(const GVerKelLayer&) = delete;
    GVerKelLayer& operator=(const GVerKelLayer&) = delete;

    // True once the GET is sent and its reply awaited.
    virtual bool MakeRequest(const std::string& address);
    // Advances a running transfer.
    virtual void Update();
    // Clears busy and done / only busy.
    void Reset();
    void StopPolling() { mBusy = false; }

    bool IsBusy() const { return mBusy; }
    bool IsDone() const { return mDone; }
    // The reply held "ACK:" (and no "NACK:").
    bool HasSucceeded() const { return mSucceeded; }
    bool IsAcknowledged() const { return mSucceeded; }
    // The text after the tag up to its line end, control characters dropped.
    const std::string& GetReply() const { return mReply; }
    const std::string& GetResult() const { return mReply; }

    // The two requests of an address, exactly as sent.
    static void BuildRequests(const std::string& address, std::string& host, std::string& head,
                              std::string& get);
    // The result in a whole reply: acknowledged, not acknowledged, or neither tag found
    // (false).
    static bool ScanReply(const std::string& reply, bool& acknowledged, std::string& result);

    // The leaderboard's host; empty while there is none.
    static const char* GetLeaderboardHost() { return ""; }
    // The program's client (never null); null puts the program's own back.
    static GVerKelLayer* Get();
    static void Set(GVerKelLayer* layer);
    // The clock of the 5-s limit (seconds), replaceable for tests.
    using Clock = double (*)();
    static void SetClock(Clock clock);

protected:
    bool mDone = false;
    bool mSucceeded = false;
    std::string mReply;

private:
    void CloseSocket();
    void Finish();
    void Abort();

    int mSocket = -1;
    std::string mReceived;
    std::string mAddress;
    std::string mHost;
    bool mBusy = false;
    double mStartTime = 0.0;
};
