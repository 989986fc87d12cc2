/*
 * Ties five check boxes and a number field to the shared Prefs() object. OnInitDialog copies the
 * preferences into the controls; after that each handler writes its own value back as the user
 * changes it. OK therefore has nothing to save and is wired straight to accept().
 */
#include "app/dlgprefs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

#include "shared/settings/prefs.h"
#include "platform/qt/controlid.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/numeric_edit_parts.h"  // numeric_edit.h needs the parts complete
#include "platform/core/prompts.h"

namespace {

// Rounded half away from zero and held inside the int range; a value that
// is not a number gives nothing.
bool RoundToInt(double value, int& out) {
  // NaN has to be caught first: it fails both range comparisons below and would reach the cast,
  // whose result is undefined for it.
  if (std::isnan(value)) return false;
  const double r = std::round(value);
  // The limits are tested while the value is still a double, because casting one outside the int
  // range is undefined. So 3e9 gives INT_MAX, and the infinities end at the limits too.
  if (r <= static_cast<double>(INT_MIN)) {
    out = INT_MIN;
  } else if (r >= static_cast<double>(INT_MAX)) {
    out = INT_MAX;
  } else {
    out = static_cast<int>(r);
  }
  return true;
}

QCheckBox* MakeBox(QWidget* parent, const char* text, int id, const char* name) {
  auto* box = new QCheckBox(QString::fromLatin1(text), parent);
  orv::SetControlId(box, id, name);
  return box;
}

}  // namespace

CDlgPrefs::CDlgPrefs(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DlgPrefs"));
  setWindowTitle(QStringLiteral("Preferences"));

  m_orvx1 = MakeBox(this, "ECU is QV EFI", IDC_ORVX1, "Orvx1Box");
  m_psi = MakeBox(this, "Display Pressure as PSIA", IDC_PRESSURE_PSI, "PressurePsiBox");
  m_autoOpen = MakeBox(this, "Automatically Open Logfiles", IDC_AUTO_OPEN_LOGS, "AutoOpenLogsBox");
  m_crankOff =
      MakeBox(this, "Turn Off Crank Sensor Inductive Delay Warning", IDC_CRANK_WARNING_OFF, "CrankWarningOffBox");
  m_versionWarning = MakeBox(this, "Show Logfile Version Warning", IDC_VERSION_WARNING, "VersionWarningBox");

  m_freqLabel = new QLabel(QStringLiteral("Online Update Frequency:"), this);
  m_freq = new CNumericEdit(this, IDC_UPDATE_FREQ);
  orv::SetControlId(m_freq, IDC_UPDATE_FREQ, "UpdateFreqField");
  m_freq->setMinimumWidth(120);

  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setDefault(true);
  orv::SetControlId(m_ok, IDC_OK, "OkButton");

  auto* root = new QVBoxLayout(this);
  // The order in this list is the order of the boxes on screen.
  for (QCheckBox* box : {m_orvx1, m_psi, m_autoOpen, m_crankOff, m_versionWarning}) root->addWidget(box);
  auto* freqRow = new QHBoxLayout;
  freqRow->addWidget(m_freqLabel);
  freqRow->addWidget(m_freq, 1);
  root->addLayout(freqRow);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch(1);
  buttonRow->addWidget(m_ok);
  root->addLayout(buttonRow);

  // Only clicks change a setting: filling the boxes in OnInitDialog must not.
  connect(m_orvx1, &QCheckBox::clicked, this, &CDlgPrefs::OnOrvx1Clicked);
  connect(m_psi, &QCheckBox::clicked, this, &CDlgPrefs::OnPressurePsiClicked);
  connect(m_autoOpen, &QCheckBox::clicked, this, &CDlgPrefs::OnAutoOpenLogsClicked);
  connect(m_crankOff, &QCheckBox::clicked, this, &CDlgPrefs::OnCrankWarningOffClicked);
  connect(m_versionWarning, &QCheckBox::clicked, this, &CDlgPrefs::OnVersionWarningClicked);
  connect(m_freq, &CNumericEdit::nenChanged, this,
          [this](int controlId, double value) { OnNumericEditChanged(controlId, value); });
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

CDlgPrefs::~CDlgPrefs() = default;

int CDlgPrefs::DoModal() {
  OnInitDialog();
  return exec() == QDialog::Accepted ? orv::IDOK : orv::IDCANCEL;
}

bool CDlgPrefs::OnInitDialog() {
  CPrefs& prefs = Prefs();
  // The field is configured once, but the values below are read afresh on each call, so a dialog
  // that is run again shows the current preferences.
  if (!m_freqSetUp) {
    // In printf style the first format shows 5.0 as "5 frames" and the second as "5", both without
    // decimals.
    m_freq->Setup(13, 1.0, 10.0, 1.0, "%.0f frames", "%.0f");
    m_freq->SetRangeBarHeight(6);
    m_freqSetUp = true;
  }
  m_freq->SetValue(prefs.OnlineUpdateFreq, false);

  m_orvx1->setChecked(prefs.ORVX1);
  m_psi->setChecked(prefs.PressureIsPSI);
  m_autoOpen->setChecked(prefs.AutoOpenLogfiles);
  // The box says "Turn Off" while the preference says show, so the two are opposites: a preference
  // of true leaves the box unchecked. OnCrankWarningOffClicked inverts it again, and the two must
  // be changed together.
  m_crankOff->setChecked(!prefs.ShowCrankWarning);
  m_versionWarning->setChecked(prefs.GetLogfileVersionWarning());
  return true;
}

int CDlgPrefs::OnNumericEditChanged(int controlId, double value) {
  int rounded = 0;
  // The id is tested first, so another control's value is not even rounded. A value of 2.5 is
  // stored as 3; NaN makes RoundToInt return false and the old frequency stays.
  if (controlId == IDC_UPDATE_FREQ && RoundToInt(value, rounded)) Prefs().OnlineUpdateFreq = rounded;
  return 1;
}

void CDlgPrefs::OnOrvx1Clicked(bool checked) { Prefs().ORVX1 = checked; }
void CDlgPrefs::OnPressurePsiClicked(bool checked) { Prefs().PressureIsPSI = checked; }
void CDlgPrefs::OnAutoOpenLogsClicked(bool checked) { Prefs().AutoOpenLogfiles = checked; }
void CDlgPrefs::OnCrankWarningOffClicked(bool checked) { Prefs().ShowCrankWarning = !checked; }
// Goes through a setter, where the other four click handlers assign a field directly; OnInitDialog
// reads it through the matching getter.
void CDlgPrefs::OnVersionWarningClicked(bool checked) { Prefs().SetLogfileVersionWarning(checked); }
