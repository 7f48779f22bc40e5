#pragma once
// The overlay that shows the scene's voice grid (lettered columns, numbered rows) over
// the map while the voice location editor is open. One per scene, made and deleted by
// the scene. For now it only remembers whether it is shown; the voice-command work
// completes it with its mesh and cell labels.

class EVoiceGrid {
public:
    EVoiceGrid() = default;
    EVoiceGrid(const EVoiceGrid&) = delete;
    EVoiceGrid& operator=(const EVoiceGrid&) = delete;

    void Show(bool shown) { mShown = shown; }
    bool IsShown() const { return mShown; }

private:
    bool mShown = false;
};
