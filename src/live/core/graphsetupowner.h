#pragma once
// The owner of the view settings that the Graph Setup dialog edits (the
// strip chart or the data-log viewer), as the dialog asks it: what a
// channel is called and whether the owner has it. Channels it lacks are
// drawn grey and left out by Auto-Fill.

#include <string>

#include "configdoc/channel_tables.h"

class IGraphSetupOwner {
 public:
  virtual ~IGraphSetupOwner() = default;
  virtual std::string GetChannelName(ChannelId id) const = 0;
  virtual bool IsChannelValid(ChannelId id) const = 0;
};
