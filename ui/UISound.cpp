/*
 * Holds one replaceable player callback, built on first use, and plays nothing while it is empty.
 */
#include "ui/UISound.h"

namespace ui {

namespace {
SoundPlayer& Player() {
    static SoundPlayer player;
    return player;
}
} // namespace

void SetSoundPlayer(SoundPlayer player) {
    Player() = std::move(player);
}

void PlaySound2D(const BLWString& file) {
    if (Player()) Player()(file);
}

} // namespace ui
