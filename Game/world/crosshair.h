#pragma once
// The scene's one aiming crosshair: a 200 x 200 pixel screen quad that follows the
// cursor while a person aims. The game hides it every frame and an aiming person shows
// it again with the cursor position. For now it keeps only the shown flag and the
// position; the render pipeline work adds its mesh, textures and technique.

class ECrosshair {
public:
    ECrosshair() = default;
    ECrosshair(const ECrosshair&) = delete;
    ECrosshair& operator=(const ECrosshair&) = delete;

    void SetShown(bool shown) { mShown = shown ? 1 : 0; }
    void Show() { SetShown(true); }
    void Hide() { SetShown(false); }
    bool IsShown() const { return mShown != 0; }

    // Screen x and y in pixels, then two further components.
    void SetPosition(float x, float y, float z = 0.0f, float w = 1.0f) {
        mPosition[0] = x, mPosition[1] = y, mPosition[2] = z, mPosition[3] = w;
    }
    float GetX() const { return mPosition[0]; }
    float GetY() const { return mPosition[1]; }

private:
    int mShown = 0;
    float mPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
