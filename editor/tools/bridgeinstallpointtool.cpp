/*
 * Edits a scene's bridge install points, with a preview of pontoon models laid along the selected
 * one. OnEvent takes button, list and name changes from the dialog and mouse events from the view;
 * a press sets mAnchor, and the drag methods measure the cursor against it to move, raise,
 * lengthen or turn the point or to size its marker circle. Select sets mCurrent, which the drags
 * and UpdatePreview work on. mRows is the list's source: ShowRows rebuilds the list from it, so a
 * row's position and its index in mRows agree. Points also arrive through a sink that calls
 * AddPoint.
 */
#include "editor/tools/bridgeinstallpointtool.h"

#include "editor/framework/editorseam.h"

#include "Game/objects/EObject.h"
#include "Game/prototypes/circlebillboard.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/world/bridgeinstallpoint.h"
#include "editor/framework/editor.h"
#include "editor/framework/viewutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XPaint.h"
#include "editor/xgui/XStdDialogs.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vrender.h"
#include "re_dodeziz/enginehelpers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBridgeLeftCtrl = 66;
constexpr int kBridgeLeftAlt = 68;

bool BridgeKey(int code) {
    return GetXInput().IsKeyDown(code);
}

// The meeting point of the mouse ray (a toolkit screen point) with the plane at the height.
bool BridgeRayAtHeight(float x, float y, float height, VisVector_cl& point) {
    // x and y are the function's own copies, turned into render pixels in place. A result that is
    // not finite is refused before the ray is built, and a false return means point must not be
    // used.
    ViewToRenderPixels(x, y);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    if (!IntersectRayWithHeight(x, y, height, point)) return false;
    point.w = 1;
    return true;
}

VisVector_cl BridgeUnit(const VisVector_cl& v) {
    VisVector_cl out(v.x, v.y, v.z, 0);
    // A vector of no length comes back as it is, since scaling it would divide by zero. w is
    // dropped, so that only the direction counts.
    const float length = out.GetLength();
    return length > 0.0f ? out * (1.0f / length) : out;
}

EBridgeInstallPointTool* gTool = nullptr;

void ListReadPoint(EBridgeInstallPoint* point) {
    if (gTool) gTool->AddPoint(point);
}

} // namespace

EBridgeInstallPointTool::EBridgeInstallPointTool() {
    EEditorSeam::Note("EBridgeInstallPointTool", "created");
    // The sink can call AddPoint from here on, even before the list control is found: the rows
    // collect in mRows, and ShowRows does nothing while mList is null.
    gTool = this;
    EBridgeInstallPoint::SetEditorListSink(ListReadPoint);
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Bridge Install Points", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, 2, 20);
    if (XDialog* dialog = mHolder->GetDialog()) {
        dialog->SetVisible(false);
        // Puts the dialog 2 above the lower screen edge: at a screen height of 1080 and a dialog
        // height of 300, its top is at 1080 - 302 = 778.
        dialog->MoveTo(2.0f, XScreenHeight() - (dialog->GetRect().height + 2.0f));
    }
    mNew = mHolder->FindControl("New");
    mDelete = mHolder->FindControl("Delete");
    mTest = mHolder->FindControl("Test");
    mList = dynamic_cast<XListBox*>(mHolder->FindControl("BridgeIPList"));
    mName = dynamic_cast<XEditBox*>(mHolder->FindControl("Name"));
    SortRows();
    mCircle = new ECircleBillboard(VisVector_cl(0, 0, 0, 1), 30.0f, 40.0f, 10);
    mCircle->SetVisible(false);
    // The dummies are made once for the editor's run, like objects put into a scene but
    // kept out of it: nothing in the map refers to them, and the map's save skips them.
    EPrototypeManager* prototypes = EPrototypeManager::GetInstance();
    MakeDummies(prototypes ? prototypes->GetPrototype(kDummyPrototype) : nullptr);
}

void EBridgeInstallPointTool::MakeDummies(EPrototype* prototype) {
    for (EObject* dummy : mDummies) delete dummy;
    // The vector gets kDummyCount slots even without a prototype, so the loops can index it
    // freely; they have to test each slot for null instead.
    mDummies.assign(size_t(kDummyCount), nullptr);
    if (prototype)
        for (EObject*& slot : mDummies) {
            slot = new EObject(prototype, false);
            slot->OnAddedToScene();
            slot->Hide();
        }
}

EBridgeInstallPointTool::~EBridgeInstallPointTool() {
    EEditorSeam::Note("EBridgeInstallPointTool", "deleted");
    if (g_pXMessageBox) g_pXMessageBox->ForgetListener(this);
    mHolder->Free();
    delete mHolder;
    for (EObject* dummy : mDummies) delete dummy;
    delete mCircle;
    // Another tool may have registered itself since; then the sink is that tool's and stays.
    if (gTool != this) return;
    gTool = nullptr;
    EBridgeInstallPoint::SetEditorListSink(nullptr);
}

void EBridgeInstallPointTool::HideCurrentMarkers() {
    if (!mCurrent) return;
    // Both variants, so that whichever ring shows goes.
    mCurrent->ShowMarkers(false, false);
    mCurrent->ShowMarkers(false, true);
}

int EBridgeInstallPointTool::AddPoint(EBridgeInstallPoint* point) {
    HideCurrentMarkers();
    // Appended at the end, so mSelectedRow still names the same row. A null point gets an empty
    // name.
    mRows.push_back({point ? point->GetName().ToNarrow() : BLString(), point});
    ShowRows();
    return int(mRows.size()) - 1;
}

void EBridgeInstallPointTool::ShowRows() {
    if (!mList) return;
    mList->Clear();
    // The item data is the index in mRows, which is how a list change finds its point again.
    for (size_t i = 0; i < mRows.size(); ++i) mList->AddItem(mRows[i].name, int(i), false);
    mList->SelectAt(mSelectedRow, 0);
}

void EBridgeInstallPointTool::SortRows() {
    // The point is remembered, not its index, because sorting moves it: with rows "b" and "a" and
    // "b" selected, the selection goes from 0 to 1. Equal names keep their order.
    EBridgeInstallPoint* selected =
        mSelectedRow >= 0 && mSelectedRow < int(mRows.size()) ? mRows[size_t(mSelectedRow)].point : nullptr;
    std::stable_sort(mRows.begin(), mRows.end(),
                     [](const Row& a, const Row& b) { return a.name.Compare(b.name.GetText()) < 0; });
    for (size_t i = 0; i < mRows.size(); ++i)
        if (selected && mRows[i].point == selected) mSelectedRow = int(i);
    ShowRows();
}

void EBridgeInstallPointTool::Reset() {
    EEditorSeam::Note("EBridgeInstallPointTool", "Reset");
    // Works through mCurrent, so Reset has to be called while that point still exists.
    HideCurrentMarkers();
    mCurrent = nullptr;
    mRows.clear();
    mSelectedRow = -1;
    ShowRows();
}

void EBridgeInstallPointTool::Select(EBridgeInstallPoint* point) {
    // Has to precede the change of mCurrent, or the former point's markers would stay in view with
    // nothing left to hide them.
    HideCurrentMarkers();
    mCurrent = point;
    // Stands if the search below finds no row for the point: the last row, or -1 when there are
    // none.
    mSelectedRow = int(mRows.size()) - 1;
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].point == point) {
            mSelectedRow = int(i);
            break;
        }
    if (mList) mList->SelectAt(mSelectedRow, 0);
    if (mName && point) mName->SetText(point->GetName().ToNarrow());
    if (!point) return;
    FollowCircle();
    mCircle->SetSize(point->mMarkerRadius);
    mCircle->SetVisible(true);
}

void EBridgeInstallPointTool::FollowCircle() {
    if (mCurrent)
        mCircle->SetCentre(VisVector_cl(mCurrent->mEndA.x, mCurrent->mEndA.y, mCurrent->mEndA.z, 1));
}

// Only a dummy's model shows and hides: shown as an object it would enter the route
// finder, and the install point's own obstacle test would find the bridge's preview in
// its way.
void EBridgeInstallPointTool::HideDummies(int from) {
    // Hides the dummies from the given index on: 0 hides the whole bridge, kDummyCount none of it.
    for (int i = std::max(from, 0); i < kDummyCount; ++i)
        if (EObject* dummy = mDummies[size_t(i)])
            if (dummy->mEntity) dummy->mEntity->SetVisibleBitmask(0);
}

int EBridgeInstallPointTool::GetShownDummyCount() const {
    int shown = 0;
    for (EObject* dummy : mDummies)
        if (dummy && dummy->mEntity && dummy->mEntity->GetVisibleBitmask() != 0) ++shown;
    return shown;
}

void EBridgeInstallPointTool::Activate() {
    EEditorSeam::Note("EBridgeInstallPointTool", "Activate");
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(true);
    UpdatePreview();
}

void EBridgeInstallPointTool::Deactivate() {
    EEditorSeam::Note("EBridgeInstallPointTool", "Deactivate");
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mCircle->SetVisible(false);
    HideDummies(0);
    HideCurrentMarkers();
}

bool EBridgeInstallPointTool::GetPontoonBox(VisVector_cl& min, VisVector_cl& max) {
    // The size comes from the first dummy's model, in the model's own space, so it does not depend
    // on where the dummy stands. On false, min and max are left as the caller had them.
    const EObject* first = mDummies.empty() ? nullptr : mDummies[0];
    const VisModel_cl* model = first && first->mEntity ? first->mEntity->GetMesh() : nullptr;
    if (!model) return false;
    VisBoundingBox_cl box;
    box.SetEmpty();
    model->GetCollisionBoundingBox(box);
    if (!box.IsValid()) return false;
    min = box.m_vMin, max = box.m_vMax;
    return true;
}

void EBridgeInstallPointTool::UpdatePreview() {
    if (!mCurrent) {
        HideDummies(0);
        return;
    }
    const EOrientedBox& box = mCurrent->GetBox();
    const VisMatrix3x3_cl& r = box.GetOrientation();
    const VisVector_cl& c = box.GetCenter();
    const VisVector_cl& e = box.GetExtents();
    // The bridge from end to end, its dummies standing on the box's bottom face; a
    // pontoon shorter than the overlap has no length to lay.
    VisVector_cl min, max;
    int laid = 0;
    // Neighbouring pontoons overlap by 12, so a model 100 long covers 88 of the bridge. Without a
    // model the length is 0 and nothing is laid.
    const float pontoon = GetPontoonBox(min, max) ? (max.y - min.y) - 12.0f : 0.0f;
    if (pontoon > 0.0f && mDummies[0]) {
        // As many whole pontoons as fit: a half length of 220 and a covered length of 88 give 440
        // / 88 = 5. The cap at kDummyCount keeps the loop's index inside mDummies.
        laid = int(std::min(std::floor(2.0f * e.x / pontoon), float(kDummyCount)));
        const VisVector_cl dir = r * VisVector_cl(1, 0, 0);
        // The 50 added here is taken off again two lines below, so the first pontoon's centre lies
        // half a pontoon inside the box's end. With a half length of 220 and 88 per pontoon, the
        // centres are at 176, 88, 0, -88 and -176 along the box.
        VisVector_cl at = c + r * VisVector_cl(e.x + 50.0f, 0, 0);
        at.z = c.z - e.z + (max.z - min.z) * 0.5f;
        at = at - dir * (pontoon * 0.5f + 50.0f);
        const VisVector_cl step = dir * pontoon;
        for (int i = 0; i < laid; ++i) {
            EObject* dummy = mDummies[size_t(i)];
            dummy->SetTransform(VisVector_cl(at.x, at.y, at.z, 1), r);
            if (dummy->mEntity) dummy->mEntity->SetVisibleBitmask(0xFFFFFFFFu);
            at = at - step;
        }
    }
    // Clears what a longer bridge left behind: going from five pontoons to three hides those at
    // index 3 and 4.
    HideDummies(laid);
    // The box's twelve edges in white.
    VisVector_cl corners[8];
    // The three bits of i choose the sign on x, y and z: i = 5 has bits 1 and 4 set and gives +x,
    // -y, +z.
    for (int i = 0; i < 8; ++i) {
        const VisVector_cl local((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z);
        corners[i] = c + r * local;
    }
    // An edge joins two corners that differ in one bit. Drawing only from the corner where the bit
    // is clear gives 8 * 3 / 2 = 12 lines, none of them twice.
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit)) DrawLine3D(corners[i], corners[i | bit], 0xFFFFFFFFu, 1.0f);
    for (int kind : {EBridgeInstallPoint::kApproachEndA, EBridgeInstallPoint::kApproachEndB}) {
        VisVector_cl at;
        mCurrent->GetApproachPosition(at, nullptr, kind, nullptr);
        DrawCircle3D(at, 5.0f, VisVector_cl(0, 0, 1), 0xFFFFFFFFu, 1.0f);
    }
    // Left Ctrl switches the variant of the markers. As the key can change between two calls,
    // HideCurrentMarkers has to hide both.
    mCurrent->ShowMarkers(true, !BridgeKey(kBridgeLeftCtrl));
}

void EBridgeInstallPointTool::SetAnchorAtCentre(float x, float y) {
    if (!mCurrent) return;
    VisVector_cl meet;
    // The anchor lies in the horizontal plane through the box's centre, as the points DragMove,
    // DragLength and DragRotate compare with it do. If the ray misses the plane, the former anchor
    // stays.
    if (BridgeRayAtHeight(x, y, mCurrent->GetBox().GetCenter().z, meet)) mAnchor = meet;
}

void EBridgeInstallPointTool::DragMove(float x, float y) {
    if (!mCurrent) return;
    VisVector_cl meet;
    if (BridgeRayAtHeight(x, y, mCurrent->GetBox().GetCenter().z, meet)) {
        VisVector_cl offset = meet - mAnchor;
        offset.w = 0;
        // The anchor follows the cursor, so a drag event moves the point only by the step since
        // the last one: from an anchor at x 10, events at 13 and 15 move it by 3 and then 2.
        mAnchor = meet;
        mCurrent->Move(offset);
        FollowCircle();
    }
    HideCurrentMarkers();
}

void EBridgeInstallPointTool::DragHeight(float x, float y) {
    if (!mCurrent) return;
    ViewToRenderPixels(x, y);
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    VisVector_cl start, end;
    ScreenToWorldRay(x, y, start, end);
    const VisVector_cl dir = BridgeUnit(end - start);
    VisVector_cl toAnchor = mAnchor - start;
    toAnchor.w = 0;
    // Takes the point on the mouse ray as far from the ray's start as the anchor is, and uses only
    // its height. With a start at 500, a distance of 1000 and a slope of -0.4 the height is 100;
    // an anchor at 90 gives a rise of 10.
    const float dz = start.z + toAnchor.GetLength() * dir.z - mAnchor.z;
    if (!std::isfinite(dz)) return;
    mAnchor.z += dz;
    mCurrent->Move(VisVector_cl(0, 0, dz, 0));
    FollowCircle();
}

void EBridgeInstallPointTool::DragLength(float x, float y) {
    if (!mCurrent) return;
    VisVector_cl meet;
    if (!BridgeRayAtHeight(x, y, mCurrent->GetBox().GetCenter().z, meet)) return;
    VisVector_cl offset = meet - mAnchor;
    offset.w = 0;
    // Into the point's own axes.
    const VisVector_cl local = offset * mCurrent->GetBox().GetOrientation();
    // Moved on before the limits are tested, so cursor travel that would break them is dropped and
    // not saved up for a later event.
    mAnchor = meet;
    VisVector_cl min, max;
    if (!GetPontoonBox(min, max)) return;
    const float pontoon = max.y - min.y;
    // The full length the box would have if its half length grew by the drag along its own x axis:
    // a half length of 60 and a drag of 10 give 140. With a pontoon 100 long the least allowed is
    // 105.
    const float span = 2.0f * (local.x + mCurrent->GetBox().GetExtents().x);
    // Between one pontoon and as many as the preview has dummies.
    if (span >= pontoon + 5.0f && span <= (pontoon - 12.0f) * float(kDummyCount) + 25.0f) {
        mCurrent->AddLength(local.x);
        FollowCircle();
    }
}

void EBridgeInstallPointTool::DragRotate(float x, float y) {
    if (!mCurrent) return;
    const VisVector_cl c = mCurrent->GetBox().GetCenter();
    VisVector_cl meet;
    if (!BridgeRayAtHeight(x, y, c.z, meet)) return;
    const VisVector_cl a = BridgeUnit(mAnchor - c), b = BridgeUnit(meet - c);
    // The arc cosine gives the size of the turn but not its direction; that comes from the sign of
    // the cross product's z. From (1, 0) to (0, 1) it is 1 and the turn +90 degrees, to (0, -1) it
    // is -1 and the turn -90.
    float angle = std::acos(a.Dot(b));
    if (a.x * b.y - a.y * b.x < 0.0f) angle = -angle;
    // Rounding can push the dot product just past 1, where the arc cosine is not a number; such a
    // result is skipped, as are turns no larger than kMinTurn.
    if (std::isfinite(angle) && std::fabs(angle) > kMinTurn) {
        mCurrent->Rotate(angle * 180.0f / 3.1415927f);
        FollowCircle();
    }
    mAnchor = meet;
}

void EBridgeInstallPointTool::DragAreaRadius(float x, float y) {
    if (!mCurrent) return;
    VisVector_cl meet;
    if (BridgeRayAtHeight(x, y, mCurrent->mEndA.z, meet)) {
        // The anchor is not moved on here, so the radius is the whole distance from it to the
        // cursor: 30 across and 40 along at equal height give 50.
        VisVector_cl d = meet - mAnchor;
        d.w = 0;
        mCurrent->mMarkerRadius = d.GetLength();
        mCircle->SetSize(mCurrent->mMarkerRadius);
    }
    HideCurrentMarkers();
}

bool EBridgeInstallPointTool::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    const bool fromView = sender && sender == g_pXDesktop;
    if (event->mType == XN_CLOSE) {
        Deactivate();
        if (g_pEditor) g_pEditor->SetEditMode(1);
        return true;
    }
    // Both buttons set the anchor at the press, so that the first drag event has something to
    // measure from.
    if (fromView && (event->mType == XN_ACTIVATED || event->mType == XN_RDOWN))
        SetAnchorAtCentre(event->mA.f, event->mB.f);
    // Runs before the drags below. UpdatePreview shows the markers, and DragMove and
    // DragAreaRadius hide them; in the other order they would show again during those drags.
    if (fromView) UpdatePreview();
    switch (event->mType) {
        case XN_ACTIVATED:
        case XN_RDOWN:
            if (event->mType != XN_ACTIVATED || !sender) return true;
            if (sender == mNew) {
                EScene* scene = GetScene();
                if (!scene) return true;
                HideCurrentMarkers();
                EBridgeInstallPoint* point = scene->CreateBridgeInstallPoint();
                if (!point) return true;
                // The new point goes where the middle of the view meets the ground; without a
                // render context the centre stays at the origin.
                VisVector_cl centre(0, 0, 0, 1);
                if (const VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext())
                    PickViewGroundPoint(context->GetWidth() * 0.5f, context->GetHeight() * 0.5f, centre);
                VisVector_cl min, max;
                // The box starts with the base of one pontoon: a model of 60 by 100 gives half
                // extents of 30 and 50. Without a model the default size is used.
                const VisVector_cl extents =
                    GetPontoonBox(min, max)
                        ? VisVector_cl((max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, 100.0f)
                        : VisVector_cl(kDefaultHalfExtent, kDefaultHalfExtent, 100.0f);
                point->SetBox(EOrientedBox(extents, centre, VisMatrix3x3_cl()));
                AddPoint(point);
                // AddPoint has put the point last; marking that row as selected lets SortRows
                // carry the selection along to its new place.
                mSelectedRow = int(mRows.size()) - 1;
                SortRows();
                Select(point);
            } else if (sender == mDelete) {
                if (mCurrent && mSelectedRow >= 0 && mSelectedRow < int(mRows.size())) {
                    HideCurrentMarkers();
                    EBridgeInstallPoint* point = mCurrent;
                    if (EScene* scene = GetScene()) scene->RemoveActor(point);
                    mRows.erase(mRows.begin() + mSelectedRow);
                    // Cleared before the point is freed, as the drags, UpdatePreview and
                    // HideCurrentMarkers all go through mCurrent. The dummies disappear with the
                    // next view event, when UpdatePreview finds no point.
                    mCurrent = nullptr;
                    mSelectedRow = -1;
                    ShowRows();
                    mCircle->SetVisible(false);
                    // No step can bring it back: nothing refers to it any more.
                    delete point;
                }
            } else if (sender == mTest) {
                if (mCurrent && g_pXMessageBox)
                    g_pXMessageBox->Show(
                        nullptr, mCurrent->IsInstallAreaFree() ? "no obstacles" : "obstacle is blocking",
                        "Test", XMessageBox::kOk, nullptr);
            }
            return true;
        case XN_CHANGED:
            if (sender && sender == mList) {
                const int id = mList->GetSelected();
                if (id == -1) {
                    if (mName) mName->SetText("");
                } else {
                    // The list gives an item id; its item data is the index in mRows, checked
                    // against the range before use.
                    const int index = mList->GetItemData(id);
                    if (index >= 0 && index < int(mRows.size())) Select(mRows[size_t(index)].point);
                }
            } else if (sender && sender == mName) {
                if (mCurrent) {
                    mCurrent->SetName(mName->GetText().ToWide());
                    if (mSelectedRow >= 0 && mSelectedRow < int(mRows.size())) {
                        // The name is kept in the point, the row and the list item, and all three
                        // are set. The rows are not sorted here, so the row keeps its place while
                        // the name is edited.
                        mRows[size_t(mSelectedRow)].name = mName->GetText();
                        if (mList) mList->SetItemTextAt(mSelectedRow, mName->GetText());
                    }
                    Select(mCurrent);
                }
            }
            return true;
        case XN_LDRAG:
            if (!fromView) return false;
            // Alt is asked first, so with Alt and Ctrl both held the drag changes the height.
            if (BridgeKey(kBridgeLeftAlt))
                DragHeight(event->mA.f, event->mB.f);
            else if (BridgeKey(kBridgeLeftCtrl))
                DragLength(event->mA.f, event->mB.f);
            else
                DragMove(event->mA.f, event->mB.f);
            return true;
        case XN_RDRAG:
            if (!fromView) return true;
            if (!mCurrent) return false;
            if (BridgeKey(kBridgeLeftCtrl))
                DragAreaRadius(event->mA.f, event->mB.f);
            else
                DragRotate(event->mA.f, event->mB.f);
            return true;
        default: return false;
    }
}
