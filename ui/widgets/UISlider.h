#pragma once
// A knob dragged along a track: a value between 0 and 1 that raises event 4 when it
// changes. The knob is the general button's state look; the track is a frame per state.
// Horizontal or vertical.

#include "ui/widgets/UIButton.h"
#include "ui/widgets/UIFrameLook.h"

class UISlider : public UIGeneralButton {
public:
    enum : int { kHorizontal = 0, kVertical = 1 };
    static constexpr int kEventValueChanged = 4;

    UISlider();
    ~UISlider() override;
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    // The state nodes with their track pieces ("left"/"top", "middle"/"center",
    // "right"/"bottom"), and the general button's.
    bool AcceptSubElement(UIParseContext& context) override;
    bool ProcessSubElements(UIParseContext& context, const BLXmlElement* node) override;
    const char* GetClassName() const override { return "UISlider"; }
    bool SetDefaults() override;
    // The knob in front of the track; no blinking.
    int Render(const UITransform& parent, int drawOrder) override;
    void HideRenderObjects() override;
    // Grabs the knob (or jumps to a click on the track), presses when enabled, drags.
    void OnLeftButtonDown(float x, float y) override;
    void OnDrag(float x, float y) override { DragTo(x, y); }

    // Clamped to 0..1; event 4 when it changes and notify is set.
    void SetValue(float value, bool notify);
    float GetValue() const { return mValue; }
    // The knob's length along the track: the larger of the minimum and extent x fraction.
    void SetKnobSize(float fraction);
    float GetTrackRange() const;
    // Element pixels.
    void GetKnobCenter(float& x, float& y) const;
    void SetOrientation(int orientation) { mOrientation = orientation; }
    int GetOrientation() const { return mOrientation; }
    float GetExtent() const { return mExtent; }
    float GetKnobWidth() const { return mKnobWidth; }
    float GetKnobHeight() const { return mKnobHeight; }
    UIFrameLook& GetTrack(int state) { return mTracks[state]; }

private:
    // Pointer (virtual units) to element pixels.
    void ToLocal(float x, float y, float& lx, float& ly) const;
    void DragTo(float x, float y);

    UIFrameLook mTracks[4];
    float mExtent = -1;
    int mOrientation = kHorizontal;
    float mKnobWidth = -1, mKnobHeight = -1;
    float mMinKnobSize = 8;
    float mValue = 0;
    float mGrabX = 0, mGrabY = 0;
};
