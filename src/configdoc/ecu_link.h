#pragma once
// What the Global Folder document and its pages ask of the ECU link. The
// link itself implements this; until one is installed every document talks
// to a link that is never open and does nothing.

#include <cstddef>
#include <cstdint>
#include <span>

class CConfigDoc;

class IEcuLink {
 public:
  virtual ~IEcuLink() = default;

  // A transport is open.
  virtual bool IsOpen() const { return false; }
  // Live data is being requested for a Global Folder.
  virtual bool IsOnline() const { return false; }
  // Leaves online mode (no effect when offline).
  virtual void GoOffline() {}
  // Removes every queued request whose target is `doc`; a reply that comes
  // late for one of them must not end another request.
  virtual void DropDocumentRequests(CConfigDoc* doc) { (void)doc; }
  // Queues one request for the bytes [offset, offset + length) of the page
  // image that `command` names (retrieve, send or compare), with `doc` as
  // target. False when the link refused it.
  virtual bool QueueMessage(std::uint32_t command, std::uint32_t value, std::uint32_t offset, std::uint32_t length,
                            CConfigDoc* doc) {
    (void)command, (void)value, (void)offset, (void)length, (void)doc;
    return false;
  }
  // The bytes of the latest live frame (kLiveFrameSize), or empty when none
  // has arrived.
  virtual std::span<const std::uint8_t> LatestLiveFrame() const { return {}; }
};

inline constexpr std::size_t kLiveFrameSize = 2152;

// The link that does nothing.
IEcuLink& NullEcuLink();

// The link new documents take at construction: the one the main frame
// installed, else the null link. The main frame installs its link when it
// creates it and clears it (nullptr) before destroying it.
IEcuLink& CurrentEcuLink();
void SetCurrentEcuLink(IEcuLink* link);
