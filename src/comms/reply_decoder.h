#pragma once
// The link's frame decoder: the bytes read from the transport go into the
// receive ring, which is searched for frames; a whole frame with a good CRC
// is matched to the attempt it answers (CRequestEngine) and its payload
// stored (CEcuRecords, or the page image of the request), then handed to
// the reply dispatcher. While the ECU chip's boot loader is being sent, the
// ring takes its one-byte echoes instead.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "comms/circular_buffer.h"
#include "comms/ecu_frame.h"
#include "comms/request_engine.h"

class CCommController;

class CReplyDecoder {
 public:
  explicit CReplyDecoder(CCommController& link) : m_link(link) {}
  CReplyDecoder(const CReplyDecoder&) = delete;
  CReplyDecoder& operator=(const CReplyDecoder&) = delete;

  // Bytes read from the transport: stored in the receive ring and decoded.
  // Bytes that find the ring full while a decoder run is active are dropped.
  void StoreReceived(const std::uint8_t* bytes, std::size_t count);
  // Consumes whatever the ring holds; returns at once when already running.
  void DecodeReceived();
  CCircularBuffer& Ring() { return m_ring; }
  const EcuFrameHeader& ReceivedHeader() const { return m_received; }
  // Nothing of a reply cut short stays: the ring is emptied and the search
  // starts again.
  void Reset();

  // ---- Firmware recovery (boot echo) ----
  // Sets the bytes the boot echo states compare against.
  void SetBootBytes(std::span<const std::uint8_t> greeting, std::span<const std::uint8_t> loader);
  // Sends the next greeting or loader byte after a correct echo.
  void SendNextBootByte();
  bool IsEchoingBoot() const;
  std::int32_t GetGreetingIndex() const { return m_greetingIndex; }
  std::int32_t GetLoaderIndex() const { return m_loaderIndex; }

 private:
  void DecodeStep();
  void DecodeHeader();
  // A frame body whose 16 header bytes are in the ring.
  void DecodeBody();
  // The CRC of the frame failed.
  void DecodeDamaged();
  void DecodeErrorFrame(const EcuFrameHeader& header);
  // A good reply to the request in flight, its header taken.
  void DecodeReply(const EcuFrameHeader& header);
  void DecodePageReply(const EcuFrameHeader& header);
  void DecodeBootEcho();
  // Decoder helpers of a frame body whose 16 header bytes are taken.
  void FinishFrame();
  void LengthError();
  void ReportDecoderError(std::uint32_t code);
  // A frame that answers nothing in flight: consumed, its payload dropped.
  void DropReply(const EcuFrameHeader& header, CRequestEngine::ReplyFit fit);

  CCommController& m_link;
  CCircularBuffer m_ring;
  EcuFrameHeader m_received;
  bool m_decoderBusy = false;
  std::vector<std::uint8_t> m_bootGreeting;
  std::vector<std::uint8_t> m_bootLoader;
  std::int32_t m_greetingIndex = 0;
  std::int32_t m_loaderIndex = 0;
};
