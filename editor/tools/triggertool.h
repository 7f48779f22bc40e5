#pragma once
// The tool for the map's triggers (the triggers mode): the list of the map's triggers,
// "New" and "Delete", selection from the list or by Shift and a click into a trigger's
// outline in the view, the outline edited with the outline tool in fixed-height mode, and
// the trigger's name, height, the kinds of actors it counts and its name filter. Only the
// outline's edits are undoable (through the polygon's own steps).
//
// Triggers a map reader reads while the tool exists enter its list by themselves.

#include "editor/framework/editorseam.h"

#include <vector>

class EPolygonTool;
class ETrigger;
class XCheckBox;
class XDialog;
class XDialogHolder;
class XEditBox;
class XListBox;

class ETriggerTool : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "trigger.xml";
    static constexpr int kFilterCount = 6;
    // The filter check boxes, bit 1 << index each.
    static constexpr const char* kFilterBoxes[kFilterCount] = {"TObjects", "TVehicles",      "TPersons",
                                                               "TByName",  "TVehicleSquads", "TPersonSquads"};

    ETriggerTool();
    ~ETriggerTool() override;

    void Activate();
    void Deactivate();
    // Before a map is loaded: the selected element and the list are forgotten.
    void Reset();
    void ForgetSelection();
    // A row for the trigger (its name as narrow text); the row's id.
    int AddTriggerRow(ETrigger* trigger);
    // Selects its row, hands its outline to the outline tool and fills the dialog.
    void SelectTrigger(ETrigger* trigger);
    void RaiseHeight(float step);
    // Never below 1.
    void LowerHeight(float step);
    // The number typed into "HeightEdit" (at least 1, at most the largest float).
    void SetHeightFromEdit();
    bool OnEvent(const XEvent* event) override;

    ETrigger* GetSelected() const { return mSelected; }
    int GetSelectedRow() const { return mSelectedRow; }
    // The trigger of the row at a list position, or null.
    ETrigger* GetTriggerAt(int position) const;
    XDialog* GetDialog() const;
    XElement* GetControl(const char* name) const;
    XListBox* GetList() const { return mList; }

private:
    EPolygonTool* PolygonTool() const;
    ETrigger* RowTrigger(int rowId) const;
    int DataOf(const ETrigger* trigger) const;
    void Fill(ETrigger* trigger);
    void ShowHeight();
    void ReleaseOutline(const ETrigger* trigger);
    bool PickInView();

    XDialogHolder* mHolder = nullptr;
    XElement* mNew = nullptr;
    XElement* mDelete = nullptr;
    XElement* mRaise = nullptr;
    XElement* mLower = nullptr;
    XListBox* mList = nullptr;
    XEditBox* mName = nullptr;
    XEditBox* mHeight = nullptr;
    XEditBox* mByName = nullptr;
    XCheckBox* mFilters[kFilterCount] = {};
    // The triggers the rows' values stand for (a row's value is an index here).
    std::vector<ETrigger*> mRowTriggers;
    ETrigger* mSelected = nullptr;
    int mSelectedRow = -1;
    // Set while the tool fills its own boxes, whose change events are then not the user's.
    bool mFilling = false;
    // The outline's change count when the selected trigger's display was last rebuilt.
    int mShapeChange = -1;
};
