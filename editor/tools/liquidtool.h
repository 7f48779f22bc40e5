#pragma once
// The editor's tool for water surfaces: the list of the map's liquids and the liquid being
// edited. A liquid read from a map enters the list by itself while the tool exists.
//
// So far the list and the current liquid; the dialog with its settings, texture lists
// and picking, and the hand-over of the outline to the polygon tool follow with the
// editor's map tools.

#include "editor/xgui/XElement.h"
#include "re_dodeziz/string.h"

#include <vector>

class ELiquid;

class ELiquidTool : public XListener {
public:
    struct Row {
        BLString name; // the liquid's name as narrow text
        ELiquid* liquid;
    };

    // The one tool lists the liquids the map reader hands over while it exists.
    ELiquidTool();
    ~ELiquidTool() override;
    ELiquidTool(const ELiquidTool&) = delete;
    ELiquidTool& operator=(const ELiquidTool&) = delete;

    // Its mode entered and left; the dialog follows with the tool's own work.
    void Activate();
    void Deactivate();

    // Appends a row for the liquid and returns its id.
    int AddToList(ELiquid* liquid);
    // Before a map is loaded: no current liquid, no rows, no selected row.
    void ClearList();
    // The liquid becomes the current one and its row the selected one (-1 when it has
    // none).
    void SelectLiquid(ELiquid* liquid);

    int GetRowCount() const { return int(mRows.size()); }
    const Row& GetRow(int id) const { return mRows[size_t(id)]; }
    ELiquid* GetCurrent() const { return mCurrent; }
    // -1 when no row is selected.
    int GetSelectedRow() const { return mSelectedRow; }

private:
    std::vector<Row> mRows;
    ELiquid* mCurrent = nullptr;
    int mSelectedRow = -1;
};
