#pragma once
// The sensor calibration pages (1093-1097): one class for the five records
// of the Sensor image (MAP, coolant, air temperature, fuel and oil
// pressure). The page id, set by the factory as the view id, chooses the
// sensor. A custom preset is edited as a 16-point curve (raw reading against
// engineering value: raw row 900, value row 901, graph 907); any other
// preset shows a single offset. Choosing the MAP preset rescales every
// MAP-based axis of the folder.

#include <QPointer>
#include <array>
#include <cstddef>
#include <cstdint>

#include "pages/base/configdlg.h"

class CGDIPFrame;
class CGDIPGraph;
class CGridCtrl3D;
class CNumericEdit;
class QComboBox;

namespace sensorpage {

inline constexpr int kPointCount = 16;

enum class Sensor { Map, Coolant, AirTemp, FuelPressure, OilPressure };

struct Preset {
  const char* text;
  std::int32_t id;
};

// What differs between the five pages.
struct SensorInfo {
  int pageId;
  Sensor sensor;
  const char* title;      // frame 2810 and the page title
  std::size_t record;     // in the Sensor image
  const char* heading;    // label 1005 (Windows-1252)
  double rawMax;          // 5 volts or 999999 ohms
  bool rawWhole;          // raw cells "%.0f", else "%.2f"
  double valueMin, valueMax;  // value clamp (MAP: by preset)
  const char* helpTopic;  // tuning/sensors/...
};

// The sensor of a page id; null for an id that is no sensor page.
const SensorInfo* FindSensor(int pageId);
// The MAP value maximum this page allows for a stored MAP preset.
float MapPresetMax(std::int32_t preset);
// Preset ids the MAP list leaves out while a Boost ICF is present.
bool IsOneBarMapPreset(std::int32_t preset);
// Whether `preset` is one of the sensor's custom (curve) presets.
bool IsCustomPreset(Sensor sensor, std::int32_t preset);

}  // namespace sensorpage

class CCfgSensors : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 210;
  static constexpr int kChangeHint = 1092;
  // Controls.
  static constexpr int kTypeFrameId = 2810;
  static constexpr int kTypeLabelId = 2811;
  static constexpr int kTypeComboId = 2813;
  static constexpr int kOffsetLabelId = 2745;
  static constexpr int kOffsetEditId = 2744;
  static constexpr int kCurveGroupId = 2375;
  static constexpr int kHeadingId = 1005;
  static constexpr int kRawGridId = 900;
  static constexpr int kValueGridId = 901;
  static constexpr int kGraphId = 907;
  static constexpr int kFrameId = 3500;

  explicit CCfgSensors(QWidget* parent = nullptr);
  ~CCfgSensors() override;

  int LoadPage() override;
  int TransferPage(int retrieve) override;

  // The custom (curve) layout is shown.
  bool IsCustom() const { return m_custom; }
  const sensorpage::SensorInfo* Info() const { return m_info; }

  CGridCtrl3D* RawGrid() const { return m_raw.data(); }
  CGridCtrl3D* ValueGrid() const { return m_values.data(); }
  CGDIPGraph* Graph() const { return m_graph; }
  QComboBox* TypeCombo() const;
  CNumericEdit* OffsetEdit() const;
  CGDIPFrame* TypeFrame() const;
  CGDIPFrame* CurveGroup() const;

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnFieldEdited(const PageField& field, double value) override;

 private:
  CConfigDoc* Doc() const { return GetDocument(); }
  std::size_t Record() const;
  std::array<float, sensorpage::kPointCount> ReadFloats(std::size_t at) const;
  void StoreFloat(std::size_t at, float value);
  bool IsPsiMap() const;
  float ValueMax() const;
  float ToShown(float stored) const;
  std::array<float, sensorpage::kPointCount> ShownValues() const;
  void SetupGraphAxes();
  void FillCombo();
  void OnTypeChanged();
  void OnOffsetChanged(double value);
  void OnRawEdited(int column);
  void OnValueEdited(int column);
  void OnGraphChanged(int controlId);
  void WriteValueCell(int column, float shown);
  void ShowLayout(bool custom);

  const sensorpage::SensorInfo* m_info = nullptr;
  bool m_custom = false;
  CGDIPGraph* m_graph = nullptr;
  QPointer<CGridCtrl3D> m_raw;
  QPointer<CGridCtrl3D> m_values;
};
