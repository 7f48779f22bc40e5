#include "editor/prototypes/previewcache.h"

void EPreviewCache::Update() {
    Note("Update");
}

void EPreviewCache::Expire() {
    Note("Expire");
}
