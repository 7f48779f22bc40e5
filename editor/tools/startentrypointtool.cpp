/*
 * Turns events from a dialog and from the 3-D view into edits of one current point, and keeps the
 * dialog's list in step with the scene. OnEvent is the way in: it tells view events from dialog
 * events by their sender and hands the work to the move, turn and selection methods. Each row's
 * value is an index into mRowPoints, which RowPoint and RowOf translate. Undo entries reach the
 * tool through GetInstance and go through AddPoint and RemovePoint, so rows and scene change
 * together. A drag needs an earlier press in the view, which sets the anchor.
 */
#include "editor/tools/startentrypointtool.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/markermesh.h"
#include "Game/shapes/startentrypoint.h"
#include "editor/framework/editor.h"
#include "editor/framework/viewutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrender.h"
#include "re_dodeziz/enginehelpers.h"

#include <cmath>
#include <memory>

namespace {

EStartEntryPointTool* gStartEntryTool = nullptr;

constexpr int kKeyLeftCtrl = 66;

// The sink is a plain function, so it finds the tool through gStartEntryTool and does nothing when
// there is none. AddPoint makes its point current, so the last point reported stays the current
// one.
void ListReadStartEntryPoint(EStartEntryPoint* point) {
    if (gStartEntryTool) gStartEntryTool->AddPoint(point);
}

bool StartEntryShiftHeld() {
    XInputSource& input = GetXInput();
    return input.IsKeyDown(64) || input.IsKeyDown(65);
}

// x and y are copies, so the conversion to render pixels does not reach the caller. A coordinate
// that is not finite counts as no ground and is not handed to the pick.
bool StartEntryGround(float x, float y, VisVector_cl& ground) {
    ViewToRenderPixels(x, y);
    return std::isfinite(x) && std::isfinite(y) && PickViewGroundPoint(x, y, ground);
}

std::vector<EStartEntryPoint*> SceneStartEntryPoints() {
    std::vector<EStartEntryPoint*> points;
    if (EScene* scene = GetScene())
        for (auto* n = scene->mStartEntryPoints.First(); n; n = scene->mStartEntryPoints.Next(n))
            if (auto* point = dynamic_cast<EStartEntryPoint*>(n->GetValue())) points.push_back(point);
    return points;
}

} // namespace

EStartEntryPointTool* EStartEntryPointTool::GetInstance() {
    return gStartEntryTool;
}

EStartEntryPointTool::EStartEntryPointTool() : EEditorSeam("EStartEntryPointTool") {
    gStartEntryTool = this;
    EStartEntryPoint::SetEditorListSink(ListReadStartEntryPoint);
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "StartEntry Points", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, 2, 20);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mNew = mHolder->FindControl("New");
    mDelete = mHolder->FindControl("Delete");
    // The casts give null when a control is absent or of another kind, which is why the other
    // methods test these pointers before use.
    mPointList = dynamic_cast<XListBox*>(mHolder->FindControl("PointList"));
    mPointName = dynamic_cast<XEditBox*>(mHolder->FindControl("PointName"));
    mGoto = mHolder->FindControl("Goto");
}

EStartEntryPointTool::~EStartEntryPointTool() {
    // Only the instance that is still registered clears the pointer and the sink; a tool
    // constructed later keeps its own.
    if (gStartEntryTool == this) {
        gStartEntryTool = nullptr;
        EStartEntryPoint::SetEditorListSink(nullptr);
    }
    mHolder->Free();
    delete mHolder;
}

void EStartEntryPointTool::ShowDialog() {
    Note("ShowDialog");
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(true);
}

// Shared by Deactivate and the window's close event. mCurrent is cleared explicitly because a list
// change with no row selected leaves it as it was.
void EStartEntryPointTool::Forget() {
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    if (mPointList) mPointList->SelectAt(-1, 0);
    mCurrent = nullptr;
}

void EStartEntryPointTool::Deactivate() {
    Note("Deactivate");
    Forget();
}

void EStartEntryPointTool::Reset() {
    Note("Reset");
    // The list and mRowPoints are emptied together, since a row's value means nothing without the
    // vector it indexes. The points themselves are not deleted.
    if (mPointList) mPointList->Clear();
    mRowPoints.clear();
    mCurrent = nullptr;
}

// id is the list's identifier of a row, not its position. A negative id or a value outside
// mRowPoints gives null.
EStartEntryPoint* EStartEntryPointTool::RowPoint(int id) const {
    if (!mPointList || id < 0) return nullptr;
    const int data = mPointList->GetItemData(id);
    return data >= 0 && size_t(data) < mRowPoints.size() ? mRowPoints[size_t(data)] : nullptr;
}

// Compares pointers, so two points of the same name are kept apart and sorting does not matter.
// The result is an id, or -1 when the point has no row.
int EStartEntryPointTool::RowOf(const EStartEntryPoint* point) const {
    if (!mPointList) return -1;
    for (int i = 0; i < mPointList->GetCount(); ++i)
        if (RowPoint(mPointList->GetIdAt(i)) == point) return mPointList->GetIdAt(i);
    return -1;
}

void EStartEntryPointTool::AddPoint(EStartEntryPoint* point) {
    if (!point) return;
    if (mPointList) {
        // mRowPoints only grows until Reset. With A, B, C at 0, 1, 2, deleting B and bringing it
        // back gives it a new row with value 3, while slot 1 stays behind without a row.
        mRowPoints.push_back(point);
        mPointList->AddItem(point->GetName().ToNarrow(), int(mRowPoints.size() - 1), false);
    }
    mCurrent = point;
    if (mPointList) mPointList->Sort(true);
    Select(mCurrent);
    if (mPointName) mPointName->SetText(point->GetName().ToNarrow());
}

void EStartEntryPointTool::Select(EStartEntryPoint* point) {
    mCurrent = point;
    // Null only clears the current point; the list's selection and the name box keep what they
    // show.
    if (!point) return;
    // On the floor and with its marker again, without a step of its own.
    PlaceOnFloor(point->mPosition);
    point->UpdateMarker();
    if (mPointList) mPointList->Select(RowOf(point), 0);
    if (mPointName) mPointName->SetText(point->GetName().ToNarrow());
}

// The point is not deleted here; the undo entry that took it out owns it. Its slot in mRowPoints
// stays, because erasing it would shift the values of the rows behind it.
void EStartEntryPointTool::RemovePoint(EStartEntryPoint* point) {
    if (!point) return;
    const int row = RowOf(point);
    if (row >= 0) {
        mPointList->Select(row, 0);
        mPointList->RemoveItem(row);
    }
    point->SetShowMarker(false);
    if (point == mCurrent) mCurrent = nullptr;
    if (EScene* scene = GetScene()) scene->RemoveActor(point);
}

void EStartEntryPointTool::BeginMove(float x, float y) {
    if (!mCurrent) return;
    VisVector_cl ground(0, 0, 0, 1);
    // The anchor is the ground under the mouse, not the point's own position, so the point does
    // not jump to the mouse when the drag starts. Without ground the anchor is invalid and drags
    // do nothing until a later press finds some.
    mAnchorValid = StartEntryGround(x, y, ground);
    if (mAnchorValid) mAnchor = ground;
}

void EStartEntryPointTool::RotateToward(float x, float y) {
    if (!mCurrent) return;
    VisVector_cl ground(0, 0, 0, 1);
    // Toward no ground there is no direction to take.
    if (!StartEntryGround(x, y, ground)) return;
    // Height is left out, so the direction stays level. From a point at (100, 100) toward ground
    // at (400, 500) the difference is (300, 400), its length 500 and the direction (0.6, 0.8, 0).
    VisVector_cl direction(ground.x - mCurrent->mPosition.x, ground.y - mCurrent->mPosition.y, 0, 1);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length > 0.0f) direction.x /= length, direction.y /= length;
    mCurrent->SetDirection(direction);
}

bool EStartEntryPointTool::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    const bool fromView = sender && sender == g_pXDesktop;
    if (event->mType == XN_CLOSE) {
        Forget();
        if (g_pEditor) g_pEditor->SetEditMode(1);
        return true;
    }
    // Runs before the switch, so a hit starts neither a move nor an undo group, while a miss goes
    // on as an ordinary press. It also applies to presses on the dialog's controls, where the
    // mouse position stands in for the event's coordinates.
    if (event->mType == XN_ACTIVATED && StartEntryShiftHeld()) {
        // The point nearest the line of the mouse ray, in key order within its radius.
        float x = fromView ? event->mA.f : float(GetXInput().GetMouseX());
        float y = fromView ? event->mB.f : float(GetXInput().GetMouseY());
        ViewToRenderPixels(x, y);
        VisVector_cl start, end;
        ScreenToWorldRay(x, y, start, end);
        VisVector_cl dir = end - start;
        dir.w = 0;
        const float length = dir.GetLength();
        if (length > 0.0f) {
            dir = dir * (1.0f / length);
            // The first point within its own radius wins, even if a later one lies closer to the
            // line. With the ray along (0, 0, -1) and d = (3, 4, -100), the part along the ray is
            // 100, off is (3, 4, 0) and its length 5, so a radius of 5 still hits.
            for (EStartEntryPoint* point : SceneStartEntryPoints()) {
                VisVector_cl d = point->mPosition - start;
                d.w = 0;
                VisVector_cl off = d - dir * d.Dot(dir);
                off.w = 0;
                if (off.GetLength() <= point->mRadius) {
                    Select(point);
                    return true;
                }
            }
        }
    }
    switch (event->mType) {
        case XN_ACTIVATED:
            if (fromView) {
                BeginMove(event->mA.f, event->mB.f);
                // Collects the steps of the coming drag into one; events 1 and 2 from the view
                // close it.
                EUndoDialog::BeginGroup("Move StartEntry Point");
                return true;
            }
            if (sender == mNew) {
                EScene* scene = GetScene();
                if (!scene) return true;
                mCurrent = scene->CreateStartEntryPoint();
                if (!mCurrent) return true;
                // The entry keeps the pointer and no copy of the values, so the position set below
                // is still there when the creation is undone and redone.
                EUndoDialog::Push(std::make_unique<EStartEntryPointUndoEntry>("Create StartEntry Point",
                                                                              mCurrent, 0, false));
                // The new point goes to the ground under the middle of the view, at pixel (640,
                // 360) for 1280 x 720. Without a render context the target stays at the origin.
                VisVector_cl target(0, 0, 0, 1);
                if (const VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext())
                    PickViewGroundPoint(context->GetWidth() * 0.5f, context->GetHeight() * 0.5f, target);
                mCurrent->SetPosition(target);
                AddPoint(mCurrent);
                return true;
            }
            if (sender == mDelete) {
                if (mCurrent) {
                    // The entry has to be made first: RemovePoint sets mCurrent to null. It owns
                    // the point from the start, as the point leaves the scene right after.
                    EUndoDialog::Push(std::make_unique<EStartEntryPointUndoEntry>("Delete StartEntry Point",
                                                                                  mCurrent, 1, true));
                    RemovePoint(mCurrent);
                }
                return true;
            }
            if (sender == mGoto) {
                if (mCurrent)
                    if (ESceneCamera* camera = GetSceneCamera()) camera->LookAt(mCurrent->mPosition);
                return false;
            }
            return false;
        case XN_RDOWN:
            if (!fromView) return false;
            if (GetXInput().IsKeyDown(kKeyLeftCtrl)) {
                RotateToward(event->mA.f, event->mB.f);
                EUndoDialog::BeginGroup("Rotate startEntry point");
            }
            return true;
        case XN_CHANGED:
            if (sender && sender == mPointList) {
                // Selecting a row changes only the current point and the name box. Unlike Select,
                // it does not place the point on the floor.
                if (EStartEntryPoint* point = RowPoint(mPointList->GetSelected())) {
                    mCurrent = point;
                    if (mPointName) mPointName->SetText(point->GetName().ToNarrow());
                }
                return true;
            }
            if (sender && sender == mPointName) {
                if (mCurrent && mPointList && mPointList->GetSelected() >= 0) {
                    const BLString text = mPointName->GetText();
                    mCurrent->SetName(text.ToWide());
                    mPointList->SetItemText(mPointList->GetSelected(), text);
                    // Sorting may move the renamed row, so Select looks it up again by its point.
                    mPointList->Sort(true);
                    Select(mCurrent);
                }
                return true;
            }
            return false;
        case XN_LDRAG:
            if (!fromView) return false;
            if (mCurrent && mAnchorValid) {
                VisVector_cl ground(0, 0, 0, 1);
                if (StartEntryGround(event->mA.f, event->mB.f, ground)) {
                    // Each drag event moves by the distance since the last one: ground at (10,
                    // 10), (12, 13), (13, 13) gives offsets (2, 3) and (1, 0). When an event finds
                    // no ground the anchor stays, and the next hit covers the whole gap.
                    VisVector_cl offset = ground - mAnchor;
                    offset.w = 0;
                    mAnchor = ground;
                    mCurrent->Move(offset);
                }
            }
            return true;
        case XN_RDRAG:
            if (!fromView) return false;
            if (GetXInput().IsKeyDown(kKeyLeftCtrl)) RotateToward(event->mA.f, event->mB.f);
            return true;
        case 1:
        case 2:
            if (fromView) EndUndoGroup();
            return false;
        case XN_TICK:
            if (!fromView) return false;
            for (EStartEntryPoint* point : SceneStartEntryPoints()) point->DrawDebug(point == mCurrent);
            return true;
        default: return false;
    }
}

EStartEntryPointUndoEntry::EStartEntryPointUndoEntry(const BLString& description, EStartEntryPoint* point,
                                                     int state, bool owned)
    : mState(state), mPoint(point), mOwned(owned) {
    mDescription = description;
}

// Deletes the point only while it is out of the scene. A point created and then deleted has two
// entries; undoing the deletion gives up ownership before undoing the creation takes it, so one
// entry at most owns it.
EStartEntryPointUndoEntry::~EStartEntryPointUndoEntry() {
    if (mOwned && mPoint) delete mPoint;
}

bool EStartEntryPointUndoEntry::Toggle() {
    EStartEntryPointTool* tool = EStartEntryPointTool::GetInstance();
    // mState tells where the point is now, so the same call serves undo and redo. A creation goes
    // from 0 to 1 on undo and back to 0 on redo, and mOwned changes with it.
    if (mState == 0) {
        mState = 1;
        mOwned = true;
        if (tool)
            tool->RemovePoint(mPoint);
        else if (EScene* scene = GetScene())
            scene->RemoveActor(mPoint);
        mPoint->SetShowMarker(false);
    } else {
        mState = 0;
        mOwned = false;
        // The point joins the scene before it gets its row, and AddPoint then makes it the current
        // one again.
        if (EScene* scene = GetScene()) scene->AddActor(mPoint, false);
        if (tool) tool->AddPoint(mPoint);
        mPoint->SetShowMarker(true);
    }
    return true;
}
