#pragma once
// The data-log viewer's three small modal dialogs: Channel Axis Setup (the Y
// axis, panel and smoothing of one channel slot of the current view), X Axis
// (RTC) Setup (the shown time range) and AutoZero Datalog (the condition
// that finds a log's zero time).

#include <QDialog>

#include "configdoc/channel_tables.h"

class CDataLogDoc;
class CNumericEdit;
class QCheckBox;
class QComboBox;
class QPushButton;

// The style of the viewer's numeric fields: spin, value bar, notify while
// dragging.
inline constexpr unsigned kViewerFieldStyle = 13;
// Shows `value` in a numeric field without the field's out-of-range
// question: the value is pulled into the field's range first (0 when it is
// not a number).
void ShowFieldValue(CNumericEdit* edit, double value);

class CDlgDataLogAxisSetup : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kResourceId = 360;
  static constexpr int IDC_AUTOSCALE = 4719;
  static constexpr int IDC_PANEL = 4720;
  static constexpr int IDC_SMOOTHING = 4721;
  static constexpr int IDC_MINIMUM = 4722;
  static constexpr int IDC_MAXIMUM = 4723;

  explicit CDlgDataLogAxisSetup(QWidget* parent = nullptr);
  // Runs the dialog for `slot` (0-15) of the document's current view; on OK
  // the document's view settings are changed. IDOK or IDCANCEL (also for a
  // slot that is out of range or holds no channel).
  int DoModalForSlot(CDataLogDoc* doc, int slot);

  QCheckBox* Autoscale() const { return m_autoscale; }
  CNumericEdit* Minimum() const { return m_min; }
  CNumericEdit* Maximum() const { return m_max; }
  QComboBox* Panel() const { return m_panel; }
  QComboBox* Smoothing() const { return m_smoothing; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

 private:
  void OnOK();
  CDataLogDoc* m_doc = nullptr;
  int m_slot = 0;
  ChannelId m_channel = 0;
  QCheckBox* m_autoscale;
  CNumericEdit* m_min;
  CNumericEdit* m_max;
  QComboBox* m_panel;
  QComboBox* m_smoothing;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};

class CDlgDataLogXAxisSetup : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kResourceId = 361;
  static constexpr int IDC_MINIMUM = 4722;
  static constexpr int IDC_MAXIMUM = 4723;

  explicit CDlgDataLogXAxisSetup(QWidget* parent = nullptr);
  // Starts from the axis of channel 1 (the ECU time); on OK the chosen
  // range is left in GetMin/GetMax. The document is not changed.
  int DoModalForDoc(CDataLogDoc* doc);
  float GetMin() const { return m_minValue; }
  float GetMax() const { return m_maxValue; }

  CNumericEdit* Minimum() const { return m_min; }
  CNumericEdit* Maximum() const { return m_max; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

 private:
  CNumericEdit* m_min;
  CNumericEdit* m_max;
  QPushButton* m_ok;
  QPushButton* m_cancel;
  float m_minValue = 0.0f;
  float m_maxValue = 0.0f;
};

class CDlgDataLogAutoZero : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kResourceId = 358;
  static constexpr int IDC_CHANNEL = 2995;
  static constexpr int IDC_VALUE = 2996;
  static constexpr int IDC_COMPARE = 3464;

  explicit CDlgDataLogAutoZero(QWidget* parent = nullptr);
  // `which`: 0 the log, 1 the comparison. On OK the chosen channel, the
  // comparison (0 "<", 1 ">") and the trigger value are kept here and saved
  // in the preferences. With no channel to offer OK ends as Cancel.
  int DoModalForDoc(CDataLogDoc* doc, int which);
  // Fills the channel list with the channels the chosen log holds.
  void FillChannels();
  // Range, step and formats of the value field from the chosen channel.
  void ApplyChannel();

  ChannelId GetChannel() const { return m_chosenChannel; }
  int GetMode() const { return m_chosenMode; }
  float GetThreshold() const { return m_chosenValue; }

  QComboBox* Channel() const { return m_channel; }
  QComboBox* Compare() const { return m_compare; }
  CNumericEdit* Value() const { return m_value; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

 private:
  void OnOK();
  CDataLogDoc* m_doc = nullptr;
  int m_which = 0;
  QComboBox* m_channel;
  QComboBox* m_compare;
  CNumericEdit* m_value;
  QPushButton* m_ok;
  QPushButton* m_cancel;
  ChannelId m_chosenChannel = 0;
  int m_chosenMode = 0;
  float m_chosenValue = 0.0f;
};
