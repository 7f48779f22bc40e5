#pragma once
// The tool for the map's detail polygons painted over the floor (the detail polygons
// mode): the list of the map's detail polygons, "New", "Clone" and "Delete", selection
// from the list or by Shift and a click (inside a closed one, near a point of an open
// one), the outline edited with the outline tool (this tool its owner, new points on the
// ground), and the kind, blending, texture ("base:/Textures/Detailpoly/*_c.tga"), width,
// border, paint order, texture scale, offsets, rotation and three switches. Only the
// outline's edits are undoable.
//
// Detail polygons a map reader reads while the tool exists enter its list by themselves.

#include "editor/framework/editorseam.h"
#include "re_dodeziz/string.h"

#include <vector>

class EDetailPolygon;
class EPolygonTool;
class XCheckBox;
class XDialog;
class XDialogHolder;
class XDropList;
class XEditBox;
class XListBox;
class XRadioButton;
class XRadioGroup;

class EDetailPolygonTool : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "detailpoly.xml";
    // Typed widths beyond this are taken as this (the strip and its mesh stay of a size a
    // map can hold).
    static constexpr float kMaxWidth = 100000.0f;

    EDetailPolygonTool();
    ~EDetailPolygonTool() override;
    EDetailPolygonTool(const EDetailPolygonTool&) = delete;
    EDetailPolygonTool& operator=(const EDetailPolygonTool&) = delete;

    void Activate();
    void Deactivate();
    // Before a map is loaded: the selected element and the list are forgotten.
    void ResetSelection();
    // A new map: the lists of the media and modification folders are read again.
    void ReloadTextures();
    // Appends a row for the polygon; its id.
    int AddToList(EDetailPolygon* polygon);
    void Select(EDetailPolygon* polygon);
    bool OnEvent(const XEvent* event) override;

    EDetailPolygon* GetSelected() const { return mSelectedPolygon; }
    int GetSelectedRow() const { return mSelectedRow; }
    XDialog* GetDialog() const;
    XElement* GetControl(const char* name) const;
    XListBox* GetList() const { return mList; }

    // Selects the first detail polygon under a pixel of the main view (a closed one that
    // holds the ground point, an open one with a point near the ray from it); false for
    // none. Without ground under the pixel only open ones are tried, along the whole ray.
    bool PickAt(float x, float y);

    // A rotation in degrees brought into -360..360 by whole turns.
    static float WrapRotation(float degrees);

private:
    EPolygonTool* PolygonTool() const;
    EDetailPolygon* RowPolygon(int rowId) const;
    int DataOf(const EDetailPolygon* polygon) const;
    void ShowFields();
    bool OnButton(XElement* sender, bool held, int heldMs);
    void OnTyped(XElement* sender);
    void Touched();

    XDialogHolder* mHolder = nullptr;
    XElement* mNew = nullptr;
    XElement* mDelete = nullptr;
    XElement* mClone = nullptr;
    XListBox* mList = nullptr;
    XEditBox* mName = nullptr;
    XRadioGroup* mKind = nullptr;
    XRadioButton* mClosedButton = nullptr;
    XRadioButton* mOpenButton = nullptr;
    XRadioGroup* mBlend = nullptr;
    XRadioButton* mAlphaButton = nullptr;
    XRadioButton* mOverlayButton = nullptr;
    XElement* mWidthPlus = nullptr;
    XElement* mWidthMinus = nullptr;
    XEditBox* mWidth = nullptr;
    XElement* mBorderPlus = nullptr;
    XElement* mBorderMinus = nullptr;
    XEditBox* mBorder = nullptr;
    XElement* mOrderPlus = nullptr;
    XElement* mOrderMinus = nullptr;
    XEditBox* mOrder = nullptr;
    XElement* mScalePlus = nullptr;
    XElement* mScaleMinus = nullptr;
    XEditBox* mScale = nullptr;
    XElement* mXPlus = nullptr;
    XElement* mXMinus = nullptr;
    XEditBox* mX = nullptr;
    XElement* mYPlus = nullptr;
    XElement* mYMinus = nullptr;
    XEditBox* mY = nullptr;
    XElement* mRotPlus = nullptr;
    XElement* mRotMinus = nullptr;
    XEditBox* mRot = nullptr;
    XCheckBox* mGlobal = nullptr;
    XCheckBox* mNormalOnly = nullptr;
    XCheckBox* mNoSpecular = nullptr;
    XDropList* mTexture = nullptr;

    std::vector<EDetailPolygon*> mRowPolygons;
    EDetailPolygon* mSelectedPolygon = nullptr;
    int mSelectedRow = -1;
};
