#include "ui/core/UIScreen.h"

#include "re_dodeziz/variable.h"

namespace ui {

namespace {

float Read(const char* name, float fallback) {
    BLVariable* variable = GetVariableManager()->Find(name);
    return variable ? variable->GetFloat() : fallback;
}

} // namespace

float GetScreenWidth() {
    return Read("r_xres", kVirtualWidth);
}

float GetScreenHeight() {
    return Read("r_yres", kVirtualHeight);
}

float GetViewWidth() {
    return Read("r_xres_view", kVirtualWidth);
}

float GetViewHeight() {
    return Read("r_yres_view", kVirtualHeight);
}

} // namespace ui
