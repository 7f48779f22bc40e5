// Light definitions as a prototype file gives them, drawn by a light source: quad corners
// missing from the file keep their defaults, and odd polygons (no points, one, two, a
// thousand) give only what they can without writing past what they announce.

#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/world/lightsource.h"
#include "tests/Game/objects/objecttestutil.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace {

// Writes small prototype files into the mod folder, loads them through the prototype manager and
// checks what a light source makes of the result. Read puts the XML on disk, has the manager
// rescan and hands back the file's one light. The tests build an ELightSource on that definition
// and ask BuildVertices for the quad or for a polygon by its index. The pointer is borrowed: the
// prototype keeps the definition.
class LightPrototypeTest : public objecttest::ObjectTest {
protected:
    // The lights of a prototype file whose one light has the given inner XML.
    const ELightDefinition* Read(const std::string& name, const std::string& inner) {
        std::filesystem::create_directories(mod.Path("Prototypes/Objects/Misc"));
        mod.Write("Prototypes/Objects/Misc/" + name + ".q4p", R"(<Prototype Name=")" + name +
                                                                  R"("><lights><light id="1" radiate="1">)" +
                                                                  inner + "</light></lights></Prototype>");
        EPrototypeManager* manager = GetPrototypeManager();
        manager->Rescan();
        // Widens the name character by character, which holds for plain ASCII names only.
        const std::u16string path =
            u"mod:Prototypes/Objects/Misc/" + std::u16string(name.begin(), name.end()) + u".q4p";
        EPrototype* p = manager->GetPrototype(path.c_str());
        EXPECT_NE(p, nullptr);
        // A helper that returns a value cannot use ASSERT, so it returns null and the caller's
        // ASSERT_NE stops the test.
        if (!p || p->mLights.size() != 1) return nullptr;
        return p->mLights[0].get();
    }
};

TEST_F(LightPrototypeTest, MissingQuadCornersKeepTheirDefaults) {
    const ELightDefinition defaults;
    const struct {
        const char* name;
        const char* points;
        int given;
    } cases[] = {{"none", "<points/>", 0},
                 {"one", R"(<points><point x="5" y="6" z="7"/></points>)", 1},
                 {"absent", "", 0}};
    for (const auto& c : cases) {
        const ELightDefinition* d = Read(c.name, c.points);
        ASSERT_NE(d, nullptr) << c.name;
        for (int k = 0; k < 4; ++k) {
            // With one point given, corner 0 must be (5, 6, 7) and corners 1 to 3 the defaults;
            // with none given, all four are defaults.
            const VisVector_cl want = k < c.given ? VisVector_cl(5, 6, 7) : defaults.mCorners[k];
            EXPECT_EQ(d->mCorners[k], want) << c.name << " corner " << k;
        }
        ELightSource light(nullptr, d);
        // Two triangles of three vertices fill six of the seven slots.
        std::vector<ELightSource::Vertex> v(7);
        int triangles = 0;
        ASSERT_EQ(light.BuildVertices(v.data(), ELightSource::kKindQuad, -1, triangles), 6) << c.name;
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(std::isfinite(v[size_t(i)].x) && std::isfinite(v[size_t(i)].y));
    }
}

TEST_F(LightPrototypeTest, OddPolygonsGiveOnlyWhatTheyCan) {
    std::string thousand;
    for (int i = 0; i < 1000; ++i) {
        const float a = 2.0f * VisMath_cl::kPi * float(i) / 1000.0f;
        thousand += "<point x=\"" + std::to_string(100 * std::cos(a)) + "\" y=\"" +
                    std::to_string(100 * std::sin(a)) + "\" z=\"0\"/>";
    }
    const ELightDefinition* d = Read(
        "panes", R"(<polydata polygon="1"><litpolygon/><litpolygon><point x="1" y="1" z="0"/></litpolygon>)"
                 R"(<litpolygon><point x="1" y="1" z="0"/><point x="2" y="1" z="0"/></litpolygon>)"
                 R"(<litpolygon>)" +
                     thousand + "</litpolygon></polydata>");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->mPolygons.size(), 4u);
    ELightSource light(nullptr, d);
    // A polygon of n points gives n - 2 triangles: 1000 points make 998, or 2994 vertices. The
    // three short polygons add nothing.
    const int announced = light.GetVertexCount(ELightSource::kKindPolygon);
    EXPECT_EQ(announced, 3 * 998);
    // Sized to exactly what was announced, so one vertex too many would land outside the vector.
    std::vector<ELightSource::Vertex> v(static_cast<size_t>(announced));
    const int want[4] = {0, 0, 0, 3 * 998};
    for (int i = 0; i < 4; ++i) {
        // Starts at -1 so that the zero expected of the short polygons has to be written by
        // BuildVertices.
        int triangles = -1;
        EXPECT_EQ(light.BuildVertices(v.data(), ELightSource::kKindPolygon, i, triangles), want[i]) << i;
        EXPECT_EQ(triangles, want[i] / 3) << i;
    }
}

} // namespace
