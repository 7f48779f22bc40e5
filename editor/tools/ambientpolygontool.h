#pragma once
// The tool for the map's ambient sound areas (the ambient polygons mode): the list of
// the map's ambient polygons, "New" and "Delete", selection from the list or by Shift and
// a click into an area, the outline edited with the outline tool (this tool is its owner),
// the name and the sound chosen from "base:/Audio/Ambient/*.wav" with a looping preview,
// and "Recalc" to rebuild the scene's ambient sounds. A map holds fewer than 32 distinct
// sound names (the empty name counts as one); "Warning" says when the limit is reached.
// Only the outline's edits are undoable.
//
// Polygons a map reader reads while the tool exists enter its list by themselves.

#include "editor/framework/editorseam.h"

#include <memory>
#include <vector>

class ASampleRef;
class EAmbientPolygon;
class EPolygonTool;
class XDialog;
class XDialogHolder;
class XDropList;
class XEditBox;
class XLabel;
class XListBox;

class EAmbientPolygonTool : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "ambientpoly.xml";
    static constexpr int kSoundLimit = 32;
    static constexpr const char* kLimitText = "Unique sound limit reached!";

    EAmbientPolygonTool();
    ~EAmbientPolygonTool() override;
    void Activate();
    void Deactivate();
    // Before a map is loaded: the selected element and the list are forgotten.
    void Reset();
    void ForgetSelection();
    // A new map: the lists of the media and modification folders are read again.
    void FillSoundList();
    int AddPolygonRow(EAmbientPolygon* polygon);
    void SelectPolygon(EAmbientPolygon* polygon);
    // Whether the scene's ambient polygons use fewer than 32 distinct sound names.
    static bool CanAddSound();
    bool OnEvent(const XEvent* event) override;

    EAmbientPolygon* GetSelected() const { return mSelected; }
    int GetSelectedRow() const { return mSelectedRow; }
    EAmbientPolygon* GetPolygonAt(int position) const;
    bool IsPreviewPlaying() const;
    XDialog* GetDialog() const;
    XElement* GetControl(const char* name) const;
    XListBox* GetList() const { return mList; }

private:
    EPolygonTool* PolygonTool() const;
    int DataOf(const EAmbientPolygon* polygon) const;
    EAmbientPolygon* RowPolygon(int rowId) const;
    void SetWarning(const char* text);
    void StopPreview();
    void Play();
    bool PickInView();

    XDialogHolder* mHolder = nullptr;
    XElement* mNew = nullptr;
    XElement* mDelete = nullptr;
    XElement* mRecalc = nullptr;
    XElement* mPlay = nullptr;
    XElement* mStop = nullptr;
    XListBox* mList = nullptr;
    XDropList* mSound = nullptr;
    XEditBox* mName = nullptr;
    XLabel* mWarning = nullptr;
    std::unique_ptr<ASampleRef> mPreview;
    std::vector<EAmbientPolygon*> mRowPolygons;
    EAmbientPolygon* mSelected = nullptr;
    int mSelectedRow = -1;
};
