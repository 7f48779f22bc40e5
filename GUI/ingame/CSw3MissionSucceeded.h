#pragma once
// The result screens' shared pause and resume: the game stands behind a screen of its own
// (the pause page without its texts), the music and the supervisor's film wait, and the
// speed sign follows. The unit help window uses them as well.

class CSw3MissionSucceeded {
public:
    // Music paused, the game paused as the player's pause with its sounds, the pause page
    // shown without its texts, an open supervisor window's film paused, the speed sign
    // refreshed.
    static void PauseGame();
    // The game resumed, the pause page hidden, the film going on, the sign refreshed, the
    // music resumed.
    static void ResumeGame();
};
