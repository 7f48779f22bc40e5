#pragma once
// The game's one HTTP client, one request at a time: a request is started with its whole
// address (host, "/", path and query), advanced step by step, and read once done. No
// leaderboard host is configured, so the client the program starts with refuses every
// request; tests and a later transport install their own.

#include <string>

class GVerKelLayer {
public:
    virtual ~GVerKelLayer() = default;
    // Starts the request; false when it cannot start (a request of its own refused).
    virtual bool MakeRequest(const std::string& address);
    // Advances the transfer.
    virtual void Update() {}

    bool IsDone() const { return mDone; }
    bool HasSucceeded() const { return mSucceeded; }
    const std::string& GetReply() const { return mReply; }

    // The leaderboard's host; empty while there is none.
    static const char* GetLeaderboardHost() { return ""; }
    // The program's client (never null); null puts the refusing one back.
    static GVerKelLayer* Get();
    static void Set(GVerKelLayer* layer);

protected:
    bool mDone = false;
    bool mSucceeded = false;
    std::string mReply;
};
