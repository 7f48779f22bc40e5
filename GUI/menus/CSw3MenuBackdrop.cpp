#include "GUI/menus/CSw3MenuBackdrop.h"

#include "ui/core/UIScreen.h"
#include "ui/video/UIStaticVideo.h"

#include <algorithm>

namespace {

// Covers the screen at the shape, centred: the picture is cut, never stretched.
void Cover(UIElement& element, float aspect) {
    const float w = ui::GetScreenWidth(), h = ui::GetScreenHeight();
    const float width = std::max(w, h * aspect), height = width / aspect;
    element.SetWidth(width);
    element.SetHeight(height);
    UITransform& t = element.GetTransform();
    t.offsetX = (w - width) * 0.5f;
    t.offsetY = (h - height) * 0.5f;
    t.RebuildMatrix();
}

} // namespace

bool CSw3MenuBackdrop::Create() {
    mFilmFailed = false;
    if (!Load(kLayout)) return false;
    for (const char* id : {"mainmenu", "fade"}) {
        UIBase* found = FindById(id);
        if (UIElement* element = found ? found->AsElement() : nullptr) {
            element->SetWidth(ui::GetScreenWidth());
            element->SetHeight(ui::GetScreenHeight());
        }
    }
    for (const char* id : {kFilm, kStill}) {
        UIBase* found = FindById(id);
        if (UIElement* element = found ? found->AsElement() : nullptr) Cover(*element, kFilmAspect);
    }
    if (UIStaticVideo* film = GetFilm()) film->SetLooping(true);
    mUseCount = 0;
    return true;
}

bool CSw3MenuBackdrop::s_filmShown = true;

void CSw3MenuBackdrop::SetFilmShown(bool shown) {
    s_filmShown = shown;
}

void CSw3MenuBackdrop::Acquire() {
    if (mUseCount == 0) {
        mFilmFailed = false;
        Show();
    }
    ++mUseCount;
}

void CSw3MenuBackdrop::Release(bool force) {
    if (mUseCount > 0) --mUseCount;
    if (force) mUseCount = 0;
    if (mUseCount == 0) Hide();
}

UIStaticVideo* CSw3MenuBackdrop::GetFilm() {
    UIBase* film = FindById(kFilm);
    return film ? dynamic_cast<UIStaticVideo*>(film) : nullptr;
}

void CSw3MenuBackdrop::Update() {
    CSw3Dialog::Update();
    if (IsHidden() || !IsAttached()) return;
    UIStaticVideo* film = GetFilm();
    if (!film) return;
    UIBase* foundStill = FindById(kStill);
    UIElement* still = foundStill ? foundStill->AsElement() : nullptr;
    if (!s_filmShown) {
        // Nothing would see the film: the still picture stands alone, nothing is decoded.
        if (film->IsPlaying()) film->StopVideo();
        film->SetModulationColor(BLColor::FromBytes(255, 255, 255, 0));
        if (still) still->SetModulationColor(BLColor::FromBytes(255, 255, 255, 255));
        return;
    }
    if (!mFilmFailed && !film->IsPlaying() && !film->Play()) mFilmFailed = true;
    // A film that starts (again) is black until its first frame is due: meanwhile the
    // still picture under it shows, so the loop does not flash black. While the film
    // shows it covers the still wholly (both cover the screen at one shape): the still
    // is see-through then, and a software renderer is spared a screen of pixels a frame.
    const bool showing = film->IsPlaying() && film->GetPlayer().GetCurrentFrame();
    film->SetModulationColor(BLColor::FromBytes(255, 255, 255, showing ? 255 : 0));
    if (still) still->SetModulationColor(BLColor::FromBytes(255, 255, 255, showing ? 0 : 255));
}
