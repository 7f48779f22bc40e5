#pragma once
// The engine's world: whether a scene is loaded. Loading or unloading one tells the
// engine's world callbacks (OnWorldInit after a scene is there, OnWorldDeInit before it
// goes), which is where render loops fetch or drop what they draw the scene with.

class VisWorld_cl {
public:
    bool IsAnySceneLoaded() const { return m_bLoaded; }
    // Marks the scene loaded (triggers OnWorldInit) or gone (triggers OnWorldDeInit first);
    // setting the current state again triggers nothing.
    void SetSceneLoaded(bool on);

private:
    bool m_bLoaded = false;
};

namespace Vision {
extern VisWorld_cl World;
} // namespace Vision
