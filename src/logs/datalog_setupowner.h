#pragma once
// The data-log document as the owner of the Graph Setup dialog: the log's
// channel names ("Unknown Channel %i" for one the log lacks) and validity.

#include "live/core/graphsetupowner.h"

class CDataLogDoc;

class CDataLogSetupOwner final : public IGraphSetupOwner {
 public:
  explicit CDataLogSetupOwner(const CDataLogDoc& doc) : m_doc(doc) {}
  std::string GetChannelName(ChannelId id) const override;
  bool IsChannelValid(ChannelId id) const override;

 private:
  const CDataLogDoc& m_doc;
};
