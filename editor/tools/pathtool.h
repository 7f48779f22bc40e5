#pragma once
// The tool for the map's paths (the paths mode): the list of the map's paths, "New" and
// "Delete", selection from the list or by Shift and a click near a point, the points
// edited with the polyline tool, the name, type, collision mode, speed, curve offset and
// delete-at-end flag, and the path's width at a point dragged in the view (Ctrl and a
// drag from a lane point; with Alt every point gets the width).
//
// Persons and vehicles find their paths by name: leaving the tool carries the names the
// listed paths had when they were listed over to the persons and vehicles that used them,
// and the tool is not left while two paths share a name. Creating, deleting and width
// drags are undoable.
//
// Paths a map reader reads while the tool exists enter its list by themselves.

#include "Game/scene/undo.h"
#include "editor/framework/editorseam.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <unordered_set>
#include <vector>

class EPath;
class EPolygonTool;
struct EPolygonPoint;
class XCheckBox;
class XDialog;
class XDialogHolder;
class XEditBox;
class XListBox;
class XRadioButton;
class XRadioGroup;

// The width drag the paths and streets tools share: the width at a that a step of the
// mouse from anchor to p (on the horizontal plane) gives, for the segment from a to b and a
// handle on the side given (+1 the right of the segment, -1 its left: moving away from the
// centre line widens). Zero for a segment without length.
float DraggedWidth(const VisVector_cl& a, const VisVector_cl& b, float side, float width,
                   const VisVector_cl& anchor, const VisVector_cl& p);
// +1 when the handle lies right of the segment from a to b, else -1.
float HandleSide(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& handle);

class EPathTool : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "path.xml";
    // A lane point or outline point is picked within this distance of the mouse ray.
    static constexpr float kPickDistance = 50.0f;
    static constexpr float kMinSpeed = 0.1f, kMaxSpeed = 100.0f;
    // The buttons reach further than a typed value.
    static constexpr float kMaxBezierButtons = 3000.0f, kMaxBezierTyped = 1000.0f;
    static constexpr const char* kDuplicateText =
        "Two paths use the same name!\nYou must change the names before you can close the Path editor";

    // The name a path had when the tool listed it, by its actor id.
    struct PathNameEntry {
        int32_t id;
        BLWString name;
    };

    EPathTool();
    ~EPathTool() override;
    EPathTool(const EPathTool&) = delete;
    EPathTool& operator=(const EPathTool&) = delete;

    void Activate();
    // False (and the tool stays as it is) while two paths share a name.
    bool Deactivate();
    // Before a map is loaded: the selected element, the list and the names are forgotten.
    void Reset();
    // Lists the path (sorted) and makes it the selected one; its row's id.
    int AddPath(EPath* path);
    // Out of the list and the scene (not freed).
    void RemovePath(EPath* path);
    void ShowProperties();
    // Persons and vehicles find their paths by name: false, with an error notice, when
    // two paths of the scene share one (letter case ignored).
    bool CheckUniqueNames();
    // Persons' and vehicles' standard and escape path names follow the renamed paths.
    void ApplyRenames();
    void DrawPaths();
    bool OnEvent(const XEvent* event) override;

    EPath* GetSelected() const { return mSelected; }
    int GetSelectedRow() const { return mSelectedRow; }
    EPolygonPoint* GetDraggedPoint() const { return mDraggedPoint; }
    const std::vector<PathNameEntry>& GetRenameTable() const { return mRenames; }
    XDialog* GetDialog() const;
    XElement* GetControl(const char* name) const;
    XListBox* GetList() const { return mList; }

private:
    EPolygonTool* PolylineTool() const;
    bool IsDialogShown() const;
    std::unordered_set<const EPath*> ScenePaths() const;
    EPath* RowPath(int rowId) const;
    int DataOf(const EPath* path) const;
    void ReleaseOutline();
    void ClearSelection();
    void SelectPath(EPath* path);
    bool PickPath(float x, float y);
    bool StartWidthDrag(float x, float y);
    void WidthDragStep(float x, float y);
    void ShowSpeed();
    void ShowBezierOffset();
    void OnControl(const XEvent* event);

    XDialogHolder* mHolder = nullptr;
    XElement* mNew = nullptr;
    XElement* mDelete = nullptr;
    XListBox* mList = nullptr;
    XEditBox* mName = nullptr;
    XRadioGroup* mType = nullptr;
    XRadioGroup* mCollision = nullptr;
    XRadioButton* mTypeButtons[4] = {};
    XRadioButton* mCollisionButtons[3] = {};
    XEditBox* mSpeed = nullptr;
    XElement* mSpeedDown = nullptr;
    XElement* mSpeedUp = nullptr;
    XEditBox* mBezier = nullptr;
    XElement* mBezierDown = nullptr;
    XElement* mBezierUp = nullptr;
    XCheckBox* mDeleteAtEnd = nullptr;

    std::vector<EPath*> mRowPaths;
    EPath* mSelected = nullptr;
    int mSelectedRow = -1;
    EPolygonPoint* mDraggedPoint = nullptr;
    float mAnchor[4] = {0, 0, 0, 1};
    float mDragSide = 1.0f;
    std::vector<PathNameEntry> mRenames;
};

// The undo step of a path: created (kind 0, the path in the scene), widths altered
// (kind 1) or deleted (kind 2, the path out of the scene and owned by the entry). Undo
// and redo are the same toggle.
class EPathUndoEntry : public EUndoEntry {
public:
    enum Kind { kCreated = 0, kAltered = 1, kDeleted = 2 };
    EPathUndoEntry(const char* description, EPath* path, Kind kind);
    ~EPathUndoEntry() override;
    EPathUndoEntry(const EPathUndoEntry&) = delete;
    EPathUndoEntry& operator=(const EPathUndoEntry&) = delete;
    void Undo() override { Toggle(); }
    void Redo() override { Toggle(); }
    int GetSize() const override { return 408; }
    Kind GetKind() const { return mKind; }
    bool OwnsPath() const { return mOwned; }

private:
    void Toggle();

    Kind mKind;
    EPath* mPath;
    bool mOwned = false;
    std::vector<float> mWidths;
};
