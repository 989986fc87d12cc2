#pragma once
// Whole-folder transfers: the batches that send, retrieve or compare every
// present page, and the sync dialog runs that carry them.

#include "configdoc/icf_types.h"

class CCommController;
class ILinkDocument;

class CPageTransfers {
 public:
  explicit CPageTransfers(CCommController& link) : m_link(link) {}
  CPageTransfers(const CPageTransfers&) = delete;
  CPageTransfers& operator=(const CPageTransfers&) = delete;

  // The sync dialog in send, retrieve or compare mode on `document`, with the
  // syncing flag set while it runs; the dialog's result (IDOK, IDCANCEL).
  // Cancel empties the request queue.
  int SendToEcu(ILinkDocument* document);
  int RetrieveFromEcu(ILinkDocument* document);
  bool CompareWithEcu(ILinkDocument* document);
  // The global record and every present ICF, in the sync order, then dispatch.
  void SendAllPresent(ILinkDocument* document);
  // The present ICFs (not the global record), then dispatch.
  void RetrieveAllPresent(ILinkDocument* document);
  // Controller information, the global record's compare, then the present
  // ICFs' compares, then dispatch.
  void CompareAll(ILinkDocument* document);
  // The global record, sent now.
  void RetrieveGlobalFolder(ILinkDocument* document);
  // Whether the ICF of `type` is present in the document's global record.
  static bool IsIcfPresentIn(ILinkDocument* document, IcfType type);
  // The engineering block arrived: it is kept in its file.
  void SaveEngineeringBlock(ILinkDocument* document);

 private:
  int RunSync(ILinkDocument* document, bool compare, bool send);

  CCommController& m_link;
};
