#include "GUI/hud/CSw3ScreenEffectOverlay.h"

#include "re_dodeziz/variable.h"
#include "ui/elements/UIStaticBitmap.h"

namespace {

// The height of one cinematic bar; the cutscenes own the variable.
float OverlayBarHeight() {
    const BLVariable* bar = GetVariableManager()->Find("q4_blackbar_height");
    return bar ? bar->GetFloat() : 128.0f;
}

} // namespace

CSw3ScreenEffectOverlay::~CSw3ScreenEffectOverlay() = default;

void CSw3ScreenEffectOverlay::Clear() {
    mBackground = nullptr;
    mEffect = nullptr;
    CSw3Dialog::Clear();
}

bool CSw3ScreenEffectOverlay::Create() {
    mBackground = nullptr;
    mEffect = nullptr;
    if (!Load(kLayout)) return false;
    UIBase* effect = FindById("100yearscreeneffect");
    mEffect = effect ? effect->AsElement() : nullptr;
    mBackground = dynamic_cast<UIStaticBitmap*>(FindById("bmpBackgroundEffect"));
    LayoutFullScreen();
    return true;
}

void CSw3ScreenEffectOverlay::ShowAndOpen() {
    Show();
    OpenAnimated(0.0f);
}

// The dialog itself takes the screen's size too: its layout is 1024 x 768, and what it
// holds is cut to it, so on a wider screen the pictures ended where a 1024 screen would.
void CSw3ScreenEffectOverlay::LayoutFullScreen() {
    const float width = GetScreenWidth(), height = GetScreenHeight();
    SetWidth(width);
    SetHeight(height);
    if (mEffect) {
        mEffect->SetWidth(width);
        mEffect->SetHeight(height);
    }
    if (mBackground) {
        mBackground->SetY(0.0f, 0.0f);
        mBackground->SetWidth(width);
        mBackground->SetHeight(height);
    }
}

void CSw3ScreenEffectOverlay::LayoutLetterbox() {
    const float width = GetScreenWidth(), height = GetScreenHeight(), bar = OverlayBarHeight();
    SetWidth(width);
    SetHeight(height);
    if (mEffect) {
        mEffect->SetWidth(width);
        mEffect->SetHeight(height);
    }
    if (mBackground) {
        mBackground->SetY(0.0f, bar);
        mBackground->SetWidth(width);
        mBackground->SetHeight(height - 2.0f * bar);
    }
}
