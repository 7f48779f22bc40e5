/*
 * Each call goes first to the hook set for it; an empty member falls back to the current EAppView
 * or, for the time, to the steady clock.
 */
#include "GUI/Sw3AppHooks.h"

#include "Game/state/AppView.h"

#include <chrono>

namespace {
Sw3AppHooks g_hooks;
} // namespace

void SetSw3AppHooks(const Sw3AppHooks* hooks) {
    // The hooks are copied, so the caller's struct need not outlive the call; null empties every
    // member again.
    g_hooks = hooks ? *hooks : Sw3AppHooks();
}

namespace sw3 {

bool IsMultiProcessor() {
    if (g_hooks.isMultiProcessor) return g_hooks.isMultiProcessor();
    EAppView* app = EAppView::Current();
    return app && app->IsMultiProcessor();
}

void ClearFrameTime() {
    if (g_hooks.clearFrameTime) return g_hooks.clearFrameTime();
    if (EAppView* app = EAppView::Current()) app->ClearFrameTime();
}

void RunModalFrame() {
    if (g_hooks.runModalFrame) return g_hooks.runModalFrame();
    if (EAppView* app = EAppView::Current()) app->RunModalFrame();
}

bool WantsToQuit() {
    if (g_hooks.wantsToQuit) return g_hooks.wantsToQuit();
    EAppView* app = EAppView::Current();
    return !app || app->WantsToQuit();
}

double Seconds() {
    if (g_hooks.seconds) return g_hooks.seconds();
    // The clock's starting point is arbitrary: only differences between two calls mean anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace sw3
