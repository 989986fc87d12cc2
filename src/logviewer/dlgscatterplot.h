#pragma once
// The scatter plot of the open data log: every sample a point at the values
// of an X and a Y channel, coloured by a third channel on the 101-step
// colour scale, optionally only the samples whose filter-channel value lies
// between two bounds. Modeless, one per document.

#include <QDialog>

#include "configdoc/channel_tables.h"
#include "logs/datalogdoc.h"

class CGDIPColorLegend;
class CNumericEdit;
class QCheckBox;
class QComboBox;
class QLabel;
namespace orv::chart {
class CChartWnd;
}

class CDlgDataLogScatterPlot : public QDialog, public IDataLogWindow {
  Q_OBJECT
 public:
  static constexpr int kResourceId = 357;
  static constexpr int IDC_X = 4716;
  static constexpr int IDC_Y = 4717;
  static constexpr int IDC_COLOR = 4718;
  static constexpr int IDC_FILTER = 4727;
  static constexpr int IDC_FILTER_ON = 4728;
  static constexpr int IDC_LOWER = 4729;
  static constexpr int IDC_UPPER = 4730;
  static constexpr int IDC_LEGEND = 4724;
  static constexpr int IDC_MIN_LABEL = 4725;
  static constexpr int IDC_MAX_LABEL = 4726;
  static constexpr int kStripHeight = 55;

  explicit CDlgDataLogScatterPlot(QWidget* parent = nullptr);
  ~CDlgDataLogScatterPlot() override;

  // Made by the document's command: set up and shown.
  static CDlgDataLogScatterPlot* Open(CDataLogDoc& doc);

  void Setup(CDataLogDoc* doc);
  void FillChannels(QComboBox* combo);
  void CreateChart();
  void LoadData();

  void BringToFront() override;
  // The document's own close: it forgets the window itself and may be gone
  // before the window is finally deleted.
  void Close() override;

  orv::chart::CChartWnd* Chart() const { return m_chart; }
  QComboBox* XCombo() const { return m_x; }
  QComboBox* YCombo() const { return m_y; }
  QComboBox* ColorCombo() const { return m_color; }
  QComboBox* FilterCombo() const { return m_filter; }
  QCheckBox* FilterOn() const { return m_filterOn; }
  CNumericEdit* Lower() const { return m_lower; }
  CNumericEdit* Upper() const { return m_upper; }
  QLabel* MinLabel() const { return m_minLabel; }
  QLabel* MaxLabel() const { return m_maxLabel; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetupFilterFields();
  void Reload();

  CDataLogDoc* m_doc = nullptr;
  orv::chart::CChartWnd* m_chart = nullptr;
  ChannelId m_xChannel = 2;
  ChannelId m_yChannel = 29;
  ChannelId m_colorChannel = 9;
  ChannelId m_filterChannel = 9;
  bool m_filterEnabled = false;
  QComboBox* m_x;
  QComboBox* m_y;
  QComboBox* m_color;
  QComboBox* m_filter;
  QCheckBox* m_filterOn;
  CNumericEdit* m_lower;
  CNumericEdit* m_upper;
  CGDIPColorLegend* m_legend;
  QLabel* m_minLabel;
  QLabel* m_maxLabel;
};
