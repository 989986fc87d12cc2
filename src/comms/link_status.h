#pragma once
// The link's text in pane 0 of the status bar: its messages, or the live
// frame rate while frames come.

#include <string>

class CCommController;

class CLinkStatus {
 public:
  explicit CLinkStatus(CCommController& link) : m_link(link) {}
  CLinkStatus(const CLinkStatus&) = delete;
  CLinkStatus& operator=(const CLinkStatus&) = delete;

  void SetText(const std::string& text);
  // The frame rate; the pane is set only when its text changes (most frames
  // keep the rate).
  void ShowRate(std::string text);
  // The rate goes from the pane when it shows one.
  void ClearRate();

 private:
  CCommController& m_link;
  bool m_rateShown = false;  // the pane shows the frame rate
  std::string m_rateText;    // the frame-rate text last shown
};
