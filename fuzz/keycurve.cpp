// Key curves from outside data: the archive forms (curve, colour curve, optional and baked
// forms) and the XML form. The first byte picks the form. A refused form leaves the curve
// as it was; a read one is written again and reads back to the same bytes.
// fuzz-link: q4_render
#include "fuzz/fuzz.h"

#include "render/timeofday/keycurve.h"

#include <cstdlib>

namespace {

// SerializeX works both ways and the archive decides: one made empty is written to, one made from
// bytes is read from. That is why the curve is taken by non-const reference even for saving.
template <class T>
std::vector<uint8_t> SaveCurve(T& curve) {
    VArchive ar;
    curve.SerializeX(ar);
    return ar.GetData();
}

template <class T>
void ArchiveForm(const uint8_t* data, size_t size) {
    T curve;
    // The bytes of an untouched curve. Comparing them after a refusal shows whether a read that
    // failed halfway left anything behind.
    const std::vector<uint8_t> before = SaveCurve(curve);
    VArchive in(std::vector<uint8_t>(data, data + size));
    curve.SerializeX(in);
    if (in.HasError()) {
        if (SaveCurve(curve) != before) std::abort();
        return;
    }
    // The input itself isn't compared, as it may hold bytes the written form doesn't repeat. Only
    // the curve's own form has to survive the round trip, and it is read into a fresh curve so
    // that nothing carries over.
    const std::vector<uint8_t> written = SaveCurve(curve);
    T again;
    VArchive back(written);
    again.SerializeX(back);
    if (back.HasError() || SaveCurve(again) != written) std::abort();
}

void HolderForms(const uint8_t* data, size_t size) {
    VArchive in(std::vector<uint8_t>(data, data + size));
    VKeyCurvePtr key;
    VColorKeyCurvePtr colour;
    VVectorKeyCurvePtr vector;
    // Five forms stand one after another in a single archive, in the order the seed writes them.
    // The baked reads reuse key and colour, so they also run over holders that the optional reads
    // may have filled.
    VKeyCurveForms::SerializeOptional(in, key);
    VKeyCurveForms::SerializeOptional(in, colour);
    VKeyCurveForms::SerializeBaked(in, key);
    VKeyCurveForms::SerializeBaked(in, colour);
    VKeyCurveForms::SerializeBaked(in, vector);
    // What was read writes and reads again without fault.
    VArchive out;
    VKeyCurveForms::SerializeBaked(out, key);
    VKeyCurveForms::SerializeBaked(out, colour);
    VKeyCurveForms::SerializeBaked(out, vector);
    // No check is made on the first archive: whatever a failed read left in the holders, null
    // included, must still write a form that reads without error.
    VArchive back(out.GetData());
    VKeyCurveForms::SerializeBaked(back, key);
    VKeyCurveForms::SerializeBaked(back, colour);
    VKeyCurveForms::SerializeBaked(back, vector);
    if (back.HasError()) std::abort();
}

void XmlForm(const uint8_t* data, size_t size) {
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size)) return;
    VColorKeyCurvePtr colour;
    VVectorKeyCurvePtr vector;
    VKeyCurvePtr key;
    pugi::xml_node root = doc.first_child();
    VKeyCurveForms::ExchangeXmlChild(root, "colour", colour, false);
    VKeyCurveForms::ExchangeXmlChild(root, "vector", vector, false);
    VKeyCurveForms::ExchangeXmlChild(root, "key", key, false);
    // A child may be absent and leave its pointer null. Building the lookups makes the curves
    // evaluate the points that came from the XML.
    if (colour) colour->UpdateLookupBitmap(24);
    if (vector) vector->CreateLookup(16, 1.0f);
    if (key) key->CreateLookup(16, 1.0f);
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    VColorKeyCurvePtr colour(new VColorKeyCurve());
    colour->SetFromColors(VColorRef(10, 20, 30, 40), VColorRef(200, 150, 100, 50));
    colour->UpdateLookupBitmap(24);
    VKeyCurvePtr key(new VRefCountedKeyCurve(3));
    // Points run from 0 to 2; the first keeps what the constructor gave it. The bounds are brought
    // up to date after the points change and before the lookup is built.
    key->GetPoint(1).pos = 0.5f, key->GetPoint(1).value = 1.0f, key->GetPoint(2).pos = 1.0f;
    key->UpdateBounds();
    key->CreateLookup(8, 1.0f);
    q4fuzz::Seeds seeds;
    // Puts the form's number in front of the body; the numbers 0 to 3 must match the cases in the
    // fuzz entry.
    auto tagged = [](uint8_t tag, const std::vector<uint8_t>& body) {
        std::vector<unsigned char> d{tag};
        d.insert(d.end(), body.begin(), body.end());
        return d;
    };
    seeds.push_back({"key.bin", tagged(0, SaveCurve(*key))});
    seeds.push_back({"colour.bin", tagged(1, SaveCurve(*colour))});
    VArchive holders;
    VVectorKeyCurvePtr vector(new VVectorKeyCurve());
    // Only Z gets the key's points, so X and Y go into the seed as constructed.
    vector->GetZ() = *key;
    vector->UpdateBounds(false);
    vector->CreateLookup(4, 1.0f);
    // Same order and types as the reads in HolderForms; change both together.
    VKeyCurveForms::SerializeOptional(holders, key);
    VKeyCurveForms::SerializeOptional(holders, colour);
    VKeyCurveForms::SerializeBaked(holders, key);
    VKeyCurveForms::SerializeBaked(holders, colour);
    VKeyCurveForms::SerializeBaked(holders, vector);
    seeds.push_back({"holders.bin", tagged(2, holders.GetData())});
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("curves");
    // The last argument true writes the child; XmlForm passes false to read it, under the same
    // three names.
    VKeyCurveForms::ExchangeXmlChild(root, "colour", colour, true);
    VKeyCurveForms::ExchangeXmlChild(root, "vector", vector, true);
    VKeyCurveForms::ExchangeXmlChild(root, "key", key, true);
    struct Writer : pugi::xml_writer {
        std::vector<uint8_t> bytes;
        // pugixml may hand over the document in several pieces, so each call appends.
        void write(const void* d, size_t n) override {
            bytes.insert(bytes.end(), static_cast<const uint8_t*>(d), static_cast<const uint8_t*>(d) + n);
        }
    } writer;
    doc.save(writer);
    seeds.push_back({"curves.xml", tagged(3, writer.bytes)});
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Every byte value leads to a form: 7, for example, gives 3 and so the XML. An input of one
    // byte passes an empty body on.
    switch (data[0] % 4) {
        case 0: ArchiveForm<VKeyCurve>(data + 1, size - 1); break;
        case 1: ArchiveForm<VColorKeyCurve>(data + 1, size - 1); break;
        case 2: HolderForms(data + 1, size - 1); break;
        default: XmlForm(data + 1, size - 1); break;
    }
    return 0;
}
