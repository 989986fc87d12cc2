#include "configdoc/iomgr.h"

CIOMgr::CIOMgr(CConfigDoc* doc, std::span<PinRecord, kPinTableRows> pins) : m_doc(doc), m_pins(pins) {}

void CIOMgr::BuildPinTable() {
  for (int i = 0; i < kPinTableRows; ++i) m_pins[static_cast<std::size_t>(i)].index = i;
}

bool CIOMgr::ReleaseIcfPins(IcfType) { return true; }
