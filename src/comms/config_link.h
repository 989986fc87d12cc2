#pragma once
// The Global Folder document and the ECU link, joined.
//
// CConfigDocLink is what the link sees of one CConfigDoc (its page images, its
// modified flag and its views). CCommEcuLink is what every CConfigDoc sees of
// the link (open, online, queueing, the latest live frame). The main frame
// owns one CCommEcuLink for its CCommController and installs it as the
// current IEcuLink, so every Global Folder made afterwards talks to the link.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string_view>

#include "comms/comm_controller.h"
#include "comms/link_services.h"
#include "configdoc/configdoc.h"
#include "configdoc/ecu_link.h"

class CConfigDocLink final : public ILinkDocument {
 public:
  explicit CConfigDocLink(CConfigDoc& doc) : m_doc(doc) {}
  CConfigDoc& Document() const { return m_doc; }

  // The image of an ICF kind's (or the global record's) retrieve, send or
  // compare command; the engineering block for the engineering commands.
  std::span<std::uint8_t> GetLinkImage(std::uint32_t command) override;
  void SetLinkModified() override { m_doc.SetModifiedFlag(true); }
  void UpdateLinkViews(std::intptr_t hint) override { m_doc.UpdateAllViews(nullptr, hint); }
  // Title and path follow the retrieved Global Folder name when it is a bare
  // folder name; any other name (a path, "..", control characters, empty)
  // leaves both as they were.
  void OnGlobalRecordArrived() override;
  std::string LinkFolderName() const override;

 private:
  CConfigDoc& m_doc;
};

// A name from outside (the ECU, a file) that may be used as one folder or
// file name: not empty, no "/", "\\", "..", and no control characters.
bool IsBareName(std::string_view name);

class CCommEcuLink final : public IEcuLink {
 public:
  // `isOpen` answers whether a transport (serial port or USB bridge) is open.
  CCommEcuLink(CCommController& link, std::function<bool()> isOpen);
  ~CCommEcuLink() override;

  bool IsOpen() const override { return m_isOpen && m_isOpen(); }
  bool IsOnline() const override { return m_link.IsOnline(); }
  void GoOffline() override;
  // Also forgets the document's link object: the document is closing.
  void DropDocumentRequests(CConfigDoc* doc) override;
  // Queued and sent at once (the queue sends one request at a time).
  bool QueueMessage(std::uint32_t command, std::uint32_t value, std::uint32_t offset, std::uint32_t length,
                    CConfigDoc* doc) override;
  std::span<const std::uint8_t> LatestLiveFrame() const override;

  // The link object of `doc` (made on first use; null for null).
  ILinkDocument* LinkDocument(CConfigDoc* doc);
  // The document behind a link object this adapter made, else null.
  CConfigDoc* DocumentOf(ILinkDocument* linkDoc) const;

 private:
  CCommController& m_link;
  std::function<bool()> m_isOpen;
  std::map<CConfigDoc*, std::unique_ptr<CConfigDocLink>> m_docs;
};
