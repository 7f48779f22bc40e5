#pragma once
// The tool for the map's streets and waterways (the streets mode): the list of the map's
// streets in id order, "New" and "Delete", selection from the list or by Shift and a click
// near a point, the points edited with the polyline tool (this tool its owner), the name,
// the type (car or water street: the route finder's network it belongs to) and the width
// at a point dragged in the view (Ctrl and a drag from an outline point; with Alt every
// point gets the width). Creating, deleting and width drags are undoable.
//
// Every change of a street's type or widths registers it with the route finder again;
// each registration the tool makes is noted in the editor's log as "ERouteFinder
// AddStreet".

#include "Game/scene/undo.h"
#include "editor/framework/editorseam.h"

#include <vector>

class EPolygonTool;
class EStreet;
struct EPolygonPoint;
class XDialog;
class XDialogHolder;
class XEditBox;
class XListBox;
class XRadioButton;
class XRadioGroup;

class EStreetTool : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "street.xml";
    static constexpr float kPickDistance = 50.0f;

    EStreetTool();
    ~EStreetTool() override;
    EStreetTool(const EStreetTool&) = delete;
    EStreetTool& operator=(const EStreetTool&) = delete;

    // Entering the mode: the list refilled, the last street current.
    void ShowDialog();
    void HideDialog();
    // Refills the list from the scene and keeps the current street, else takes the last.
    void Activate();
    void Deactivate();
    // Null or an unlisted street: none is current.
    void SelectStreet(EStreet* street);
    void DrawStreets();
    bool OnEvent(const XEvent* event) override;

    EStreet* GetCurrent() const { return mCurrent; }
    EPolygonPoint* GetDraggedPoint() const { return mDraggedPoint; }
    XDialog* GetDialog() const;
    bool IsShown() const;
    XElement* GetControl(const char* name) const;
    XListBox* GetList() const { return mList; }

    // The route finder told of the street again (with its networks rebuilt), noted.
    static void Register(EStreet* street);

private:
    EPolygonTool* PolylineTool() const;
    EStreet* RowStreet(int rowId) const;
    int TypeOfButtons() const;
    void ShowType(int type);
    void ReleaseOutline();
    bool PickStreet(float x, float y);
    bool StartWidthDrag(float x, float y);
    void WidthDragStep(float x, float y);

    XDialogHolder* mHolder = nullptr;
    XElement* mNew = nullptr;
    XElement* mDelete = nullptr;
    XListBox* mList = nullptr;
    XEditBox* mName = nullptr;
    XRadioGroup* mType = nullptr;
    XRadioButton* mCarButton = nullptr;
    XRadioButton* mWaterButton = nullptr;
    XElement* mRouterTest = nullptr;

    std::vector<EStreet*> mRowStreets;
    EStreet* mCurrent = nullptr;
    EPolygonPoint* mDraggedPoint = nullptr;
    float mAnchor[4] = {0, 0, 0, 1};
    float mDragSide = 1.0f;
};

// The undo step of a street: created (kind 0, the street in the scene), widths altered
// (kind 1) or deleted (kind 2, the street out of the scene and owned by the entry). Undo
// and redo are the same toggle.
class EStreetUndoEntry : public EUndoEntry {
public:
    enum Kind { kCreated = 0, kAltered = 1, kDeleted = 2 };
    EStreetUndoEntry(const char* description, EStreet* street, Kind kind);
    ~EStreetUndoEntry() override;
    EStreetUndoEntry(const EStreetUndoEntry&) = delete;
    EStreetUndoEntry& operator=(const EStreetUndoEntry&) = delete;
    void Undo() override { Toggle(); }
    void Redo() override { Toggle(); }
    int GetSize() const override { return 396; }
    Kind GetKind() const { return mKind; }
    bool OwnsStreet() const { return mOwned; }

private:
    void Toggle();

    Kind mKind;
    EStreet* mStreet;
    bool mOwned = false;
    std::vector<float> mWidths;
};
