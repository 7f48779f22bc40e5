/*
 * Lists the waiting points by name, creates, deletes, renames and picks them, and hands the chosen
 * one to EWaitingPointEditor. A row's data is an index into mRowPoints, which ties the row to its
 * point wherever sorting puts it. Points made with New, read from a map or brought back by an undo
 * step come in through AddPoint, and RemovePoint takes them out again. Select brings mCurrent, the
 * selected row and the editor's point together. An event is tried as a Shift pick first, then
 * offered to the shown editor if it comes from the view, and last matched with the tool's own
 * controls.
 */
#include "editor/tools/waitingpointlisttool.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/waitingpoint.h"
#include "editor/framework/editor.h"
#include "editor/framework/viewutil.h"
#include "editor/tools/waitingpointeditor.h"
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

EWaitingPointListTool* gWaitingListTool = nullptr;

// The sink is a plain function without an object, so it finds the tool through the global pointer.
void ListReadWaitingPoint(EWaitingPoint* point) {
    if (gWaitingListTool) gWaitingListTool->AddPoint(point);
}

bool WaitingShiftHeld() {
    XInputSource& input = GetXInput();
    return input.IsKeyDown(64) || input.IsKeyDown(65);
}

// The scene's waiting points in key (identifier) order.
std::vector<EWaitingPoint*> SceneWaitingPoints() {
    // Without a scene the list stays empty, and PickAt then finds nothing.
    std::vector<EWaitingPoint*> points;
    if (EScene* scene = GetScene())
        for (auto* n = scene->mWaitingPoints.First(); n; n = scene->mWaitingPoints.Next(n))
            if (auto* point = dynamic_cast<EWaitingPoint*>(n->GetValue())) points.push_back(point);
    return points;
}

} // namespace

EWaitingPointListTool* EWaitingPointListTool::GetInstance() {
    return gWaitingListTool;
}

EWaitingPointListTool::EWaitingPointListTool() : EEditorSeam("EWaitingPointListTool") {
    // Set before the sink is installed, because the sink looks the tool up here.
    gWaitingListTool = this;
    EWaitingPoint::SetEditorListSink(ListReadWaitingPoint);
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Waiting Points", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, 2, 20);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mNew = mHolder->FindControl("New");
    mDelete = mHolder->FindControl("Delete");
    mPointList = dynamic_cast<XListBox*>(mHolder->FindControl("PointList"));
    mPointName = dynamic_cast<XEditBox*>(mHolder->FindControl("PointName"));
    mGoto = mHolder->FindControl("Goto");
}

EWaitingPointListTool::~EWaitingPointListTool() {
    // Only the tool that the global still names removes the sink; destroying an older one leaves a
    // newer one connected.
    if (gWaitingListTool == this) {
        gWaitingListTool = nullptr;
        EWaitingPoint::SetEditorListSink(nullptr);
    }
    mHolder->Free();
    delete mHolder;
}

bool EWaitingPointListTool::IsShown() const {
    const XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

void EWaitingPointListTool::ShowDialog() {
    Note("ShowDialog");
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(true);
}

// Drops the selection but keeps the rows and mRowPoints, so ShowDialog brings back the same list.
void EWaitingPointListTool::Deactivate() {
    Note("Deactivate");
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    if (EWaitingPointEditor* editor = EWaitingPointEditor::GetInstance()) {
        editor->Show(false);
        editor->SetPoint(nullptr);
    }
    if (mPointList) mPointList->SelectAt(-1, 0);
    mCurrent = nullptr;
}

void EWaitingPointListTool::Reset() {
    Note("Reset");
    // The editor lets go of whatever it edits: the map reset deletes every point.
    if (EWaitingPointEditor* editor = EWaitingPointEditor::GetInstance(); editor && editor->GetPoint()) {
        editor->SetPoint(nullptr);
        editor->Show(false);
    }
    // The rows and mRowPoints have to be emptied together, since the rows hold indexes into the
    // vector.
    if (mPointList) mPointList->Clear();
    mRowPoints.clear();
    mCurrent = nullptr;
}

// Null for a missing list, a negative id, data outside the vector, or a slot that RemovePoint has
// emptied.
EWaitingPoint* EWaitingPointListTool::RowPoint(int id) const {
    if (!mPointList || id < 0) return nullptr;
    const int data = mPointList->GetItemData(id);
    return data >= 0 && size_t(data) < mRowPoints.size() ? mRowPoints[size_t(data)] : nullptr;
}

// Gives the row's id, not its position: GetIdAt turns the one into the other, and Select,
// RemoveItem and GetItemData are called with ids. -1 when the point is not listed.
int EWaitingPointListTool::RowOf(const EWaitingPoint* point) const {
    if (!mPointList || !point) return -1;
    for (int i = 0; i < mPointList->GetCount(); ++i)
        if (RowPoint(mPointList->GetIdAt(i)) == point) return mPointList->GetIdAt(i);
    return -1;
}

// Null is allowed: RowOf then gives -1, which clears the row selection, and the editor lets go of
// its point. The name box keeps its text in that case.
void EWaitingPointListTool::Select(EWaitingPoint* point) {
    mCurrent = point;
    if (mPointList) mPointList->Select(RowOf(point), 0);
    if (point && mPointName) mPointName->SetText(point->GetName().ToNarrow());
    EWaitingPointEditor* editor = EWaitingPointEditor::GetInstance();
    if (!editor) return;
    // The editor opens only while the list dialog is visible, so points coming in from a map
    // reader do not make it pop up.
    if (IsShown()) editor->Show(true);
    editor->SetPoint(mCurrent);
}

void EWaitingPointListTool::AddPoint(EWaitingPoint* point) {
    if (!point) return;
    if (mPointList) {
        // A point listed already (a step brought it back) keeps its one row.
        if (RowOf(point) < 0) {
            // The row's data is the slot just filled; with two slots in use the new point gets 2.
            // Slots are not used again until Reset empties the vector.
            mRowPoints.push_back(point);
            mPointList->AddItem(point->GetName().ToNarrow(), int(mRowPoints.size() - 1), false);
        }
        mPointList->Sort(true);
    }
    Select(point);
    if (mPointName) mPointName->SetText(point->GetName().ToNarrow());
}

// Takes the point out of the list, the editor and the scene without deleting it. The callers here
// have an undo entry that owns the point afterwards.
void EWaitingPointListTool::RemovePoint(EWaitingPoint* point) {
    if (!point) return;
    if (const int row = RowOf(point); row >= 0) {
        mPointList->Select(row, 0);
        mPointList->RemoveItem(row);
        // The slot is emptied, not erased, because erasing would shift the indexes the other rows
        // hold. After slot 1 of 0, 1 and 2 is emptied, the row with data 2 still finds its point.
        for (EWaitingPoint*& listed : mRowPoints)
            if (listed == point) listed = nullptr;
    }
    point->SetDisplayed(false);
    if (point == mCurrent) mCurrent = nullptr;
    // The editor lets go of the point whatever is shown: it would edit a point out of the scene.
    if (EWaitingPointEditor* editor = EWaitingPointEditor::GetInstance();
        editor && editor->GetPoint() == point) {
        editor->SetPoint(nullptr);
        editor->Show(false);
    }
    if (EScene* scene = GetScene()) scene->RemoveActor(point);
}

// A point counts as hit when its centre is no farther from the mouse ray than its radius: distance
// 4 with radius 5 is a hit. Where several are hit, the first in key order wins, not the nearest to
// the camera.
bool EWaitingPointListTool::PickAt(float x, float y) {
    ViewToRenderPixels(x, y);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    VisVector_cl start, end;
    ScreenToWorldRay(x, y, start, end);
    for (EWaitingPoint* point : SceneWaitingPoints())
        if (DistancePointToLine(point->mCenter, start, end) <= point->mRadius) {
            Select(point);
            return true;
        }
    return false;
}

bool EWaitingPointListTool::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    const bool fromView = sender && sender == g_pXDesktop;
    if (event->mType == XN_CLOSE) {
        Deactivate();
        if (g_pEditor) g_pEditor->SetEditMode(1);
        return true;
    }
    // Shift+click picks, from the view or on a control at the mouse's place.
    if (event->mType == XN_ACTIVATED && WaitingShiftHeld()) {
        const float x = fromView ? event->mA.f : float(GetXInput().GetMouseX());
        const float y = fromView ? event->mB.f : float(GetXInput().GetMouseY());
        // A miss goes on below, so a Shift+click on a button still works the button.
        if (PickAt(x, y)) return true;
    }
    EWaitingPointEditor* editor = EWaitingPointEditor::GetInstance();
    // The editor sees view events first, but just while it is shown and a point is current. Its
    // false lets them go on to the switch.
    if (fromView && mCurrent && editor && editor->IsShown() && editor->OnEvent(event)) return true;
    switch (event->mType) {
        case XN_ACTIVATED:
            if (!sender || fromView) return false;
            if (sender == mNew) {
                EScene* scene = GetScene();
                if (!scene) return true;
                EWaitingPoint* point = scene->CreateWaitingPoint();
                if (!point) return true;
                mCurrent = point;
                // State 0 and not owned: the point is in the scene, so dropping the entry must not
                // delete it.
                EUndoDialog::Push(
                    std::make_unique<EWaitingPointUndoEntry>("Create waiting point", point, 0, false));
                // The new point goes to the ground at the middle of the main view, pixel (400,
                // 300) in a view of 800 by 600. Without a render context it goes to the origin.
                VisVector_cl target(0, 0, 0, 1);
                if (const VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext())
                    PickViewGroundPoint(context->GetWidth() * 0.5f, context->GetHeight() * 0.5f, target);
                target.w = 1;
                point->SetPosition(target);
                // Comes after SetPosition because AddPoint selects the point and fills the editor,
                // which would otherwise show the centre from before the move.
                AddPoint(point);
                EditorLog("waiting point %d made", int(point->GetID()));
                return true;
            }
            if (sender == mDelete) {
                if (mCurrent) {
                    EWaitingPoint* point = mCurrent;
                    // State 1 and owned: from here on the entry is responsible for the point, and
                    // RemovePoint merely takes it out. The local pointer is needed because
                    // RemovePoint clears mCurrent.
                    EUndoDialog::Push(
                        std::make_unique<EWaitingPointUndoEntry>("Delete waiting point", point, 1, true));
                    RemovePoint(point);
                }
                return true;
            }
            if (sender == mGoto) {
                if (mCurrent)
                    if (ESceneCamera* camera = GetSceneCamera()) camera->LookAt(mCurrent->mCenter);
                return false;
            }
            return false;
        case XN_CHANGED:
            if (sender && sender == mPointList) {
                // A cleared selection is ignored here; mCurrent is then up to the code that
                // cleared it.
                if (mPointList->GetSelected() != -1) {
                    mCurrent = RowPoint(mPointList->GetSelected());
                    if (editor) {
                        editor->SetPoint(mCurrent);
                        editor->Show(true);
                    }
                    if (mCurrent && mPointName) mPointName->SetText(mCurrent->GetName().ToNarrow());
                }
                return true;
            }
            if (sender && sender == mPointName) {
                // Each change of the text renames the point and its row at once. Sorting may move
                // the row, so Select follows to mark it again.
                if (mCurrent && mPointList && mPointList->GetSelected() >= 0) {
                    const BLString text = mPointName->GetText();
                    mCurrent->SetName(text.ToWide());
                    mPointList->SetItemText(mPointList->GetSelected(), text);
                    mPointList->Sort(true);
                    Select(mCurrent);
                }
                return true;
            }
            return false;
        default: return false;
    }
}

// State 0 means the point is in the scene, 1 that it is out. owned has to fit the state, false
// with 0 and true with 1, or the point would be deleted under the scene or never freed.
EWaitingPointUndoEntry::EWaitingPointUndoEntry(const BLString& description, EWaitingPoint* point, int state,
                                               bool owned)
    : mState(state), mPoint(point), mOwned(owned) {
    mDescription = description;
}

EWaitingPointUndoEntry::~EWaitingPointUndoEntry() {
    // An entry dropped while its point is out of the scene deletes it; a point in the scene is
    // left alone.
    if (mOwned && mPoint) delete mPoint;
}

// Flips between the two states, so one call serves both directions. For a created point the first
// call goes from 0 to 1 and takes it out, the second goes back to 0 and returns it.
bool EWaitingPointUndoEntry::Toggle() {
    EWaitingPointListTool* tool = EWaitingPointListTool::GetInstance();
    if (mState == 0) {
        mState = 1;
        mOwned = true;
        if (tool)
            tool->RemovePoint(mPoint);
        else if (EScene* scene = GetScene())
            scene->RemoveActor(mPoint);
        mPoint->SetDisplayed(false);
    } else {
        mState = 0;
        mOwned = false;
        // The scene gets the point back before the list does, since AddPoint also selects it and
        // hands it to the editor.
        if (EScene* scene = GetScene()) scene->AddActor(mPoint, false);
        if (tool) tool->AddPoint(mPoint);
        // Needed because the way out switched the display off.
        mPoint->SetDisplayed(true);
    }
    return true;
}
