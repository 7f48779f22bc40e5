/*
 * Holds the window frame classes' destructors, which add nothing to their bases' clean-up.
 */
#include "GUI/Sw3WindowBG.h"

UISw3WindowBgBitmap::~UISw3WindowBgBitmap() = default;
UISw3WindowBgCenterBitmap::~UISw3WindowBgCenterBitmap() = default;
UISw3WindowBgContents::~UISw3WindowBgContents() = default;
UISw3WindowBG::~UISw3WindowBG() = default;
