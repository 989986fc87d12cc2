#pragma once
// The setup dialogs of the gauge panel's gauges: one class for the big and
// the small gauge, which differ only in their twin table (caption,
// background, preview geometry and fonts). A preview of the gauge on the
// left follows every edit; only OK writes the record.

#include <QDialog>
#include <QImage>

#include "shared/settings/prefs.h"
#include "shared/dialogs/uiprompts.h"
#include "live/core/gaugecore.h"

class CConfigDoc;
class CGDIPButton;
class CGDIPGlowLabel;
class QComboBox;
class QLineEdit;

class CDlgGaugeSetup : public QDialog {
  Q_OBJECT
 public:
  static constexpr int IDC_CHANNEL = 4131;
  static constexpr int IDC_LINE1 = 4132;
  static constexpr int IDC_LINE2 = 4133;
  static constexpr int IDC_FORMAT = 4134;
  static constexpr int IDC_TIC_FORMAT = 4145;
  static constexpr int IDC_FACTOR = 4135;
  static constexpr int IDC_MINIMUM = 4137;
  static constexpr int IDC_MAXIMUM = 4136;
  static constexpr int IDC_OK = 1;
  static constexpr int IDC_CANCEL = 2;
  static constexpr int kPreviewWidth = 250;
  static constexpr const char* kMinimumCaption = "Define Gauge Minimum";
  static constexpr const char* kMaximumCaption = "Define Gauge Maximum";
  static constexpr const char* kPromptText = "Please enter a new value";

  // The channel list comes from `doc` (none without one).
  CDlgGaugeSetup(bool big, const CConfigDoc* doc, QWidget* parent = nullptr);
  ~CDlgGaugeSetup() override;

  bool IsBig() const { return m_big; }
  // Runs the dialog on `record`: IDOK (the record written) or IDCANCEL.
  int EditGauge(GaugeConfig& record);
  // Fills the controls from the working values (EditGauge does this).
  void InitDialog(const GaugeConfig& record);
  void UpdateControls();
  void RedrawPreview();

  // Handlers, as the controls call them.
  void OnChannelSelected(int item);
  void OnMinimum();
  void OnMaximum();
  void OnOk();

  // Replaces the input dialog of the limit buttons (tests script it).
  void SetValuePrompt(orvui::ValuePrompt prompt) { m_prompt = std::move(prompt); }

  const gauge::Working& Working() const { return m_w; }
  const QImage& Preview() const { return m_preview; }
  QComboBox* ChannelList() const { return m_channel; }
  QLineEdit* Line1() const { return m_line1; }
  QLineEdit* Line2() const { return m_line2; }
  QComboBox* FormatList() const { return m_format; }
  QComboBox* TicFormatList() const { return m_ticFormat; }
  QComboBox* FactorList() const { return m_factor; }
  CGDIPButton* MinimumButton() const { return m_minimum; }
  CGDIPButton* MaximumButton() const { return m_maximum; }
  CGDIPButton* OkButton() const { return m_ok; }
  CGDIPButton* CancelButton() const { return m_cancel; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool AskLimit(const char* caption, float current, std::string& entry);

  bool m_big;
  const CConfigDoc* m_doc;
  GaugeConfig* m_record = nullptr;
  gauge::Working m_w;
  orvui::ValuePrompt m_prompt;
  bool m_filling = false;
  QImage m_preview;
  QComboBox* m_channel = nullptr;
  QLineEdit* m_line1 = nullptr;
  QLineEdit* m_line2 = nullptr;
  QComboBox* m_format = nullptr;
  QComboBox* m_ticFormat = nullptr;
  QComboBox* m_factor = nullptr;
  CGDIPButton* m_minimum = nullptr;
  CGDIPButton* m_maximum = nullptr;
  CGDIPButton* m_ok = nullptr;
  CGDIPButton* m_cancel = nullptr;
};

// The big gauge's setup (305, "Big Gauge Setup").
class CDlgBigGaugeSetup : public CDlgGaugeSetup {
  Q_OBJECT
 public:
  enum { IDD = 305 };
  explicit CDlgBigGaugeSetup(const CConfigDoc* doc, QWidget* parent = nullptr) : CDlgGaugeSetup(true, doc, parent) {}
};

// The small gauge's setup (274, "Small Gauge Setup").
class CDlgSmallGaugeSetup : public CDlgGaugeSetup {
  Q_OBJECT
 public:
  enum { IDD = 274 };
  explicit CDlgSmallGaugeSetup(const CConfigDoc* doc, QWidget* parent = nullptr)
      : CDlgGaugeSetup(false, doc, parent) {}
};
