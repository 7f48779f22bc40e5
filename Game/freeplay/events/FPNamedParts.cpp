/*
 * Small helpers for freeplay events that look up their map parts by name. A name is first folded
 * by LowerName and then passed to ReadPrefixedNumber, which compares it as it stands. The number
 * and score helpers read the running freeplay and still give an answer without one, and the view
 * test depends on whether the game is multiplayer.
 */
#include "Game/freeplay/events/FPNamedParts.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPChopperCrash.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/events/EFPMissedPersonAfterStorm.h"
#include "Game/freeplay/events/EFPOverflowAfterRain.h"
#include "Game/freeplay/events/EFPSwineFlu.h"
#include "Game/freeplay/events/EFPTrafficChaos.h"
#include "Game/freeplay/events/EFPTumbledTree.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "platform/engine/vcontext.h"

#include <cstdlib>
#include <cstring>

namespace fpnamed {

std::string LowerName(const BLWString& name) {
    std::string out;
    out.reserve(size_t(name.GetLength()));
    for (char16_t c : name.View()) {
        // ASCII letters alone are folded; each UTF-16 unit from 0x80 up becomes one '?', so the
        // length stays the same.
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        out.push_back(c < 0x80 ? char(c) : '?');
    }
    return out;
}

bool ReadPrefixedNumber(const std::string& lowerName, const char* prefix, int base, long& out) {
    const size_t length = std::strlen(prefix);
    if (lowerName.compare(0, length, prefix) != 0) return false;
    const char* rest = lowerName.c_str() + length;
    // Base 0 reads "tree012" after "tree" as octal 10, base 10 reads it as 12; text after the
    // digits is ignored.
    out = std::strtol(rest, nullptr, base);
    return true;
}

int32_t TakeNumber(EFPEvent& event) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    // A negative number means none; one already taken is kept, so repeated calls agree.
    if (event.mSequenceNumber < 0 && freeplay) event.mSequenceNumber = freeplay->TakeEventNumber();
    return event.mSequenceNumber;
}

int32_t ClassScore(const EFPEvent& event) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(event.GetClassName()) : 0;
}

bool IsPointInWidenedView(const VisVector_cl& point) {
    if (GameState::IsMultiplayer()) {
        const Game* game = Game::Current();
        return game && game->IsNearAnyPlayerView(point.x, point.y);
    }
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    if (!main) return false;
    float x = 0.0f, y = 0.0f;
    if (!main->Project2D(point, x, y)) return false;
    const float width = float(main->GetWidth()), height = float(main->GetHeight());
    // At a width of 1000 pixels, x may run from -200 to 1200.
    return x >= -0.2f * width && x <= 1.2f * width && y >= -0.2f * height && y <= 1.2f * height;
}

void RegisterStormAndWinterEvents() {
    fpcommon::RegisterSwineFlu();
    fpcommon::RegisterMissedPersonAfterStorm();
    fpcommon::RegisterTrafficChaos();
    fpcommon::RegisterTumbledTree();
    fpcommon::RegisterChopperCrash();
    fpcommon::RegisterOverflowAfterRain();
}

} // namespace fpnamed
