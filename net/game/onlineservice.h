#pragma once
// The check with the maker's web service, once per run and in the background: is there a
// newer version (and where is it), which service addresses to ask next time, and which
// matchmaking server to use. One request at a time through the HTTP layer, one state
// step per frame; the addresses named last time ("save:UpdateNotify") are tried before
// the four built-in ones, which are settings and empty by default (a plain build asks
// no outside service).
//
// Answers come over plain HTTP from whoever is on the path, so each is checked before
// use: addresses of printable ASCII without blanks, at most 255 bytes, at most 16 list
// entries, a matchmaking server of the form host[:port]. The update address is only
// reported; nothing is downloaded or run.
//
// For a screen: PollState starts the check (-1 -> 0) and tells its state (0 and above
// busy, -2 done, -3 done and seen); HasUpdateUrl/GetUpdateUrl with GetVersionText, and
// HasMatchmakingServer/GetMatchmakingServer, read the results.

#include <string>
#include <vector>

class BLVariable;
class GVerKelLayer;
class ManagerRegistry;

// The HTTP layer, the online service and the performance monitor among the managers the
// game's start-up makes.
void InstallOnlineManagers(ManagerRegistry& registry);

extern BLVariable q4_onlineservice1;
extern BLVariable q4_onlineservice2;
extern BLVariable q4_onlineservice3;
extern BLVariable q4_onlineservice4;

class EOnlineService {
public:
    static constexpr int kBuiltInCount = 4;
    static constexpr size_t kMaxAddress = 255;
    static constexpr size_t kMaxListEntries = 16;
    enum State { kCreated = -1, kDone = -2, kSeen = -3 };

    // null: the program's HTTP layer.
    explicit EOnlineService(GVerKelLayer* layer = nullptr);

    // The program's service (made on first use).
    static EOnlineService& Get();
    static void CreateInstance();
    static void DestroyInstance();

    void Update();
    // -1 becomes 0, -3 becomes -2; answers the state before.
    int PollState();
    void MarkFinished();
    int GetState() const { return mState; }
    bool IsFinished() const { return mState == kSeen; }
    bool IsBusy() const { return mState >= 0; }
    bool IsUpdateAvailable() const { return mUpdateAvailable; }
    const std::string& GetVersionText() const { return mVersionText; }
    bool HasUpdateUrl() const { return mState != kSeen && !mUpdateUrl.empty(); }
    const std::string& GetUpdateUrl() const { return mUpdateUrl; }
    bool HasMatchmakingServer() const { return !mMatchmakingServer.empty(); }
    const std::string& GetMatchmakingServer() const { return mMatchmakingServer; }
    void ClearMatchmakingServer() { mMatchmakingServer.clear(); }
    // False for an empty address; else the request layer's start.
    bool SendCommand(const std::string& serviceAddress, const char* command);
    // The query of a command to an address.
    static std::string BuildQuery(const std::string& serviceAddress, const char* command, int major,
                                  int minor, const std::string& versionType);

    // The program's version the answers are compared with (the version variables by
    // default).
    void SetOwnVersion(int major, int minor, const std::string& type);
    const std::vector<std::string>& GetCachedList() const { return mCached; }

    // The checks of the answers.
    static bool IsValidAddress(const std::string& text);
    static bool IsValidServer(const std::string& text);

private:
    std::string NextServiceAddress();
    void LoadList();
    void SaveList(const std::string& answer);
    GVerKelLayer& Layer() const;

    GVerKelLayer* mLayer;
    int mState = kCreated;
    std::string mServiceAddress;
    std::vector<std::string> mCached;
    bool mUsingCached = true;
    int mNextIndex = 0;
    bool mUpdateAvailable = false;
    std::string mVersionText;
    std::string mUpdateUrl;
    std::string mMatchmakingServer;
    bool mOwnVersionSet = false;
    int mMajor = 0;
    int mMinor = 0;
    std::string mType;
};
