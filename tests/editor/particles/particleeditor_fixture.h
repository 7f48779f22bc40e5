/*
 * Sets up a whole particle editor for each test and drives it by handing events straight to its
 * handler. SetUp builds the desktop, the frame, the message box, the file requester and a new
 * manager before the editor, and TearDown begins with the editor. Helpers that change a control
 * first set its state and then send the event, so that the handler finds the new state. File
 * dialogs are the exception: Answer speaks to the global requester, not to the editor.
 */
#pragma once
// The particle editor on the recording toolkit: its dialog and the curve editor's from
// the committed media, the standard file requester and message box, a temporary "base:"
// folder for effect files, a particle manager of its own and a camera of the test's.

#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/particles/ParticleManager.h"
#include "editor/particles/XCurveEditor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XParticleEditor.h"
#include "editor/xgui/XRadioGroup.h"
#include "editor/xgui/XStdDialogs.h"
#include "editor/xgui/xgui_fixture.h"
#include "platform/engine/vcontext.h"
#include "tests/Game/prototypes/prototypetestutil.h"

#include <memory>
#include <string>

namespace particletest {

class ParticleEditorTest : public xguitest::DesktopTest {
protected:
    // As a member it lasts until the test object goes, so the folder is still there while TearDown
    // runs.
    prototest::TempMod mod;
    std::unique_ptr<XParticleEditor> pe;
    // Static because the camera source is a plain function with no test object. A false set by one
    // test would last into the next, so SetUp sets it to true again.
    static inline bool sCameraOn = true;

    // The camera is made on the first call that needs it and shared by later tests, so changes to
    // it carry over. With sCameraOn false the editor gets null, as if there were no camera.
    static VisContextCamera_cl* Camera() {
        static VisContextCamera_cl camera;
        return sCameraOn ? &camera : nullptr;
    }
    void SetUp() override {
        mod.WriteBytes("Emitters/.keep", {});
        DesktopTest::SetUp();
        CreateXFrame();
        g_pXMessageBox = new XMessageBox(Q4_SOURCE_MEDIA "/xgui/dialogs/message_2b.xml");
        g_pXFileRequester = new XFileRequester(Q4_SOURCE_MEDIA "/xgui/dialogs/");
        // Destroying first drops any manager left from before, so that Instance makes a new one
        // for this test.
        ParticleManager::DestroyInstance();
        ParticleManager::Instance();
        sCameraOn = true;
        XParticleEditor::SetCameraSource(&Camera);
        pe = std::make_unique<XParticleEditor>(BLString(Q4_SOURCE_MEDIA "/xgui/dialogs/"));
    }
    void TearDown() override {
        // The editor goes first, while the manager, the requester and the message box still exist.
        pe.reset();
        ParticleManager::DestroyInstance();
        XParticleEditor::SetCameraSource(nullptr);
        delete g_pXFileRequester;
        g_pXFileRequester = nullptr;
        delete g_pXMessageBox;
        g_pXMessageBox = nullptr;
        delete g_pXFrame;
        DesktopTest::TearDown();
    }
    XElement* C(const char* name) const {
        // The ASSERT macros need a function returning void, so a missing name is recorded by
        // EXPECT and the pointer is returned as it is.
        XElement* e = pe->Control(name);
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    std::string Text(const char* name) const { return C(name)->GetText().GetText(); }
    bool Send(const XEvent& e) { return pe->OnEvent(&e); }
    bool ClickOn(XElement* e) { return Send(XEvent::Floats(XN_ACTIVATED, e, 0, 0)); }
    bool Click(const char* name) { return ClickOn(C(name)); }
    bool Hold(const char* name, int ms) { return Send(XEvent::Ints(XN_HELD, C(name), ms, 0)); }
    bool Type(const char* name, const char* text) {
        C(name)->SetText(text);
        return Send(XEvent::Ints(XN_CHANGED, C(name), 0, 0));
    }
    // Sets the box to the wanted state instead of flipping it; the click is sent even if the box
    // already stood that way.
    bool Tick(const char* name, bool on) {
        static_cast<XCheckBox*>(C(name))->SetChecked(on);
        return Click(name);
    }
    // The button is found by its text, but the event names the group as its sender.
    bool Choose(const char* group, const char* button) {
        auto* g = static_cast<XRadioGroup*>(C(group));
        for (XRadioButton* b : g->GetButtons())
            if (b && b->GetText().Compare(button) == 0) g->Select(b);
        return Click(group);
    }
    // The ticked button's text ("" when none is).
    std::string Chosen(const char* group) const {
        // The texts of all ticked buttons are joined, so two ticked at once give a text that
        // matches neither.
        std::string ticked;
        for (const XRadioButton* b : static_cast<XRadioGroup*>(C(group))->GetButtons())
            if (b && b->GetState() == 1) ticked += b->GetText().GetText();
        return ticked;
    }
    bool Active(const char* name) const { return C(name)->IsActive(); }
    // The menu entry's click: shows the editor (or asks to save before closing).
    bool Menu() { return ClickOn(pe->GetMenuEntry()); }
    // Usable only while the editor has a current layer.
    ParticleLayerSettings& L() { return *pe->GetCurrentLayer(); }
    XListBox* List() const { return static_cast<XListBox*>(C("LayerList")); }
    static bool RequesterShown() { return g_pXFileRequester->GetDialogHolder()->GetDialog()->IsVisible(); }
    // The open requester answered with a path ("base:..."), or cancelled with null.
    void Answer(const char* path) {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(RequesterShown());
        if (!path) {
            const XEvent cancel = XEvent::Ints(XN_ACTIVATED, g_pXFileRequester->GetCancelButton(), 0, 0);
            g_pXFileRequester->OnEvent(&cancel);
            return;
        }
        // The path has to be in the name field before the OK press, which makes the requester act
        // on it.
        g_pXFileRequester->GetNameField()->SetText(path);
        const XEvent ok = XEvent::Ints(XN_ACTIVATED, g_pXFileRequester->GetOkButton(), 0, 0);
        g_pXFileRequester->OnEvent(&ok);
    }
};

} // namespace particletest
