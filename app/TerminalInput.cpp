// A person's hands for a script that drives the program from its terminal, headless or in
// a window: mouse and key events put into the window system's event queue, the one the
// frame reads a person's input from, so that a click goes through the same hit testing,
// focus and selection as a person's. Each command queues its steps; one step goes into the
// queue per frame, so a press and its release are never seen in one frame. The commands
// answer at once; "inputs" tells how many steps still wait.
//
//   pointer <x> <y>            the pointer moves there
//   click <x> <y> [1|2|3]      moves there, then the button's press and release (1 left,
//                              2 middle, 3 right)
//   keyboard <key> [frames]    the key (SDL's name: "Escape", "Return", "A", "Keypad 5")
//                              pressed and, the frames later (1 when not given), released
//   typing <text>              letters, digits and blanks typed key by key
//   inputs                     "inputs <steps waiting>"
// Each answers its own line with "queued" behind it, or "<command> refused".
// Positions are window pixels; without a window, those of the virtual view.
#include "app/TerminalConsole.h"

#include "platform/engine/vinput.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/string.h"

#include <SDL.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {

// One frame's events; a motion step keeps its place apart (a window warps its pointer).
struct TerminalInputStep {
    std::vector<SDL_Event> events;
    bool motion = false;
    int x = 0, y = 0;
};

// A script sends a few dozen steps at a time; more waiting than this is a runaway script.
constexpr size_t kMaxWaitingSteps = 4096;

std::deque<TerminalInputStep> g_steps;
int g_pointerX = 0, g_pointerY = 0;

void TerminalInputSay(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool TerminalInputQueue(TerminalInputStep step) {
    if (g_steps.size() >= kMaxWaitingSteps) return false;
    g_steps.push_back(std::move(step));
    return true;
}

// The words of the arguments, blanks apart.
std::vector<std::string> TerminalInputWords(const BLString& args) {
    std::vector<std::string> words;
    std::string word;
    for (const char* p = args.GetText(); p && *p; ++p) {
        if (*p == ' ' || *p == '\t') {
            if (!word.empty()) words.push_back(word), word.clear();
        } else {
            word += *p;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// A whole number within the bounds, or false.
bool TerminalInputNumber(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 9) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (!end || *end != '\0' || v < low || v > high) return false;
    value = int(v);
    return true;
}

SDL_Event TerminalInputButton(int button, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.button = Uint8(button);
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = 1;
    return ev;
}

// The keycode a US layout gives the key: its character for the keys that type one, the
// scancode's own code for the others.
SDL_Keycode TerminalInputKeycode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return SDL_Keycode('a' + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return SDL_Keycode('1' + (sc - SDL_SCANCODE_1));
    if (sc == SDL_SCANCODE_0) return SDLK_0;
    if (sc == SDL_SCANCODE_SPACE) return SDLK_SPACE;
    return SDL_GetKeyFromScancode(sc) != SDLK_UNKNOWN ? SDL_GetKeyFromScancode(sc)
                                                      : SDL_SCANCODE_TO_KEYCODE(sc);
}

SDL_Event TerminalInputKey(SDL_Scancode sc, bool down, Uint16 mod) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = sc;
    ev.key.keysym.sym = TerminalInputKeycode(sc);
    ev.key.keysym.mod = mod;
    return ev;
}

TerminalInputStep TerminalInputMotion(int x, int y) {
    TerminalInputStep step;
    step.motion = true;
    step.x = x, step.y = y;
    return step;
}

bool PointerCommand(const BLString& args) {
    const std::vector<std::string> w = TerminalInputWords(args);
    int x = 0, y = 0;
    if (w.size() != 2 || !TerminalInputNumber(w[0], 0, 65535, x) || !TerminalInputNumber(w[1], 0, 65535, y) ||
        !TerminalInputQueue(TerminalInputMotion(x, y))) {
        TerminalInputSay("pointer refused");
        return false;
    }
    TerminalInputSay("pointer " + w[0] + " " + w[1] + " queued");
    return true;
}

bool ClickCommand(const BLString& args) {
    const std::vector<std::string> w = TerminalInputWords(args);
    int x = 0, y = 0, button = 1;
    if ((w.size() != 2 && w.size() != 3) || !TerminalInputNumber(w[0], 0, 65535, x) ||
        !TerminalInputNumber(w[1], 0, 65535, y) ||
        (w.size() == 3 && !TerminalInputNumber(w[2], 1, 3, button)) ||
        g_steps.size() + 3 > kMaxWaitingSteps) {
        TerminalInputSay("click refused");
        return false;
    }
    TerminalInputQueue(TerminalInputMotion(x, y));
    TerminalInputQueue({{TerminalInputButton(button, true)}});
    TerminalInputQueue({{TerminalInputButton(button, false)}});
    TerminalInputSay("click " + w[0] + " " + w[1] + " " + std::to_string(button) + " queued");
    return true;
}

bool KeyboardCommand(const BLString& args) {
    const std::string given = args.GetText() ? args.GetText() : "";
    std::string text = given;
    // The key's name may hold blanks ("Keypad 5"); a last word of digits is the hold.
    int frames = 1;
    const size_t cut = text.find_last_of(' ');
    if (cut != std::string::npos && TerminalInputNumber(text.substr(cut + 1), 1, 600, frames))
        text.erase(cut);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const SDL_Scancode sc = text.empty() ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromName(text.c_str());
    if (sc == SDL_SCANCODE_UNKNOWN || g_steps.size() + size_t(frames) + 1 > kMaxWaitingSteps) {
        TerminalInputSay("keyboard refused");
        return false;
    }
    TerminalInputQueue({{TerminalInputKey(sc, true, 0)}});
    for (int i = 1; i < frames; ++i) TerminalInputQueue({});
    TerminalInputQueue({{TerminalInputKey(sc, false, 0)}});
    TerminalInputSay("keyboard " + given + " queued");
    return true;
}

SDL_Scancode TerminalInputScancodeOf(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) return SDL_Scancode(SDL_SCANCODE_A + (std::tolower(u) - 'a'));
    if (c == '0') return SDL_SCANCODE_0;
    if (c >= '1' && c <= '9') return SDL_Scancode(SDL_SCANCODE_1 + (c - '1'));
    if (c == ' ') return SDL_SCANCODE_SPACE;
    return SDL_SCANCODE_UNKNOWN;
}

bool TypingCommand(const BLString& args) {
    const std::string text = args.GetText() ? args.GetText() : "";
    bool typable = !text.empty() && g_steps.size() + 2 * text.size() <= kMaxWaitingSteps;
    for (char c : text) typable = typable && TerminalInputScancodeOf(c) != SDL_SCANCODE_UNKNOWN;
    if (!typable) {
        TerminalInputSay("typing refused");
        return false;
    }
    for (char c : text) {
        const SDL_Scancode sc = TerminalInputScancodeOf(c);
        const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
        TerminalInputStep down;
        if (upper) down.events.push_back(TerminalInputKey(SDL_SCANCODE_LSHIFT, true, 0));
        down.events.push_back(TerminalInputKey(sc, true, upper ? KMOD_LSHIFT : 0));
        // A field that takes text input gets the character from the window system as well.
        SDL_Event character{};
        character.type = SDL_TEXTINPUT;
        character.text.text[0] = c;
        down.events.push_back(character);
        TerminalInputQueue(std::move(down));
        TerminalInputStep up;
        up.events.push_back(TerminalInputKey(sc, false, upper ? KMOD_LSHIFT : 0));
        if (upper) up.events.push_back(TerminalInputKey(SDL_SCANCODE_LSHIFT, false, 0));
        TerminalInputQueue(std::move(up));
    }
    TerminalInputSay("typing " + text + " queued");
    return true;
}

bool InputsCommand(const BLCommand&) {
    TerminalInputSay("inputs " + std::to_string(g_steps.size()));
    return true;
}

BLCommand g_pointerCommand("pointer", PointerCommand);
BLCommand g_clickCommand("click", ClickCommand);
BLCommand g_keyboardCommand("keyboard", KeyboardCommand);
BLCommand g_typingCommand("typing", TypingCommand);
BLCommand g_inputsCommand("inputs", InputsCommand);

} // namespace

void TerminalConsole::StepInput() {
    if (g_steps.empty()) return;
    TerminalInputStep step = std::move(g_steps.front());
    g_steps.pop_front();
    const bool textInput = VInputDeviceManagerPC::GetKeyboard().HasTextInput();
    if (step.motion) {
        g_pointerX = step.x, g_pointerY = step.y;
        // In a window the pointer is the window system's: it is moved, and its own motion
        // event follows.
        if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
            SDL_WarpMouseInWindow(window, g_pointerX, g_pointerY);
            return;
        }
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.x = g_pointerX;
        ev.motion.y = g_pointerY;
        SDL_PushEvent(&ev);
        return;
    }
    for (SDL_Event& ev : step.events) {
        if (ev.type == SDL_TEXTINPUT && !textInput) continue;
        if (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP) {
            ev.button.x = g_pointerX;
            ev.button.y = g_pointerY;
        }
        SDL_PushEvent(&ev);
    }
}

bool TerminalConsole::HasWaitingInput() {
    return !g_steps.empty();
}
