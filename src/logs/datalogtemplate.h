#pragma once
// The data-log viewer's document template: one document at a time, ".dl"
// and ".dlz" files, its frame shown maximised after the initial update.

#include <string>

#include "platform/framework/core/doctemplate.h"

class CSingleDocTemplateEx : public CSingleDocTemplate {
 public:
  using CSingleDocTemplate::CSingleDocTemplate;
  // The open document's own path: already open. Otherwise ".dl" or ".dlz"
  // (without regard to case) is a native match when the template has a
  // filter, and anything else a foreign one that may still be tried.
  Confidence MatchDocType(const std::string& path, CDocument*& match) const override;
};
