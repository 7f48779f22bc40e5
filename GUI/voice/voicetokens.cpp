/*
 * Holds the grammar of the voice sentences: what each word does when it arrives and when a
 * sentence is complete. OnPushed handles the arrival, such as a prompt, an early refusal or
 * another token put in front. Evaluate runs on the first word of the queue and looks at the words
 * behind it. Both return kWait to keep the sentence open, or kDone or kRefused, on which the
 * interpreter deletes the whole queue. Game and panels are reached through the queue's
 * EVoicePanels, and spoken answers are sample names built from a base number plus the spoken
 * value.
 */
#include "GUI/voice/voicetokens.h"

#include "GUI/voice/voiceinterpreter.h"
#include "GUI/voice/voicepanels.h"
#include "Game/sound/soundplayer.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/variable.h"

#include <string>

namespace {

constexpr const char16_t* kVoiceError = u"mod:Audio/FX/misc/error.wav";
constexpr const char16_t* kVoiceUnknownNumber = u"mod:Audio/FX/voices/speech/Woman/call161.wav";

// Wide enough for a location number near the 32-bit limit plus its offset.
BLWString Speech(int64_t number) {
    // The number is written without padding: 118 gives "speech118.wav".
    std::u16string name = u"mod:Audio/FX/voices/Speech/speech";
    for (char c : std::to_string(number)) name += char16_t(c);
    name += u".wav";
    return BLWString(name.c_str());
}

// A vehicle kind's announcement has a two-digit name.
BLWString Announcement(int number) {
    // Kind 3 gives "speech03.wav", where Speech(3) would give "speech3.wav".
    return BLWString(u"mod:Audio/FX/voices/Speech/speech%02d.wav", number);
}

BLWString GenderCall(const BLString& gender, int64_t number) {
    std::u16string name = u"mod:Audio/FX/voices/Speech/";
    // The cast to unsigned char keeps a byte above 127 from being sign-extended into a wrong
    // 16-bit character.
    for (const char* c = gender.GetText(); *c; ++c) name += char16_t(static_cast<unsigned char>(*c));
    name += u"/call";
    for (char c : std::to_string(number)) name += char16_t(c);
    name += u".wav";
    return BLWString(name.c_str());
}

void Say(const BLWString& sample) {
    ESoundPlayer::PlaySample2dLocal(sample, false);
}

void SayQueued(const BLWString& first, const BLWString& next1, const BLWString& next2 = BLWString(),
               const BLWString& next3 = BLWString()) {
    ESoundPlayer::PlaySample2dQueuedLocal(first, next1, next2, next3);
}

// Null for a missing word as well as for one of another kind, so callers refuse both with one
// test.
EVoiceToken* TokenAt(EVoiceInterpreter& queue, int index, int kind) {
    EVoiceToken* token = queue.GetToken(index);
    return token && token->mType == kind ? token : nullptr;
}

// A place named by a location or a grid cell: the single selected vehicle goes there
// (moving, else flying) with the sentence's acknowledgement; with nothing selected and
// the camera control on, the camera turns to look at it instead.
template <class Acknowledge>
int MoveToPlace(EVoicePanels& panels, const VisVector_cl& target, Acknowledge acknowledge) {
    // "FlyTo" is tried only when "MoveTo" did not run, so the vehicle never gets both orders.
    if (panels.ExecuteCommand("MoveTo", &target, false) || panels.ExecuteCommand("FlyTo", &target, false)) {
        acknowledge();
        return EVoiceToken::kDone;
    }
    VisVector_cl position, angles;
    float maxPitch = 0.0f;
    // GetCamera comes last because it fills position and angles, which the block needs. With
    // something selected the camera stays put, and the failed order ends in the error sound.
    if (q4_voicecamctrl.GetBool() && !panels.IsWorldInputBlocked() && panels.CountSelected() == 0 &&
        panels.GetCamera(position, angles, maxPitch)) {
        // Near the map's edge the view looks down as steeply as it may, so that the
        // camera stays over the map.
        if (panels.DistanceToOuterBoundary(target) < 500.0f) angles.y = maxPitch;
        // Built after the pitch may have changed, so that the eye point below fits the angles the
        // camera will get.
        const VisMatrix3x3_cl rotation = VisMath_cl::EulerToMatrix(angles);
        const VisVector_cl facing = rotation.GetColumn(0);
        // Steps back 2000 units from the target against the view direction, which puts the target
        // in the centre of the view. With the target at (1000, 500, 0) and a facing of (0.6, 0,
        // -0.8), the eye is at (-200, 500, 1600).
        VisVector_cl eye(target.x - 2000.0f * facing.x, target.y - 2000.0f * facing.y,
                         target.z - 2000.0f * facing.z, 1.0f);
        const float dx = eye.x - position.x, dy = eye.y - position.y, dz = eye.z - position.z;
        // A camera within 50 units of the eye point is left alone: offsets of 30 and 40 give 2500,
        // which is not above the limit. The sentence counts as done either way.
        if (dx * dx + dy * dy + dz * dz > 50.0f * 50.0f) panels.MoveCamera(eye, angles);
        return EVoiceToken::kDone;
    }
    Say(kVoiceError);
    return EVoiceToken::kRefused;
}

} // namespace

// --- Command words ---

EVoiceCommandToken::~EVoiceCommandToken() {
    // A sendto makes the game wait for a target, so its end must also end that wait, whether the
    // sentence was refused, replaced or completed. A completed one has dispatched its order before
    // it is deleted.
    if (mValue != kSendTo) return;
    if (EVoiceInterpreter* interpreter = EVoiceInterpreter::GetInstance())
        interpreter->GetPanels().CancelPendingOrders();
}

int EVoiceCommandToken::GetPushMode(const EVoiceInterpreter& queue) const {
    // These words start a new sentence and throw away a longer unfinished one: after "camera",
    // "set" a gohome empties the queue and runs alone. With one word waiting, the starter joins it
    // and the head judges both, so "camera" then gohome is refused.
    const bool starts = mValue == kSelect || mValue == kGoHome || mValue == kEmptyCar;
    return starts && queue.GetCount() != 1 ? kEmptyQueue : 0;
}

int EVoiceCommandToken::OnPushed(EVoiceInterpreter& queue) {
    EVoicePanels& panels = queue.GetPanels();
    switch (mValue) {
        case kQuit:
            // Quit is done whatever is selected and so also drops an unfinished sentence; a
            // vehicle the player can't control stays selected.
            if (panels.IsSingleVehicleSelected() && panels.IsSelectionControllable()) panels.DeselectAll();
            return kDone;
        case kSendTo:
            // Works as the first word only. The panel must send while it is still open, and is
            // hidden once the order waits for its target.
            if (queue.GetToken(0) == this && panels.IsVehicleInfoOpen() && panels.VehicleInfoSend(true)) {
                panels.SetOrderPending(true);
                panels.HideVehicleInfo();
                return kWait;
            }
            return kRefused;
        // These words have no action, and their refusal also empties a sentence that was waiting.
        case kBriefing:
        case kObjectives:
        case kMap:
        case kTips:
        case kQuest: return kRefused;
        case kMainMenu:
            // The menu waits while a map's loading screen shows, except in the static
            // campaign.
            if (!(panels.IsMapShown() && panels.GetFreeplayMode() != 2)) panels.SwitchMenu();
            return kDone;
        case kCamera:
            // The count includes this token, so 1 means that camera opens the sentence.
            if (queue.GetCount() == 1) {
                Say(Speech(118));
                return kWait;
            }
            return kRefused;
        default: return kWait;
    }
}

int EVoiceCommandToken::Evaluate(EVoiceInterpreter& queue) {
    EVoicePanels& panels = queue.GetPanels();
    // Counts this token too: 1 means that nothing has followed it yet.
    const int n = queue.GetCount();
    switch (mValue) {
        // These words have a meaning only behind another one, so at the head they are refused.
        case kAddCrew:
        case kRemoveCrew:
        case kAddVehicle:
        case kRemoveVehicle:
        case kSet:
        case kDelete: return kRefused;

        // Two words: select and the painted number. A number no vehicle carries gets its own
        // spoken answer instead of the error sound.
        case kSelect: {
            if (n != 2) return kWait;
            EVoiceToken* number = TokenAt(queue, 1, kNumber);
            if (!number) return kRefused;
            if (panels.SelectVehicleByNumber(number->mValue)) return kDone;
            Say(kVoiceUnknownNumber);
            return kRefused;
        }

        case kGoHome:
        case kEmptyCar:
            // A command that did not run is reported by sound, and the sentence still counts as
            // done.
            if (!panels.ExecuteCommandOnSelection(mValue == kGoHome ? "GoHome" : "EmptyCar", true))
                Say(kVoiceError);
            return kDone;

        case kFireDept:
        case kPolice:
        case kAmbulance:
        case kTechnical: {
            static const char16_t* const kTabs[] = {u"Fire Dept", u"Police", u"Ambulance", u"THW"};
            // The difference indexes the tabs, the bases and the answers alike, so all must keep
            // one order: kAmbulance gives 2, the "Ambulance" tab, base 2 and speech167.
            const int department = mValue - kFireDept;
            // An open transport menu takes the word as a tab choice, before the checks that apply
            // to switching bases.
            if (panels.IsTransportMenuOpen()) {
                panels.TransportSelectDepartment(BLWString(kTabs[department]));
                return kDone;
            }
            if (panels.IsModalOpen() ||
                (panels.AreOrdersRestricted() && !panels.VehicleInfoAllowsBaseSwitch()) ||
                !panels.IsMissionRunning() || panels.AreBasesLocked())
                return kRefused;
            panels.SwitchBase(department);
            Say(Speech(165 + department));
            return kDone;
        }

        case kClose:
            // A side window in state 2 is expanded first, and the browsers stay open until close
            // is said again.
            if (panels.GetSideWindowState() == 2) {
                panels.ExpandSideWindow();
                return kDone;
            }
            // While an order waits for its target the browsers stay; dispatching it hides them.
            if (panels.IsOrderPending()) return kRefused;
            panels.HideBrowsers();
            return kDone;

        case kSend:
            // If the vehicle info panel is closed or does not send, the transport menu gets its
            // turn.
            if (panels.IsVehicleInfoOpen() && panels.VehicleInfoSend(false)) {
                panels.HideVehicleInfo();
                panels.HideBrowsers();
                Say(Speech(47));
                return kDone;
            }
            if (panels.IsTransportMenuOpen()) {
                panels.TransportSend();
                Say(Speech(47));
                return kDone;
            }
            return kRefused;

        case kSendTo: {
            if (n == 2) {
                EVoiceToken* second = queue.GetToken(1);
                // A letter is half of a grid cell, so the row must follow; a location completes
                // the sentence at once.
                if (second->mType == kLetter) return kWait;
                if (second->mType != kLocation) return kRefused;
                const int number = second->mValue;
                VisVector_cl position;
                if (number == 0 || number == -1 || !panels.FindLocation(number, position) ||
                    !panels.DispatchPendingOrder(position))
                    return kRefused;
                // The acknowledgement and then the place: location 5 plays speech48 and speech132.
                SayQueued(Speech(48), Speech(127 + int64_t(number)));
                return kDone;
            }
            if (n == 3) {
                EVoiceToken* letter = TokenAt(queue, 1, kLetter);
                EVoiceToken* number = TokenAt(queue, 2, kNumber);
                VisVector_cl center;
                // The null tests come first because both values are read in the same condition.
                // For "c7" the letter is 2 and the row 7, which asks for column 3, row 7 and
                // answers with speech48, speech51 and speech82.
                if (!letter || !number || !panels.GetCellCenter(letter->mValue + 1, number->mValue, center) ||
                    !panels.DispatchPendingOrder(center))
                    return kRefused;
                SayQueued(Speech(48), Speech(49 + int64_t(letter->mValue)),
                          Speech(75 + int64_t(number->mValue)));
                return kDone;
            }
            return kWait;
        }

        case kCamera: {
            if (n == 1) return kWait;
            EVoiceToken* second = queue.GetToken(1);
            if (second->mType == kCameraSlot) {
                const int slot = second->mValue;
                // Spoken slots count from 1 and the panels' from 0, so 0 is refused before the
                // subtraction.
                if (slot == 0 || !panels.GoToCameraPosition(slot - 1)) return kRefused;
                Say(Speech(121 + slot));
                return kDone;
            }
            if (second->mType == kCommand && (second->mValue == kSet || second->mValue == kDelete)) {
                // "Set" and "delete" need a slot as third word. The answers have a base for each
                // action: slot 2 is speech123 when visited, speech120 when stored and speech126
                // when deleted.
                if (n == 2) return kWait;
                EVoiceToken* third = TokenAt(queue, 2, kCameraSlot);
                if (!third || third->mValue == 0) return kRefused;
                const int slot = third->mValue;
                if (second->mValue == kSet) {
                    if (!panels.StoreCameraPosition(slot - 1)) return kRefused;
                    Say(Speech(118 + slot));
                } else {
                    if (!panels.DeleteCameraPosition(slot - 1)) return kRefused;
                    Say(Speech(124 + slot));
                }
                return kDone;
            }
            return kRefused;
        }

        // Quit, the words that do nothing, the menu and unknown values.
        default: return kWait;
    }
}

// --- Grid letters ---

int EVoiceLetterToken::OnPushed(EVoiceInterpreter& queue) {
    // With the vehicle info panel open a cell is where the configured order goes. The
    // sendto's own judgement may empty the queue and delete this token: nothing of it
    // is touched afterwards.
    if (queue.GetPanels().IsVehicleInfoOpen())
        queue.PushFront(new EVoiceCommandToken(EVoiceCommandToken::kSendTo));
    // Correct even if the sendto was refused and the queue is now empty, as Judge checks for that
    // before it looks at the head. Otherwise the sendto is the head and waits for the row.
    return kWait;
}

// Runs when the letter is the head, so no sendto was put in front and the cell is a place to go
// to.
int EVoiceLetterToken::Evaluate(EVoiceInterpreter& queue) {
    if (queue.GetCount() != 2) return kWait;
    EVoiceToken* number = TokenAt(queue, 1, kNumber);
    if (!number) return kRefused;
    EVoicePanels& panels = queue.GetPanels();
    const int letter = mValue, row = number->mValue;
    VisVector_cl center;
    if (!panels.GetCellCenter(letter + 1, row, center)) {
        Say(kVoiceError);
        return kRefused;
    }
    // The answer is put together after the order has run. Vehicle 3 sent to "c7" plays call57,
    // call105, call108 and call138 from the folder of its gender.
    return MoveToPlace(panels, center, [&panels, letter, row] {
        const BLString gender = panels.GetSelectedGenderName();
        SayQueued(GenderCall(gender, 54 + int64_t(panels.GetSelectedVehicleNumber())),
                  GenderCall(gender, 105), GenderCall(gender, 106 + int64_t(letter)),
                  GenderCall(gender, 131 + int64_t(row)));
    });
}

// --- Locations ---

int EVoiceLocationToken::Evaluate(EVoiceInterpreter& queue) {
    EVoicePanels& panels = queue.GetPanels();
    const int number = mValue;
    VisVector_cl position;
    // A location is a whole sentence by itself. Behind a sendto it is that token's Evaluate that
    // reads it, not this one.
    if (number == 0 || number == -1 || !panels.FindLocation(number, position)) return kRefused;
    return MoveToPlace(panels, position, [number] { SayQueued(Speech(103), Speech(127 + int64_t(number))); });
}

// --- Vehicle kinds ---

namespace {

struct VoiceVehicleKind {
    const char* name;
    int announcement;
};
// The spoken number is the index, so entries must keep their places. The announcement is stored
// separately because the two drift apart: index 2 and 3 share announcement 3, and index 28 has 16.
constexpr VoiceVehicleKind kVoiceVehicleKinds[EVoiceVehicleToken::kKinds] = {
    {"RW", 1},    {"GTF", 2},   {"TLF", 3},   {"TLF HISTORIC", 3}, {"DLK", 4},     {"FLB", 5},
    {"LPF", 6},   {"DEKON", 7}, {"TFMB", 8},  {"LF", 9},           {"STW", 10},    {"MTW", 11},
    {"SW", 12},   {"WAW", 13},  {"GTW", 14},  {"PHC", 15},         {"FLIGHT", 17}, {"NEF", 18},
    {"RTW", 19},  {"RHF", 20},  {"ITW", 21},  {"RHC", 22},         {"FGRI", 23},   {"ASF", 24},
    {"FGRR", 25}, {"FGRB", 26}, {"FGRT", 27}, {"TRL", 28},         {"SEKHC", 16}};

// Also indexed by the spoken number, which in addition picks the sample: index 5, "POLICEMAN", is
// speech35.
constexpr const char* kVoiceCrewKinds[EVoiceCrewToken::kKinds] = {
    "FIREFIGHTER", "FIREFIGHTERMASK", "FIREFIGHTERABC", "FIREFIGHTER HISTORIC",
    "DIVER",       "POLICEMAN",       "SHOOTER",        "SHARP SHOOTER",
    "PROFILER",    "SCOUT",           "ENGINEER",       "PARAMEDICS",
    "DOCTOR",      "DOG LEADER"};
// Both constants are places in the table above and must follow any change of its order.
constexpr int kVoiceHistoricFirefighter = 3;
constexpr int kVoiceDogLeader = 13;

bool VoiceInRange(int value, int count) {
    return value >= 0 && value < count;
}

} // namespace

const char* EVoiceVehicleToken::GetName(int kind) {
    return VoiceInRange(kind, kKinds) ? kVoiceVehicleKinds[kind].name : "";
}

int EVoiceVehicleToken::GetAnnouncement(int kind) {
    return VoiceInRange(kind, kKinds) ? kVoiceVehicleKinds[kind].announcement : 0;
}

int EVoiceVehicleToken::OnPushed(EVoiceInterpreter& queue) {
    EVoicePanels& panels = queue.GetPanels();
    // Without the transport menu nothing is chosen yet; Evaluate then tries the fire browser.
    if (!panels.IsTransportMenuOpen()) return kWait;
    // In the menu the kind must be the first word. Its number is checked before it is used as an
    // index.
    if (queue.GetCount() > 1 || !VoiceInRange(mValue, kKinds)) return kRefused;
    if (!panels.TransportSelectEntry(panels.FindVoiceVehicle(BLWString(GetName(mValue))))) return kRefused;
    SayQueued(Announcement(GetAnnouncement(mValue)), Speech(42));
    return kWait;
}

int EVoiceVehicleToken::Evaluate(EVoiceInterpreter& queue) {
    EVoicePanels& panels = queue.GetPanels();
    const BLWString name = panels.FindVoiceVehicle(BLWString(GetName(mValue)));
    if (panels.IsTransportMenuOpen()) {
        // In the transport menu the kind is only marked, and the sentence waits for the word that
        // adds or removes it.
        if (queue.GetCount() != 2) return kWait;
        EVoiceToken* word = TokenAt(queue, 1, kCommand);
        if (!word) return kRefused;
        if (word->mValue == EVoiceCommandToken::kAddVehicle && panels.TransportAddVehicle(name)) {
            Say(Speech(45));
            return kDone;
        }
        if (word->mValue == EVoiceCommandToken::kRemoveVehicle && panels.TransportRemoveVehicle(name)) {
            Say(Speech(46));
            return kDone;
        }
        return kRefused;
    }
    // Outside the transport menu the kind alone completes the sentence, but only with the fire
    // browser open and the unit available.
    if (!VoiceInRange(mValue, kKinds) || !panels.IsFireBrowserOpen() || !panels.IsVehicleAvailable(name))
        return kRefused;
    panels.ChooseFireVehicle(name);
    // Kind 2, "TLF", is answered with speech03 and then speech29.
    SayQueued(Announcement(GetAnnouncement(mValue)), Speech(29));
    return kDone;
}

// --- Crew kinds ---

const char* EVoiceCrewToken::GetName(int kind) {
    return VoiceInRange(kind, kKinds) ? kVoiceCrewKinds[kind] : "";
}

int EVoiceCrewToken::OnPushed(EVoiceInterpreter& queue) {
    EVoicePanels& panels = queue.GetPanels();
    // A crew kind opens its sentence and needs one of the two panels that can hold crew.
    if (queue.GetCount() != 1 || !(panels.IsVehicleInfoOpen() || panels.IsTransportMenuOpen()) ||
        !VoiceInRange(mValue, kKinds))
        return kRefused;
    const BLWString name(GetName(mValue));
    // The vehicle info panel is asked first; the transport menu selects its entry only if that
    // panel lacks the kind.
    if (!panels.VehicleInfoHasCrewKind(name) && !panels.TransportSelectEntry(name)) return kRefused;
    // The dog leader has its own number because 30 + 13 would be speech43, the answer for added
    // crew.
    SayQueued(Speech(mValue == kVoiceDogLeader ? 169 : 30 + mValue), Speech(42));
    return kWait;
}

int EVoiceCrewToken::Evaluate(EVoiceInterpreter& queue) {
    if (queue.GetCount() != 2) return kWait;
    EVoiceToken* word = TokenAt(queue, 1, kCommand);
    // The historic firefighter can be named, but adding or removing it is refused here.
    if (!word || mValue == kVoiceHistoricFirefighter || !VoiceInRange(mValue, kKinds)) return kRefused;
    EVoicePanels& panels = queue.GetPanels();
    const BLWString name(GetName(mValue));
    if (word->mValue == EVoiceCommandToken::kAddCrew) {
        // The vehicle info panel goes first; when it is closed or can't add the person, the
        // transport menu is tried. Removing follows the same order.
        if (!panels.VehicleInfoAddCrew(name) && !panels.TransportAddCrew(name)) return kRefused;
        Say(Speech(43));
        return kDone;
    }
    if (word->mValue == EVoiceCommandToken::kRemoveCrew) {
        if (!panels.VehicleInfoRemoveCrew(name) && !panels.TransportRemoveCrew(name)) return kRefused;
        Say(Speech(44));
        return kDone;
    }
    return kRefused;
}
