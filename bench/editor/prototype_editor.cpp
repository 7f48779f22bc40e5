// The prototype dialog handed a prototype with 40 animations and 20 commands, as the
// browser does each time a prototype is opened for editing.

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/prototypeobjecteditor.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XPaint.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Builds one prototype and hands it to the same dialog in every pass. The dialog isn't closed in
// between, so from the second pass on it is filled again while it is already open.
void BM_ObjectEditorOpen(benchmark::State& state) {
    g_pXGraphics = new XGraphics();
    g_pXSkin = new XSkin();
    new XDesktop();
    EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
    {
        EPrototype prototype(EPrototype::kObject, u"Misc", u"crate", u"mod:crate.q4p", EPrototype::New{});
        for (int i = 0; i < 40; ++i) {
            auto info = std::make_unique<EAnimationInfo>();
            info->mName = ("anim" + std::to_string(i)).c_str();
            // The speeds run from 1.00 to 1.39, so no two animations have the same values.
            info->mSpeed = 1.0f + 0.01f * float(i);
            // std::move is only a cast here: the key is read from info->mName before the
            // assignment takes the pointer, after which the map owns the animation.
            prototype.mAnimations[info->mName] = std::move(info);
        }
        for (int i = 0; i < 20; ++i) prototype.AddCommand(("command" + std::to_string(i)).c_str());
        // Names one of the animations made above, anim0 to anim39, so the default is an entry that
        // exists.
        prototype.mDefaultAnimation = "anim20";
        // Declared after the prototype, so the editor is destroyed first and its pointer to the
        // prototype stays good for its whole life.
        EPrototypeObjectEditor editor;
        for (auto _ : state) {
            editor.SetPrototype(&prototype);
            editor.ShowDialog();
            benchmark::DoNotOptimize(editor.GetBackup());
        }
    }
    delete g_pXDesktop;
    delete g_pXSkin;
    g_pXSkin = nullptr;
    delete g_pXGraphics;
    g_pXGraphics = nullptr;
    EEditor::SetDialogFolder(EEditor::kDialogFolder);
}
BENCHMARK(BM_ObjectEditorOpen)->Unit(benchmark::kMicrosecond);

} // namespace
