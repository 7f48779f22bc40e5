/*
 * Builds a sliding panel around a thermal picture and connects the two in both directions. Create
 * loads the layout, looks up its elements and fills the shared UIThermalView::Window with
 * callbacks through which the picture can ask about the panel's state and open or close it. Button
 * clicks arrive in OnEvent, which toggles the panel or sends the scene's camera to a place behind
 * the drone. The callbacks capture this, so they may be used just as long as the panel lives.
 */
#include "GUI/hud/CSw3ThermalViewWindow.h"

#include "GUI/UIThermalView.h"
#include "GUI/menus/Sw3HighscoreText.h"
#include "Game/scene/CameraLookAt.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/vehicles/EVehicle.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"

CSw3ThermalViewWindow::~CSw3ThermalViewWindow() {
    // The picture must not open or close a window that is gone.
    UIThermalView::GetWindow() = {};
}

bool CSw3ThermalViewWindow::Create() {
    if (!Load(kLayout)) return false;
    // An id that the layout lacks gives null here and does not make Create fail.
    auto element = [&](const char* id) -> UIElement* {
        UIBase* b = FindById(id);
        return b ? b->AsElement() : nullptr;
    };
    mBackground = element("thermalviewbackground");
    mView = dynamic_cast<UIThermalView*>(FindById("view"));
    mOpen = element("btnOpen");
    mClose = element("btnClose");
    mViewButton = element("btnView");
    // The qualified call runs UIRenderView's own Hide and passes by an override in UIThermalView,
    // so this first hiding does not count as the dismissal that CloseAnimated makes.
    if (mView) mView->UIRenderView::Hide();
    if (auto* text = dynamic_cast<UIStaticText*>(FindById("text")))
        text->SetTextId(BLWString(u"ID_HEADLINE_THERMALVIEW"));
    // On a screen 1024 wide the open panel starts at x = 765 and the closed one at 1001, which
    // leaves 23 units in view.
    SetSlide(GetScreenWidth() - kWidth, kTop, GetScreenWidth() - kClosedWidth, kTop, kSlideSeconds, false);

    UIThermalView::Window& window = UIThermalView::GetWindow();
    window.isOpen = [this] { return IsOpen(); };
    window.isMoving = [this] { return IsAnimating(); };
    window.open = [this] {
        Show();
        OpenAnimated(0.0f);
    };
    window.close = [this] { CloseAnimated(); };
    return true;
}

void CSw3ThermalViewWindow::OpenAnimated(float delay) {
    CSw3Dialog::OpenAnimated(delay);
    sw3::SetElementShown(mOpen, false);
    sw3::SetElementShown(mClose, true);
    sw3::SetElementShown(mView, true);
}

void CSw3ThermalViewWindow::CloseAnimated() {
    CSw3Dialog::CloseAnimated();
    sw3::SetElementShown(mOpen, true);
    sw3::SetElementShown(mClose, false);
    // Hiding the picture marks it dismissed: it does not reopen while the camera stays on.
    sw3::SetElementShown(mView, false);
}

void CSw3ThermalViewWindow::Toggle() {
    if (IsOpen())
        CloseAnimated();
    else
        OpenAnimated(0.0f);
}

bool CSw3ThermalViewWindow::OnEvent(UIEvent* event) {
    if (!event) return false;
    UIElement* sender = event->GetSender();
    // The sender must not be null: a button missing from the layout is a null pointer too and
    // would otherwise match.
    if (event->GetType() == 2 && sender) {
        if (sender == mOpen || sender == mClose) {
            Toggle();
            return true;
        }
        if (sender == mViewButton) {
            JumpCameraToDrone();
            return true;
        }
    }
    return UIElement::OnEvent(event);
}

void CSw3ThermalViewWindow::JumpCameraToDrone() {
    EVehicle* drone = UIThermalView::FindDrone();
    EScene* scene = GetScene();
    ESceneCamera* camera = scene ? scene->GetCamera() : nullptr;
    if (!drone || !camera) return;
    VisVector_cl angles;
    camera->GetOrientation(angles);
    // Behind the drone along the camera's present view direction, as near to the place
    // 2000 units back as the camera's limits let it stand.
    const VisVector_cl& at = drone->mPosition;
    VisVector_cl position, rotation;
    ComputeCameraLookAt(VisVector_cl(at.x, at.y, at.z), angles, position, rotation, kCameraDistance, true);
    VisVector_cl now;
    camera->GetPosition(now);
    // Compares squares, which saves the root: an offset of 30, 40 and 0 gives 2500, exactly the
    // square of 50, and the camera stays.
    const float dx = now.x - position.x, dy = now.y - position.y, dz = now.z - position.z;
    if (dx * dx + dy * dy + dz * dz <= kCameraLeast * kCameraLeast) return;
    scene->ClearCameraMoves();
    scene->AddCameraMove(position, rotation, 0.5f, false, true);
}
