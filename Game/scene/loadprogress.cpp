/*
 * Passes load fractions to the installed handler; whether an instance reports is decided once, in
 * the constructor, so a handler installed afterwards hears nothing from that instance.
 */
#include "Game/scene/loadprogress.h"

#include "Game/state/GameState.h"

ELoadProgress::ELoadProgress() : mActive(s_handler && GameState::Current()) {
    if (mActive) s_handler(0.0f);
}

void ELoadProgress::Report(float fraction) {
    if (!mActive || !(fraction - mLast > 0.01f)) return;
    mLast = fraction;
    s_handler(fraction);
}

void ELoadProgress::ReportStep(int done, int count, float from, float to) {
    if (count <= 0) return;
    Report(from + (to - from) * float(done) / float(count));
}

void ELoadProgress::Finish() {
    if (!mActive) return;
    mLast = 1.0f;
    s_handler(1.0f);
}
