// Prototype files, text and binary: any file loads as an object and as a person
// prototype (with the defaults where it says nothing usable) and saves again in the
// text form.
#include "fuzz/fuzz.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypetypes.h"
#include "platform/os/files.h"
#include "re_dodeziz/variable.h"

namespace {

// The seeds come from one XML text: it is loaded as a person and saved twice, under two values of
// q4_loadbinary and two extensions. Each run writes its input to a temporary file and builds an
// object and a person from that same file before either is saved. The variable is process-wide
// state, so it has to be set before each load or save that depends on it.
const char kSource[] =
    R"(<Prototype Name="Bench" Placement="2" ShadowCull="5" Flags="4" SpecExp="12.5" Voice="1"
  Gender="1" Role="4"><Resistance><Type index="0" value="5"/><Type index="7" value="2.9"/></Resistance>
  <animations><animation name="open" mode="2" speed="2.5" animatealways="1"/></animations>
  <commands><command name="Heal"/></commands>
  <lights><light id="3" radiate="1" offset="10, -20, 30" flashfreq="1.50" color="ff102030" lighttype="2">
      <points><point x="12.7" y="-5" z="1"/></points>
      <polydata polygon="1"><litpolygon litpolycolor="80ff0000" textured="1"><point x="1.5" y="2" z="0"/>
      </litpolygon></polydata></light><light/></lights>
  <contvol rotation="0 -1 0 1 0 0 0 0 1"><position x="1" y="2" z="3"/><extents x="10" y="20" z="30"/></contvol>
</Prototype>)";

void SetLoadBinary(int value) {
    // Without a registered variable of this name the call does nothing.
    if (BLVariable* v = GetVariableManager()->Find("q4_loadbinary")) v->SetInt(value);
}

std::vector<unsigned char> Utf16(const char* text) {
    // FF FE is the little-endian byte order mark. Each char then becomes its own value and a zero
    // byte, so "<P" gives 3C 00 50 00; this is right for plain ASCII text only.
    std::vector<unsigned char> out = {0xFF, 0xFE};
    for (const char* p = text; *p; ++p) out.push_back(uint8_t(*p)), out.push_back(0);
    return out;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    q4fuzz::MountTemp();
    const std::vector<unsigned char> source = Utf16(kSource);
    q4fuzz::WriteTemp("source.q3p", source.data(), source.size());
    // Files were just written behind the path lookup's back, so its cache is dropped before a
    // "mod:" name is resolved.
    os::InvalidatePathCache();
    SetLoadBinary(0);
    EPrototypePerson p(u"Civil", u"mod:source.q3p");
    // Save takes no path and works from mFilePath, so the field is pointed away from the source
    // first.
    p.mFilePath = u"mod:text.q3p";
    p.Save();
    // The person is not loaded again: both seeds hold the same content, and only the variable and
    // the target name differ.
    SetLoadBinary(2);
    p.mFilePath = u"mod:binary.q4p";
    p.Save();
    os::InvalidatePathCache();
    return {{"text.q4p", q4fuzz::ReadFile(q4fuzz::TempFolder() + "/text.q3p")},
            {"binary.q4p", q4fuzz::ReadFile(q4fuzz::TempFolder() + "/binary.q4p")}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::MountTemp();
    q4fuzz::WriteTemp("in.q4p", data, size);
    os::InvalidatePathCache();
    SetLoadBinary(2); // binary files read as binary, text files as text
    EPrototype object(EPrototype::kObject, u"Misc", u"mod:in.q4p", true);
    EPrototypePerson person(u"Civil", u"mod:in.q4p");
    // Back to 0 before saving, the value under which the text seed was made; the next run sets 2
    // again before it loads.
    SetLoadBinary(0);
    person.mFilePath = u"mod:out.q3p";
    person.Save();
    // Both prototypes save under the same name, as only the saving itself is exercised and nothing
    // reads the result.
    object.mFilePath = u"mod:out.q3p";
    object.Save();
    return 0;
}
