// The 3-D view as the tool for the map's objects (the first mode): placing copies of a
// prototype, picking and selecting by click or rectangle, moving over the ground or up
// and down, turning about one of three axes (optionally in 45-degree steps), deleting and
// resetting the turn. Every change is one undo step.

#include "editor/framework/editor.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/scene/undo.h"
#include "editor/framework/objectundoentry.h"
#include "editor/framework/viewutil.h"
#include "editor/prototypes/childactivator.h"
#include "editor/prototypes/prototypebrowser.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/enginehelpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Besides the length of the picking ray this is the mark for nothing found: OnViewPress starts
// both of its distances here and reads a value still at or above it as a miss.
constexpr float kPickRange = 32000.0f;
constexpr float kParticlePickRadius = 35.0f;
constexpr uint32_t kRectangleColour = 0xFF00FF00u;
constexpr int kKeyDelete = 84;
constexpr int kKeyP = 142;

bool Held(int a, int b) {
    XInputSource& input = GetXInput();
    return input.IsKeyDown(a) || input.IsKeyDown(b);
}
bool ShiftHeld() {
    return Held(64, 65);
}
bool CtrlHeld() {
    return Held(66, 67);
}
bool AltHeld() {
    return Held(68, 69);
}

// Returns a copy of the selection, so a caller may deselect or remove objects while it goes
// through them, as DeleteSelection does. Without a selection it is empty.
std::vector<EGenericObject*> Selected(EScene& scene) {
    std::vector<EGenericObject*> objects;
    if (EScene::Selection* selection = scene.GetSelection())
        for (auto* n = selection->GetHead(); n; n = n->next)
            if (n->value) objects.push_back(n->value);
    return objects;
}

VisVector_cl Normalized(const VisVector_cl& v) {
    const float length = v.GetLength();
    return length > 0.0f ? v * (1.0f / length) : v;
}

// Takes from p - start its part along dir, which must be a unit vector, and measures the rest: for
// (3, 4, 0) seen from the origin along x, the rest is (0, 4, 0) and the distance 4.
float DistancePointToLine(const VisVector_cl& p, const VisVector_cl& start, const VisVector_cl& dir) {
    const VisVector_cl d = p - start;
    return (d - dir * d.Dot(dir)).GetLength();
}

// Halves away from zero.
float RoundTo45(float degrees) {
    // For example 22 gives 0, 30 gives 45, 22.5 gives 45 and -22.5 gives -45.
    return std::round(degrees / 45.0f) * 45.0f;
}

// The turn by the angle (degrees) about a unit axis of the three.
VisMatrix3x3_cl TurnAbout(const VisVector_cl& axis, float degrees) {
    // EulerToMatrix takes the angle about z first and the one about x last, so the components go
    // in reversed. With an axis along x, y or z just one angle is not zero.
    return VisMath_cl::EulerToMatrix(axis.z * degrees, axis.y * degrees, axis.x * degrees);
}

VisMatrix3x3_cl TurnAboutZ(float degrees) {
    return VisMath_cl::EulerToMatrix(degrees, 0.0f, 0.0f);
}

} // namespace

// The editor owns the object that follows the mouse: the former one leaves the scene first and is
// then deleted. Passing the same object again must do nothing, or it would be deleted while still
// in use.
void EEditor::SetCursorObject(EGenericObject* object) {
    if (object == mCursorObject) return;
    EScene* scene = GetScene();
    if (mCursorObject) {
        if (scene) {
            scene->DeselectAll(true);
            scene->RemoveActor(mCursorObject);
        }
        delete mCursorObject;
    }
    // The object that follows the mouse must not push anything around.
    if (object) object->ReleasePhysicsActors();
    mCursorObject = object;
}

void EEditor::SetPlacePrototype(EPrototype* prototype) {
    if (prototype == mPlacePrototype) return;
    mPlacePrototype = prototype;
    if (prototype)
        EditorLog("placing %s", prototype->GetName().ToNarrow().GetText());
    else
        EditorLog("placing ended");
    EScene* scene = GetScene();
    if (prototype && scene) {
        auto* object = dynamic_cast<EGenericObject*>(scene->AddObjectFromPrototype(prototype, -1));
        if (!object) return;
        SetCursorObject(object);
        // mPlaceAngle carries the turn over from the object that was turned or picked before, so
        // copies placed in a row face the same way.
        object->SetRotation(TurnAboutZ(mPlaceAngle));
        VisVector_cl ground;
        float x = g_pXMouse ? float(g_pXMouse->GetX()) : 0.0f,
              y = g_pXMouse ? float(g_pXMouse->GetY()) : 0.0f;
        ViewToRenderPixels(x, y);
        if (object->GetPlacementMode() == EGenericObject::kPlaceNone && g_pXMouse &&
            PickViewGroundPoint(x, y, ground))
            object->SetHeightOffset(ground.z);
    } else if (!prototype && mCursorObject) {
        if (scene) {
            scene->DeselectAll(false);
            scene->RemoveActor(mCursorObject);
        }
        delete mCursorObject;
        mCursorObject = nullptr;
    }
}

// Takes the point on the mouse ray that is as far from the ray's start as mLastDragPoint, and
// returns how much higher it lies. With start (0, 0, 100), last point (100, 0, 100) and direction
// (0.8, 0, 0.6), that point is (80, 0, 160) and the result 60. Callers add the result to
// mLastDragPoint.z, so that the next step counts from there.
float EEditor::VerticalDragDelta(float x, float y) const {
    VisVector_cl start, end;
    ScreenToWorldRay(x, y, start, end);
    const VisVector_cl dir = Normalized(end - start);
    const VisVector_cl q = start + dir * (mLastDragPoint - start).GetLength();
    return q.z - mLastDragPoint.z;
}

bool EEditor::OnViewEvent(const XEvent* event) {
    switch (event->mType) {
        case XN_TICK: OnViewTick(); return false;
        case XN_ACTIVATED: return OnViewPress(event, false);
        case XN_RDOWN: return OnViewPress(event, true);
        case XN_LDRAG:
            // After a press that placed an object, the left drag turns that object instead of
            // moving the selection.
            if (mPlacingDrag)
                OnViewRotate(event);
            else
                OnViewLeftDrag(event);
            return true;
        case XN_RDRAG:
            if (!mCursorObject && mEditMode == kModeScene) OnViewRotate(event);
            return true;
        // A placing drag was a turn, so its release goes to EndRotation like a right one.
        case 1: OnViewRelease(mPlacingDrag); return true;
        case 2: OnViewRelease(true); return true;
        case XN_KEYDOWN: {
            const int key = event->mA.i & 0xFFFF;
            const int modifiers = event->mA.i & (XKEY_SHIFT | XKEY_CTRL | XKEY_ALT);
            if (OnViewSwitchKey(key, modifiers)) return true;
            if (key == kKeyDelete && modifiers == 0 && mEditMode == kModeScene) {
                DeleteSelection();
                return true;
            }
            if (key == kKeyP && modifiers == XKEY_CTRL && mEditMode == kModeScene &&
                !(mChildActivator && mChildActivator->IsVisible())) {
                ShowSelectionProperties();
                return true;
            }
            return false;
        }
        default: return false;
    }
}

void EEditor::OnViewTick() {
    EScene* scene = GetScene();
    float x = float(GetXInput().GetMouseX()), y = float(GetXInput().GetMouseY());
    ViewToRenderPixels(x, y);
    if (scene && mEditMode == kModeScene && mCursorObject) {
        if (!AltHeld()) {
            VisVector_cl ground;
            if (PickViewGroundPoint(x, y, ground)) {
                mCursorObject->SetKinematic(true);
                mCursorObject->SetPositionVector(ground);
                mCursorObject->UpdatePlacement();
                // Kept up to date so that pressing Alt later lifts the object from this point
                // without a jump.
                mLastDragPoint = ground;
            }
        } else {
            // Alt lifts or lowers the object with the mouse.
            const float dz = VerticalDragDelta(x, y);
            mCursorObject->SetHeightOffset(mCursorObject->mHeightOffset + dz);
            mCursorObject->UpdatePlacement();
            mLastDragPoint.z += dz;
        }
    }
    if (mRectSelecting) {
        // The corners are points in the world and are projected anew at each tick, so the
        // rectangle stays on the same ground when the camera moves.
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        Vision::Game.Project2D(mRectStart, x1, y1);
        Vision::Game.Project2D(mRectEnd, x2, y2);
        const VColorRef green = VColorRef::FromARGB(kRectangleColour);
        Vision::Game.DrawLine2D(x1, y1, x2, y1, green, 1.0f);
        Vision::Game.DrawLine2D(x2, y1, x2, y2, green, 1.0f);
        Vision::Game.DrawLine2D(x2, y2, x1, y2, green, 1.0f);
        Vision::Game.DrawLine2D(x1, y2, x1, y1, green, 1.0f);
    }
}

bool EEditor::OnViewPress(const XEvent* event, bool right) {
    EScene* scene = GetScene();
    float x = event->mA.f, y = event->mB.f;
    ViewToRenderPixels(x, y);
    if (!scene || !std::isfinite(x) || !std::isfinite(y)) return true;
    if (right) {
        // Zero marks a turn that has no reference point yet: the first step of OnViewRotate then
        // just records one.
        mRotationReference = VisVector_cl(0, 0, 0);
        const std::vector<EGenericObject*> selected = Selected(*scene);
        if (mEditMode == kModeScene && selected.size() == 1 && mSnapAngles) {
            mSnapBase = std::make_unique<VisMatrix3x3_cl>(selected[0]->GetRotation());
            mAccumulatedOrientation = *mSnapBase;
        }
    }
    VisVector_cl start, end;
    ScreenToWorldRay(x, y, start, end);
    const VisVector_cl dir = Normalized(end - start);

    if (mCursorObject) {
        if (right) {
            SetPlacePrototype(nullptr);
            return true;
        }
        // Set before the object is made: if making it fails, no placing drag begins and this flag
        // makes OnViewRelease ignore the release that follows.
        mJustPlaced = true;
        auto* placed = dynamic_cast<EGenericObject*>(scene->AddObjectFromPrototype(mPlacePrototype, -1));
        if (!placed) return true;
        placed->SetKinematic(false);
        placed->SetPositionVector(mCursorObject->GetLogicalPosition());
        placed->SetHeightOffset(mCursorObject->mHeightOffset);
        placed->SetRotation(mCursorObject->GetRotation());
        placed->UpdatePlacement();
        EditorLog("placed %s at %.0f %.0f", mPlacePrototype->GetName().ToNarrow().GetText(),
                  double(placed->GetLogicalPosition().x), double(placed->GetLogicalPosition().y));
        EUndoDialog::Push(std::make_unique<EObjectUndoEntry>(placed, EObjectUndoEntry::kPlace));
        // The copy becomes the sole selection because the placing drag turns whatever is selected.
        scene->DeselectAll(false);
        scene->Select(placed, false);
        mPlacingDrag = true;
        if (mSnapAngles) {
            mSnapBase = std::make_unique<VisMatrix3x3_cl>(placed->GetRotation());
            mAccumulatedOrientation = *mSnapBase;
        }
        return true;
    }
    if (mEditMode != kModeScene) return true;

    // The object the ray hits, and an emitter close to the ray, which wins: emitters have
    // no body to hit.
    float hitDistance = kPickRange;
    EGenericObject* hit = nullptr;
    VisVector_cl point;
    float distance = 0.0f;
    VisBaseEntity_cl* entity = nullptr;
    if (TraceRay(start, start + dir * kPickRange, 1, point, distance, entity)) {
        hitDistance = (point - start).GetLength();
        hit = scene->FindObjectByEntity(entity);
    }
    EGenericObject* candidate = nullptr;
    float candidateDistance = kPickRange;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
        if (!object || object == mCursorObject || !object->IsParticlePrototype()) continue;
        const VisVector_cl& p = object->GetLogicalPosition();
        if (DistancePointToLine(p, start, dir) >= kParticlePickRadius) continue;
        const float along = (p - start).GetLength();
        if (along < candidateDistance) {
            candidate = object;
            candidateDistance = along;
        }
    }

    if (hitDistance >= kPickRange && candidateDistance >= kPickRange) {
        if (!right) {
            VisVector_cl ground(0, 0, 0);
            PickViewGroundPoint(x, y, ground);
            mRectStart = mRectEnd = ground;
            mRectSelecting = true;
            if (!CtrlHeld()) scene->DeselectAll(true);
            EditorLog("rectangle from %.0f %.0f", double(x), double(y));
        }
        return true;
    }
    EGenericObject* picked = candidate ? candidate : hit;
    if (!right) {
        // Null here means that the ray hit something that belongs to no object; such a click
        // clears the selection, even with Ctrl held.
        if (!picked) {
            scene->DeselectAll(true);
        } else if (!CtrlHeld()) {
            // A press on an object that is already selected keeps the whole selection, or a group
            // could not be dragged by one of its members.
            if (!picked->IsSelected()) {
                scene->DeselectAll(true);
                scene->Select(picked, false);
            }
            if (mEditMode <= kModeScene && GetXInput().IsKeyDown(68) && ShiftHeld() && mPrototypeBrowser) {
                mPrototypeBrowser->Activate();
                mPrototypeBrowser->ShowPrototype(picked->mPrototype);
            }
        } else if (ShiftHeld()) {
            // The next placed object gets this one's turn.
            mPlaceAngle = VisMath_cl::MatrixToEuler(picked->GetRotation()).x;
        } else if (picked->IsSelected()) {
            scene->Deselect(picked);
        } else {
            scene->Select(picked, false);
        }
    }
    if (TraceRay(start, start + dir * kPickRange, 2, point, distance, entity)) mLastDragPoint = point;
    VisVector_cl ground;
    // The ground point replaces the traced one, since OnViewLeftDrag measures its offsets between
    // ground points; its first step then starts from where the press was.
    if (PickViewGroundPoint(x, y, ground)) mLastDragPoint = ground;
    return true;
}

// Called on the first step of a drag, before an object is changed, and adds an entry for each
// object then selected. A press without a drag makes no group, so PushDragGroup has nothing to
// push.
void EEditor::BeginDragGroup(const char* description, int32_t kind) {
    EScene* scene = GetScene();
    mDragUndoGroup = std::make_unique<EUndoGroup>(BLString(description));
    if (scene)
        for (EGenericObject* object : Selected(*scene))
            mDragUndoGroup->Add(std::make_unique<EObjectUndoEntry>(object, kind));
}

void EEditor::PushDragGroup() {
    if (mDragUndoGroup) EUndoDialog::Push(std::move(mDragUndoGroup));
    // Leaves the pointer null, which is how the next drag knows that it must begin a new group.
    mDragUndoGroup.reset();
}

void EEditor::OnViewLeftDrag(const XEvent* event) {
    EScene* scene = GetScene();
    float x = event->mA.f, y = event->mB.f;
    ViewToRenderPixels(x, y);
    if (!scene || !std::isfinite(x) || !std::isfinite(y)) return;
    if ((mEditMode != kModeScene && mEditMode != kModeDecals) || mCursorObject) return;
    if (mRectSelecting) {
        VisVector_cl ground;
        if (PickViewGroundPoint(x, y, ground)) mRectEnd = ground;
        return;
    }
    const std::vector<EGenericObject*> selected = Selected(*scene);
    if (selected.empty()) return;
    if (!mDragUndoGroup) BeginDragGroup("Move Object", EObjectUndoEntry::kMove);
    if (!AltHeld()) {
        VisVector_cl ground;
        if (!PickViewGroundPoint(x, y, ground)) return;
        // Height is left out of the move: from (100, 50, 0) to (110, 45, 8) the objects move by
        // (10, -5, 0).
        const VisVector_cl offset(ground.x - mLastDragPoint.x, ground.y - mLastDragPoint.y, 0.0f);
        for (EGenericObject* object : selected) {
            object->SetKinematic(true);
            object->MoveBy(offset);
            object->UpdatePlacement();
        }
        mLastDragPoint = ground;
    } else {
        const float dz = VerticalDragDelta(x, y);
        for (EGenericObject* object : selected) {
            object->SetHeightOffset(object->mHeightOffset + dz);
            object->UpdatePlacement();
        }
        mLastDragPoint.z += dz;
    }
}

void EEditor::OnViewRotate(const XEvent* event) {
    EScene* scene = GetScene();
    float x = event->mA.f, y = event->mB.f;
    ViewToRenderPixels(x, y);
    if (!scene || !std::isfinite(x) || !std::isfinite(y)) return;
    const std::vector<EGenericObject*> selected = Selected(*scene);
    // A missing group marks the first step of the turn. The marks on the objects and the locked
    // view that are set up here are taken back in EndRotation.
    if (!mDragUndoGroup) {
        BeginDragGroup("Rotate Object", EObjectUndoEntry::kRotate);
        for (EGenericObject* object : selected) object->mBeingRotated = true;
        LockView();
    }
    if (selected.empty()) return;
    VisVector_cl centre(0, 0, 0);
    for (EGenericObject* object : selected) centre += object->GetLogicalPosition();
    centre *= 1.0f / float(selected.size());
    // Shift wins over Ctrl when both are held. The keys are read at each step, so the axis can
    // change during a drag.
    const VisVector_cl axis = ShiftHeld()  ? VisVector_cl(1, 0, 0)
                              : CtrlHeld() ? VisVector_cl(0, 1, 0)
                                           : VisVector_cl(0, 0, 1);
    VisVector_cl start, end;
    ScreenToWorldRay(x, y, start, end);
    const VisVector_cl dir = Normalized(end - start);
    const float across = axis.Dot(dir);
    // A ray along the plane meets it nowhere: the step is skipped.
    if (std::fabs(across) < 1e-6f) return;
    // The point where the ray meets the plane through centre at right angles to the axis. About z,
    // with the centre at height 10, the ray starting at 110 and dir.z of -0.5, it lies (10 - 110)
    // / -0.5 = 200 along the ray.
    const VisVector_cl p = start + dir * ((axis.Dot(centre) - axis.Dot(start)) / across);
    const bool first =
        mRotationReference.x == 0.0f && mRotationReference.y == 0.0f && mRotationReference.z == 0.0f;
    if (!first) {
        const VisVector_cl a = Normalized(mRotationReference - centre), b = Normalized(p - centre);
        // Rounding can bring the dot product slightly above 1, where acos gives no number; hence
        // the clamp.
        float angle = std::acos(std::clamp(a.Dot(b), -1.0f, 1.0f));
        // Close to the centre a small mouse move means a large angle, so nothing turns within 20
        // units of it.
        if (angle > 0.001f && (p - centre).GetLength() > 20.0f) {
            // acos gives no direction, the cross product does: about z, from (1, 0, 0) to (0, -1,
            // 0) it points down, so 90 degrees become -90.
            if (a.Cross(b).Dot(axis) < 0.0f) angle = -angle;
            const VisMatrix3x3_cl turn = TurnAbout(axis, VisMath_cl::RadToDeg(angle));
            // Gathers the unrounded turn. The object itself stands still until a step is due, so
            // small turns would be lost if they were added to its own rotation.
            if (mSnapAngles && mSnapBase) mAccumulatedOrientation = turn * mAccumulatedOrientation;
            for (EGenericObject* object : selected) {
                VisMatrix3x3_cl rotation;
                if (mSnapAngles && mSnapBase) {
                    const VisVector_cl wanted = VisMath_cl::MatrixToEuler(mAccumulatedOrientation);
                    const VisVector_cl current = VisMath_cl::MatrixToEuler(object->GetRotation());
                    // Steps count from the present angle, not from multiples of 45: at 10 degrees,
                    // a wanted 30 leaves it at 10, as 20 rounds to 0, and a wanted 35 brings it to
                    // 55.
                    rotation = VisMath_cl::EulerToMatrix(current.x + RoundTo45(wanted.x - current.x),
                                                         current.y + RoundTo45(wanted.y - current.y),
                                                         current.z + RoundTo45(wanted.z - current.z));
                } else {
                    rotation = turn * object->GetRotation();
                }
                // A single object is its own centre and turns in place; several also swing round
                // their mean position.
                const VisVector_cl position = centre + turn * (object->GetLogicalPosition() - centre);
                object->SetKinematic(true);
                object->SetRotation(rotation);
                object->SetPositionVector(position);
                object->UpdatePlacement();
                if (mPlacingDrag && mCursorObject) {
                    // The cursor object and mPlaceAngle follow, so that the next copy is placed
                    // with the same turn.
                    mCursorObject->SetRotation(rotation);
                    mPlaceAngle = VisMath_cl::MatrixToEuler(rotation).x;
                }
            }
        }
    }
    // Moves on with each step, so a step turns by the angle since the last one and not since the
    // press.
    mRotationReference = p;
    DrawLine3D(centre, p, 0xFFFFFFFFu, 2.0f);
    DrawCircle3D(centre, (p - centre).GetLength(), axis, 0xFFFFFFFFu, 2.0f);
}

// Ends right drags and placing drags alike, and also a right press that never became a drag. In
// that last case there is no group to push and the turn has locked no view, hence the test of the
// lock count.
void EEditor::EndRotation() {
    mJustPlaced = false;
    mPlacingDrag = false;
    mSnapBase.reset();
    PushDragGroup();
    if (EScene* scene = GetScene())
        for (EGenericObject* object : Selected(*scene)) {
            object->SetKinematic(false);
            object->mBeingRotated = false;
            object->mTransformDirty = true;
            object->UpdatePlacement();
        }
    if (mViewLockCount > 0) UnlockView();
}

void EEditor::OnViewRelease(bool right) {
    if (right) {
        EndRotation();
        return;
    }
    if (mJustPlaced) {
        mJustPlaced = false;
        return;
    }
    EScene* scene = GetScene();
    // SelectInRectangle gets the corners projected in the same way as OnViewTick draws them. If
    // the edit mode has changed meanwhile, the rectangle is dropped without selecting.
    if (mRectSelecting) {
        if (mEditMode == kModeScene && scene) {
            float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            Vision::Game.Project2D(mRectStart, x1, y1);
            Vision::Game.Project2D(mRectEnd, x2, y2);
            scene->SelectInRectangle(x1, y1, x2, y2);
        }
        mRectSelecting = false;
        return;
    }
    PushDragGroup();
    if (scene)
        for (EGenericObject* object : Selected(*scene)) object->SetKinematic(false);
}

void EEditor::DeleteSelection() {
    EScene* scene = GetScene();
    if (!scene) return;
    const std::vector<EGenericObject*> selected = Selected(*scene);
    if (selected.empty()) return;
    auto group = std::make_unique<EUndoGroup>(BLString("Delete object"));
    for (EGenericObject* object : selected) {
        // The entry is made while the object still has its entity and its place in the scene. All
        // objects go into one group, so deleting three of them is one undo step.
        group->Add(std::make_unique<EObjectUndoEntry>(object, EObjectUndoEntry::kDelete));
        object->DestroyEntity(false);
        scene->Deselect(object);
        // In the editor the scene does not delete what it removes: the entry owns it now.
        scene->RemoveActor(object);
    }
    EUndoDialog::Push(std::move(group));
}

void EEditor::ShowSelectionProperties() {
    EScene* scene = GetScene();
    if (!scene || !mChildActivator) return;
    const std::vector<EGenericObject*> selected = Selected(*scene);
    if (selected.empty()) return;
    // With several objects selected, the dialog opens for the first one.
    mChildActivator->Open(selected[0]);
    mChildActivator->Show(true);
}

void EEditor::ResetSelectionAngles() {
    EScene* scene = GetScene();
    if (!scene) return;
    const std::vector<EGenericObject*> selected = Selected(*scene);
    if (selected.empty()) return;
    auto group = std::make_unique<EUndoGroup>(BLString("Reset angles for objects"));
    for (EGenericObject* object : selected) {
        // Made before the turn is replaced, like the entries of a drag.
        group->Add(std::make_unique<EObjectUndoEntry>(object, EObjectUndoEntry::kRotate));
        object->SetRotation(VisMatrix3x3_cl());
        object->UpdatePlacement();
    }
    EUndoDialog::Push(std::move(group));
}
