#pragma once
// Digit grouping with a separator chosen by the caller (the score screens always use ".",
// whatever s_thousands_separator says); GroupDigits(text) of baselib.h uses the variable.

#include "re_dodeziz/string.h"

BLWString GroupDigits(const BLWString& text, char16_t separator);
