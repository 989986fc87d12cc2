#pragma once
// The ECU's own data logging setup, kept in the System image: how logging
// starts (at once, on a trigger input crossing a point, or not at all), the
// frame rate, the longest log and the kind of log.

#include <QDialog>

#include <cstddef>

class CConfigDoc;
class CNumericEdit;
class QComboBox;
class QLabel;
class QPushButton;

class CDlgDatalogConfig : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 285 };
  static constexpr int IDC_START_METHOD = 2993;
  static constexpr int IDC_LOGGING_RATE = 2994;
  static constexpr int IDC_LOGGING_RATE_LABEL = 4612;
  static constexpr int IDC_MAX_LOG_TIME = 2999;
  static constexpr int IDC_TRIGGER_INPUT = 2995;
  static constexpr int IDC_TRIGGER_INPUT_LABEL = 2997;
  static constexpr int IDC_COMPARISON = 3464;
  static constexpr int IDC_COMPARISON_LABEL = 3465;
  static constexpr int IDC_TRIGGER_POINT = 2996;
  static constexpr int IDC_TRIGGER_POINT_LABEL = 2998;
  static constexpr int IDC_LOG_TYPE = 4610;
  static constexpr int IDC_LOG_TYPE_LABEL = 4611;
  static constexpr int IDC_OK = 1;
  static constexpr int IDC_CANCEL = 2;

  // The setup's fields in the System image.
  static constexpr std::size_t kStartMethod = 1352;   // i32: 0 Immediate, 1 Triggered, 2 Deactivate
  static constexpr std::size_t kLoggingRate = 1356;   // u32 frames per second, 1 to 100
  static constexpr std::size_t kMaxLogTime = 1360;    // u32 seconds, 0 to 100000
  static constexpr std::size_t kTriggerInput = 1364;  // SourceId
  static constexpr std::size_t kComparison = 1368;    // i32: 0 Less Than, 1 Greater Than
  static constexpr std::size_t kTriggerPoint = 1372;  // float, in the trigger input's unit
  static constexpr std::size_t kLogType = 1376;       // i32: 0 Normal Data Log, 1 System Log
  static constexpr int kTriggered = 1;
  static constexpr int kSystemLog = 1;

  explicit CDlgDatalogConfig(QWidget* parent = nullptr);
  ~CDlgDatalogConfig() override;

  // Sets the document and runs the dialog; IDOK or IDCANCEL.
  int DoModalForDoc(CConfigDoc* doc);
  // Sets the controls up from the document (DoModalForDoc does this first).
  void InitDialog();
  void SetDocument(CConfigDoc* doc) { m_pDoc = doc; }

  QComboBox* StartMethod() const { return m_startMethod; }
  CNumericEdit* LoggingRate() const { return m_rate; }
  CNumericEdit* MaxLogTime() const { return m_maxTime; }
  QComboBox* TriggerInput() const { return m_triggerInput; }
  QComboBox* Comparison() const { return m_comparison; }
  CNumericEdit* TriggerPoint() const { return m_triggerPoint; }
  QComboBox* LogType() const { return m_logType; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

 private:
  void OnOK();
  void OnStartMethodChange();
  void OnLogTypeChange();
  void OnTriggerInputChange();
  void FillTriggerInputs();

  CConfigDoc* m_pDoc = nullptr;
  bool m_initializing = false;
  QComboBox* m_startMethod = nullptr;
  QLabel* m_rateLabel = nullptr;
  CNumericEdit* m_rate = nullptr;
  CNumericEdit* m_maxTime = nullptr;
  QLabel* m_triggerInputLabel = nullptr;
  QComboBox* m_triggerInput = nullptr;
  QLabel* m_comparisonLabel = nullptr;
  QComboBox* m_comparison = nullptr;
  QLabel* m_triggerPointLabel = nullptr;
  CNumericEdit* m_triggerPoint = nullptr;
  QLabel* m_logTypeLabel = nullptr;
  QComboBox* m_logType = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};
