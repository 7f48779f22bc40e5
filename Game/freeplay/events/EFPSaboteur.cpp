/*
 * Ends the event through Finish when the saboteur's work is done.
 */
#include "Game/freeplay/events/EFPSaboteur.h"

EFPSaboteur::EFPSaboteur() : EFPEvent(BLWString(u"EFPSaboteur")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_SABOTEUR";
}

void EFPSaboteur::OnSabotageDone() {
    Finish(false, true);
}
