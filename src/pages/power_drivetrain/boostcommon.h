#pragma once
// What every Boost page asks of the folder besides the image layout.

#include <cstddef>
#include <utility>

class CConfigDoc;
class CGDIPCheckbox;

namespace boostpage {

// The boost target range of the folder's control method, low first and
// always finite (a range that cannot be computed reads 0..0); 0..0 without
// a folder.
std::pair<double, double> BoostTargetRange(const CConfigDoc* doc);

// The two trans-brake/launch check boxes (setup +20 and builder +12) share
// item 1 "T-Brake/Launch", enabled while either flag is set. Clearing `box`
// while the other flag is clear and the item is in use is refused (the box
// is checked again, nothing stored: false). Otherwise its state goes to
// `ownFlag` and the item's enable word follows both flags: true.
bool ApplyLaunchCheck(CConfigDoc& doc, CGDIPCheckbox& box, std::size_t ownFlag, std::size_t otherFlag);

}  // namespace boostpage
