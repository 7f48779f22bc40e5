#pragma once
// The campaign's list of missions, "Specs/campaign2014.xml", from the table
// media-src/campaign.tsv: one "mission" element a row, in table order.

#include <string>

namespace mediagen {

class MediaOut;

// Writes the file through the program's XML writer; needs "mod:" on the output folder.
// A malformed row stops the generator with its file and line; checkOnly reads the table
// and writes nothing.
bool WriteCampaign(MediaOut& out, const std::string& tableFile, bool checkOnly = false);

} // namespace mediagen
