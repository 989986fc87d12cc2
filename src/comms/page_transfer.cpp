// Whole-folder transfers: the batches that send, retrieve or compare every
// present page, and the sync dialog runs that carry them.
#include "comms/page_transfer.h"

#include <cstring>

#include "shared/settings/prefs.h"
#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "comms/sync_rows.h"
#include "configdoc/global_record.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"

// A null document, or an image too short to hold the global record, counts as "not present". The
// size test must come before the record view, which would otherwise read past the end of the
// bytes.
bool CPageTransfers::IsIcfPresentIn(ILinkDocument* document, IcfType type) {
  if (!document) return false;
  const std::span<std::uint8_t> bytes = document->GetLinkImage(kEcuGlobalRetrieve);
  if (bytes.size() < global_record::kSize) return false;
  return ConstGlobalFolderRecord(orv::cfg::ImageView(bytes.data(), bytes.size())).IsPresent(type);
}

// With compare and send both false the dialog retrieves. The syncing flag brackets the run, and a
// missing dialog service is treated as a cancel.
int CPageTransfers::RunSync(ILinkDocument* document, bool compare, bool send) {
  IEcuSyncDialog* dialog = m_link.Services().syncDialog;
  m_link.SetSyncing(true);
  const int result = dialog ? dialog->Run(document, compare, send) : orv::IDCANCEL;
  m_link.SetSyncing(false);
  // Requests still queued would otherwise outlive the dialog that was following them.
  if (result != orv::IDOK) m_link.Engine().ClearQueue();
  return result;
}

int CPageTransfers::SendToEcu(ILinkDocument* document) { return RunSync(document, false, true); }

int CPageTransfers::RetrieveFromEcu(ILinkDocument* document) { return RunSync(document, false, false); }

bool CPageTransfers::CompareWithEcu(ILinkDocument* document) {
  return RunSync(document, true, false) == orv::IDOK;
}

// The global record is queued ahead of the loop, which is why the loop skips it. The pages follow
// in kSyncRows order, and DoQueue is called once the batch is complete.
void CPageTransfers::SendAllPresent(ILinkDocument* document) {
  m_link.Engine().QueueRequest(kEcuGlobalSend, IcfImageSize(IcfType::GlobalFolder), document);
  for (const SyncRow& row : kSyncRows) {
    if (row.type == IcfType::GlobalFolder || !IsIcfPresentIn(document, row.type)) continue;
    const IcfKindInfo& kind = IcfKind(row.type);
    m_link.Engine().QueueRequest(kind.send, kind.size, document);
  }
  m_link.Engine().DoQueue();
}

// The document's own global record decides which pages are requested. To match the ECU's set of
// pages, that record has to be retrieved first.
void CPageTransfers::RetrieveAllPresent(ILinkDocument* document) {
  for (const SyncRow& row : kSyncRows) {
    if (row.type == IcfType::GlobalFolder || !IsIcfPresentIn(document, row.type)) continue;
    const IcfKindInfo& kind = IcfKind(row.type);
    m_link.Engine().QueueRequest(kind.retrieve, kind.size, document);
  }
  m_link.Engine().DoQueue();
}

// Controller information concerns no page, so it is queued without a document.
void CPageTransfers::CompareAll(ILinkDocument* document) {
  m_link.Engine().QueueRequest(kEcuControllerInfo, kEcuControllerInfoSize, nullptr);
  m_link.Engine().QueueRequest(kEcuGlobalCompare, IcfImageSize(IcfType::GlobalFolder), document);
  for (const SyncRow& row : kSyncRows) {
    if (row.type == IcfType::GlobalFolder || !IsIcfPresentIn(document, row.type)) continue;
    const IcfKindInfo& kind = IcfKind(row.type);
    m_link.Engine().QueueRequest(kind.compare, kind.size, document);
  }
  m_link.Engine().DoQueue();
}

// Needs no DoQueue, unlike the batches above.
void CPageTransfers::RetrieveGlobalFolder(ILinkDocument* document) {
  m_link.Engine().QueueMessage(kEcuGlobalRetrieve, 0, 0, IcfImageSize(IcfType::GlobalFolder), document, true);
}

// The document must not be null.
void CPageTransfers::SaveEngineeringBlock(ILinkDocument* document) {
  const std::span<std::uint8_t> block = document->GetLinkImage(kEcuEngineeringRetrieve);
  const std::string_view bytes(reinterpret_cast<const char*>(block.data()), block.size());
  // The size is tested first, so a block of the wrong length never replaces an existing file. It
  // leads to the same message as a failed write.
  if (block.size() == kEngineeringBlockSize && orv::WriteFileAtomic(CPrefs::GetEngineeringFilePath(), bytes))
    orv::MessageBox("Saved engineering ICF.", "Engineering ICF Read", orv::MB_ICONEXCLAMATION);
  else
    orv::MessageBox("Unable to open engineering ICF.", "Engineering ICF Error", orv::MB_ICONEXCLAMATION);
}
