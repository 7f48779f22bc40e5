// Keys to characters through xkbcommon: one keymap for the chosen layout and a state
// whose modifiers are set for each question, so nothing depends on earlier keys.
#include "platform/os/keys.h"

#include <xkbcommon/xkbcommon.h>

#include <mutex>
#include <string>

namespace os {

namespace {

struct Layout {
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    bool tried = false;
    xkb_mod_mask_t shift = 0, control = 0, alt = 0, numLock = 0, levelThree = 0;

    ~Layout() { Release(); }
    void Release() {
        if (state) xkb_state_unref(state);
        if (keymap) xkb_keymap_unref(keymap);
        state = nullptr;
        keymap = nullptr;
    }
};

std::mutex gLayoutMutex;
Layout gLayout;

xkb_mod_mask_t ModMask(xkb_keymap* keymap, const char* name) {
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
    return index == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t(1u << index);
}

// Builds the keymap; on failure the current one stays.
bool Load(const char* name) {
    if (!gLayout.context) {
        gLayout.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (!gLayout.context) return false;
        xkb_context_set_log_level(gLayout.context, XKB_LOG_LEVEL_CRITICAL);
    }
    std::string layout, variant;
    if (name && *name) {
        layout = name;
        if (size_t colon = layout.find(':'); colon != std::string::npos) {
            variant = layout.substr(colon + 1);
            layout.resize(colon);
        }
    }
    xkb_rule_names names{};
    if (!layout.empty()) {
        names.layout = layout.c_str();
        names.variant = variant.empty() ? nullptr : variant.c_str();
    }
    xkb_keymap* keymap = xkb_keymap_new_from_names(gLayout.context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return false;
    xkb_state* state = xkb_state_new(keymap);
    if (!state) {
        xkb_keymap_unref(keymap);
        return false;
    }
    gLayout.Release();
    gLayout.keymap = keymap;
    gLayout.state = state;
    gLayout.shift = ModMask(keymap, XKB_MOD_NAME_SHIFT);
    gLayout.control = ModMask(keymap, XKB_MOD_NAME_CTRL);
    gLayout.alt = ModMask(keymap, XKB_MOD_NAME_ALT);
    gLayout.numLock = ModMask(keymap, XKB_MOD_NAME_NUM);
    gLayout.levelThree = ModMask(keymap, "Mod5");
    return true;
}

// Set-1 scan codes are the Linux input codes for the main block; the extended keys
// have codes of their own. XKB numbers keys 8 above the input code.
int InputCodeOfScan(int scan) {
    if (scan > 0 && scan < 0x80) return scan;
    switch (scan) {
        case 0xE01C: return 96;  // numpad Enter
        case 0xE01D: return 97;  // right Control
        case 0xE035: return 98;  // numpad divide
        case 0xE038: return 100; // right Alt
        case 0xE047: return 102; // Home
        case 0xE048: return 103; // Up
        case 0xE049: return 104; // Page Up
        case 0xE04B: return 105; // Left
        case 0xE04D: return 106; // Right
        case 0xE04F: return 107; // End
        case 0xE050: return 108; // Down
        case 0xE051: return 109; // Page Down
        case 0xE052: return 110; // Insert
        case 0xE053: return 111; // Delete
        default: return 0;
    }
}

} // namespace

bool SetKeyboardLayout(const char* layout) {
    std::lock_guard<std::mutex> lock(gLayoutMutex);
    gLayout.tried = true;
    return Load(layout);
}

char16_t TranslateKey(int scanCode, bool shift, bool control, bool alt, bool numLock) {
    std::lock_guard<std::mutex> lock(gLayoutMutex);
    if (!gLayout.keymap) {
        if (gLayout.tried) return 0;
        gLayout.tried = true;
        if (!Load(nullptr)) return 0;
    }
    const int input = InputCodeOfScan(scanCode);
    // Delete gives no character to type, whatever the layout's keysym says.
    if (input == 0 || input == 111) return 0;
    xkb_mod_mask_t mods = 0;
    if (shift) mods |= gLayout.shift;
    if (control && alt)
        mods |= gLayout.levelThree;
    else {
        if (control) mods |= gLayout.control;
        if (alt) mods |= gLayout.alt;
    }
    if (numLock) mods |= gLayout.numLock;
    xkb_state_update_mask(gLayout.state, mods, 0, 0, 0, 0, 0);
    const xkb_keycode_t key = xkb_keycode_t(input + 8);
    const uint32_t c = xkb_state_key_get_utf32(gLayout.state, key);
    // Characters outside the 16-bit plane are not typed (the program's text is UTF-16
    // units one by one).
    return c > 0xFFFF ? char16_t(0) : char16_t(c);
}

} // namespace os
