/*
 * Turns a table of missions into an XML document in memory and saves it once every row has passed
 * its checks. A row's numbers are checked first, then it becomes one element, with its flags added
 * last. A bad cell leaves through CampaignFail before the saving step. A check-only run takes the
 * same path up to that step, so it finds the same table errors as a real run.
 */
#include "tools/mediagen/campaign.h"

#include "re_dodeziz/xml.h"
#include "tools/mediagen/families.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/sources.h"

#include <string>
#include <vector>

namespace mediagen {
namespace {

// The table's columns: name, index, order, map, script, video, budget, then the flags
// as a comma list of "final", "tutorial", "transevac", "hasCampaign", "specialMission",
// "specialMission2013", "specialMission2014" ("-" for none); a transevac mission's budget
// for the units bought before it starts as "transevacBudget=<amount>" among the flags.
constexpr size_t kCampaignColumns = 8;
// A matching flag is written unchanged as an attribute's name, so the spelling here is also the
// spelling in the XML.
const char* const kCampaignFlags[] = {
    "final",          "tutorial",           "transevac",         "hasCampaign",
    "specialMission", "specialMission2013", "specialMission2014"};

// Always returns false, so a caller can report the error and leave in one statement.
bool CampaignFail(MediaOut& out, const std::string& file, int line, const std::string& reason) {
    out.SetError(file + ":" + std::to_string(line) + ": " + reason);
    return false;
}

} // namespace

bool WriteCampaign(MediaOut& out, const std::string& tableFile, bool checkOnly) {
    std::string text, error;
    std::vector<TableRow> rows;
    if (!ReadFile(tableFile, text)) {
        out.SetError(tableFile + ": cannot read the file");
        return false;
    }
    // The cells are read below by fixed position up to c[7] with no size check, so this call must
    // let through only rows of kCampaignColumns cells.
    if (!ParseTable(tableFile, text, kCampaignColumns, kCampaignColumns, rows, error)) {
        out.SetError(error);
        return false;
    }
    BLXmlDocument doc;
    auto* root = new BLXmlElement("campaign");
    doc.LinkEndChild(root);
    for (const TableRow& row : rows) {
        const std::vector<std::string>& c = row.cells;
        int index = 0, order = 0, budget = 0;
        // The parsed numbers serve only the checks; the attributes below take the cell's own text.
        if (!ParseInt(c[1], index) || index < 0 || index > 999)
            return CampaignFail(out, tableFile, row.line, "the index must be a whole number 0 to 999");
        if (!ParseInt(c[2], order) || order < 0)
            return CampaignFail(out, tableFile, row.line, "the order must be a whole number 0 or above");
        if (!ParseInt(c[6], budget) || budget < -1)
            return CampaignFail(out, tableFile, row.line,
                                "the budget must be a whole number (-1: unlimited)");
        auto* mission = new BLXmlElement("mission");
        root->LinkEndChild(mission);
        mission->SetAttribute("name", c[0].c_str());
        mission->SetAttribute("index", c[1].c_str());
        mission->SetAttribute("order", c[2].c_str());
        mission->SetAttribute("map", c[3].c_str());
        mission->SetAttribute("script", c[4].c_str());
        if (c[5] != "-") mission->SetAttribute("video", c[5].c_str());
        mission->SetAttribute("budget", c[6].c_str());
        if (c[7] == "-") continue;
        size_t start = 0;
        // The "<=" lets a trailing comma yield one more, empty flag: "final," has size 6 and start
        // becomes 6, so the empty text is refused as unknown. An empty cell is refused the same
        // way; only "-" means no flags.
        while (start <= c[7].size()) {
            const size_t comma = c[7].find(',', start);
            const std::string flag =
                c[7].substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            static const std::string kBudgetFlag = "transevacBudget=";
            if (flag.rfind(kBudgetFlag, 0) == 0) {
                int amount = 0;
                if (!ParseInt(flag.substr(kBudgetFlag.size()), amount) || amount < 0)
                    return CampaignFail(out, tableFile, row.line,
                                        "the transevac budget must be a whole number 0 or above");
                // Unlike the budget column, this value is written from the parsed number.
                mission->SetAttribute("transevacBudget", std::to_string(amount).c_str());
                if (comma == std::string::npos) break;
                start = comma + 1;
                continue;
            }
            bool known = false;
            for (const char* name : kCampaignFlags) known = known || flag == name;
            if (!known) return CampaignFail(out, tableFile, row.line, "unknown flag \"" + flag + "\"");
            mission->SetAttribute(flag.c_str(), "1");
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    if (checkOnly) return true;
    std::string disk;
    if (!out.MakeFolders("Specs", disk)) return false;
    if (!doc.SaveFile(u"mod:Specs/campaign2014.xml")) {
        out.SetError("Specs/campaign2014.xml: cannot write the file");
        return false;
    }
    // The document saved itself without going through out.Write, so the file is made known to the
    // output here.
    return out.Record("Specs/campaign2014.xml");
}

} // namespace mediagen
