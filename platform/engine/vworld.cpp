#include "platform/engine/vworld.h"

#include "platform/engine/vcallback.h"

VisWorld_cl Vision::World;

void VisWorld_cl::SetSceneLoaded(bool on) {
    if (on == m_bLoaded) return;
    if (on) {
        m_bLoaded = true;
        Vision::Callbacks.OnWorldInit.TriggerCallbacks();
    } else {
        Vision::Callbacks.OnWorldDeInit.TriggerCallbacks();
        m_bLoaded = false;
    }
}
