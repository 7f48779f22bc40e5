#pragma once
// The clickable icon at the top of the screen that points at a rescue helicopter flying
// just above the view: a click selects that helicopter. The helicopter's controller shows,
// places and hides it (through the world's HeliCameraIcon, which the interface installs)
// and tells it which vehicle a click selects.

#include "GUI/Sw3Dialog.h"

#include <cstdint>

class UIGeneralButton;

class CSw3CameraUnderHeliIcon : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/CameraUnderHeliIcon/cameraUnderHeli.xml";

    ~CSw3CameraUnderHeliIcon() override;
    const char* GetClassName() const override { return "CSw3CameraUnderHeliIcon"; }
    bool Create() override;
    void Clear() override;
    // A click on "button" while a vehicle is set clears the player's selection and
    // selects it (when it still exists) and counts as handled; nothing else is handled.
    bool OnEvent(UIEvent* event) override;

    void SetVehicle(int32_t id) { mVehicle = id; }
    int32_t GetVehicle() const { return mVehicle; }
    UIGeneralButton* GetButton() const { return mButton; }

    // The world's view of the icon forwards to the interface's icon from here on.
    static void InstallWorldIcon();

private:
    int32_t mVehicle = -1;
    UIGeneralButton* mButton = nullptr;
};
