/*
 * Runs the dialog for the scene's virtual objects and the undo entries for adding, cloning,
 * deleting and altering them. Dialog events reach OnEvent, which pushes an entry, changes the
 * selected object and has its router data refreshed where needed; an entry run later works back
 * through the tool's row and selection methods, so dialog, list and scene stay in step. An object
 * outside the scene is owned by the entry that can bring it back. Altering entries copy the old
 * values when made, so they must be pushed before the change. Rows refer to objects by index into
 * mRowObjects, whose slots are emptied but not erased.
 */
#include "editor/tools/virtualobjecttool.h"

#include "Game/prototypes/terraintypes.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/tools/polygontool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"

#include <string>

namespace {

// Undo entries reach the tool through this pointer as well as the two callbacks below, and they
// test it because they may run or be destroyed when there is no tool.
EVirtualObjectTool* gVirtualObjectTool = nullptr;

void ListReadObject(EVirtualObject* object) {
    if (gVirtualObjectTool) gVirtualObjectTool->AddObjectRow(object);
}

// Tells the virtual objects which of them is being edited; null without a tool or a selection.
const EVirtualObject* EditedObject() {
    return gVirtualObjectTool ? gVirtualObjectTool->GetSelected() : nullptr;
}

// Null when nothing is chosen; the callers then leave the object as it is.
const char* VirtualObjectChoice(const XDropList* list) {
    return list && list->GetSelected() >= 0 ? list->GetItemText(list->GetSelected()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Undo entry

EVirtualObjectUndoEntry::EVirtualObjectUndoEntry(const char* description, EVirtualObject* object, Kind kind)
    : mKind(kind), mObject(object) {
    mDescription = description;
    // Copies the values at this moment, which is why an altering entry has to be made before the
    // object is changed.
    Store();
    // A deletion entry owns the object from the start, though the caller takes it out of the scene
    // only afterwards.
    if (kind == kDeleted) {
        mOwned = true;
        if (gVirtualObjectTool) gVirtualObjectTool->SetShown(object, false);
    }
}

EVirtualObjectUndoEntry::~EVirtualObjectUndoEntry() {
    // The entry owns the object after a deletion or an undone addition, while it is out of the
    // scene. At other times the object is in the scene and must survive the entry.
    if (mOwned) delete mObject;
}

// Name, terrain type and outline are not among the saved values, so an altering entry does not
// bring them back.
void EVirtualObjectUndoEntry::Store() {
    if (!mObject) return;
    mHeight = mObject->mHeight;
    mFootPrint = mObject->mFootPrint;
    mSnow = mObject->mSnowEffects;
    mDust = mObject->mDustEffects;
    mDustFile = mObject->mDustEffectFile;
}

// Each call reverses the one before. An added object is removed and the entry becomes kDeleted and
// its owner; the next call puts the object back, and the entry is kAdded again and owns nothing.
// An altering entry keeps its kind and swaps values.
void EVirtualObjectUndoEntry::Toggle() {
    if (!mObject) return;
    EScene* scene = GetScene();
    EVirtualObjectTool* tool = gVirtualObjectTool;
    switch (mKind) {
        case kAdded:
            mKind = kDeleted;
            mOwned = true;
            // The tool's removal covers the scene, the row and the selection; without a tool only
            // the scene has to be told.
            if (tool)
                tool->RemoveObjectRow(mObject);
            else if (scene)
                scene->RemoveActor(mObject);
            // Comes after the removal because SetShown refuses to hide the object while it is
            // selected.
            if (tool) tool->SetShown(mObject, false);
            break;
        case kAltered: {
            // The current values are set aside first, so that object and entry can swap. With 10
            // saved and 11 in the object, this call sets 10 and keeps 11 for the next one.
            const float height = mObject->mHeight;
            const bool foot = mObject->mFootPrint, snow = mObject->mSnowEffects, dust = mObject->mDustEffects;
            const BLString file = mObject->mDustEffectFile;
            mObject->SetHeight(mHeight);
            mObject->mFootPrint = mFootPrint;
            mObject->mSnowEffects = mSnow;
            mObject->mDustEffects = mDust;
            mObject->mDustEffectFile = mDustFile;
            mHeight = height, mFootPrint = foot, mSnow = snow, mDust = dust, mDustFile = file;
            mObject->RefreshRouter();
            // The dialog shows what the object holds now.
            if (tool && tool->GetSelected() == mObject) tool->SelectObject(mObject);
            break;
        }
        case kDeleted:
            mKind = kAdded;
            // Ownership is given up because the scene holds the object again; if it were kept,
            // destroying the entry would delete an object still in use.
            mOwned = false;
            if (scene) scene->AddActor(mObject, false);
            // The object gets a new row and a new slot, as its old slot was emptied on removal.
            // SelectRow takes the row id that AddObjectRow returns.
            if (tool) tool->SelectRow(tool->AddObjectRow(mObject));
            mObject->SetShown(true);
            mObject->RefreshRouter();
            break;
    }
}

// ---------------------------------------------------------------------------------------
// Tool

EVirtualObjectTool::EVirtualObjectTool() : EEditorSeam("EVirtualObjectTool") {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Virtual objects", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, -1, -1);
    outline::PlaceLowerLeft(mHolder->GetDialog());
    mNew = mHolder->FindControl("New");
    mDelete = mHolder->FindControl("Delete");
    mClone = mHolder->FindControl("Clone");
    mRaise = mHolder->FindControl("Height+");
    mLower = mHolder->FindControl("Height-");
    mList = dynamic_cast<XListBox*>(mHolder->FindControl("Objectlist"));
    mName = dynamic_cast<XEditBox*>(mHolder->FindControl("Objectname"));
    mHeight = dynamic_cast<XEditBox*>(mHolder->FindControl("HeightEdit"));
    if (mHeight) mHeight->SetAcceptAll(true);
    mFootPrint = dynamic_cast<XCheckBox*>(mHolder->FindControl("FootPrint"));
    mSnow = dynamic_cast<XCheckBox*>(mHolder->FindControl("SnowEffects"));
    mDust = dynamic_cast<XCheckBox*>(mHolder->FindControl("DustEffects"));
    mTerrain = dynamic_cast<XDropList*>(mHolder->FindControl("TerrainProperty"));
    mDustFile = dynamic_cast<XDropList*>(mHolder->FindControl("DustEffectFile"));
    // Both lists can be filled only now: the fill functions return at once while their control is
    // null.
    FillTerrainList();
    FillEffectList();
    // The effect file can be chosen only while an object with dust effects is selected; Fill
    // switches this on.
    if (mDustFile) mDustFile->SetActive(false);
    // Registered after the controls are found, so that an object reported by the sink meets a
    // finished list.
    gVirtualObjectTool = this;
    EVirtualObject::SetEditorListSink(ListReadObject);
    EVirtualObject::SetEditedObjectSource(EditedObject);
}

EVirtualObjectTool::~EVirtualObjectTool() {
    // A tool that registered later keeps its pointer and callbacks. Otherwise they are withdrawn
    // before the dialog goes, as the callbacks would lead to this tool.
    if (gVirtualObjectTool == this) {
        gVirtualObjectTool = nullptr;
        EVirtualObject::SetEditorListSink(nullptr);
        EVirtualObject::SetEditedObjectSource(nullptr);
    }
    mHolder->Free();
    delete mHolder;
}

XDialog* EVirtualObjectTool::GetDialog() const {
    return mHolder->GetDialog();
}

XElement* EVirtualObjectTool::GetControl(const char* name) const {
    return mHolder->FindControl(name);
}

EPolygonTool* EVirtualObjectTool::PolygonTool() const {
    return g_pEditor ? g_pEditor->GetPolygonTool() : nullptr;
}

// The outline of a selection kept from before is not lent here; the next SelectObject or SelectRow
// does that.
void EVirtualObjectTool::Activate() {
    Note("Activate");
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(true);
    if (EPolygonTool* tool = PolygonTool()) tool->SetFixedHeight(true);
}

// Puts the shared outline tool back to its ordinary state. mSelected and the rows are kept.
void EVirtualObjectTool::Deactivate() {
    Note("Deactivate");
    if (XDialog* dialog = GetDialog()) dialog->SetVisible(false);
    if (EPolygonTool* tool = PolygonTool()) {
        tool->SetFixedHeight(false);
        tool->HideDialog();
        tool->SetPolygon(nullptr);
    }
}

void EVirtualObjectTool::Reset() {
    Note("Reset");
    ForgetSelection();
}

void EVirtualObjectTool::ForgetSelection() {
    EPolygonTool* tool = PolygonTool();
    // Lets go only of an outline that belongs to the selected object, and must run before
    // mSelected is cleared.
    if (mSelected && tool && tool->GetPolygon() == &mSelected->mPolygon) tool->SetPolygon(nullptr);
    mSelected = nullptr;
    if (mList) mList->Clear();
    // Emptied together with the list, since the rows' data are indexes into this vector.
    mRowObjects.clear();
    mSelectedRow = -1;
}

void EVirtualObjectTool::FillTerrainList() {
    Note("FillTerrainList");
    if (!mTerrain) return;
    // Cleared first, so that a repeated call does not double the entries.
    mTerrain->Clear();
    if (ETerrainTypes* types = GetTerrainTypes())
        for (const BLString& name : types->GetNames()) mTerrain->AddItem(name, 0);
}

void EVirtualObjectTool::FillEffectList() {
    Note("FillEffectList");
    if (!mDustFile) return;
    mDustFile->Clear();
    for (const BLWString& file : outline::FindFiles(u"mod:/Emitters/*.xml")) {
        // "mod:/Emitters/smoke.big.xml" becomes "smoke.big.xml" at the last slash and then "smoke"
        // at the first point.
        std::string name = file.ToNarrow().GetText();
        const size_t slash = name.find_last_of("/\\");
        if (slash != std::string::npos) name.erase(0, slash + 1);
        // The name without its extension (from the first point on).
        const size_t dot = name.find('.');
        if (dot != std::string::npos) name.erase(dot);
        mDustFile->AddItem(BLString(name.c_str()), 0);
    }
    mDustFile->Sort(true);
}

int EVirtualObjectTool::AddObjectRow(EVirtualObject* object) {
    if (!mList || !object) return -1;
    // Listing an object also sets the terrain box to its type, before the object is selected.
    if (mTerrain) mTerrain->Select(mTerrain->FindItem(object->GetTerrainType()));
    // The new slot's index becomes the row's data: with four slots in use the row gets data 4. The
    // row's id, which the list returns, is a separate number.
    mRowObjects.push_back(object);
    return mList->AddItem(object->GetName().ToNarrow(), int(mRowObjects.size()) - 1, false);
}

int EVirtualObjectTool::DataOf(const EVirtualObject* object) const {
    // Null is turned away because it would match a slot emptied by a removal.
    if (!object) return -1;
    for (size_t i = 0; i < mRowObjects.size(); ++i)
        if (mRowObjects[i] == object) return int(i);
    return -1;
}

EVirtualObject* EVirtualObjectTool::GetObjectAt(int position) const {
    if (!mList || position < 0 || position >= mList->GetCount()) return nullptr;
    const int data = mList->GetItemDataAt(position);
    EVirtualObject* listed =
        data >= 0 && data < int(mRowObjects.size()) ? mRowObjects[size_t(data)] : nullptr;
    // A row of an actor the scene does not hold (a map reader's actor it turned down) is
    // not used.
    EScene* scene = GetScene();
    if (!listed || !scene) return nullptr;
    // Only addresses are compared, so the listed object is not read before the scene is known to
    // hold it.
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n))
        if (n->GetValue() == listed) return listed;
    return nullptr;
}

// Finds the position that now has this id, since sorting moves rows but callers keep ids.
EVirtualObject* EVirtualObjectTool::RowObject(int rowId) const {
    if (!mList || rowId < 0) return nullptr;
    for (int i = 0; i < mList->GetCount(); ++i)
        if (mList->GetIdAt(i) == rowId) return GetObjectAt(i);
    return nullptr;
}

void EVirtualObjectTool::ReleaseOutline() {
    // With the dialog hidden the shared outline tool may be serving another mode, such as the
    // trigger tool, so it is left alone.
    if (!GetDialog() || !GetDialog()->IsVisible()) return;
    if (EPolygonTool* tool = PolygonTool()) {
        tool->SetPolygon(nullptr);
        tool->HideDialog();
    }
}

// Takes the object out of the scene, the list and the selection without deleting it. Both callers
// have an undo entry that already owns the object.
void EVirtualObjectTool::RemoveObjectRow(EVirtualObject* object) {
    if (EScene* scene = GetScene()) scene->RemoveActor(object);
    const int data = DataOf(object);
    if (data >= 0 && mList) {
        for (int i = 0; i < mList->GetCount(); ++i)
            if (mList->GetItemDataAt(i) == data) {
                // The search runs over positions, but RemoveItem wants the id.
                mList->RemoveItem(mList->GetIdAt(i));
                break;
            }
        // Emptied and not erased, so that the indexes held by the other rows stay right.
        mRowObjects[size_t(data)] = nullptr;
    }
    if (object && object == mSelected) {
        // The outline tool lets go of it whether or not the window shows: it may be freed.
        EPolygonTool* tool = PolygonTool();
        if (tool && tool->GetPolygon() == &object->mPolygon) tool->SetPolygon(nullptr);
        // Cleared before the boxes are emptied, so that change events they raise find no object to
        // alter.
        mSelected = nullptr;
        mSelectedRow = -1;
        if (mList) mList->Select(-1, 0);
        if (mName) mName->SetText("");
        if (mHeight) mHeight->SetText("");
        ReleaseOutline();
    }
}

void EVirtualObjectTool::SetShown(EVirtualObject* object, bool on) const {
    // Hiding the selected object is refused, so it stays visible while it is edited; showing is
    // not restricted.
    if (!object || (!on && object == mSelected)) return;
    object->SetShown(on);
}

// Selects by object where SelectRow selects by row id. It lends the outline even while the dialog
// is hidden, which SelectRow does not.
void EVirtualObjectTool::SelectObject(EVirtualObject* object) {
    if (!object) return;
    mSelected = object;
    if (mList) {
        mList->SelectByData(DataOf(object), 0);
        mSelectedRow = mList->GetSelected();
    }
    if (EPolygonTool* tool = PolygonTool()) {
        // Selecting the same object again, as after a rename, does not hand over its outline a
        // second time.
        if (tool->GetPolygon() != &object->mPolygon) tool->SetPolygon(&object->mPolygon);
        tool->ShowDialog();
    }
    Fill(object);
}

// An id that leads to no object, such as -1 from the list, clears the selection, the fields and
// the outline and returns -1.
int EVirtualObjectTool::SelectRow(int rowId) {
    EVirtualObject* object = RowObject(rowId);
    mSelected = object;
    if (!object) {
        mSelectedRow = -1;
        if (mList) mList->Select(-1, 0);
        ClearFields();
        ReleaseOutline();
        return -1;
    }
    if (mList) mList->Select(rowId, 0);
    mSelectedRow = rowId;
    // Undo can come through here while another mode is active, so the outline tool is used only if
    // this dialog shows.
    if (GetDialog() && GetDialog()->IsVisible())
        if (EPolygonTool* tool = PolygonTool()) {
            tool->SetPolygon(&object->mPolygon);
            tool->ShowDialog();
        }
    Fill(object);
    return rowId;
}

// Runs with mSelected already null, so that events from the cleared controls change no object.
void EVirtualObjectTool::ClearFields() {
    if (mHeight) mHeight->SetText("");
    for (XCheckBox* box : {mFootPrint, mSnow, mDust})
        if (box) box->SetChecked(false);
    if (mTerrain) mTerrain->Select(-1);
    if (mDustFile) {
        mDustFile->Select(-1);
        mDustFile->SetActive(false);
    }
}

// Expects mSelected to be this object already, because ShowHeight reads the height from there.
void EVirtualObjectTool::Fill(EVirtualObject* object) {
    outline::SetBoxText(mName, object->GetName().ToNarrow());
    if (mTerrain) mTerrain->Select(mTerrain->FindItem(object->GetTerrainType()));
    ShowHeight();
    if (mFootPrint) mFootPrint->SetChecked(object->mFootPrint);
    if (mSnow) mSnow->SetChecked(object->mSnowEffects);
    if (mDust) mDust->SetChecked(object->mDustEffects);
    if (mDustFile) {
        mDustFile->Select(mDustFile->FindItem(object->mDustEffectFile));
        // The file choice is open only while the object has dust effects.
        mDustFile->SetActive(object->mDustEffects);
    }
    // Selecting an object makes it visible, even if it was hidden before.
    object->SetShown(true);
}

void EVirtualObjectTool::ShowHeight() {
    // Shown without decimals: 7.4 appears as 7, and the object keeps 7.4.
    if (mSelected && mHeight)
        outline::SetBoxText(mHeight, protodialog::Format("%.f", double(mSelected->mHeight)));
}

void EVirtualObjectTool::RaiseHeight(float step) {
    if (!mSelected) return;
    mSelected->SetHeight(outline::ClampHeight(mSelected->mHeight + step));
    ShowHeight();
}

void EVirtualObjectTool::LowerHeight(float step) {
    if (!mSelected) return;
    mSelected->SetHeight(outline::ClampHeight(mSelected->mHeight - step));
    ShowHeight();
}

void EVirtualObjectTool::SetHeightFromEdit() {
    if (!mSelected || !mHeight) return;
    // The box is not refreshed, which leaves the typed text alone.
    mSelected->SetHeight(outline::HeightFromText(mHeight->GetText()));
}

// Call it before the change and with an object selected: the entry copies the object's values as
// it is made.
void EVirtualObjectTool::PushAlter() {
    EUndoDialog::Push(std::make_unique<EVirtualObjectUndoEntry>("Alter Virtual Object", mSelected,
                                                                EVirtualObjectUndoEntry::kAltered));
}

bool EVirtualObjectTool::PickInView() {
    EScene* scene = GetScene();
    VisVector_cl ground;
    if (!scene || !outline::GroundUnderMouse(ground)) return false;
    // With overlapping outlines the first object in the scene's order wins.
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n))
        if (auto* object = dynamic_cast<EVirtualObject*>(n->GetValue()))
            if (object->mPolygon.ContainsPoint(ground.x, ground.y)) {
                SelectObject(object);
                return true;
            }
    return false;
}

// Shared end of "New" and "Clone". The entry is pushed last, when the object has its final values
// and its row, and running it removes the whole object in one step.
void EVirtualObjectTool::AddNew(EVirtualObject* object, const char* description) {
    mSelectedRow = AddObjectRow(object);
    if (mList) mList->Sort(true);
    SelectObject(object);
    EUndoDialog::Push(
        std::make_unique<EVirtualObjectUndoEntry>(description, object, EVirtualObjectUndoEntry::kAdded));
}

bool EVirtualObjectTool::OnEvent(const XEvent* event) {
    if (!event) return false;
    const int type = event->mType;
    XElement* sender = event->mSender;
    if (type == XN_ACTIVATED && outline::ShiftHeld() && PickInView()) return true;
    EPolygonTool* tool = PolygonTool();
    if (sender && sender == g_pXDesktop) {
        // Done before the outline tool gets the event, since that tool may take the tick and end
        // the call on the next line.
        if (type == XN_TICK && mSelected && IsListed(mSelected)) mSelected->RefreshIfChanged();
        if (mSelected && tool && tool->IsDialogShown() && tool->OnEvent(event)) return true;
    }
    // This event ends a run of held steps. Clearing the flag makes the next XN_HELD push a new
    // entry; without a run the event is passed on.
    if (type == 1) {
        if (!mRepeat) return false;
        mRepeat = false;
        return true;
    }
    EScene* scene = GetScene();
    if (type == XN_ACTIVATED && sender) {
        if (sender == mNew && scene) {
            if (EVirtualObject* object = scene->CreateVirtualObject()) AddNew(object, "Add Virtual Object");
        } else if (sender == mClone && mSelected && scene) {
            EVirtualObject* source = mSelected;
            if (EVirtualObject* clone = scene->CreateVirtualObject()) {
                // Recording is off during the copy, so the points make no undo step of their own
                // and the clone is undone as one entry.
                clone->mPolygon.mRecordUndo = false;
                clone->mPolygon.CopyPoints(source->mPolygon);
                clone->mPolygon.mRecordUndo = true;
                clone->SetTerrainType(source->GetTerrainType().GetText());
                clone->mHeight = source->mHeight;
                clone->mFootPrint = source->mFootPrint;
                clone->mSnowEffects = source->mSnowEffects;
                clone->mDustEffects = source->mDustEffects;
                clone->mDustEffectFile = source->mDustEffectFile;
                clone->SetName(source->GetName() + u"_");
                // The fields above were written directly, so shape and router data are brought up
                // to date once, after the last of them.
                clone->UpdateShape();
                clone->RefreshRouter();
                AddNew(clone, "Clone Virtual Object");
            }
        } else if (sender == mDelete) {
            if (mSelected && mSelectedRow >= 0) {
                // Kept in a local because RemoveObjectRow clears mSelected. The entry is pushed
                // first, so the object has an owner before it leaves the scene.
                EVirtualObject* doomed = mSelected;
                // The entry may not switch off the selected object's display: it is
                // deselected first by the removal below, so hide it afterwards.
                EUndoDialog::Push(std::make_unique<EVirtualObjectUndoEntry>(
                    "Delete Virtual Object", doomed, EVirtualObjectUndoEntry::kDeleted));
                RemoveObjectRow(doomed);
                SetShown(doomed, false);
            }
            mSelected = nullptr;
        } else if ((sender == mRaise || sender == mLower) && mSelected) {
            PushAlter();
            if (sender == mRaise)
                RaiseHeight(1);
            else
                LowerHeight(1);
        } else if ((sender == mFootPrint || sender == mSnow || sender == mDust) && mSelected) {
            // The check box has changed by now but the object has not, so the entry still copies
            // the old value.
            PushAlter();
            const bool on = static_cast<XCheckBox*>(sender)->IsChecked();
            if (sender == mFootPrint) mSelected->mFootPrint = on;
            if (sender == mSnow) mSelected->mSnowEffects = on;
            if (sender == mDust) {
                mSelected->mDustEffects = on;
                if (mDustFile) mDustFile->SetActive(on);
            }
        }
    } else if (type == XN_HELD && mSelected && sender && (sender == mRaise || sender == mLower)) {
        // Only the first event of a held run pushes an entry, so twenty steps are undone at once,
        // back to the height before the run.
        if (!mRepeat) {
            PushAlter();
            mRepeat = true;
        }
        // Whole-number division: 750 gives a step of 3, and a value from 0 to 249 a step of 0.
        const float step = float(event->mA.i / 250);
        if (sender == mRaise)
            RaiseHeight(step);
        else
            LowerHeight(step);
    } else if (type == XN_CHANGED) {
        if (!sender) {
            // The outline tool's news: the object whose outline changed joins the route
            // finder again.
            for (EVirtualObject* object : mRowObjects)
                if (object && &object->mPolygon == event->mData) object->RefreshRouter();
        } else if (sender == mList) {
            SelectRow(event->mA.i);
        } else if (sender == mName && mSelected && mSelectedRow >= 0) {
            // The row takes the new text, the list is sorted by it, and the object is selected
            // again by its data because its row may have moved.
            mSelected->SetName(mName->GetText().ToWide());
            if (mList) {
                mList->SetItemText(mSelectedRow, mName->GetText());
                mList->Sort(true);
            }
            SelectObject(mSelected);
        } else if (sender == mHeight && mSelected) {
            // Pushed before the box is read, so that the entry holds the height from before the
            // typing.
            PushAlter();
            SetHeightFromEdit();
        } else if (sender == mTerrain && mSelected) {
            if (const char* name = VirtualObjectChoice(mTerrain)) {
                mSelected->SetTerrainType(name);
                mSelected->RefreshRouter();
            }
        } else if (sender == mDustFile && mSelected) {
            if (const char* name = VirtualObjectChoice(mDustFile)) {
                mSelected->mDustEffectFile = name;
                mSelected->RefreshRouter();
            }
        }
    } else if (type == XN_CLOSE) {
        Deactivate();
    }
    // These four kinds count as handled even when no branch above matched the sender.
    return type == XN_ACTIVATED || type == XN_HELD || type == XN_CHANGED || type == XN_CLOSE;
}
