#pragma once
// The one sound the interface plays itself: a state's sound, once, two-dimensional. The
// audio layer sits above the interface, so it installs the player when it starts; until
// then (and in tools without sound) nothing is played.

#include "re_dodeziz/string.h"

#include <functional>

namespace ui {

using SoundPlayer = std::function<void(const BLWString& file)>;
// Null removes the player.
void SetSoundPlayer(SoundPlayer player);
void PlaySound2D(const BLWString& file);

} // namespace ui
