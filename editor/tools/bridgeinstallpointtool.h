#pragma once
// The editor's tool for bridge install points: the list of the map's install points and
// the point being edited. A point read from a map enters the list by itself while the
// tool exists; every change of the current point or of the list hides the current
// point's marker ring (the preview of the point being edited shows it again).
//
// So far the list and the current point; the dialog, the 3-D view's drag steps and the
// bridge preview follow with the editor.

#include "editor/xgui/XElement.h"
#include "re_dodeziz/string.h"

#include <vector>

class EBridgeInstallPoint;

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

    // Its mode entered and left; the dialog follows with the tool's own work.
    void Activate();
    void Deactivate();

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

private:
    void HideCurrentMarkers();

    std::vector<Row> mRows;
    EBridgeInstallPoint* mCurrent = nullptr;
    int mSelectedRow = -1;
};
