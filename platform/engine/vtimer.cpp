/*
 * Keeps time on a monotonic clock counted in nanoseconds, with one mark for the start and one for
 * the last frame. A tick source changes GetTime and GetTickCount, while Update goes on measuring
 * the real clock.
 */
#include "platform/engine/vtimer.h"

#include <chrono>

VisTimer_cl Vision::Timer;
float VManagedResource::g_fGlobalTime = 0.0f;

namespace {
int64_t VtimerNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

VisTimer_cl::VisTimer_cl() : m_iStart(VtimerNowNs()), m_iLast(m_iStart) {}

void VisTimer_cl::Reset() {
    m_iStart = m_iLast = VtimerNowNs();
    m_fFrameTime = 0.0f;
}

double VisTimer_cl::GetTime() const {
    if (m_pTickSource) return m_pTickSource();
    return double(VtimerNowNs() - m_iStart) * 1e-9;
}

float VisTimer_cl::GetTickCount() const {
    return float(GetTime());
}

void VisTimer_cl::Update() {
    const int64_t now = VtimerNowNs();
    float dt = float(double(now - m_iLast) * 1e-9);
    m_iLast = now;
    if (m_fFixedStep > 0.0f) dt = m_fFixedStep;
    if (dt < 0.0f) dt = 0.0f;
    // The cap holds for a fixed step too: with the default cap of 1, a step of 2 gives 1.
    if (m_fMaxFrameTime > 0.0f && dt > m_fMaxFrameTime) dt = m_fMaxFrameTime;
    m_fFrameTime = dt;
}
