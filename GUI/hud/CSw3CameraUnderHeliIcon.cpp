/*
 * Connects the world's view of the helicopter icon with the interface's dialog and handles the
 * click on it. The adapter reads SW3Interface::CameraUnderHeli afresh in every call, so the dialog
 * may appear or vanish between calls. InstallWorldIcon hands the adapter to the world. An id
 * passed to SetHelicopterId ends up in mVehicle, which OnEvent looks up when the button is
 * clicked.
 */
#include "GUI/hud/CSw3CameraUnderHeliIcon.h"

#include "GUI/SW3Interface.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "ui/core/UIEvent.h"
#include "ui/widgets/UIButton.h"

namespace {

// The world's icon: the interface's dialog when it exists, the stand-in's own record
// otherwise (a game without an interface, such as a server, keeps working).
class Sw3HeliCameraIcon : public HeliCameraIcon {
public:
    bool IsAttached() const override {
        CSw3CameraUnderHeliIcon* icon = SW3Interface::CameraUnderHeli;
        return icon ? icon->IsAttached() : HeliCameraIcon::IsAttached();
    }
    bool IsVisible() const override {
        CSw3CameraUnderHeliIcon* icon = SW3Interface::CameraUnderHeli;
        return icon ? !icon->IsHidden() : HeliCameraIcon::IsVisible();
    }
    void Open() override {
        if (CSw3CameraUnderHeliIcon* icon = SW3Interface::CameraUnderHeli)
            icon->Open();
        else
            HeliCameraIcon::Open();
    }
    void Show() override {
        if (CSw3CameraUnderHeliIcon* icon = SW3Interface::CameraUnderHeli)
            icon->Show();
        else
            HeliCameraIcon::Show();
    }
    void Hide() override {
        if (CSw3CameraUnderHeliIcon* icon = SW3Interface::CameraUnderHeli)
            icon->Hide();
        else
            HeliCameraIcon::Hide();
    }
    void SetLeft(float left) override {
        // The base record takes the value in either case, unlike Open, Show and Hide, which reach
        // one side only.
        HeliCameraIcon::SetLeft(left);
        // Drawing places a dialog by its offsets; its top stays at the screen's top.
        if (CSw3CameraUnderHeliIcon* icon = SW3Interface::CameraUnderHeli) {
            icon->SetX(0.0f, left);
            icon->SetY(0.0f, 0.0f);
        }
    }
    void SetHelicopterId(int32_t id) override {
        HeliCameraIcon::SetHelicopterId(id);
        if (CSw3CameraUnderHeliIcon* icon = SW3Interface::CameraUnderHeli) icon->SetVehicle(id);
    }
};

Sw3HeliCameraIcon g_worldIcon;

} // namespace

CSw3CameraUnderHeliIcon::~CSw3CameraUnderHeliIcon() = default;

void CSw3CameraUnderHeliIcon::InstallWorldIcon() {
    HeliCameraIcon::Install(&g_worldIcon);
}

bool CSw3CameraUnderHeliIcon::Create() {
    // Cleared first, so a failed load leaves no pointer to a button of an earlier layout.
    mButton = nullptr;
    if (!Load(kLayout)) return false;
    UIBase* found = FindById("button");
    // A layout without the button still counts as created; OnEvent then handles nothing.
    mButton = found ? found->AsGeneralButton() : nullptr;
    return true;
}

void CSw3CameraUnderHeliIcon::Clear() {
    mButton = nullptr;
    CSw3Dialog::Clear();
}

bool CSw3CameraUnderHeliIcon::OnEvent(UIEvent* event) {
    if (!event || mVehicle == -1 || event->GetType() != 2 || !mButton ||
        event->GetSender() != static_cast<UIElement*>(mButton))
        return false;
    // Deselecting waits until the vehicle is found: if it is gone, the player keeps the present
    // selection although the click counts as handled.
    if (EScene* scene = GetScene())
        if (auto* vehicle = dynamic_cast<EGenericObject*>(scene->FindVehicle(mVehicle))) {
            scene->DeselectAll(false);
            scene->Select(vehicle, true);
        }
    return true;
}
