#include "Game/state/ContentList.h"

uint32_t ContentList::GetChecksum(const char* /*textId*/, int index) {
    if (index < 0 || index >= kSets) return 0;
    // No content list is read yet: every build sums its sets alike.
    return 0;
}
