/*
 * Starts two kinds of failure in the traffic network. For a light, Start goes through the scene's
 * objects that carry traffic lights, settles on one, and BreakTrafficLight puts its group out,
 * marks its trigger and hands both to an observer, since Update does nothing here. Light, trigger
 * and controller are tied together by name alone, through the group code taken from the light's
 * name. For the crossing, Start asks the running freeplay for a gate and reports where it is. Both
 * answer 2 once running and 0 when no place was found.
 */
#include "Game/freeplay/events/EFPTrafficFailures.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPTrafficObservers.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/shapes/trigger.h"

#include <string>

namespace {

// Folds only the letters A to Z, so other characters must match exactly; a name without text
// becomes an empty string.
std::u16string FailuresLower(const BLWString& name) {
    std::u16string text = name.GetText() ? name.GetText() : u"";
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return text;
}

// Without a running freeplay there is no score table to ask, and the event counts 1.
int32_t FailuresScore(const EFPEvent& event) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(event.GetClassName()) : 1;
}

} // namespace

EFPEventTrafficLightFailure::EFPEventTrafficLightFailure()
    : EFPEvent(BLWString(u"EFPEventTrafficLightFailure")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_DEFECTIVETRAFFICLIGHT";
}

bool EFPEventTrafficLightFailure::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mDisableTriggerAfterExplodeTime);
    return true;
}

bool EFPEventTrafficLightFailure::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    // Read into a local first, so a damaged archive leaves the member as it was.
    float time = mDisableTriggerAfterExplodeTime;
    archive.Read(time);
    if (archive.IsDamaged()) return false;
    mDisableTriggerAfterExplodeTime = time;
    return true;
}

bool EFPEventTrafficLightFailure::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    // The default goes in before the key is read, so that a value in the element replaces it and
    // not the other way round. Whether the key could be read does not affect the answer, which is
    // the base's alone.
    if (reset) mDisableTriggerAfterExplodeTime = 5.0f;
    ReadFloatValue(element, "DisableTriggerAfterExplodeTime", mDisableTriggerAfterExplodeTime);
    return base;
}

int32_t EFPEventTrafficLightFailure::GetScore() {
    return FailuresScore(*this);
}

int EFPEventTrafficLightFailure::Start(VisVector_cl& position, EGenericObject*& /*focus*/,
                                       bool /*overLimit*/) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    EGenericObject* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        EGenericObject* light = n->GetValue()->AsGameObject();
        if (!light || light->GetType() != kActorObject || !light->HasTrafficLights()) continue;
        if (!IsPositionUsable(light->mPosition, false)) continue;
        // Each accepted offer replaces the earlier choice, so the light accepted last is the one
        // that breaks.
        if (picker.Offer()) chosen = light;
    }
    if (!chosen) return 0;
    position = chosen->mPosition;
    // The event is set running only after the break succeeded; a light without an intact trigger
    // ends this start with 0, and no second light is tried.
    if (!BreakTrafficLight(chosen)) return 0;
    SetRunning();
    return 2;
}

bool EFPEventTrafficLightFailure::BreakTrafficLight(EGenericObject* light) {
    EScene* scene = GetScene();
    if (!scene || !light) return false;
    // The code links the three parts: with code "a1" the trigger is "traffica1" and the controller
    // "trafficobj_a1". Scene names are lowered before comparing, so the code has to be lower case
    // to match.
    const std::u16string code = fptraffic::GroupCode(light->GetName());
    ETrigger* trigger = nullptr;
    for (auto* n = scene->mTriggers.First(); n && !trigger; n = scene->mTriggers.Next(n)) {
        auto* candidate = static_cast<ETrigger*>(n->GetValue());
        // The reserved byte of the trigger's saved form is its failure mark.
        if (FailuresLower(candidate->GetName()) == u"traffic" + code && !candidate->mReserved)
            trigger = candidate;
    }
    // Nothing has been changed up to here, so a false answer leaves the scene as it was.
    if (!trigger) return false;
    light->SetTrafficLightGroupOut(true, true);
    // The mark keeps a later call from choosing this trigger again for as long as it is set.
    trigger->mReserved = true;
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(
            new EFPObserverTrafficLight(light, trigger, -1, mDisableTriggerAfterExplodeTime));
    const std::u16string controller = u"trafficobj_" + code;
    // Every actor with the controller's name gets the flag; if there is none, the light still
    // counts as broken.
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n))
        if (EGenericObject* object = n->GetValue()->AsGameObject())
            if (FailuresLower(object->GetName()) == controller) object->AddFlags(4);
    return true;
}

EFPEventRailwayCrossingFailure::EFPEventRailwayCrossingFailure()
    : EFPEvent(BLWString(u"EFPEventRailwayCrossingFailure")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_DEFECTIVERAILWAYGATE";
}

int32_t EFPEventRailwayCrossingFailure::GetScore() {
    return FailuresScore(*this);
}

int EFPEventRailwayCrossingFailure::Start(VisVector_cl& position, EGenericObject*& /*focus*/,
                                          bool /*overLimit*/) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EGenericObject* gate = freeplay ? freeplay->PickRandomTrain() : nullptr;
    if (!gate) return 0;
    // Only the position of the picked object is used; its state is not touched here.
    position = gate->mPosition;
    SetRunning();
    return 2;
}

namespace fpcommon {

void RegisterTrafficFailureEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventTrafficLightFailure"),
                         &fpevents::MakeEvent<EFPEventTrafficLightFailure>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventRailwayCrossingFailure"),
                         &fpevents::MakeEvent<EFPEventRailwayCrossingFailure>);
}

} // namespace fpcommon
