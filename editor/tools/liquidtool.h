#pragma once
// The editor's tool for water surfaces (the liquids mode): the list of the map's liquids,
// "New" and "Delete", selection from the list or by Shift and a click (on a sea's water,
// near a point of a river's line), the outline edited with the outline tool (this tool
// its owner), and the kind (sea or river), width, border, paint order, the three textures
// ("*.dds" of the water and sky folders), flow, texture scale, level, sky reflection and
// three switches. Nothing of it is recorded for undo.
//
// A liquid read from a map enters the list by itself while the tool exists.

#include "editor/xgui/XElement.h"
#include "re_dodeziz/string.h"

#include <vector>

class ELiquid;
class EPolygonTool;
class XCheckBox;
class XDialog;
class XDialogHolder;
class XDropList;
class XEditBox;
class XLabel;
class XListBox;
class XRadioButton;
class XRadioGroup;

class ELiquidTool : public XListener {
public:
    static constexpr const char* kDialogFile = "liquid.xml";
    // Typed and stepped widths stay at most this (a band a map can hold).
    static constexpr float kMaxWidth = 100000.0f;

    struct Row {
        BLString name; // the liquid's name as narrow text
        ELiquid* liquid;
    };

    // The one tool lists the liquids the map reader hands over while it exists.
    ELiquidTool();
    ~ELiquidTool() override;
    ELiquidTool(const ELiquidTool&) = delete;
    ELiquidTool& operator=(const ELiquidTool&) = delete;

    void Activate();
    void Deactivate();

    // Appends a row for the liquid and returns its id.
    int AddToList(ELiquid* liquid);
    // Before a map is loaded: no current liquid, no rows, no selected row.
    void ClearList();
    // The liquid becomes the current one and its row the selected one (-1 when it has
    // none); the outline tool edits it and the fields show it.
    void SelectLiquid(ELiquid* liquid);
    // The three texture lists read again from the water and sky folders.
    void FillTextureLists();
    bool OnEvent(const XEvent* event) override;

    int GetRowCount() const { return int(mRows.size()); }
    const Row& GetRow(int id) const { return mRows[size_t(id)]; }
    ELiquid* GetCurrent() const { return mCurrent; }
    // -1 when no row is selected.
    int GetSelectedRow() const { return mSelectedRow; }
    XDialog* GetDialog() const;
    XElement* GetControl(const char* name) const;
    XListBox* GetList() const { return mList; }

private:
    EPolygonTool* PolygonTool() const;
    int IndexOf(const ELiquid* liquid) const;
    ELiquid* RowLiquid(int rowId) const;
    void SelectTextures();
    void ShowValues();
    bool Pick();
    void OnClick(XElement* sender);
    void OnHeld(XElement* sender, int heldMs);
    void OnChanged(const XEvent* event);

    XDialogHolder* mHolder = nullptr;
    XElement* mNew = nullptr;
    XElement* mDelete = nullptr;
    XListBox* mList = nullptr;
    XEditBox* mName = nullptr;
    XRadioGroup* mKind = nullptr;
    XRadioButton* mSeaButton = nullptr;
    XRadioButton* mRiverButton = nullptr;
    XElement* mWidthPlus = nullptr;
    XElement* mWidthMinus = nullptr;
    XEditBox* mWidth = nullptr;
    XElement* mBorderPlus = nullptr;
    XElement* mBorderMinus = nullptr;
    XEditBox* mBorder = nullptr;
    XElement* mOrderPlus = nullptr;
    XElement* mOrderMinus = nullptr;
    XElement* mOrder = nullptr;
    XCheckBox* mActivated = nullptr;
    XCheckBox* mUpdateHeight = nullptr;
    XCheckBox* mFullbright = nullptr;
    XDropList* mBaseTextures = nullptr;
    XDropList* mNormalMaps = nullptr;
    XDropList* mCubeMaps = nullptr;
    // The surface values: each a box and its two step buttons.
    struct Value {
        XEditBox* box = nullptr;
        XElement* minus = nullptr;
        XElement* plus = nullptr;
    };
    enum ValueKind { kTextureScale, kLevel, kFlowSpeed, kFlowX, kFlowY, kSkyReflection, kValueCount };
    Value mValues[kValueCount];

    std::vector<Row> mRows;
    ELiquid* mCurrent = nullptr;
    int mSelectedRow = -1;
};
