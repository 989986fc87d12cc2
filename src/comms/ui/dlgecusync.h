#pragma once
// The ECU sync dialog: every whole-folder send, retrieve and compare runs
// through it. One row per page shows what the link is doing with it; the
// dialog closes itself five seconds after a clean finish.

#include <QDialog>
#include <QTimer>
#include <array>
#include <cstdint>
#include <string>

#include "comms/link_services.h"
#include "comms/sync_rows.h"

class CBGFrame;
class CBGImage;
class CCommController;
class CConfigDoc;
class CGDIPButton;
class CGDIPFrame;
class CGDIPGlowLabel;
class CGDIPLabel;
class CGDIPLEDLabel;

// State of one row.
enum SyncRowState : std::int32_t {
  kRowWaiting = 0,
  kRowNothingToDo = 1,
  kRowSynced = 2,
  kRowSending = 3,
  kRowRequesting = 4,
  kRowComparing = 5,
  kRowMatched = 6,
  kRowDifferent = 7,
  kRowFailed = 8,
};

class CDlgECUSync : public QDialog, public IEcuSyncDialog {
  Q_OBJECT
 public:
  enum ControlIds {
    IDD = 270,
    IDC_BG_IMAGE = 950,
    IDC_BG_FRAME = 3500,
    IDC_SYNC_TIME = 3036,
    IDC_SEND_TO_ECU = 2448,
    IDC_GET_FROM_ECU = 2447,
    IDC_FRAME_RTC = 3312,
    IDC_FRAME_GLOBAL = 3313,
    IDC_FRAME_CONFIGS = 3314,
    IDC_TITLE = 2450,
    IDC_RTC = 3035,
    IDC_RTC_MESSAGE = 3340,
    IDC_PROFILE = 3341,
    IDC_GCF_NAME = 4619,
    IDC_ROW_NAME = 4420,    // + row
    IDC_ROW_STATUS = 4440,  // + row
  };

  explicit CDlgECUSync(CCommController& link, QWidget* parent = nullptr);
  ~CDlgECUSync() override;

  // Modal run on `document` (compare, send, or retrieve when both are clear);
  // IDOK or IDCANCEL. A run that ended in retrieve mode maps the folder's
  // inputs and outputs to their pins again.
  int Run(ILinkDocument* document, bool compare, bool send) override;
  // The first steps of a run without the modal loop (Run uses it; tests
  // drive the dialog through it).
  void Begin(ILinkDocument* document, bool compare, bool send);
  // Whether the last run ended with OK and no row failed.
  bool LastRunSucceeded() const { return m_succeeded; }

  // ---- Called by the link while the dialog runs ----
  void OnRequestSent(std::uint32_t command) override;
  void OnReply(std::uint32_t command) override;
  void OnCompareReply(std::uint32_t command, std::uint32_t checkValue) override;
  void OnError(std::uint32_t command, std::uint32_t code) override;

  // ---- Buttons ----
  void OnOK();
  void OnCancel();
  void OnGetFromEcu();
  void OnSendToEcu();
  void OnSyncTime();
  void OnTimer();

  // ---- State, for the shell and tests ----
  bool IsActive() const { return m_active; }
  bool IsCompareMode() const { return m_compare; }
  bool IsSendMode() const { return m_send; }
  std::int32_t RowState(int row) const { return m_rowStates.at(static_cast<std::size_t>(row)); }
  bool IsRowShown(int row) const;
  QString RowText(int row) const;
  int RowLed(int row) const;
  QString TitleText() const;
  QString OkText() const;
  bool IsOkShown() const;
  bool IsSendShown() const;
  bool IsGetShown() const;
  bool IsSyncTimeShown() const;
  QString RtcText() const;
  QString RtcMessageText() const;
  QString ProfileText() const;
  QString GcfNameText() const;
  bool IsTpsNeeded() const { return m_tpsNeeded; }
  int Countdown() const { return m_countdown; }
  // Milliseconds of one countdown step (1000; tests shorten it).
  void SetTickInterval(int ms) { m_tickMs = ms; }

 protected:
  void reject() override;  // Escape and the close box

 private:
  // The frames, the rows of the pages and the buttons in their places.
  void BuildLayout();
  void OnInitDialog();
  void ShowRows(const QString& text);
  void SetRow(int row, std::int32_t state, int led, const QString& text);
  void CompleteSyncRow(int row);
  void TestSyncDone();
  void TestCompareDone();
  void ShowOkWithCountdown();
  // Queues the row's send; a matched row is synced without one unless forced.
  void SendRow(int row, bool force);
  void ShowGcfName(const std::string& name);
  void ShowInfo(std::uint32_t command);
  void CheckQvInjectorSets();
  // The error's text on its row, the clock labels or the title.
  void ShowError(std::uint32_t command, std::uint32_t code);
  // The link has nothing left to do for rows still waiting (it could not be
  // opened, or dropped the requests): the run ends as failed.
  void OnWatch();
  // Ends the run as failed: every row not yet decided becomes failed with
  // `text`, and OK is offered.
  void FailUnfinishedRows(const QString& text);
  void Close(int result);
  std::string DocumentFolderName() const;
  CConfigDoc* ConfigDocument() const;

  CCommController& m_link;
  CBGImage* m_background = nullptr;
  CBGFrame* m_group = nullptr;
  CGDIPButton* m_ok = nullptr;
  CGDIPButton* m_syncTime = nullptr;
  CGDIPButton* m_sendToEcu = nullptr;
  CGDIPButton* m_getFromEcu = nullptr;
  CGDIPFrame* m_frameRtc = nullptr;
  CGDIPFrame* m_frameGlobal = nullptr;
  CGDIPFrame* m_frameConfigs = nullptr;
  CGDIPLabel* m_title = nullptr;
  CGDIPLabel* m_rtc = nullptr;
  CGDIPLabel* m_rtcMessage = nullptr;
  CGDIPLabel* m_profile = nullptr;
  CGDIPLabel* m_gcfName = nullptr;
  std::array<CGDIPGlowLabel*, kSyncRowCount> m_names{};
  std::array<CGDIPLEDLabel*, kSyncRowCount> m_status{};

  ILinkDocument* m_document = nullptr;
  bool m_send = false;
  bool m_compare = false;
  std::array<std::int32_t, kSyncRowCount> m_rowStates{};
  std::int32_t m_countdown = 5;
  bool m_tpsNeeded = false;

  bool m_active = false;
  bool m_succeeded = false;
  int m_result = 2;
  int m_tickMs = 1000;
  QTimer m_timer;
  QTimer m_watch;
};
