/*
 * Offers a fixed list of sensor presets and writes the chosen id straight into the document's
 * Sensor image, without waiting for OK. DoModalForDocument sets the document first, since both the
 * filling of the list and the change handler write through it. The m_filling flag keeps the
 * handler quiet while the list is rebuilt.
 */
#include "dialogs/configdoc/dlgchoosemapsensor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "platform/core/prompts.h"
#include "platform/qt/controlid.h"

// The ids have a gap between 1005 and 1008, so each one travels as item data and is not worked out
// from the list position.
const CDlgChooseMAPSensor::Preset CDlgChooseMAPSensor::kPresets[8] = {
    {"Orvane 2bar", 1002},      {"Orvane 3bar", 1003}, {"Orvane 3.5bar SS", 1004}, {"Orvane 5bar SS", 1005},
    {"Custom 2bar", 1008},      {"Custom 3bar", 1009}, {"Custom 4bar", 1010},      {"Custom 5bar", 1011},
};

CDlgChooseMAPSensor::CDlgChooseMAPSensor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DlgChooseMAPSensor"));
  setWindowTitle(QStringLiteral("Choose MAP Sensor"));
  m_combo = new QComboBox(this);
  orv::SetControlId(m_combo, IDC_SENSOR_TYPE, "SensorType");
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setDefault(true);
  orv::SetControlId(m_ok, IDC_OK, "OkButton");

  auto* form = new QFormLayout;
  form->addRow(new QLabel(QStringLiteral("Sensor Type"), this), m_combo);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
  auto* root = new QVBoxLayout(this);
  root->addLayout(form);
  root->addWidget(buttons);

  connect(m_combo, &QComboBox::currentIndexChanged, this, &CDlgChooseMAPSensor::OnSelChange);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

CDlgChooseMAPSensor::~CDlgChooseMAPSensor() = default;

int CDlgChooseMAPSensor::DoModalForDocument(CConfigDoc* doc) {
  m_pDoc = doc;
  InitDialog();
  return exec() == QDialog::Accepted ? orv::IDOK : orv::IDCANCEL;
}

void CDlgChooseMAPSensor::InitDialog() {
  // Clearing and filling the combo box changes its index and so signals OnSelChange; the flag
  // keeps those changes out of the image.
  m_filling = true;
  m_combo->clear();
  for (const Preset& p : kPresets) m_combo->addItem(QString::fromLatin1(p.text), p.id);
  m_combo->setCurrentIndex(0);
  m_filling = false;
  // The handler was muted above, so the first preset, 1002, is stored here to make image and list
  // agree.
  if (m_pDoc) m_pDoc->Image(IcfType::Sensor).SetI32(sensor_icf::kMapPreset, kPresets[0].id);
}

void CDlgChooseMAPSensor::OnSelChange(int index) {
  if (m_filling || !m_pDoc || index < 0) return;
  const int preset = m_combo->itemData(index).toInt();
  m_pDoc->Image(IcfType::Sensor).SetI32(sensor_icf::kMapPreset, preset);
  // The preset is already stored when the reminder appears: 1005 passes silently, 1008 brings it
  // up.
  if (preset > kLastCalibratedPreset)
    orv::MessageBox("This sensor requires calibration, please remember to configure it.",
                    "MAP Sensor Calibration Required", orv::MB_OK);
}
