#pragma once
// What the interface's modal screens need of the application: reduced frames while a
// film plays or a map loads, whether the application wants to quit, the machine's
// processor count and the frame timer. The game's own application by default; tests set
// their own.

#include <functional>

struct Sw3AppHooks {
    std::function<bool()> isMultiProcessor;
    // The application's measured frame time becomes 0.
    std::function<void()> clearFrameTime;
    std::function<void()> runModalFrame;
    std::function<bool()> wantsToQuit;
    // The clock modal screens space their frames by, in seconds.
    std::function<double()> seconds;
};

// Null members (or no hooks at all) take the application's.
void SetSw3AppHooks(const Sw3AppHooks* hooks);

namespace sw3 {
bool IsMultiProcessor();
void ClearFrameTime();
void RunModalFrame();
// True as well when there is no application (nothing else would end a modal loop).
bool WantsToQuit();
// A steady clock in seconds (the hooks' when set).
double Seconds();
} // namespace sw3
