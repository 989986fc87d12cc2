#pragma once
// What every Boost page asks of the folder besides the image layout.

#include <utility>

class CConfigDoc;

namespace boostpage {

// The boost target range of the folder's control method, low first and
// always finite (a range that cannot be computed reads 0..0); 0..0 without
// a folder.
std::pair<double, double> BoostTargetRange(const CConfigDoc* doc);

}  // namespace boostpage
