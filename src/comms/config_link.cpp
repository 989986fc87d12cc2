#include "comms/config_link.h"

#include <utility>

#include "configdoc/icf_types.h"

std::span<std::uint8_t> CConfigDocLink::GetLinkImage(std::uint32_t command) {
  if (command == kEngineeringRetrieve || command == kEngineeringSend) {
    auto block = m_doc.EngineeringBlock();
    return {block.data(), block.size()};
  }
  const IcfKindInfo* kind = FindIcfKindByCommand(command);
  if (!kind) return {};
  return m_doc.Image(kind->type).span();
}

CCommEcuLink::CCommEcuLink(CCommController& link, std::function<bool()> isOpen)
    : m_link(link), m_isOpen(std::move(isOpen)) {}

CCommEcuLink::~CCommEcuLink() = default;

void CCommEcuLink::GoOffline() {
  if (m_link.IsOnline()) m_link.ToggleOnline();
}

void CCommEcuLink::DropDocumentRequests(CConfigDoc* doc) {
  auto it = m_docs.find(doc);
  if (it == m_docs.end()) return;
  m_link.DropDocumentRequests(it->second.get());
  m_docs.erase(it);
}

bool CCommEcuLink::QueueMessage(std::uint32_t command, std::uint32_t value, std::uint32_t offset,
                                std::uint32_t length, CConfigDoc* doc) {
  m_link.QueueMessage(command, value, offset, length, LinkDocument(doc), true);
  return true;
}

std::span<const std::uint8_t> CCommEcuLink::LatestLiveFrame() const {
  if (m_link.GetLiveFrameCount() == 0) return {};
  return {m_link.LatestLiveFrame(), kLiveFrameSize};
}

ILinkDocument* CCommEcuLink::LinkDocument(CConfigDoc* doc) {
  if (!doc) return nullptr;
  auto& slot = m_docs[doc];
  if (!slot) slot = std::make_unique<CConfigDocLink>(*doc);
  return slot.get();
}

CConfigDoc* CCommEcuLink::DocumentOf(ILinkDocument* linkDoc) const {
  for (const auto& [doc, link] : m_docs)
    if (link.get() == linkDoc) return doc;
  return nullptr;
}
