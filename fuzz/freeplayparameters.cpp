// The freeplay's parameter files: any bytes as the main file and as an overlay of the
// static campaign (with its "Missions" section). Reading must not crash, and whatever was
// read leaves the freeplay's values within their ranges: a sorted zone list (never empty
// once a file was read), clock times of a day, a positive repeat distance.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/world/weatherstatemachine.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Run after each of the two loads, so the rules must hold for the main file alone and again once
// the overlay has been read.
void ParametersFuzzCheck(const EFreeplay& freeplay) {
    // An empty list is allowed only while the load count is still zero.
    if (freeplay.mParameterLoadCount > 0 && freeplay.mTimeZones.empty()) std::abort();
    for (size_t i = 0; i < freeplay.mTimeZones.size(); ++i) {
        const EFreeplayTimeZone& zone = freeplay.mTimeZones[i];
        if (zone.mStartHour < 0 || zone.mStartHour > 23 || zone.mStartMinute < 0 || zone.mStartMinute > 59)
            std::abort();
        // Order is compared in minutes since midnight, and equal times pass. The main seed lists
        // 22:00 (1320) before 6:00 (360), so it passes only if loading sorts the zones.
        if (i > 0 && zone.mStartHour * 60 + zone.mStartMinute <
                         freeplay.mTimeZones[i - 1].mStartHour * 60 + freeplay.mTimeZones[i - 1].mStartMinute)
            std::abort();
    }
    const int zone = freeplay.FindTimeZone(13, 7);
    // The answer must be -1 exactly when the list is empty and otherwise an index into it: with
    // two zones only 0 and 1 pass.
    if (zone < -1 || zone >= int(freeplay.mTimeZones.size()) || (zone < 0) != freeplay.mTimeZones.empty())
        std::abort();
    const EFreeplayParameters& p = freeplay.mParameters;
    if (p.mStartHour < 0 || p.mStartHour > 23 || p.mStartMinute < 0 || p.mStartMinute > 59) std::abort();
    const EFreeplayMissionSection& m = freeplay.mMissionSection;
    if (m.mStartHour < 0 || m.mStartHour > 23 || m.mStartMinute < 0 || m.mStartMinute > 59) std::abort();
    if (freeplay.mRecentEventLimit <= 0) std::abort();
}

} // namespace

// The second seed aims at the limits: hour 30 and minute -5 lie outside a day, and its zone list
// has no entries.
q4fuzz::Seeds Q4FuzzSeeds() {
    return {
        {"main.xml",
         q4fuzz::Bytes(
             R"(<freeplay><events><EFPEventHeartAttack><Enabled value="1"/><AverageFrequency value="2"/>)"
             R"(<Worth value="5"/></EFPEventHeartAttack></events><StartTime value="7:30"/>)"
             R"(<MinEventRepeatDistance value="3"/><ScoreSwineFlue value="4"/>)"
             R"(<IndividualScore><score id="3" points="2"/><star id="1" points="10"/></IndividualScore>)"
             R"(<cleanup><wait min="1" max="2"/></cleanup><timezones><timezone starttime="22:00">)"
             R"(<Rowdy factor="3"/></timezone><timezone starttime="6:00"/></timezones>)"
             R"(<climate initial="fair"><weather name="fair"><transition state="fair"/></weather></climate>)"
             R"(<Rating><UpperLimitMedium value="300"/><Factor name="injured" value="2"/></Rating></freeplay>)")},
        {"mission.xml",
         q4fuzz::Bytes(
             R"(<p><Missions><Mission index="0"><StartBudget value="5000"/><StartTime hour="30" minute="-5"/>)"
             R"(<MaxConcurrentlyEvents value="4"/><Weather><Fog intensity="1" color="ff00ff:80"/></Weather>)"
             R"(<Quest><Task><Type value="1"/><Vehicle id="v" price="9"/></Task><Task><Type value="3"/>)"
             R"(<Event id="EFPEventFall" number="2"/></Task></Quest><EventAreas><Area name="a"/></EventAreas>)"
             R"(</Mission></Missions><timezones/></p>)")},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::MountTemp();
    // Process-wide objects are set up once, before the first freeplay is made. Mission index 0
    // matches the index of the Mission element in the second seed.
    static const bool made = [] {
        std::error_code ec;
        std::filesystem::create_directories(q4fuzz::TempFolder() + "/Specs", ec);
        EWeatherStateMachine::Create();
        GetCampaignProgress()->SetNextMissionIndex(0);
        return true;
    }();
    (void)made;
    q4fuzz::WriteTemp("Specs/freeplayparameters.xml", data, size);
    // A new freeplay for each input keeps values read from one input out of the next.
    EFreeplay freeplay;
    freeplay.RegisterEvents();
    freeplay.LoadParameters(true, nullptr);
    ParametersFuzzCheck(freeplay);
    // The same file is read again into the same object, now as the static campaign's overlay, so
    // the second check sees what it left on top of the main values.
    freeplay.mMode = 2;
    freeplay.LoadParameters(false, u"mod:Specs/freeplayparameters.xml");
    ParametersFuzzCheck(freeplay);
    return 0;
}
