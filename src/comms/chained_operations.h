#pragma once
// The link takes one ILinkOperations. Operations that each handle a few of
// its hooks are chained: every hook a link in the chain does not override
// goes on to the next one, so the operations can be installed in any order:
//
//   ops.SetNext(link.GetOperations());
//   link.SetOperations(&ops);

#include "comms/link_services.h"

class CChainedLinkOperations : public ILinkOperations {
 public:
  void SetNext(ILinkOperations* next) { m_next = next; }
  ILinkOperations* Next() const { return m_next; }

  void OnControllerInfo() override {
    if (m_next) m_next->OnControllerInfo();
  }
  void OnExtendedInfo() override {
    if (m_next) m_next->OnExtendedInfo();
  }
  void OnIdentity() override {
    if (m_next) m_next->OnIdentity();
  }
  void OnFirmwareReply(std::uint32_t command) override {
    if (m_next) m_next->OnFirmwareReply(command);
  }
  void OnBootLoaderSent() override {
    if (m_next) m_next->OnBootLoaderSent();
  }
  void AppendDownload(const std::uint8_t* bytes, std::size_t size) override {
    if (m_next) m_next->AppendDownload(bytes, size);
  }
  void CloseDownload() override {
    if (m_next) m_next->CloseDownload();
  }
  void OnLinkLost() override {
    if (m_next) m_next->OnLinkLost();
  }

 private:
  ILinkOperations* m_next = nullptr;
};
