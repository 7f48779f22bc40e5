#pragma once
// "Edit Curve": the small modal dialog in which the particle editor shapes a layer's value
// curves. One curve (alpha, size, speed) or the three colour curves together are edited
// on copies; OK writes them back and reports to the caller, Cancel and the close button
// drop the changes. A curve is 2 to 10 evenly spaced points between 0 and 1.

#include "editor/xgui/XElement.h"

#include <vector>

struct ParticleCurve;
class XDialogHolder;
class XEditBox;
class XPicture;
class XRadioGroup;
class XRadioButton;

class XCurveEditor : public XListener {
public:
    static constexpr const char* kDialogFile = "curvedialog.xml";
    static constexpr const char* kBitmap = "base:Textures/Previews/curveview_nos3tc.tga";
    static constexpr int kMinPoints = 2;
    static constexpr int kMaxPoints = 10;
    // The character codes that choose the edited channel in colour mode.
    static constexpr int kKeyRed = 82, kKeyGreen = 71, kKeyBlue = 66;

    // The dialog from the folder's "curvedialog.xml", hidden.
    explicit XCurveEditor(const BLString& dialogFolder);
    ~XCurveEditor() override;
    XCurveEditor(const XCurveEditor&) = delete;
    XCurveEditor& operator=(const XCurveEditor&) = delete;

    void EditCurve(ParticleCurve* curve, bool countFixed, bool scaleFixed);
    void EditColors(ParticleCurve* red, ParticleCurve* green, ParticleCurve* blue, bool countFixed);
    void Show(XListener* listener, XElement* reportElement);
    void Hide();
    bool OnEvent(const XEvent* event) override;
    void DrawCurves();

    bool IsShown() const { return mShown; }
    bool IsColourMode() const { return mColourMode; }
    // The list a click edits: the single curve's, or the selected channel's.
    std::vector<float>& EditedPoints();
    const std::vector<float>& GetPoints() const { return mPoints; }
    const std::vector<float>& GetColourPoints(int channel) const { return mColours[channel]; }
    XDialogHolder* GetHolder() const { return mHolder; }
    XPicture* GetCurveView() const { return mView; }
    XPicture* GetStrip() const { return mStrip; }
    XElement* Control(const char* name) const;
    XRadioButton* GetChannelButton(int channel) const { return mChannel[channel]; }

private:
    int SelectedChannel() const;
    bool EditPoint(const XEvent& event);
    bool RemovePoint();
    bool AddPoint();
    void WriteBack();
    void ShowCount(int count);

    XDialogHolder* mHolder = nullptr;
    XElement* mOk = nullptr;
    XElement* mCancel = nullptr;
    XPicture* mView = nullptr;
    XPicture* mStrip = nullptr;
    XElement* mMinus = nullptr;
    XElement* mPlus = nullptr;
    XElement* mCount = nullptr;
    XEditBox* mScale = nullptr;
    XRadioGroup* mSelection = nullptr;
    XRadioButton* mChannel[3] = {};
    bool mShown = false;
    std::vector<float> mPoints;
    std::vector<float> mColours[3];
    ParticleCurve* mTarget = nullptr;
    ParticleCurve* mTargets[3] = {};
    XListener* mListener = nullptr;
    XElement* mReport = nullptr;
    bool mColourMode = false;
};
