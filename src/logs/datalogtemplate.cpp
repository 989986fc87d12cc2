/*
 * Ranks how well a path fits the viewer's template, trying the open documents before the
 * extension.
 */
#include "logs/datalogtemplate.h"

#include "formats/datalog_format.h"
#include "platform/framework/core/document.h"

CDocTemplate::Confidence CSingleDocTemplateEx::MatchDocType(const std::string& path, CDocument*& match) const {
  match = nullptr;
  for (CDocument* doc : GetDocuments()) {
    // An empty path is skipped, since it would equal that of a document without a path.
    if (!path.empty() && doc->GetPathName() == path) {
      match = doc;
      return yesAlreadyOpen;
    }
  }
  if (!GetDocString(filterExt).empty() && (datalog::HasExtension(path, ".dl") || datalog::HasExtension(path, ".dlz")))
    return yesAttemptNative;
  return yesAttemptForeign;
}
