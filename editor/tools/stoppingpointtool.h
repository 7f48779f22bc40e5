#pragma once
// The tool for the map's stopping points (edit mode 0x8000): a dialog "Stopping Points"
// listing the points (in the order they came) and editing the current one's name, type,
// path and random halt; in the 3-D view a left drag moves the current point over the
// plane at its height, with the left Alt key raises or lowers it, and a right drag turns
// it about the vertical. None of its changes are steps of the history.
//
// It still notes its making, deletion and the mode's calls in the editor's tool log.

#include "editor/framework/editorseam.h"
#include "platform/engine/vmath.h"

#include <vector>

class EPath;
class EStoppingPoint;
class XCheckBox;
class XDialogHolder;
class XDropList;
class XEditBox;
class XListBox;
class XRadioButton;
class XRadioGroup;

class EStoppingPointTool : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "stoppoint.xml";
    // Turns below this (radians) between two drag steps are not made.
    static constexpr float kMinTurn = 0.001f;

    EStoppingPointTool();
    ~EStoppingPointTool() override;

    // Entering the mode: the window shown, the path list refilled.
    void ShowDialog();
    void Activate();
    // Leaving it: the window hidden; the current point is kept.
    void HideDialog();
    // Before a map is loaded: the selected element and the list are forgotten.
    void Reset();
    // A row for the point; its id.
    int AddPoint(EStoppingPoint* point);
    void Select(EStoppingPoint* point);
    void DragMove(float x, float y);
    void DragHeight(float x, float y);
    void DragRotate(float x, float y);
    bool OnEvent(const XEvent* event) override;

    EStoppingPoint* GetCurrent() const { return mCurrent; }
    int GetRowIndex() const { return mRowIndex; }
    XDialogHolder* GetHolder() const { return mHolder; }
    const VisVector_cl& GetAnchor() const { return mAnchor; }
    static EStoppingPointTool* GetInstance();

private:
    EStoppingPoint* RowPoint(int id) const;
    EPath* PathItem(int id) const;
    void SetAnchorAtPoint(float x, float y);
    void UpdateHighlight();

    XDialogHolder* mHolder = nullptr;
    XElement* mNew = nullptr;
    XElement* mDelete = nullptr;
    XListBox* mList = nullptr;
    XEditBox* mName = nullptr;
    XDropList* mPathList = nullptr;
    XRadioGroup* mType = nullptr;
    XRadioButton* mTypeButtons[3] = {};
    XElement* mGoto = nullptr;
    XCheckBox* mRandomHalt = nullptr;
    EStoppingPoint* mCurrent = nullptr;
    int mRowIndex = -1;
    VisVector_cl mAnchor{0, 0, 0, 1};
    // What the rows' and items' values stand for: an index into these (the path list's
    // value 0 is "none", 1 the first path).
    std::vector<EStoppingPoint*> mRowPoints;
    std::vector<EPath*> mPaths;
};
