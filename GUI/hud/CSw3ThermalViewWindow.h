#pragma once
// The panel at the right edge under the radar that holds the police drone's thermal
// picture. It slides in and out; the picture opens and closes it by itself as drone cameras
// come and go, and the player closes it, opens it again and turns the game's camera to the
// drone with its buttons. Closing it dismisses the picture until no drone camera is on.

#include "GUI/Sw3Dialog.h"

class UIElement;
class UIThermalView;

class CSw3ThermalViewWindow : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/thermalview/thermalview.xml";
    static constexpr float kSlideSeconds = 0.15f;
    static constexpr float kTop = 217.0f;
    // The panel's width and what stays of it on the screen while it is closed.
    static constexpr float kWidth = 259.0f;
    static constexpr float kClosedWidth = 23.0f;
    // The game's camera stands this far behind the drone; a jump nearer than the least
    // distance to that place changes nothing.
    static constexpr float kCameraDistance = 2000.0f;
    static constexpr float kCameraLeast = 50.0f;

    CSw3ThermalViewWindow() = default;
    ~CSw3ThermalViewWindow() override;

    // Loads the layout, hides the picture and installs the window the picture opens.
    bool Create() override;
    bool OnEvent(UIEvent* event) override;
    // The buttons show what can be done: open while closed, close while open; the picture
    // shows while the window is open or opening.
    void OpenAnimated(float delay) override;
    void CloseAnimated() override;
    void Toggle();
    // The game's camera 2000 units behind the drone along its present view direction (as
    // near as its limits allow), flown there in half a second; nothing without a drone or
    // when it stands within 50 units of that place.
    void JumpCameraToDrone();

    UIThermalView* GetView() const { return mView; }
    UIElement* GetOpenButton() const { return mOpen; }
    UIElement* GetCloseButton() const { return mClose; }
    UIElement* GetViewButton() const { return mViewButton; }

private:
    UIElement* mOpen = nullptr;
    UIElement* mClose = nullptr;
    UIElement* mViewButton = nullptr;
    UIElement* mBackground = nullptr;
    UIThermalView* mView = nullptr;
};
