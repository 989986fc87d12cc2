/*
 * Joins configuration documents to the ECU link. One class wraps a document: it finds the memory a
 * command reads or writes and renames the folder after a global record arrives. The other passes
 * requests to the link, making a document's wrapper on first use and keeping it until that
 * document's requests are dropped.
 */
#include "comms/config_link.h"

#include <utility>

#include "configdoc/icf_types.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"

std::span<std::uint8_t> CConfigDocLink::GetLinkImage(std::uint32_t command) {
  if (command == kEngineeringRetrieve || command == kEngineeringSend) {
    auto block = m_doc.EngineeringBlock();
    return {block.data(), block.size()};
  }
  const IcfKindInfo* kind = FindIcfKindByCommand(command);
  if (!kind) return {};
  return m_doc.Image(kind->type).span();
}

bool IsBareName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (char ch : name) {
    // Unsigned, so that bytes from 0x80 up do not turn negative, fall below 0x20 and get refused.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

void CConfigDocLink::OnGlobalRecordArrived() {
  const std::string name = m_doc.Global().FolderName();
  if (!IsBareName(name)) {
    // Never a path: the folder keeps its name and place.
    orv::MessageBox("The Global Folder name received from the ECU cannot be used as a folder name.\nThe folder "
                    "keeps the name \"" + m_doc.GetTitle() + "\".",
                    "Global Folder Name", orv::MB_ICONEXCLAMATION);
    return;
  }
  const std::string shown = orv::AnsiToFileName(name);
  if (m_doc.GetTitle() == shown) return;
  m_doc.SetTitle(shown);
  std::string path = m_doc.GetPathName();
  if (path.empty()) return;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::size_t slash = path.find_last_of('/');
  // Only the last part changes: "/a/b/Old/" with the new name "New" has lost its trailing slash by
  // now and becomes "/a/b/New". A path without a slash becomes just the name.
  path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + shown;
  m_doc.SetPathName(path, false);  // not a file the user opened: the recent list stays
}

std::string CConfigDocLink::LinkFolderName() const {
  const std::string name = m_doc.Global().FolderName();
  // A record without a name falls back to the title, converted to ANSI as the record's own name
  // is.
  return name.empty() ? orv::FileNameToAnsi(m_doc.GetTitle()) : name;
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
  // The live feed is told while the wrapper still exists; erasing the entry destroys it.
  m_link.Live().DocumentClosing(it->second.get());
  m_docs.erase(it);
}

bool CCommEcuLink::QueueMessage(std::uint32_t command, std::uint32_t value, std::uint32_t offset,
                                std::uint32_t length, CConfigDoc* doc) {
  m_link.QueueMessage(command, value, offset, length, LinkDocument(doc), true);
  return true;
}

std::span<const std::uint8_t> CCommEcuLink::LatestLiveFrame() const {
  if (m_link.Live().GetLiveFrameCount() == 0) return {};
  return {m_link.Records().LatestLiveFrame(), kLiveFrameSize};
}

ILinkDocument* CCommEcuLink::LinkDocument(CConfigDoc* doc) {
  if (!doc) return nullptr;
  // A document keeps one wrapper at one address while its entry lasts, which lets DocumentOf find
  // the document again by comparing pointers.
  auto& slot = m_docs[doc];
  if (!slot) slot = std::make_unique<CConfigDocLink>(*doc);
  return slot.get();
}

CConfigDoc* CCommEcuLink::DocumentOf(ILinkDocument* linkDoc) const {
  for (const auto& [doc, link] : m_docs)
    if (link.get() == linkDoc) return doc;
  return nullptr;
}
