#pragma once
// The preview of the lights editor: the prototype with the shapes of the current light,
// whose position, lightmap-quad corners and polygon points the designer drags with the
// left button. In Polygon mode a click on the model adds a point to the current polygon
// (on the edge it lies nearest to), Control-click removes one and the right button turns
// the polygon about its centre. The orbit camera works as in every preview.

#include "editor/prototypes/previewview.h"

#include <vector>

class ELightDefinition;
class ELightPolygon;
class ELightsEditor;

class LightsEditorView : public EPreviewView {
public:
    static constexpr const char* kTargetName = "base:/textures/previews/ChildActivatorView_512_RGB.tga";
    enum Mode { kLightMode = 0, kPolygonMode = 1 };
    // A point is grabbed when its picture lies closer than this to the pointer (pixels).
    static constexpr float kPickRadius = 30.0f;
    // Drags in the screen plane move by the pointer's way divided by this.
    static constexpr float kDragDivisor = 1.66f;
    static constexpr float kRayLength = 32000.0f;
    // Where the prototype stands while it renders, far from any map and below it.
    static VisVector_cl Origin() { return VisVector_cl(30000, 30000, -30000, 1); }

    LightsEditorView(ELightsEditor* owner, const XRect& rect, const BLString& text);

    void Draw() override { EPreviewView::Draw(); }
    bool OnInput(const XEvent* event) override;
    void DrawOverlay() override;

    // The light becomes current with its first polygon (none for none).
    void SetLight(ELightDefinition* light);
    // Frames the box of the given size about the target and renders the owner's model.
    void Render(float size, const VisVector_cl& target);

    ELightsEditor* mOwner;
    ELightDefinition* mLight = nullptr;
    ELightPolygon* mPolygon = nullptr;
    int mGrabbed = -1;
    bool mRotating = false;
    float mLastX = 0.0f, mLastY = 0.0f;
    int mMode = kLightMode;

    // The point a drag measures from and whether the light's position is being dragged;
    // one drag at a time whichever view runs it.
    static VisVector_cl sReference;
    static bool sDragging;

private:
    void PressLight(float x, float y);
    void PressPolygon(float x, float y);
    void AddPoint(float x, float y);
    void MoveLight(float x, float y);
    void MovePolygon(float x, float y);
    void Turn(float x, float y);
    // The index of the nearest point within the pick radius (world = origin + point), -1.
    int Pick(const std::vector<VisVector_cl>& world, float x, float y) const;
    // The component of the vector across the view direction, divided by the drag divisor.
    VisVector_cl ScreenPlaneMove(const VisVector_cl& d) const;
    // The pointer's ray through the view-relative point, from the camera as last rendered
    // (start) to 32000 units along it (end).
    void Ray(float x, float y, VisVector_cl& start, VisVector_cl& end) const;
    // Where the ray meets the plane through the point facing the eye.
    bool MeetViewPlane(float x, float y, const VisVector_cl& point, VisVector_cl& out) const;
    // Where the ray meets the level plane at the height of the point looked at.
    bool MeetTargetHeight(float x, float y, VisVector_cl& out) const;
    // Where the pointer's ray first meets static geometry, 2 units towards the camera.
    bool TraceStatic(float x, float y, VisVector_cl& out) const;
};
