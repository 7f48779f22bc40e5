// Physics descriptions in a prototype's binary and text forms: any element reads, and
// what was read writes again.
#include "fuzz/fuzz.h"

#include "Game/physics/PhysicsObjectDesc.h"
#include "re_dodeziz/document.h"
#include "re_dodeziz/xml.h"

#include <memory>

namespace {
// Reads a physics description from a binary or text document and writes it in both forms. Sample
// builds the seeds' description, with three bodies that each carry one geometry of class 0, 1 or
// 2. Nothing is compared after writing, so the test is that reading and writing complete.
std::unique_ptr<EPhysicsObjectDesc> Sample() {
    auto d = std::make_unique<EPhysicsObjectDesc>();
    d->mEnabled = true;
    for (int cls = 0; cls < 3; ++cls) {
        auto g = std::make_unique<EPhysicsGeomDesc>();
        g->mClass = cls;
        g->mSize = VisVector_cl(100, 50, 20);
        EPhysicsBodyDesc* b = d->AddBody();
        b->mName = "bone";
        b->mTotalMass = 80.0f;
        // The move hands the geometry to the body, so g is empty afterwards and must not be used.
        b->AddGeom(std::move(g));
    }
    return d;
}
} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    auto d = Sample();
    BLBinXmlDocument binary;
    d->WriteBinary(binary.AddChild("Prototype"));
    BLXmlDocument text;
    auto* root = new BLXmlElement("Prototype");
    text.LinkEndChild(root);
    d->WriteXml(root);
    return {{"binary.q4p", binary.SaveToMemory()}, {"text.xml", text.SaveToMemory()}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EPhysicsObjectDesc desc;
    BLBinXmlDocument binary;
    BLXmlDocument text;
    // Binary is tried first, and text only if that gives no root element. Input that is neither
    // ends the run.
    if (binary.Parse(data, size) && binary.RootElement()) {
        desc.ReadBinary(binary.RootElement());
    } else if (text.Parse(data, size) && text.RootElement()) {
        desc.ReadXml(text.RootElement());
    } else {
        return 0;
    }
    BLBinXmlDocument out;
    // Both writers run whichever form was read, so a description from text also goes through the
    // binary writer.
    desc.WriteBinary(out.AddChild("Prototype"));
    auto* root = new BLXmlElement("Prototype");
    BLXmlDocument outText;
    outText.LinkEndChild(root);
    desc.WriteXml(root);
    return 0;
}
