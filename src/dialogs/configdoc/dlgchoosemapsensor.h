#pragma once
// Choosing a MAP sensor preset for a Global Folder: one combo box of the
// presets, each choice stored into the Sensor image at once.

#include <QDialog>

class CConfigDoc;
class QComboBox;
class QPushButton;

class CDlgChooseMAPSensor : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 269 };
  static constexpr int IDC_SENSOR_TYPE = 2813;
  static constexpr int IDC_OK = 1;

  struct Preset {
    const char* text;
    int id;
  };
  static const Preset kPresets[8];
  // Presets above this id have to be calibrated by the user.
  static constexpr int kLastCalibratedPreset = 1007;

  explicit CDlgChooseMAPSensor(QWidget* parent = nullptr);
  ~CDlgChooseMAPSensor() override;

  // Sets the document and runs the dialog; IDOK or IDCANCEL. The preset
  // stays as last chosen however the dialog ends.
  int DoModalForDocument(CConfigDoc* doc);
  // Fills the list, selects the first preset and stores it (DoModalForDocument
  // does this first).
  void InitDialog();

  QComboBox* SensorType() const { return m_combo; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  void OnSelChange(int index);

  CConfigDoc* m_pDoc = nullptr;
  QComboBox* m_combo = nullptr;
  QPushButton* m_ok = nullptr;
  bool m_filling = false;
};
