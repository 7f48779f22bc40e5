#include "tools/mediagen/gui186.h"

#include "re_dodeziz/xml.h"
#include "tools/mediagen/output.h"

#include <string>

namespace mediagen {

bool WriteTransaid(MediaOut& out) {
    BLXmlDocument doc;
    doc.LinkEndChild(new BLXmlElement("transaid"));
    std::string disk;
    if (!out.MakeFolders("Specs", disk)) return false;
    if (!doc.SaveFile(u"mod:Specs/transaid.xml")) {
        out.SetError("Specs/transaid.xml: cannot write the file");
        return false;
    }
    return out.Record("Specs/transaid.xml");
}

} // namespace mediagen
