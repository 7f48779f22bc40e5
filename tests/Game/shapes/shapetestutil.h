#pragma once
// Helpers of the shape tests: the scene tests' scratch folder, file bytes and console
// line, and a path in wide form.

#include "../scene/scenetestutil.h"

#include "re_dodeziz/string.h"

#include <string>

namespace shapetest {

using scenetest::LastConsoleLine;
using scenetest::ReadFileBytes;
using scenetest::TempDir;
using scenetest::WriteFileBytes;

inline BLWString WidePath(const std::string& path) {
    return BLWString(path.c_str());
}

} // namespace shapetest
