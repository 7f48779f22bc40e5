#pragma once
// A body of water on the map (actor type 32): an area outlined by a polygon whose
// highest point is the water surface. A liquid may raise the ground the scene grid
// reports under it to just above its surface.

#include "Game/scene/actor.h"
#include "Game/shapes/polygon.h"

class ELiquid : public Actor {
public:
    ELiquid();
    ~ELiquid() override;

    // Inside the outline, in x and y.
    bool ContainsPoint(float x, float y) const { return mPolygon.ContainsPoint(x, y); }
    // The water surface: the highest z of the outline (-1e30 without points).
    float GetSurfaceZ() const { return mPolygon.GetHighestZ(); }
    bool RaisesGround() const { return mRaiseGround; }
    void SetRaiseGround(bool on) { mRaiseGround = on; }
    // Visible means not hidden; switching shows or hides the actor.
    void SetVisible(bool visible) {
        if (visible == IsVisible()) return;
        if (visible)
            Show();
        else
            Hide();
    }
    bool IsVisible() const { return !mHidden; }
    // The liquid's factor value (1 by default), set for all liquids by "liquidfactor".
    float GetFactor() const { return mFactor; }
    void SetFactor(float factor) { mFactor = factor; }

    EPolygon mPolygon;
    // The scene grid lifts its surface heights to the water surface + 10 inside the area.
    bool mRaiseGround = false;
    float mFactor = 1.0f;
};
