// Whole-folder transfers: the batches that send, retrieve or compare every
// present page, and the sync dialog runs that carry them.
#include <cstring>

#include "shared/settings/prefs.h"
#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "comms/sync_rows.h"
#include "configdoc/global_record.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"

bool CCommController::IsIcfPresentIn(ILinkDocument* document, IcfType type) {
  if (!document) return false;
  const std::span<std::uint8_t> bytes = document->GetLinkImage(kEcuGlobalRetrieve);
  if (bytes.size() < global_record::kSize) return false;
  return ConstGlobalFolderRecord(orv::cfg::ImageView(bytes.data(), bytes.size())).IsPresent(type);
}

int CCommController::RunSync(ILinkDocument* document, bool compare, bool send) {
  m_syncing = true;
  const int result = m_syncDialog ? m_syncDialog->Run(document, compare, send) : orv::IDCANCEL;
  m_syncing = false;
  if (result != orv::IDOK) ClearQueue();
  return result;
}

int CCommController::SendToEcu(ILinkDocument* document) { return RunSync(document, false, true); }

int CCommController::RetrieveFromEcu(ILinkDocument* document) { return RunSync(document, false, false); }

bool CCommController::CompareWithEcu(ILinkDocument* document) {
  return RunSync(document, true, false) == orv::IDOK;
}

void CCommController::SendAllPresent(ILinkDocument* document) {
  QueueRequest(kEcuGlobalSend, IcfImageSize(IcfType::GlobalFolder), document);
  for (const SyncRow& row : kSyncRows) {
    if (row.type == IcfType::GlobalFolder || !IsIcfPresentIn(document, row.type)) continue;
    const IcfKindInfo& kind = IcfKind(row.type);
    QueueRequest(kind.send, kind.size, document);
  }
  DoQueue();
}

void CCommController::RetrieveAllPresent(ILinkDocument* document) {
  for (const SyncRow& row : kSyncRows) {
    if (row.type == IcfType::GlobalFolder || !IsIcfPresentIn(document, row.type)) continue;
    const IcfKindInfo& kind = IcfKind(row.type);
    QueueRequest(kind.retrieve, kind.size, document);
  }
  DoQueue();
}

void CCommController::CompareAll(ILinkDocument* document) {
  QueueRequest(kEcuControllerInfo, kEcuControllerInfoSize, nullptr);
  QueueRequest(kEcuGlobalCompare, IcfImageSize(IcfType::GlobalFolder), document);
  for (const SyncRow& row : kSyncRows) {
    if (row.type == IcfType::GlobalFolder || !IsIcfPresentIn(document, row.type)) continue;
    const IcfKindInfo& kind = IcfKind(row.type);
    QueueRequest(kind.compare, kind.size, document);
  }
  DoQueue();
}

void CCommController::RetrieveGlobalFolder(ILinkDocument* document) {
  QueueMessage(kEcuGlobalRetrieve, 0, 0, IcfImageSize(IcfType::GlobalFolder), document, true);
}

void CCommController::ClearQueue() {
  m_queue.Clear();
  // The request in flight (if any) is gone: its reply or time-out only lets
  // the link go on.
  m_frontSent = false;
  m_resending = false;
}

void CCommController::SaveEngineeringBlock(ILinkDocument* document) {
  const std::span<std::uint8_t> block = document->GetLinkImage(kEcuEngineeringRetrieve);
  const std::string_view bytes(reinterpret_cast<const char*>(block.data()), block.size());
  if (block.size() == kEngineeringBlockSize && orv::WriteFileAtomic(CPrefs::GetEngineeringFilePath(), bytes))
    Message("Saved engineering ICF.", "Engineering ICF Read", orv::MB_ICONEXCLAMATION);
  else
    Message("Unable to open engineering ICF.", "Engineering ICF Error", orv::MB_ICONEXCLAMATION);
}
