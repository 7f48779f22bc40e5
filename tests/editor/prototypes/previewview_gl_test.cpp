// The preview view on real GL: a flat-coloured box prototype rendered into the view's own
// target with the editor's unlit technique, the clear colour around it.

#include "editor/prototypes/previewmodel.h"
#include "editor/prototypes/previewview.h"

#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "platform/engine/vapp.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "tests/platform/engine/gl_fixture.h"
#include "tests/platform/engine/media_fixture.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// A 1 x 1 uncompressed 32-bit TGA of one colour.
std::vector<uint8_t> SolidTga(uint8_t r, uint8_t g, uint8_t b) {
    // The vector starts as a zeroed 18-byte TGA header, and only the fields that differ from zero
    // are set after it. Byte 2 is the image type, bytes 12 and 14 the low halves of width and
    // height, byte 16 the bits per pixel and byte 17 the number of alpha bits.
    std::vector<uint8_t> t(18, 0);
    t[2] = 2;
    t[12] = 1, t[14] = 1;
    t[16] = 32, t[17] = 8;
    // TGA stores a pixel blue first, so SolidTga(204, 102, 51) appends 51, 102, 204, 255.
    t.insert(t.end(), {b, g, r, 255});
    return t;
}

std::vector<uint8_t> SourceFile(const char* name) {
    std::ifstream in(std::string(Q4_SOURCE_MEDIA "/") + name, std::ios::binary);
    return ReadStreamAs<std::vector<uint8_t>>(in);
}

class PreviewViewGL : public MediaTest {
protected:
    VisionApp_cl app;
    OffscreenGL gl;

    // The shader sources and the texture go into the streams before the library is loaded and the
    // engine starts. A failed assertion here keeps the test body from running.
    void SetUp() override {
        MediaTest::SetUp();
        for (const char* f :
             {"shaders/sw_editor.ShaderLib", "shaders/glsl/forward.vert", "shaders/glsl/forward.frag",
              "shaders/glsl/particle.vert", "shaders/glsl/particle.frag"})
            streams.Put(f, SourceFile(f));
        streams.Put("Textures/flat.tga", SolidTga(204, 102, 51));
        Vision::Shaders.ResetProgramCache();
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/sw_editor"));
        RegisterPhysicsEntityTypes();
        gl.Start(app, 64, 48);
    }
    void TearDown() override {
        if (app.IsEngineInitialized()) app.DeInitEngine();
        MediaTest::TearDown();
    }
};

TEST_F(PreviewViewGL, ABoxPrototypeIsDrawnIntoTheViewsTarget) {
    // Without a GL context the test ends here and passes with nothing checked.
    if (!gl.Started()) return;
    EPrototype box(EPrototype::kObject, BLWString("Objects"), BLWString("Box"), BLWString("box.xml"),
                   EPrototype::New{});
    box.mModelName = VisStockMedia::kBoxModel;
    {
        EPreviewView view(XRect{0, 0, 128, 96}, BLString(""), "test:/glpreview", false);
        ASSERT_NE(view.GetRenderLoop()->GetEntityTechnique(), nullptr);
        EPreviewModel model;
        model.SetPrototype(&box, false);
        VisModel_cl* mesh = model.GetModelEntity()->GetEngineEntity()->GetMesh();
        ASSERT_NE(mesh, nullptr);
        // Each surface gets the flat texture, so the centre texel has the known colour whichever
        // surface it falls on.
        for (int i = 0; i < mesh->GetSurfaceCount(); ++i)
            mesh->GetSurface(i)->SetBaseTextureName("Textures/flat.tga");
        model.SetPosition(VisVector_cl(0, 0, 0));
        view.SetTarget(VisVector_cl(0, 0, 50));
        std::vector<VisBaseEntity_cl*> scene;
        model.CollectEngineEntities(scene);
        view.RenderScene(&scene, nullptr);
        model.Hide();

        float centre[4] = {}, corner[4] = {};
        VisRenderableTexture_cl* target = view.GetColourTexture();
        // The view was made with useRect false, so its target is 512 x 512 and not 128 x 96: texel
        // (256, 256) is its middle.
        ASSERT_TRUE(target->ReadTexel(256, 256, centre));
        ASSERT_TRUE(target->ReadTexel(2, 2, corner));
        // The flat texture unlit, whatever the light; black around the model.
        const float want[3] = {204 / 255.0f, 102 / 255.0f, 51 / 255.0f};
        for (int i = 0; i < 3; ++i) {
            // Two steps of an 8-bit channel are allowed for rounding.
            EXPECT_NEAR(centre[i], want[i], 2.0f / 255) << "channel " << i;
            EXPECT_NEAR(corner[i], 0.0f, 2.0f / 255) << "channel " << i;
        }
        EXPECT_NEAR(corner[3], 1.0f, 2.0f / 255);
    }
}

} // namespace
