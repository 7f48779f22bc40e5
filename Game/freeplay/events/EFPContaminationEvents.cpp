#include "Game/freeplay/events/EFPContaminationEvents.h"

EFPRadioactiveCloud::EFPRadioactiveCloud() : EFPEvent(BLWString(u"EFPRadioactiveCloud")) {}

EFPFluEpidemic::EFPFluEpidemic() : EFPEvent(BLWString(u"EFPFluEpidemic")) {}

EFPAnimalCadaver::EFPAnimalCadaver() : EFPEvent(BLWString(u"EFPAnimalCadaver")) {}
