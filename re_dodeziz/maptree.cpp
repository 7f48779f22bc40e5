/*
 * Both overloads hand text keys to the platform's case-insensitive compares, one per character
 * width.
 */
#include "re_dodeziz/maptree.h"

#include "platform/os/text.h"

int BLMapTreeCompareText(const char* a, const char* b) {
    return os::stricmp(a, b);
}
int BLMapTreeCompareText(const char16_t* a, const char16_t* b) {
    return os::wcsicmp(a, b);
}
