#include "net/GVerKelLayer.h"

namespace {

GVerKelLayer* g_layer = nullptr;

} // namespace

bool GVerKelLayer::MakeRequest(const std::string& /*address*/) {
    mDone = false;
    mSucceeded = false;
    mReply.clear();
    return false;
}

GVerKelLayer* GVerKelLayer::Get() {
    static GVerKelLayer refusing;
    return g_layer ? g_layer : &refusing;
}

void GVerKelLayer::Set(GVerKelLayer* layer) {
    g_layer = layer;
}
