#pragma once
// The shared outline tool: it edits the points of one polygon (closed) or polyline (open)
// of the map in place, on behalf of the map tool whose element owns the outline. It is
// never an edit mode of its own. Its small dialog ("Polygon" or "Polyline") holds the
// editing modes (add, insert, move, delete) and the whole-outline steps (subdivide,
// smooth, optimise, to floor, to ground, flatten, closed). Every change goes through the
// polygon's own steps, which record their undo entries; gestures of several steps (a drag
// of points, a turn, removing the selection) are one undo group each.
//
// The owner protocol (how a tool hands its outline over and hears of changes):
//  1. Entering its mode, the owner may SetOwner(itself) to be told of every change, and
//     may switch on SetFixedHeight (an Alt drag lifts the whole outline) and
//     SetPlaceOnGround (new points on the ground under the mouse).
//  2. When its element is selected: SetPolygon(&element's polygon), then ShowDialog().
//     The tool edits that polygon directly; nothing is handed back.
//  3. In its own OnEvent, for a view event (sender the desktop) while an element is
//     selected and IsDialogShown(), it calls this tool's OnEvent first and stops when that
//     returns true (it may then refresh its element from the changed outline).
//  4. When its element is deleted or deselected while this tool edits its outline:
//     SetPolygon(nullptr), HideDialog().
//  5. Leaving its mode: HideDialog(), SetPolygon(nullptr), SetOwner(nullptr), and what it
//     switched on in step 1 off again.
// The owner is told with an event {type 10 (XN_CHANGED), sender null, mData = the edited
// polygon, b = 1 while a mouse button is held in the view, else 0}; the sender null sets it
// apart from the change events of the owner's own controls.

#include "editor/framework/editorseam.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <vector>

class EPolygon;
struct EPolygonPoint;
class XCheckBox;
class XDialog;
class XDialogHolder;
class XEditBox;
class XElement;
class XLabel;

// What the outline tool's owners share.
namespace outline {
// The tool windows' place: the screen's lower left corner, 2 pixels in; hidden.
void PlaceLowerLeft(XDialog* dialog);
// Either Shift key held.
bool ShiftHeld();
// The ground point under the mouse; false when the ray finds none.
bool GroundUnderMouse(VisVector_cl& point);
// A height kept between 1 and the largest float (not a number: 1).
float ClampHeight(float height);
// A typed height: a decimal number, clamped as above (no number: 1).
float HeightFromText(const BLString& text);
// The box shows the text (as it is, no hotkey part cut off); unchanged when it shows it
// already, so that typing into it keeps its cursor.
void SetBoxText(XEditBox* box, const BLString& text);
// The names of the files (not folders) a search pattern finds.
std::vector<BLWString> FindFiles(const char16_t* pattern);
} // namespace outline

class EPolygonTool : public EEditorSeam {
public:
    enum Mode { kPolygon = 0, kPolyline = 1 };
    // The editing modes, one per toggle button.
    enum EditMode { kAdd = 0, kInsert = 1, kMove = 2, kDelete = 3 };
    static constexpr const char* kDialogFile = "polygon.xml";
    // A point is picked within this distance of the mouse ray.
    static constexpr float kPickDistance = 40.0f;
    // Turns smaller than this (radians) per drag step are not made.
    static constexpr float kMinTurn = 0.001f;

    explicit EPolygonTool(Mode mode);
    ~EPolygonTool() override;

    Mode GetMode() const { return mMode; }
    // New points are put on the ground below the mouse.
    void SetPlaceOnGround(bool on) { mNewPointsOnGround = on; }
    bool IsPlacingOnGround() const { return mNewPointsOnGround; }

    // The outline to edit (not owned); null ends editing.
    void SetPolygon(EPolygon* polygon);
    EPolygon* GetPolygon() const { return mPolygon; }
    // A second outline that is only drawn (not owned); null for none.
    void SetReferencePolygon(EPolygon* polygon) { mReferencePolygon = polygon; }
    EPolygon* GetReferencePolygon() const { return mReferencePolygon; }
    void SetOwner(XListener* owner) { mOwner = owner; }
    XListener* GetOwner() const { return mOwner; }
    void ShowDialog();
    void HideDialog();
    bool IsDialogShown() const;
    // With fixed height an Alt drag moves the whole outline up or down, and "ToFloor" and
    // "ToGround" are inactive.
    void SetFixedHeight(bool on);
    bool IsFixedHeight() const { return mFixedHeight; }
    void UpdatePointCount();
    void NotifyOwner();
    // The view's events (sender the desktop) and the dialog's clicks; true when used.
    bool OnEvent(const XEvent* event) override;

    EditMode GetEditMode() const { return mEditMode; }
    // The selected points in the order they were selected; each carries its mark. Points
    // that are no longer the polygon's (removed, or replaced by an undo) are never in it.
    const std::vector<EPolygonPoint*>& GetSelection();
    bool IsMovingPoints() const { return mMovingPoints; }
    XDialog* GetDialog() const;
    XElement* GetControl(const char* name) const;

private:
    void SelectMode(EditMode mode);
    // Pixel of the main view from the event's toolkit position; false when not finite.
    static bool EventPixel(const XEvent* event, float& x, float& y);
    EPolygonPoint* PointUnder(float x, float y) const;
    bool PlanePoint(float x, float y, VisVector_cl& point) const;
    void OnLeftPress(float x, float y);
    void AddPointAt(float x, float y, bool insert);
    void GrabPoint(float x, float y);
    void TogglePoint(float x, float y);
    void DeletePointUnder(float x, float y);
    void RemoveSelected();
    void RectangleSelect(float x, float y, int how);
    void MoveStep(float x, float y, bool vertical);
    void RotateStep(float x, float y);
    void Draw();
    void OnControl(XElement* sender);
    void SelectOnly(EPolygonPoint* point);
    void ClearSelection();
    void Deselect(EPolygonPoint* point);
    // Drops what is no longer the polygon's and takes marked points in (after an undo).
    void SyncSelection();

    Mode mMode;
    XDialogHolder* mHolder = nullptr;
    XElement* mModeButtons[4] = {};
    XElement* mOptimize = nullptr;
    XElement* mSubdivide = nullptr;
    XElement* mSubdivideSmooth = nullptr;
    XElement* mToFloor = nullptr;
    XElement* mToGround = nullptr;
    XElement* mFlatten = nullptr;
    XLabel* mStatus = nullptr;
    XCheckBox* mClosed = nullptr;

    EPolygon* mPolygon = nullptr;
    EPolygon* mReferencePolygon = nullptr;
    std::vector<EPolygonPoint*> mSelection;
    int mSeenChange = 0;
    XListener* mOwner = nullptr;
    EditMode mEditMode = kInsert;
    float mDragStart[2] = {0, 0};
    float mDragCurrent[2] = {0, 0};
    VisVector_cl mLastPoint{0, 0, 0};
    bool mMovingPoints = false;
    bool mButtonsUp = true;
    bool mNewPointsOnGround = false;
    bool mFixedHeight = false;
};
