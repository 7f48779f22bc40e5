/*
 * Asks an online service, step by step, for the newest version, a fresh list of service addresses,
 * a matchmaking server and, if a newer version exists, a redirect address. PollState() starts the
 * run, and each Update() call then does at most one step of the state machine in mState. Addresses
 * come from the saved list first and the built-in settings after it, until one answers the version
 * request; the later requests go to that same address. The steps share one GVerKelLayer, so a step
 * that sends is followed by one that waits for IsDone(). Answers that are addresses are checked
 * before they are kept.
 */
#include "net/game/onlineservice.h"

#include "Game/state/GameVariables.h"
#include "Game/state/ManagerRegistry.h"
#include "net/GVerKelLayer.h"
#include "net/game/gamefinder.h"
#include "net/game/perfmonitor.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

// The built-in service addresses, tried in this order once the saved list is used up. They are
// empty by default, and an empty one is passed over.
BLVariable q4_onlineservice1("q4_onlineservice1", "", BLVariable::kPersistent);
BLVariable q4_onlineservice2("q4_onlineservice2", "", BLVariable::kPersistent);
BLVariable q4_onlineservice3("q4_onlineservice3", "", BLVariable::kPersistent);
BLVariable q4_onlineservice4("q4_onlineservice4", "", BLVariable::kPersistent);

namespace {

// SaveList() writes this file and LoadList() reads it, one address per line.
const char16_t* const kListFile = u"save:UpdateNotify";
std::unique_ptr<EOnlineService> g_service;

const BLVariable* BuiltIn(int index) {
    // Indexed without a check, so callers must stay within 0 to kBuiltInCount - 1, as
    // NextServiceAddress() does.
    static const BLVariable* const all[EOnlineService::kBuiltInCount] = {
        &q4_onlineservice1, &q4_onlineservice2, &q4_onlineservice3, &q4_onlineservice4};
    return all[index];
}

} // namespace

// The layer is borrowed, not owned, and must outlive the service. With null, Layer() uses the
// program's own one.
EOnlineService::EOnlineService(GVerKelLayer* layer) : mLayer(layer) {}

EOnlineService& EOnlineService::Get() {
    // Created on first use, so a call after DestroyInstance() makes a new service with none of the
    // old state. References obtained before the destruction are no longer valid.
    if (!g_service) g_service = std::make_unique<EOnlineService>();
    return *g_service;
}

void EOnlineService::CreateInstance() {
    Get();
}

void EOnlineService::DestroyInstance() {
    g_service.reset();
}

GVerKelLayer& EOnlineService::Layer() const {
    return mLayer ? *mLayer : *GVerKelLayer::Get();
}

void EOnlineService::SetOwnVersion(int major, int minor, const std::string& type) {
    // From here on these numbers replace the program's version both in the queries and in the
    // comparison with the service's answer.
    mOwnVersionSet = true;
    mMajor = major;
    mMinor = minor;
    mType = type;
}

bool EOnlineService::IsValidAddress(const std::string& text) {
    if (text.empty() || text.size() > kMaxAddress) return false;
    // Only printable ASCII without blanks passes. Bytes from 0x80 up fail either way: as a signed
    // char they are negative, as an unsigned one they are above 0x7F. Since line breaks fail too,
    // an address fits on one line of the list file.
    for (char c : text)
        if (c <= 0x20 || c >= 0x7F) return false;
    // Only a web address: another scheme ("file://", say) is no update address.
    const size_t scheme = text.find("://");
    return scheme == std::string::npos ||
           (scheme == 4 && text.compare(0, 7, "http://") == 0 && text.find("://", 7) == std::string::npos);
}

bool EOnlineService::IsValidServer(const std::string& text) {
    if (text.empty() || text.size() > kMaxAddress) return false;
    const size_t colon = text.find(':');
    // Without a colon the position is npos and substr takes the whole text as the host.
    const std::string host = text.substr(0, colon);
    if (host.empty()) return false;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '-'))
            return false;
    if (colon == std::string::npos) return true;
    const std::string port = text.substr(colon + 1);
    // Five digits at most keep atoi within range: the largest value it can see is 99999, which the
    // last check refuses. A second colon ends up in the port text and fails as a non-digit.
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    const int value = std::atoi(port.c_str());
    return value >= 1 && value <= 65535;
}

std::string EOnlineService::BuildQuery(const std::string& serviceAddress, const char* command, int major,
                                       int minor, const std::string& versionType) {
    const std::string guid = s_appguid.GetString().GetText();
    const std::string language = os::WideToNarrow(s_language.GetWString().GetText());
    char buffer[1024];
    // Only the first character of the version type is sent. For an empty type a blank takes its
    // place, since a zero character would end the returned string before the command.
    std::snprintf(buffer, sizeof(buffer),
                  "%s?guid={%s}&product=sirenwork2012&esd=%s&lang=%s&ver=%d,%d,%c&cmd=%s",
                  serviceAddress.c_str(), guid.c_str(), "yes", language.c_str(), major, minor,
                  versionType.empty() ? ' ' : versionType[0], command);
    return buffer;
}

bool EOnlineService::SendCommand(const std::string& serviceAddress, const char* command) {
    // False means no request was begun, so Update() must not wait for an answer; it moves on or
    // tries another address instead.
    if (serviceAddress.empty()) return false;
    const int major = mOwnVersionSet ? mMajor : GetVersionMajor();
    const int minor = mOwnVersionSet ? mMinor : GetVersionMinor();
    const std::string type = mOwnVersionSet ? mType : GetVersionType();
    return Layer().MakeRequest(BuildQuery(serviceAddress, command, major, minor, type));
}

int EOnlineService::PollState() {
    // The caller gets the state from before the change. The first poll thus returns kCreated while
    // setting 0, which lets Update() begin; a poll after MarkFinished() returns kSeen once and
    // later ones kDone.
    const int before = mState;
    if (mState == kCreated) mState = 0;
    if (mState == kSeen) mState = kDone;
    return before;
}

void EOnlineService::MarkFinished() {
    // Has no effect while a run is still going, so it cannot cut one short.
    if (mState == kDone) mState = kSeen;
}

std::string EOnlineService::NextServiceAddress() {
    // With two saved addresses the third call comes here and starts over at the first built-in
    // setting. An empty saved list leads here at once.
    if (mUsingCached && mNextIndex >= int(mCached.size())) {
        mUsingCached = false;
        mNextIndex = 0;
    }
    std::string out;
    if (mUsingCached)
        out = mCached[size_t(mNextIndex)];
    else if (mNextIndex < kBuiltInCount)
        out = BuiltIn(mNextIndex)->GetString().GetText();
    else
        return {};
    ++mNextIndex;
    // An empty built-in setting is skipped: the next one is tried at the next step.
    return out.empty() && !mUsingCached && mNextIndex <= kBuiltInCount ? NextServiceAddress() : out;
}

void EOnlineService::LoadList() {
    mCached.clear();
    BLFile* file = BLFileSystem::Open(BLWString(kListFile), BLFM_READ);
    if (!file) return;
    std::vector<unsigned char> bytes;
    file->ReadAll(bytes);
    BLFileSystem::Close(&file);
    std::string text(bytes.begin(), bytes.end());
    // A damaged or foreign file gives no address rather than a strange one.
    while (!text.empty() && mCached.size() < kMaxListEntries) {
        const size_t end = text.find('\n');
        std::string entry = text.substr(0, end);
        // Lines ending in CR LF are accepted as well; a CR left in place would make
        // IsValidAddress() refuse the entry.
        if (!entry.empty() && entry.back() == '\r') entry.pop_back();
        if (IsValidAddress(entry)) mCached.push_back(entry);
        // Without a further line break this was the last line, and the empty text ends the loop.
        text = end == std::string::npos ? std::string() : text.substr(end + 1);
    }
}

void EOnlineService::SaveList(const std::string& answer) {
    std::vector<std::string> entries;
    size_t at = 0;
    while (at < answer.size()) {
        // A blank in the very first place does not separate.
        size_t space = answer.find(' ', at == 0 ? 1 : at);
        if (space == std::string::npos) space = answer.size();
        entries.push_back(answer.substr(at, space - at));
        // A list longer than any service sends is refused whole.
        if (entries.size() > kMaxListEntries) return;
        at = space + 1;
    }
    if (entries.empty() || entries.size() > kMaxListEntries) return;
    // All entries are checked before the file is opened, so one bad entry leaves both the file and
    // mCached as they were.
    for (const std::string& e : entries)
        if (!IsValidAddress(e)) return;
    BLFile* file = BLFileSystem::Open(BLWString(kListFile), BLFM_WRITE);
    if (!file) return;
    mCached = entries;
    for (const std::string& e : entries) file->WriteLine(e.c_str());
    BLFileSystem::Close(&file);
}

void EOnlineService::Update() {
    if (mState < 0) return;
    GVerKelLayer& layer = Layer();
    // The layer is advanced before the switch, so the waiting states see its newest progress in
    // this same call.
    layer.Update();
    switch (mState) {
        case 0:
            LoadList();
            mState = 1;
            break;
        case 1:
            mServiceAddress = NextServiceAddress();
            if (mServiceAddress.empty())
                mState = kDone;
            else if (SendCommand(mServiceAddress, "recentversion"))
                mState = 2;
            break;
        case 2:
            if (!layer.IsDone()) break;
            if (layer.IsAcknowledged()) {
                mVersionText = layer.GetResult();
                // The answer is read as "major,minor". Against an own version of 1,2 the answer
                // "1,3" is newer, while "0,9" is not, as minor counts only when the majors are
                // equal. Text without a number reads as 0.
                const int major = std::atoi(mVersionText.c_str());
                const size_t comma = mVersionText.find(',');
                const int minor =
                    comma == std::string::npos ? 0 : std::atoi(mVersionText.c_str() + comma + 1);
                const int ownMajor = mOwnVersionSet ? mMajor : GetVersionMajor();
                const int ownMinor = mOwnVersionSet ? mMinor : GetVersionMinor();
                mUpdateAvailable = major > ownMajor || (major == ownMajor && minor > ownMinor);
                mState = 3;
            } else {
                // This address failed, so the next one is asked. Only here does the run go back;
                // from state 3 on, a failed request just skips its step.
                mState = 1;
            }
            break;
        // A request that cannot be sent skips its waiting state, which would otherwise look at the
        // outcome of an earlier request.
        case 3: mState = SendCommand(mServiceAddress, "verkellist") ? 4 : 5; break;
        case 4:
            if (!layer.IsDone()) break;
            if (layer.IsAcknowledged()) SaveList(layer.GetResult());
            mState = 5;
            break;
        case 5: mState = SendCommand(mServiceAddress, "matchmakingserver") ? 6 : 7; break;
        case 6:
            if (!layer.IsDone()) break;
            if (layer.IsAcknowledged() && IsValidServer(layer.GetResult())) {
                mMatchmakingServer = layer.GetResult();
                // The game's searches and advertisements go to it from now on.
                const size_t colon = mMatchmakingServer.find(':');
                master_server_addr.SetString(mMatchmakingServer.substr(0, colon).c_str());
                // IsValidServer() has already limited the port to 1 to 65535. An answer without a
                // port leaves the port setting unchanged.
                if (colon != std::string::npos)
                    master_server_port.SetInt(std::atoi(mMatchmakingServer.c_str() + colon + 1));
            }
            mState = 7;
            break;
        case 7:
            if (mUpdateAvailable)
                mState = SendCommand(mServiceAddress, "recentredirect") ? 8 : kDone;
            else
                mState = kDone;
            break;
        case 8:
            if (!layer.IsDone()) break;
            if (layer.IsAcknowledged()) {
                std::string url = layer.GetResult();
                if (url.compare(0, 7, "http://") != 0) url = "http://" + url;
                if (IsValidAddress(url)) mUpdateUrl = url;
            }
            mState = kDone;
            break;
        default: break;
    }
}

void InstallOnlineManagers(ManagerRegistry& registry) {
    // The program's HTTP layer lives as long as the program; its start-up drops what a
    // request left behind.
    registry.Install(
        "GVerKelLayer", [] { GVerKelLayer::Get()->Reset(); }, [] { GVerKelLayer::Get()->Reset(); });
    registry.Install("EOnlineService", EOnlineService::CreateInstance, EOnlineService::DestroyInstance);
    registry.Install("EPerformanceMonitor", EPerformanceMonitor::CreateInstance,
                     EPerformanceMonitor::DestroyInstance);
}
