/*
 * Keeps smoothed values of the local frame rate, the ping and the host's health, and shows one
 * warning when one of them passes its limit. Update starts everything over when the game enters or
 * leaves a match, while OnStepRun and OnStepHeld move the host's health between its calls. After
 * the warm-up DueWarning picks the text, and once that is shown Update takes no more samples until
 * the next reset.
 */
#include "net/game/perfmonitor.h"

#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SessionType.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "ui/TimeManager.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<EPerformanceMonitor> g_monitor;
EPerformanceMonitor::Weight g_weight = GetSmoothingWeight;

} // namespace

EPerformanceMonitor& EPerformanceMonitor::Get() {
    if (!g_monitor) g_monitor = std::make_unique<EPerformanceMonitor>();
    return *g_monitor;
}

void EPerformanceMonitor::CreateInstance() {
    Get();
}

void EPerformanceMonitor::DestroyInstance() {
    g_monitor.reset();
}

void EPerformanceMonitor::SetWeight(Weight weight) {
    g_weight = weight ? weight : GetSmoothingWeight;
}

void EPerformanceMonitor::Reset(double now) {
    mResetTime = mLastUpdate = now;
    mFrameRate = 50.0f;
    mPing = 0.0f;
    mWarmUpDone = false;
    mHostHealth = 100.0f;
    mHeldSteps = 0;
    mWarned = false;
}

void EPerformanceMonitor::OnStepRun() {
    mHostHealth += (100.0f - mHostHealth) * 0.01f;
    mHeldSteps = 0;
}

// Each counted step takes one hundredth off the health. From 100, nine of them leave about 91.4,
// so a single wait that starts at full health stays above the limit of 90 in DueWarning.
void EPerformanceMonitor::OnStepHeld() {
    ++mHeldSteps;
    // A long wait for the host counts as much as its first nine steps.
    if (mHeldSteps < kHeldStepsCounted) mHostHealth += (0.0f - mHostHealth) * 0.01f;
}

// The first limit passed wins, so a low local frame rate hides a weak host or a high ping. At 50
// ticks per second a client is warned below 50 frames, a server below 37.5.
const char* EPerformanceMonitor::DueWarning(int sessionType) const {
    const float rate = float(GetTicksPerSecond());
    if (IsClientType(sessionType) && mFrameRate < rate) return "ID_MULTIPLAYER_CLIENTFPS";
    if (IsServerType(sessionType) && mFrameRate < 0.75f * rate) return "ID_MULTIPLAYER_SERVERFPS_SERVER";
    if (mHostHealth < 90.0f) return "ID_MULTIPLAYER_SERVERFPS_CLIENT";
    if (mPing > 600.0f) return "ID_MULTIPLAYER_PING";
    return nullptr;
}

void EPerformanceMonitor::Update(const Game* game) {
    if (!game) game = Game::Current();
    const int type = game ? game->GetSessionType() : 0;
    const bool inMatch = IsMatchType(type);
    const double now = GameState::GetNetTime();
    if (inMatch != mInMatch) {
        Reset(now);
        mInMatch = inMatch;
    }
    if (!inMatch || mWarned) return;
    if (!mWarmUpDone) {
        if (now - mResetTime < kWarmUpSeconds) {
            // Moved along while warming up, so that the first sample measures one frame and not
            // the whole 30 seconds.
            mLastUpdate = now;
            return;
        }
        mWarmUpDone = true;
    }
    // The clamp keeps the sampled rate 1 / dt between 5 and 1000, also when two updates share one
    // time.
    const float dt = std::clamp(float(now - mLastUpdate), 0.001f, 0.2f);
    mLastUpdate = now;
    mFrameRate += g_weight(dt, 0.01f) * (1.0f / dt - mFrameRate);
    const float ping = std::min(game->GetPlayer(game->GetLocalPlayerIndex()).GetPing(), 1000.0f);
    mPing += g_weight(dt, 0.005f) * (ping - mPing);
    const char* textId = DueWarning(type);
    if (!textId) return;
    const BLWString text = GetStringTable()->Lookup(textId);
    if (EGameDisplay* display = GetGameDisplay())
        display->ShowChatLine(EGameDisplay::kSystemSender, std::u16string(text.GetText()));
    ConPrintAndLog("!performance warning: %S", text.GetText());
    mWarned = true;
}
