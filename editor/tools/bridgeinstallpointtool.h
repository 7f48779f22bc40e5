#pragma once
// The editor's tool for bridge install points: the list of the map's install points and
// the point being edited. A point read from a map enters the list by itself while the
// tool exists; every change of the current point or of the list hides the current
// point's marker ring (the preview of the point being edited shows it again).
//
// Its dialog "Bridge Install Points" lists the points (sorted when one is made), makes,
// deletes, renames and tests them; in the 3-D view a left drag moves the current point
// (with the left Alt key up and down, with the left Ctrl key longer or shorter), a right
// drag turns it and with the left Ctrl key sets the radius of its install circle. None of
// this is a step of the history. While a point is current the view shows the bridge as
// pontoon dummies laid end to end along its box, and its install circle; without the
// dummy prototype there is no pontoon to measure, and the length steps do nothing.

#include "editor/xgui/XElement.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <vector>

class EBridgeInstallPoint;
class ECircleBillboard;
class EObject;
class EPrototype;
class XDialogHolder;
class XEditBox;
class XListBox;

class EBridgeInstallPointTool : public XListener {
public:
    struct Row {
        BLString name; // the point's name as narrow text
        EBridgeInstallPoint* point;
    };

    // The one tool lists the points the map reader hands over while it exists.
    EBridgeInstallPointTool();
    ~EBridgeInstallPointTool() override;
    EBridgeInstallPointTool(const EBridgeInstallPointTool&) = delete;
    EBridgeInstallPointTool& operator=(const EBridgeInstallPointTool&) = delete;

    static constexpr const char* kDialogFile = "BridgeIpEditor.xml";
    static constexpr const char16_t* kDummyPrototype =
        u"mod:Prototypes/Vehicles/TEC/fgrb_ponton_dummy_super.q4p";
    // Half extents of a new point's box without the dummy prototype to measure.
    static constexpr float kDefaultHalfExtent = 100.0f;
    // Turns below this (radians) between two drag steps are not made.
    static constexpr float kMinTurn = 0.001f;
    // The dummies the preview lays at most.
    static constexpr int kDummyCount = 30;

    // Its mode entered (the window shown, the preview updated) and left or the window
    // closed (window and markers hidden).
    void Activate();
    void Deactivate();
    bool OnEvent(const XEvent* event) override;
    void UpdatePreview();
    void DragMove(float x, float y);
    void DragHeight(float x, float y);
    void DragLength(float x, float y);
    void DragRotate(float x, float y);
    void DragAreaRadius(float x, float y);
    // The box the pontoon dummy's model spans; false without the dummy prototype.
    virtual bool GetPontoonBox(VisVector_cl& min, VisVector_cl& max);
    // The 30 dummies made anew from the prototype (none without one); the tool makes them
    // from the dummy prototype when it is made.
    void MakeDummies(EPrototype* prototype);
    // The dummies the preview shows now, and one of the 30 (null without the prototype).
    int GetShownDummyCount() const;
    EObject* GetDummy(int index) const { return mDummies[size_t(index)]; }
    ECircleBillboard* GetInstallCircle() const { return mCircle; }

    // Adds a row for the point and returns its index; the current point's ring goes.
    int AddPoint(EBridgeInstallPoint* point);
    // The map is reset: no current point (its ring hidden), no rows.
    void Reset();
    // The point becomes the current one, its row the selected one (the last row when it
    // has none); the old current point's ring goes.
    void Select(EBridgeInstallPoint* point);

    int GetRowCount() const { return int(mRows.size()); }
    const Row& GetRow(int index) const { return mRows[size_t(index)]; }
    EBridgeInstallPoint* GetCurrent() const { return mCurrent; }
    // -1 when no row is selected.
    int GetSelectedRow() const { return mSelectedRow; }
    XDialogHolder* GetHolder() const { return mHolder; }
    const VisVector_cl& GetAnchor() const { return mAnchor; }

private:
    void HideCurrentMarkers();
    // The list box shows the rows again, the selected one chosen (no event).
    void ShowRows();
    void SortRows();
    void SetAnchorAtCentre(float x, float y);
    void HideDummies(int from);
    // The install circle to the current point's end position.
    void FollowCircle();

    std::vector<Row> mRows;
    EBridgeInstallPoint* mCurrent = nullptr;
    int mSelectedRow = -1;
    VisVector_cl mAnchor{0, 0, 0, 1};
    XDialogHolder* mHolder = nullptr;
    XElement* mNew = nullptr;
    XElement* mDelete = nullptr;
    XElement* mTest = nullptr;
    XListBox* mList = nullptr;
    XEditBox* mName = nullptr;
    ECircleBillboard* mCircle = nullptr;
    std::vector<EObject*> mDummies; // kDummyCount slots; owned, never in the scene
};
