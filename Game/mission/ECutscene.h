#pragma once
// The cutscene controller of a mission: cinema bars, fades, the cutscene camera and
// camera shakes. For now only its bars' shown state: HideBars takes both bars away at
// once (the game calls it when a mission ends) and the per-frame update has nothing to
// move yet.

class ECutscene {
public:
    ECutscene() = default;
    ~ECutscene() = default;
    ECutscene(const ECutscene&) = delete;
    ECutscene& operator=(const ECutscene&) = delete;

    // Once per frame, in every game type.
    void Update() {}
    // Hides both bars; the phase of a running cutscene is left as it is.
    void HideBars() { mBarsShown = false; }
    bool AreBarsShown() const { return mBarsShown; }

private:
    bool mBarsShown = false;
};
