/*
 * Keeps one atomic down flag per key code, plus the double-click time and the input pump, so any
 * thread can read them without a lock. The flags are independent relaxed values: reading several
 * does not give a snapshot of one moment.
 */
#include "platform/os/keys.h"

#include <atomic>

namespace os {

namespace {

// Written by the input layer on the main thread, read from anywhere.
std::atomic<bool> gDown[256];
constexpr uint32_t kDefaultDoubleClickTime = 500;
std::atomic<uint32_t> gDoubleClickTime{kDefaultDoubleClickTime};

bool Down(int vk) {
    // Codes outside 0 to 255 read as up.
    return vk >= 0 && vk < 256 && gDown[vk].load(std::memory_order_relaxed);
}

} // namespace

int16_t GetAsyncKeyState(int vk) {
    bool down = Down(vk);
    switch (vk) {
        // With only the left Shift held, VK_SHIFT and VK_LSHIFT read as down and VK_RSHIFT as up.
        case VK_SHIFT: down = down || Down(VK_LSHIFT) || Down(VK_RSHIFT); break;
        case VK_CONTROL: down = down || Down(VK_LCONTROL) || Down(VK_RCONTROL); break;
        case VK_MENU: down = down || Down(VK_LMENU) || Down(VK_RMENU); break;
        default: break;
    }
    return down ? KEY_DOWN_BIT : int16_t(0);
}

bool IsKeyDown(int vk) {
    return (GetAsyncKeyState(vk) & KEY_DOWN_BIT) != 0;
}

void SetKeyDown(int vk, bool down) {
    if (vk >= 0 && vk < 256) gDown[vk].store(down, std::memory_order_relaxed);
}

void ClearKeyStates() {
    for (auto& k : gDown) k.store(false, std::memory_order_relaxed);
}

namespace {
std::atomic<InputPump> gInputPump{nullptr};
} // namespace

void SetInputPump(InputPump pump) {
    gInputPump.store(pump);
}

void PumpInput() {
    // Loaded once, so a pump cleared by another thread cannot turn null between test and call.
    if (InputPump pump = gInputPump.load()) pump();
}

uint32_t GetDoubleClickTime() {
    return gDoubleClickTime.load(std::memory_order_relaxed);
}

void SetDoubleClickTime(uint32_t ms) {
    gDoubleClickTime.store(ms == 0 ? kDefaultDoubleClickTime : ms, std::memory_order_relaxed);
}

} // namespace os
