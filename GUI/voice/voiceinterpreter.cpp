/*
 * Turns console words into tokens and runs the queue in which they form a sentence. A handler
 * builds its token and hands it to the single interpreter, which owns it from then on. The new
 * token speaks first through OnPushed; if it waits, the head of the queue decides through
 * Evaluate. A token may push another from its OnPushed, so pushes can nest and a token pointer
 * must not be used after that call.
 */
#include "GUI/voice/voiceinterpreter.h"

#include "GUI/voice/voicepanels.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/variable.h"

#include <climits>
#include <cstring>
#include <strings.h>

BLVariable q4_voicecamctrl("q4_voicecamctrl", false);

namespace {

EVoiceInterpreter* s_voiceInterpreter = nullptr;

} // namespace

EVoiceInterpreter& EVoiceInterpreter::Instance() {
    // The result of new is not kept because the constructor stores itself in s_voiceInterpreter.
    if (!s_voiceInterpreter) new EVoiceInterpreter();
    return *s_voiceInterpreter;
}

// Makes nothing when there is no interpreter, so a token's destructor can ask for it during
// shutdown without creating a new one.
EVoiceInterpreter* EVoiceInterpreter::GetInstance() {
    return s_voiceInterpreter;
}

void EVoiceInterpreter::Destroy() {
    delete s_voiceInterpreter;
}

EVoiceInterpreter::EVoiceInterpreter() : mPanels(std::make_unique<EVoicePanels>()) {
    if (!s_voiceInterpreter) s_voiceInterpreter = this;
}

EVoiceInterpreter::~EVoiceInterpreter() {
    // The tokens go while the panels they may reach are still there.
    Clear();
    // Reset after Clear, because the destructor of a sendto token finds the panels through
    // GetInstance to cancel its pending order.
    if (s_voiceInterpreter == this) s_voiceInterpreter = nullptr;
}

void EVoiceInterpreter::SetPanels(std::unique_ptr<EVoicePanels> panels) {
    mPanels = panels ? std::move(panels) : std::make_unique<EVoicePanels>();
}

void EVoiceInterpreter::Push(EVoiceToken* token) {
    if (!token) return;
    // Outside a running game (the editor, the menus) no word means anything.
    if (!mPanels->HasGame()) {
        // The token is not in the queue yet, so Clear would not reach it.
        delete token;
        Clear();
        return;
    }
    // Asked before the token is appended: the mode depends on the words already waiting, and Clear
    // must not delete the new one.
    if (token->GetPushMode(*this) == EVoiceToken::kEmptyQueue) Clear();
    mTokens.Append(token);
    // With three words waiting a fourth makes the count 4, and Clear deletes all four, so the new
    // token can't be judged.
    if (GetCount() > kMaxTokens) {
        Clear();
        return;
    }
    Judge(token);
}

// Called from a token's OnPushed, after Push has checked for a running game. The token becomes the
// head, whose Evaluate decides from then on.
void EVoiceInterpreter::PushFront(EVoiceToken* token) {
    if (!token) return;
    mTokens.Prepend(token);
    if (GetCount() > kMaxTokens) {
        Clear();
        return;
    }
    Judge(token);
}

void EVoiceInterpreter::Judge(EVoiceToken* token) {
    // The token may be gone once its OnPushed has run (a nested push can end the
    // sentence): only the queue is looked at afterwards.
    int result = token->OnPushed(*this);
    if (result == EVoiceToken::kWait) {
        if (mTokens.IsEmpty()) return;
        result = mTokens.GetHead()->value->Evaluate(*this);
    }
    if (result == EVoiceToken::kDone || result == EVoiceToken::kRefused) Clear();
}

void EVoiceInterpreter::Clear() {
    // Each token leaves the list before it is deleted: a destructor that reaches the game
    // finds a consistent queue.
    EVoiceToken* token = nullptr;
    while (mTokens.PopFront(token)) delete token;
}

EVoiceToken* EVoiceInterpreter::GetToken(int index) const {
    if (index < 0) return nullptr;
    auto* node = mTokens.GetHead();
    for (int i = 0; node && i < index; ++i) node = node->next;
    return node ? node->value : nullptr;
}

int32_t EVoiceInterpreter::ReadNumber(const char* text) {
    if (!text) return 0;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' || *text == '\f')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // The cap is 2147483648, one above INT_MAX, so that -2147483648 can still be read. Applied
        // at each digit, it also keeps value far from the int64_t limit: 99999999999 stops at
        // 2147483648 and is cut to 2147483647 below.
        if (value > int64_t(INT_MAX) + 1) value = int64_t(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return int32_t(value);
}

// --- The console's words ---

namespace {

void VoicePush(EVoiceToken* token) {
    EVoiceInterpreter::Instance().Push(token);
}

int32_t VoiceNumber(const BLString& args) {
    return EVoiceInterpreter::ReadNumber(args.GetText());
}

// One function per word, with the word built in. Arguments are ignored, and the result is true
// even when the sentence is refused.
template <int Word>
bool VoiceWord(const BLString&) {
    VoicePush(new EVoiceCommandToken(Word));
    return true;
}

bool VoiceSelect(const BLString& args) {
    VoicePush(new EVoiceCommandToken(EVoiceCommandToken::kSelect));
    VoicePush(new EVoiceNumberToken(VoiceNumber(args)));
    return true;
}

bool VoiceSwitch(const BLString& args) {
    static const char* const kNames[] = {"fire", "pol", "amb", "tec", "close"};
    for (int i = 0; i < 5; ++i)
        if (strcasecmp(args.GetText(), kNames[i]) == 0) {
            // The index is added to kFireDept, so the names must keep the order of the token
            // values: "amb" becomes kFireDept + 2. An unknown name pushes nothing and leaves a
            // waiting sentence as it is.
            VoicePush(new EVoiceCommandToken(EVoiceCommandToken::kFireDept + i));
            break;
        }
    return true;
}

bool VoiceVehicle(const BLString& args) {
    VoicePush(new EVoiceVehicleToken(VoiceNumber(args)));
    return true;
}

// The letter is the first character counted from "a"; the row is read from the second
// and third characters only ("c7", "c 7", "c12"). Characters past the end are absent.
bool VoicePosition(const BLString& args) {
    const char* text = args.GetText();
    const size_t length = std::strlen(text);
    const int first = length > 0 ? static_cast<unsigned char>(text[0]) : 0;
    // Two characters at most are copied, so the third byte stays the terminator: "c7" gives letter
    // 2 and row 7, "c123" letter 2 and row 12.
    char row[3] = {};
    for (size_t i = 1; i < 3 && i < length; ++i) row[i - 1] = text[i];
    // The letter goes first: its OnPushed may put a sendto in front, and the number then becomes
    // the third word instead of the second.
    VoicePush(new EVoiceLetterToken(first - 'a'));
    VoicePush(new EVoiceNumberToken(EVoiceInterpreter::ReadNumber(row)));
    return true;
}

bool VoiceCrew(const BLString& args) {
    VoicePush(new EVoiceCrewToken(VoiceNumber(args)));
    return true;
}

bool VoiceLocation(const BLString& args) {
    VoicePush(new EVoiceLocationToken(VoiceNumber(args)));
    return true;
}

bool VoiceCameraSlot(const BLString& args) {
    VoicePush(new EVoiceCameraSlotToken(VoiceNumber(args)));
    return true;
}

using W = EVoiceCommandToken;
BLCommand voiceSelectCommand("selecttoken", VoiceSelect);
BLCommand voiceGoHomeCommand("gohometoken", VoiceWord<W::kGoHome>);
BLCommand voiceEmptyCarCommand("emptycartoken", VoiceWord<W::kEmptyCar>);
BLCommand voiceSwitchCommand("switchtoken", VoiceSwitch);
BLCommand voiceQuitCommand("quittoken", VoiceWord<W::kQuit>);
BLCommand voiceVehicleCommand("vehicletoken", VoiceVehicle);
BLCommand voiceSendCommand("sendtoken", VoiceWord<W::kSend>);
BLCommand voiceSendToCommand("sendtotoken", VoiceWord<W::kSendTo>);
BLCommand voicePositionCommand("postoken", VoicePosition);
BLCommand voiceCrewCommand("crewtoken", VoiceCrew);
BLCommand voiceAddCrewCommand("addcrewtoken", VoiceWord<W::kAddCrew>);
BLCommand voiceRemoveCrewCommand("removecrewtoken", VoiceWord<W::kRemoveCrew>);
BLCommand voiceAddVehicleCommand("addvehicletoken", VoiceWord<W::kAddVehicle>);
BLCommand voiceRemoveVehicleCommand("removevehicletoken", VoiceWord<W::kRemoveVehicle>);
BLCommand voiceLocationCommand("loctoken", VoiceLocation);
BLCommand voiceBriefingCommand("briefingtoken", VoiceWord<W::kBriefing>);
BLCommand voiceObjectivesCommand("objectivestoken", VoiceWord<W::kObjectives>);
BLCommand voiceMapCommand("maptoken", VoiceWord<W::kMap>);
BLCommand voiceTipsCommand("tipstoken", VoiceWord<W::kTips>);
BLCommand voiceQuestCommand("questtoken", VoiceWord<W::kQuest>);
BLCommand voiceMainMenuCommand("mainmenutoken", VoiceWord<W::kMainMenu>);
BLCommand voiceCameraCommand("cameratoken", VoiceWord<W::kCamera>);
BLCommand voiceCameraSlotCommand("campostoken", VoiceCameraSlot);
BLCommand voiceSetCommand("settoken", VoiceWord<W::kSet>);
BLCommand voiceDeleteCommand("deletetoken", VoiceWord<W::kDelete>);

} // namespace
