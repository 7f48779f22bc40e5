#pragma once
// The particle editor: the designer of particle effects. An effect is a list of layers,
// each an emitter; the dialog shows one layer at a time with numeric boxes and their
// "-" and "+" buttons, check boxes, radio groups and four small curve views, and keeps a
// live preview of the whole effect in front of the camera. Effects are loaded from and
// saved to effect files; a layer may spawn another effect, which the editor can step
// into and back out of.
//
// The frame's tools make it once (XFrame::CreateTools) and it lives for the whole run,
// opened and closed through its entry in the "&Tools" menu. The toolkit itself knows no
// particles: the editor's library installs the maker, and without one the entry is only
// shown, inactive.

#include "editor/xgui/XElement.h"

#include <memory>
#include <utility>
#include <vector>

class ParticleEffect;
class ParticleEffectTemplate;
struct ParticleLayerSettings;
struct ParticleCurve;
class VisContextCamera_cl;
class XCheckBox;
class XCurveEditor;
class XDialogHolder;
class XEditBox;
class XListBox;
class XMenuItem;
class XPicture;
class XRadioButton;
class XRadioGroup;

class XParticleEditor : public XListener {
public:
    static constexpr const char* kDialogFile = "particle.xml";
    static constexpr const char* kCurveBitmap = "base:Textures/Previews/curveview_nos3tc.tga";
    static constexpr const char* kEmitterFolder = "base:Emitters/";
    static constexpr const char* kShowText = "Show Particle Editor";
    static constexpr const char* kHideText = "Hide Particle Editor";
    // Enter on the main keyboard and on the keypad.
    static constexpr int kKeyEnter = 75, kKeyPadEnter = 157;

    using Maker = XParticleEditor* (*)();
    // The frame's call: the installed maker's editor, or null after putting the entry
    // into "&Tools" inactive (once per menu).
    static XParticleEditor* Make();
    static void SetMaker(Maker maker);
    // Installs the editor's own maker (the editor's library defines it).
    static void Install();

    // The dialog from the folder (the editor's dialog folder by default).
    XParticleEditor();
    explicit XParticleEditor(const BLString& dialogFolder);
    ~XParticleEditor() override;
    XParticleEditor(const XParticleEditor&) = delete;
    XParticleEditor& operator=(const XParticleEditor&) = delete;

    bool OnEvent(const XEvent* event) override;
    void ShowLayer();
    void SelectLayer(int index);
    void RefreshLayerList();
    void DrawCurveViews();
    void Close();
    void ResetLayer(int index);
    void SetTextureFromRequester();

    // Where the preview is placed; null is "no active camera". Tests set their own.
    static void SetCameraSource(VisContextCamera_cl* (*source)());

    XMenuItem* GetMenuEntry() const { return mMenuEntry; }
    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    bool IsShown() const;
    ParticleEffectTemplate* GetTemplate() const { return mTemplate.get(); }
    ParticleEffect* GetPreview() const { return mPreview; }
    ParticleLayerSettings* GetCurrentLayer() const { return mLayer; }
    int GetCurrentIndex() const { return mIndex; }
    const BLWString& GetEffectFileName() const { return mFileName; }
    int GetSubEffectDepth() const { return int(mStack.size()); }
    XCurveEditor* GetCurveEditor() const { return mCurveEditor.get(); }
    XPicture* GetColourView() const { return mColourView; }
    XPicture* GetAlphaView() const { return mAlphaView; }
    XPicture* GetSizeView() const { return mSizeView; }
    XPicture* GetSpeedView() const { return mSpeedView; }
    bool IsClosing() const { return mClosing; }

private:
    void Build(const BLString& dialogFolder);
    void Open();
    void AskToSave(const char* title, int mode, XElement* asker, bool withStartName);
    bool OnClick(const XEvent& event, bool& rebuild);
    bool OnChange(const XEvent& event, bool& rebuild);
    bool OnKey(const XEvent& event, bool& rebuild);
    bool OnRequester(const XEvent& event, bool& rebuild);
    bool LayerOperation(XElement* sender, bool& rebuild);
    bool OpenCurveEditor(XElement* sender);
    void Apply(bool rebuild);
    void Rebuild();
    void LoadTemplate(const BLString& path);
    void Enable();
    void ShowParticleCount();
    void DestroyPreview();
    BLString LayerText(int index) const;

    XDialogHolder* mHolder = nullptr;
    XMenuItem* mMenuEntry = nullptr;
    XPicture* mColourView = nullptr;
    XPicture* mAlphaView = nullptr;
    XPicture* mSizeView = nullptr;
    XPicture* mSpeedView = nullptr;
    std::unique_ptr<ParticleEffectTemplate> mTemplate;
    ParticleEffect* mPreview = nullptr;
    ParticleLayerSettings* mLayer = nullptr;
    int mIndex = 0;
    bool mClosing = false;
    std::unique_ptr<XCurveEditor> mCurveEditor;
    std::unique_ptr<ParticleLayerSettings> mClipboard;
    BLWString mFileName;
    // {effect file, layer index} per step into a sub-effect; the newest last.
    std::vector<std::pair<BLWString, int>> mStack;
    // Per numeric box of the editor's table: the box, its "-" and its "+" (null where
    // the dialog lacks one), found once.
    std::vector<XElement*> mFieldControls;
    // The control that opened the file requester now open (null when none is).
    XElement* mAsker = nullptr;
    bool mAskerIsEnterKey = false;
};
