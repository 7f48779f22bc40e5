// Every particle effect the code starts by name is in the built media: a missing one
// stands in as the magenta "missing" puff in the town.
#include "Game/particles/ParticleEffectTemplate.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kEffectsMedia = Q4_BUILD_MEDIA;
const fs::path kEffectsSources = fs::path(Q4_MEDIA_SOURCES).parent_path();

// The cast is needed because isalnum on a negative char is undefined, and source text may hold
// bytes above 127.
bool EffectNamesIsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The length is checked first: for a word shorter than the tail, s.size() - n would wrap round to
// a huge position and compare would throw.
bool EffectNamesEndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The string literals of a piece of code made of word characters, in order.
std::vector<std::string> EffectNamesLiterals(const std::string& code) {
    std::vector<std::string> out;
    // Each quote is tried as an opening one. A text with a space in it, such as "not an effect",
    // stops short of its closing quote and is passed over, and so is an empty one.
    for (size_t at = code.find('"'); at != std::string::npos; at = code.find('"', at + 1)) {
        size_t end = at + 1;
        while (end < code.size() && EffectNamesIsWordChar(code[end])) ++end;
        if (end < code.size() && code[end] == '"' && end > at + 1) {
            out.push_back(code.substr(at + 1, end - at - 1));
            at = end;
        }
    }
    return out;
}

// The effect names one source spells in the calls that start or load an effect by name
// (directly, through a file's own helper, or when reading a saved effect back): the
// string literals among the call's arguments, and the named constants of the file they
// pass ("kFlashEffect[] = ...").
std::set<std::string> EffectNamesInSource(const std::string& source) {
    // The first pass only gathers constants and calls; names are worked out afterwards, so a
    // constant defined below the call that passes it still counts.
    std::map<std::string, std::string> constants;
    struct Call {
        size_t at;
        std::string arguments;
    };
    std::vector<Call> calls;
    for (size_t at = 0; at < source.size(); ++at) {
        if (!EffectNamesIsWordChar(source[at]) || (at > 0 && EffectNamesIsWordChar(source[at - 1]))) continue;
        size_t end = at;
        while (end < source.size() && EffectNamesIsWordChar(source[end])) ++end;
        const std::string word = source.substr(at, end - at);
        size_t next = end;
        while (next < source.size() && source[next] == ' ') ++next;
        if (word.size() > 1 && word[0] == 'k' && std::isupper(static_cast<unsigned char>(word[1]))) {
            // "kName[] = "text"" or "kName = u"text"".
            size_t v = next;
            if (source.compare(v, 2, "[]") == 0) v += 2;
            while (v < source.size() && source[v] == ' ') ++v;
            if (v < source.size() && source[v] == '=') {
                ++v;
                while (v < source.size() && source[v] == ' ') ++v;
                if (v < source.size() && source[v] == 'u') ++v;
                // A quote must follow the = directly, but for one u: kFlash[] = "flash01" gives
                // flash01, while the comparison kFlash == "x" meets the second = and is not
                // recorded. A literal cut off by the 80 characters has no closing quote and is not
                // found.
                const std::vector<std::string> text = EffectNamesLiterals(source.substr(v, 80));
                if (v < source.size() && source[v] == '"' && !text.empty())
                    constants.emplace(word, text.front());
            }
        } else if (next < source.size() && source[next] == '(') {
            // Only the end of the word is compared, so CarCreateEffect counts through its
            // CreateEffect. A helper with another ending has to be added to the list, or the
            // effects named in its calls go unseen.
            bool starts = EffectNamesEndsWith(word, "EmitParticles");
            for (const char* tail : {"CreateEffect", "LoadParticleEffect", "MakeEffect", "IdleEffect",
                                     "ReadShotEffect", "ReadEffect"})
                starts = starts || EffectNamesEndsWith(word, tail);
            if (starts) {
                // Brackets are counted so that the inner pair in CreateEffect(BLString("marker"))
                // does not end the arguments. The loop leaves close one past the final bracket, so
                // the piece cut out includes that bracket, which is no word character and does no
                // harm.
                size_t close = next + 1;
                for (int depth = 1; close < source.size() && depth > 0; ++close)
                    depth += source[close] == '(' ? 1 : source[close] == ')' ? -1 : 0;
                calls.push_back({at, source.substr(next + 1, close - next - 1)});
            }
        }
        // Goes on right after the word and not after the whole call, so calls nested in the
        // arguments are found too.
        at = end - 1;
    }
    std::set<std::string> names;
    for (const auto& [callAt, arguments] : calls) {
        for (const std::string& literal : EffectNamesLiterals(arguments)) names.insert(literal);
        for (size_t at = 0; at < arguments.size(); ++at) {
            if (!EffectNamesIsWordChar(arguments[at]) || (at > 0 && EffectNamesIsWordChar(arguments[at - 1])))
                continue;
            size_t end = at;
            while (end < arguments.size() && EffectNamesIsWordChar(arguments[end])) ++end;
            const std::string word = arguments.substr(at, end - at);
            at = end;
            if (auto c = constants.find(word); c != constants.end()) {
                names.insert(c->second);
                continue;
            }
            // A variable: the literals of its last assignment a little before the call
            // ("name = hot ? "a" : "b";").
            const size_t from = callAt > 1500 ? callAt - 1500 : 0;
            const std::string before = source.substr(from, callAt - from);
            // Walks back from the call to the nearest assignment. At position 0 it has to stop by
            // hand: found - 1 would wrap to npos and the search would start again from the end,
            // for ever.
            for (size_t found = before.rfind(word); found != std::string::npos;
                 found = found == 0 ? std::string::npos : before.rfind(word, found - 1)) {
                if (found > 0 && EffectNamesIsWordChar(before[found - 1])) continue;
                size_t eq = found + word.size();
                while (eq < before.size() && before[eq] == ' ') ++eq;
                if (eq + 1 >= before.size() || before[eq] != '=' || before[eq + 1] == '=') continue;
                const size_t semicolon = before.find(';', eq);
                // Both sides of a choice count: name = hot ? "burn01" : "smoke02"; gives burn01
                // and smoke02.
                for (const std::string& literal : EffectNamesLiterals(before.substr(eq, semicolon - eq)))
                    names.insert(literal);
                break;
            }
        }
    }
    return names;
}

// The set must match exactly, so the decoys matter as much as the hits: unused01 is passed to no
// call, kFlashy must not be read as kFlash, and Print and G are not effect calls.
TEST(EffectNames, TheScanFindsLiteralsHelpersAndConstants) {
    const std::string source = R"src(
constexpr const char kFlash[] = "flash01";
constexpr const char kUnused[] = "unused01";
void A() { m = ParticleManager::Instance().CreateEffect(BLString("marker")); }
void B() { m = CarCreateEffect("tyre01", at, Turn(2.0f)); n = IdleEffect(kFlash); }
bool C(EArchive& a) { return ReadShotEffect(a, mShot, "shot01"); }
void D() { Print("not an effect"); x = kFlashy; }
void E(bool hot) { BLString name; if (x) name = hot ? "burn01" : "smoke02"; m = CreateEffect(name); }
void F() { BLString other = "not either"; G(other); }
)src";
    EXPECT_EQ(EffectNamesInSource(source),
              (std::set<std::string>{"flash01", "marker", "tyre01", "shot01", "burn01", "smoke02"}));
}

TEST(EffectNames, EveryEffectTheCodeStartsIsInTheMedia) {
    std::map<std::string, std::string> used; // name -> first file
    for (const char* folder : {"Game", "GUI", "app", "net"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kEffectsSources / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string source = ReadStreamAs<std::string>(in);
            // Each single-word literal in a matching call is taken for an effect name, so some
            // other one-word string passed there would be reported below as a missing effect.
            for (const std::string& name : EffectNamesInSource(source))
                used.emplace(name, entry.path().string());
        }
    }
    // The ones a player meets on the way of a free play shift, so the scan cannot go blind.
    for (const char* name : {"unitmove", "flashgrenade01", "lumberdust01", "doorsplints01", "dogsnow01",
                             "waterjet", "useextinguish"})
        EXPECT_TRUE(used.count(name)) << name << " is no longer found in the code";

    const BLWString root((kEffectsMedia.string() + "/").c_str());
    BLFileSystem::AddDevice(u"base", root);
    os::InvalidatePathCache();
    for (const auto& [name, file] : used) {
        const std::string path = "base:Emitters/" + name + ".xml";
        const bool there = BLFileSystem::Exists(BLWString(path.c_str()));
        // An expectation and not an assertion, so that one run lists every missing effect and the
        // device is still removed at the end.
        EXPECT_TRUE(there) << name << " (" << file << ")";
        if (!there) continue;
        // It reads through the game's own reader and draws something.
        ParticleEffectTemplate effect{BLString(name.c_str())};
        EXPECT_TRUE(effect.Load(BLString(path.c_str()))) << name;
        EXPECT_GT(effect.GetLayerCount(), 0) << name;
    }
    BLFileSystem::RemoveDevice(u"base");
}

} // namespace
