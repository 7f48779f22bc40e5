/*
 * Keeps a dialog list of fire objects, creates, clones, renames and deletes them, and hands the
 * chosen one to EFireObjectEditor. Each row holds an index into mRowObjects, so sorting the rows
 * does not disturb the link to the objects, and mCurrent is the object the buttons act on. OnEvent
 * tries a Shift pick first, then offers view events to the editor, and only then handles the
 * dialog's own controls. Creating and deleting push an EFireObjectUndoEntry, whose Toggle comes
 * back through AddToList and RemoveFromList. That entry also tracks who must delete an object
 * taken out of the scene.
 */
#include "editor/tools/fireobjecttool.h"

#include "Game/effects/EFireObject.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "editor/framework/editor.h"
#include "editor/framework/viewutil.h"
#include "editor/tools/fireobjecteditor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrender.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/geometry.h"

#include <cmath>
#include <memory>

namespace {

EFireObjectTool* gFireObjectTool = nullptr;

// A plain function handed to EFireObject as its list sink; it reaches the tool through the global
// and does nothing when there is no tool.
void ListReadFireObject(EFireObject* fire) {
    if (gFireObjectTool) gFireObjectTool->AddToList(fire);
}

bool FireToolShiftHeld() {
    XInputSource& input = GetXInput();
    return input.IsKeyDown(64) || input.IsKeyDown(65);
}

// Fires of objects and units follow their carrier: only placed ones are the tool's.
bool IsPlacedFire(const EFireObject* fire) {
    return fire && !fire->mParent && !fire->mLinkedUnit;
}

} // namespace

EFireObjectTool* EFireObjectTool::GetInstance() {
    return gFireObjectTool;
}

EFireObjectTool::EFireObjectTool() : EEditorSeam("EFireObjectTool") {
    gFireObjectTool = this;
    EFireObject::SetEditorListSink(ListReadFireObject);
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Fire-Objects", this,
                  XDialog::kTitle | XDialog::kMovable, 2, 20);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mNew = mHolder->FindControl("New");
    mDelete = mHolder->FindControl("Delete");
    mClone = mHolder->FindControl("Clone");
    mGoto = mHolder->FindControl("Goto");
    mList = dynamic_cast<XListBox*>(mHolder->FindControl("ObjectList"));
    mName = dynamic_cast<XEditBox*>(mHolder->FindControl("ObjectName"));
}

EFireObjectTool::~EFireObjectTool() {
    // Only the registered tool takes the sink away, so deleting an older instance leaves a newer
    // one connected.
    if (gFireObjectTool == this) {
        gFireObjectTool = nullptr;
        EFireObject::SetEditorListSink(nullptr);
    }
    mHolder->Free();
    delete mHolder;
}

bool EFireObjectTool::IsShown() const {
    const XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

void EFireObjectTool::ShowDialog() {
    Note("ShowDialog");
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(true);
}

// The editor lets go of its object and the list loses its selection, but mCurrent and the rows
// stay for the next time the tool is shown.
void EFireObjectTool::Deactivate() {
    Note("Deactivate");
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    if (EFireObjectEditor* editor = EFireObjectEditor::GetInstance()) {
        editor->StopPreview();
        editor->Hide();
        editor->SetFireObject(nullptr);
    }
    if (mList) mList->Select(-1, 0);
}

// Has to be called while the listed objects still exist, because the editor stops the effects of
// its object before it lets go.
void EFireObjectTool::ClearList() {
    Note("ClearList");
    // The editor lets go of whatever it edits, not only the current object (a Shift pick
    // moves the current one alone): the map reset deletes every fire.
    if (EFireObjectEditor* editor = EFireObjectEditor::GetInstance(); editor && editor->GetFireObject()) {
        editor->StopPreview();
        editor->Hide();
        editor->SetFireObject(nullptr);
    }
    if (mList) mList->Clear();
    mRowObjects.clear();
    mCurrent = nullptr;
}

// Takes a row id, not a position. The result is also null for a slot that RemoveFromList has
// emptied.
EFireObject* EFireObjectTool::RowObject(int id) const {
    if (!mList || id < 0) return nullptr;
    const int data = mList->GetItemData(id);
    return data >= 0 && size_t(data) < mRowObjects.size() ? mRowObjects[size_t(data)] : nullptr;
}

// Gives a position in the list, which sorting or removing rows can change, so callers look it up
// anew instead of keeping it.
int EFireObjectTool::RowIndexOf(const EFireObject* fire) const {
    if (!mList || !fire) return -1;
    for (int i = 0; i < mList->GetCount(); ++i)
        if (RowObject(mList->GetIdAt(i)) == fire) return i;
    return -1;
}

void EFireObjectTool::AddToList(EFireObject* fire) {
    if (!fire || !mList) return;
    mRowObjects.push_back(fire);
    // The row's data is the slot just filled: with three slots in use the new one is 3. Emptied
    // slots are not used again until ClearList.
    const int id = mList->AddItem(fire->GetName().ToNarrow(), int(mRowObjects.size() - 1), false);
    mCurrent = fire;
    mList->Select(id, 0);
    // The editor follows only while the tool's window is visible, so objects listed through the
    // sink do not open it when the tool is hidden.
    if (IsShown())
        if (EFireObjectEditor* editor = EFireObjectEditor::GetInstance()) {
            editor->SetFireObject(fire);
            editor->Show();
        }
    if (mName) mName->SetText(fire->GetName().ToNarrow());
}

// An object without a row is left alone, in the scene too. Otherwise it goes from the list, from
// the editor and then from the scene, but it is not deleted here; the undo entry may need to bring
// it back.
void EFireObjectTool::RemoveFromList(EFireObject* fire) {
    const int index = RowIndexOf(fire);
    if (index < 0) return;
    mList->RemoveItem(mList->GetIdAt(index));
    // The slot is emptied and not erased, since the other rows hold indices. Erasing slot 1 of 3
    // would leave the row with data 2 pointing past the end.
    for (EFireObject*& listed : mRowObjects)
        if (listed == fire) listed = nullptr;
    fire->SetCircleVisible(false);
    EFireObjectEditor* editor = EFireObjectEditor::GetInstance();
    if (fire == mCurrent) {
        mCurrent = nullptr;
        const int count = mList->GetCount();
        // The row that moved into the gap is chosen, or the new last one. Removing position 2 of
        // three rows leaves two, so position 1 is taken.
        if (count > 0 && mList->SelectAt(index < count ? index : count - 1, 0))
            mCurrent = RowObject(mList->GetSelected());
        else
            mList->Select(-1, 0);
        if (editor && IsShown()) {
            editor->SetFireObject(mCurrent);
            if (!mCurrent) {
                editor->StopPreview();
                editor->Hide();
            }
        }
    }
    // Whatever is shown, the editor lets go of an object that leaves the scene.
    if (editor && editor->GetFireObject() == fire) {
        editor->SetFireObject(nullptr);
        editor->Hide();
    }
    // Comes last, after the editor has stopped the object's effects and dropped its pointer.
    if (EScene* scene = GetScene()) scene->RemoveActor(fire);
}

// Moves mCurrent and the highlight without calling the editor. For null or an object without a row
// the last row is highlighted, while mCurrent keeps what was passed.
void EFireObjectTool::SelectObject(EFireObject* fire) {
    mCurrent = fire;
    if (!mList) return;
    int index = RowIndexOf(fire);
    if (index < 0) index = mList->GetCount() - 1;
    mList->SelectAt(index, 0);
    if (fire && mName) mName->SetText(fire->GetName().ToNarrow());
}

// Sorting changes the positions, so the highlight is set again from mCurrent.
void EFireObjectTool::SortAndSelect() {
    if (mList) mList->Sort(true);
    SelectObject(mCurrent);
}

// Moves the camera to look at the fire while its height stays the same; only the horizontal part
// of the view direction is used for the step back.
void EFireObjectTool::GotoObject(EFireObject* fire) {
    ESceneCamera* camera = GetSceneCamera();
    if (!fire || !camera) return;
    VisVector_cl position, target;
    camera->GetPosition(position);
    camera->GetTargetPoint(target);
    VisVector_cl dir = target - position;
    dir.w = 0;
    const float length = dir.GetLength();
    // With the camera on its target there is no direction to step back along, so it stays where it
    // is.
    if (!(length > 0.0f)) return;
    dir = dir * (1.0f / length);
    // The step back grows with the height. At height 10, k is 14; with dir.x 0.6 and the fire at x
    // 100 the camera goes to x 91.6.
    const float k = 1.4f * position.z;
    camera->SetPosition(fire->mPosition.x - k * dir.x, fire->mPosition.y - k * dir.y, position.z);
}

// Returns the first match in the scene's order, not the nearest to the camera, when the ray passes
// several fires.
EFireObject* EFireObjectTool::Pick(const VisVector_cl& start, const VisVector_cl& end) {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    for (auto* n = scene->mFireObjects.First(); n; n = scene->mFireObjects.Next(n)) {
        auto* fire = dynamic_cast<EFireObject*>(n->GetValue());
        // The test also drops a null from the cast. An outer radius of 3 is hit by a ray passing
        // at 2.5 or at exactly 3.
        if (IsPlacedFire(fire) && DistancePointToLine(fire->mPosition, start, end) <= fire->mOuterRadius)
            return fire;
    }
    return nullptr;
}

bool EFireObjectTool::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    const bool fromView = sender && sender == g_pXDesktop;
    // Comes before the editor gets the event, so that a hit does not also start a drag there. A
    // miss carries on as an ordinary press.
    if (event->mType == XN_ACTIVATED && FireToolShiftHeld()) {
        // Only view events are read for a position; for a press on a control the mouse position is
        // asked instead.
        float x = fromView ? event->mA.f : float(GetXInput().GetMouseX());
        float y = fromView ? event->mB.f : float(GetXInput().GetMouseY());
        ViewToRenderPixels(x, y);
        if (std::isfinite(x) && std::isfinite(y)) {
            VisVector_cl start, end;
            ScreenToWorldRay(x, y, start, end);
            if (EFireObject* hit = Pick(start, end)) {
                SelectObject(hit);
                return true;
            }
        }
    }
    EFireObjectEditor* editor = EFireObjectEditor::GetInstance();
    // The editor sees view events only while it is shown and an object is current. What it does
    // not claim falls through to the code below.
    if (fromView && mCurrent && editor && editor->IsShown() && editor->OnEvent(event)) return true;
    if (event->mType == XN_ACTIVATED) {
        if (!sender || fromView) return true;
        EScene* scene = GetScene();
        if (sender == mNew && scene) {
            EFireObject* fire = scene->CreateFireObject(false);
            if (!fire) return true;
            mCurrent = fire;
            // State 0 and not owned: the fire is in the scene, so the entry must not delete it.
            EUndoDialog::Push(std::make_unique<EFireObjectUndoEntry>("Create fire object", fire, 0, false));
            // The new fire goes where the middle of the view meets the ground, for a 1920 by 1080
            // view at pixel (960, 540). The origin is the starting value of the target.
            VisVector_cl target(0, 0, 0, 1);
            if (const VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext())
                PickViewGroundPoint(context->GetWidth() * 0.5f, context->GetHeight() * 0.5f, target);
            target.w = 1;
            fire->SetTransform(target, VisMatrix3x3_cl());
            AddToList(fire);
            SortAndSelect();
            EditorLog("fire object %d made", int(fire->GetID()));
        } else if (sender == mDelete) {
            if (mCurrent) {
                // Kept in a local, because RemoveFromList moves mCurrent to a neighbouring row.
                EFireObject* fire = mCurrent;
                // State 1 and owned: from here on the entry holds the removed fire and deletes it
                // if the entry goes before an undo.
                EUndoDialog::Push(
                    std::make_unique<EFireObjectUndoEntry>("Delete fire object", fire, 1, true));
                RemoveFromList(fire);
            }
        } else if (sender == mClone && scene) {
            if (EFireObject* source = mCurrent) {
                EFireObject* fire = scene->CreateFireObject(false);
                if (!fire) return true;
                EUndoDialog::Push(
                    std::make_unique<EFireObjectUndoEntry>("Clone fire object", fire, 0, false));
                BLWString name = source->GetName();
                // A clone of "Camp" is named "Camp_", and a clone of that "Camp__".
                name += u"_";
                fire->SetName(name);
                fire->SetTransform(source->mPosition, source->mRotation);
                // The inner radius last: it is held within the outer one.
                fire->SetInnerRadius(0.0f);
                fire->SetOuterRadius(source->mOuterRadius);
                fire->SetInnerRadius(source->mInnerRadius);
                fire->SetMaterial(source->GetMaterialName().GetText());
                // The clone gets points of its own, built from the name, offset and angles of each
                // source point, so later edits to one object leave the other's effects alone.
                for (const FireEffectPoint* point : source->GetPoints(EFireObject::kSmall))
                    fire->AddSmallFire(point->mEffectName.GetText(), point->mOffset, point->mAngles);
                for (const FireEffectPoint* point : source->GetPoints(EFireObject::kLarge))
                    fire->AddLargeFire(point->mEffectName.GetText(), point->mOffset, point->mAngles);
                mCurrent = fire;
                AddToList(fire);
                SortAndSelect();
            }
        } else if (sender == mGoto) {
            if (mCurrent) GotoObject(mCurrent);
        }
        return true;
    }
    if (event->mType == XN_CHANGED) {
        if (sender && sender == mList) {
            const int id = mList->GetSelected();
            // Losing the selection empties only the name box; mCurrent stays, so the buttons still
            // act on the last object.
            if (id == -1) {
                if (mName) mName->SetText("");
            } else if (EFireObject* fire = RowObject(id)) {
                // Choosing a row opens the editor on that object even if its window was hidden.
                mCurrent = fire;
                if (editor) {
                    editor->SetFireObject(fire);
                    editor->Show();
                }
                if (mName) mName->SetText(fire->GetName().ToNarrow());
            }
        } else if (sender && sender == mName && mCurrent && mList) {
            const BLString text = mName->GetText();
            mCurrent->SetName(text.ToWide());
            // The row is looked up and renamed before the sort, which can then move it to its new
            // place.
            if (const int index = RowIndexOf(mCurrent); index >= 0) mList->SetItemTextAt(index, text);
            SortAndSelect();
        }
        return true;
    }
    return false;
}

// State 0 means the fire is in the scene, 1 that it is taken out. The two flags go together: an
// entry owns the fire only in state 1.
EFireObjectUndoEntry::EFireObjectUndoEntry(const BLString& description, EFireObject* fire, int state,
                                           bool owned)
    : mState(state), mFire(fire), mOwned(owned) {
    mDescription = description;
}

EFireObjectUndoEntry::~EFireObjectUndoEntry() {
    // While the fire is in the scene the entry only refers to it, so deleting the entry leaves it
    // alone.
    if (mOwned && mFire) delete mFire;
}

// One call serves undo and redo by switching between the two states. A delete entry starts at 1;
// undo brings the fire back and sets 0, and redo takes it out again and sets 1.
bool EFireObjectUndoEntry::Toggle() {
    EFireObjectTool* tool = EFireObjectTool::GetInstance();
    if (mState == 0) {
        mState = 1;
        mOwned = true;
        // RemoveFromList takes the fire out of the scene as well, so the scene is called directly
        // only when there is no tool.
        if (tool)
            tool->RemoveFromList(mFire);
        else if (EScene* scene = GetScene())
            scene->RemoveActor(mFire);
        mFire->SetCircleVisible(false);
    } else {
        mState = 0;
        mOwned = false;
        if (tool) tool->AddToList(mFire);
        // AddToList deals only with the row and the editor, so the return to the scene is a step
        // of its own, needed with and without a tool.
        if (EScene* scene = GetScene()) scene->AddActor(mFire, false);
        mFire->SetCircleVisible(true);
    }
    return true;
}
