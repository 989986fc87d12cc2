/*
 * Runs three modal ECU dialogs that share one pattern. DoModal resets the widgets through
 * OnInitDialog and then enters exec(). A button handler only queues or sends a command through
 * CEcuSettings and returns, so the dialog stays open on its event loop until OnReply or OnError is
 * called with the outcome. Those two callbacks move the dialog on by changing the text and by
 * showing or hiding buttons, and button visibility doubles as the state that decides whether a
 * dialog may close.
 */
#include "comms/opsui/settingsdlgs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "comms/ecu_error.h"
#include "comms/ecu_settings.h"
#include "controls/widgets/numeric_edit.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

namespace {

// Auto-default is switched off because QDialog would otherwise let Enter press one of these
// buttons, for example while the user is still typing in an edit field.
QPushButton* MakeButton(QWidget* parent, int id, const char* text) {
  auto* b = new QPushButton(QString::fromLatin1(text), parent);
  b->setAutoDefault(false);
  orv::SetControlId(b, id);
  return b;
}

// Word wrap needs the minimum width of 300: without it the layout could squeeze a long message
// into a narrow, tall column.
QLabel* MakeText(QWidget* parent, int id) {
  auto* l = new QLabel(parent);
  l->setWordWrap(true);
  l->setMinimumWidth(300);
  orv::SetControlId(l, id);
  return l;
}

}  // namespace

// ---- Password -------------------------------------------------------------------------

CDlgECUPassword::CDlgECUPassword(CEcuSettings& settings, QWidget* parent) : QDialog(parent), m_settings(settings) {
  setObjectName(QStringLiteral("DlgECUPassword"));
  setWindowTitle(QStringLiteral("Enter ECU Password"));
  auto* layout = new QVBoxLayout(this);
  m_text = MakeText(this, kIdText);
  m_edit = new QLineEdit(this);
  m_edit->setEchoMode(QLineEdit::Password);  // never shown
  orv::SetControlId(m_edit, kIdEdit);
  m_setClear = MakeButton(this, kIdSetClear, "Set/Clear");
  m_group = new QGroupBox(QStringLiteral("Lock Out"), this);
  orv::SetControlId(m_group, kIdLockOut);
  auto* grid = new QGridLayout(m_group);
  static const char* const kNames[7] = {"Config Write", "Config Read",      "TPS Autoset",    "Fixed Timing",
                                        "Monitor Read", "Internal Logging", "Firmware Update"};
  // The position in kNames fixes three things at once: the control id, the slot in m_checks and
  // the bit that OnSetClear sends. Reordering the names alone would make a box lock a different
  // function. The grid has two columns, so index 5, "Internal Logging", lands in row 2, column 1.
  for (int i = 0; i < 7; ++i) {
    auto* c = new QCheckBox(QString::fromLatin1(kNames[i]), m_group);
    orv::SetControlId(c, kIdChecks[static_cast<std::size_t>(i)]);
    m_checks[static_cast<std::size_t>(i)] = c;
    grid->addWidget(c, i / 2, i % 2);
  }
  m_ok = MakeButton(this, orv::IDOK, "OK");
  m_cancel = MakeButton(this, orv::IDCANCEL, "Cancel");
  layout->addWidget(m_text);
  layout->addWidget(m_edit);
  layout->addWidget(m_group);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_setClear);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  connect(m_setClear, &QPushButton::clicked, this, [this] { OnSetClear(); });
  connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
  m_timer.setInterval(1000);
  connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
  // finished fires however the dialog ends, by OK, Cancel, Escape or the countdown. Stopping the
  // timer here keeps a late tick from reaching a closed dialog, and clearing the edit keeps the
  // typed password from staying in a hidden widget.
  connect(this, &QDialog::finished, this, [this] {
    m_timer.stop();
    m_edit->clear();
  });
}

CDlgECUPassword::~CDlgECUPassword() = default;

// Call SetMode first: OnInitDialog reads the mode to label the button and to enable or disable the
// lock-out boxes.
int CDlgECUPassword::DoModal() {
  OnInitDialog();
  return exec();
}

// Brings the widgets in line with m_set. It is called at opening and again when OnError switches
// the mode, so a change to m_set while the dialog is open needs this call after it. The lock-outs
// can be chosen only when setting a password.
void CDlgECUPassword::ApplyMode() {
  m_setClear->setText(QString::fromLatin1(m_set ? "Set Password" : "Clear Password"));
  m_group->setEnabled(m_set);
  for (QCheckBox* c : m_checks) c->setEnabled(m_set);
}

// Makes the object reusable for another run, undoing what OnReply left behind: OK visible, the
// other two buttons hidden, and perhaps a running countdown. The ticks in the lock-out boxes are
// not reset and carry over from the previous run.
void CDlgECUPassword::OnInitDialog() {
  m_countdown = 5;
  m_timer.stop();
  m_edit->setMaxLength(32);
  m_edit->clear();
  m_text->setText(QStringLiteral("Enter password, it may be up to 32 characters"));
  m_ok->hide();
  m_setClear->show();
  m_cancel->show();
  ApplyMode();
}

void CDlgECUPassword::OnSetClear() {
  // Box i becomes bit i. With "Config Write" (0) and "TPS Autoset" (2) ticked, the mask is 1 | 4 =
  // 5.
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < m_checks.size(); ++i)
    if (m_checks[i]->isChecked()) mask |= 1u << i;
  std::string text = orv::ToAnsi(m_edit->text());
  std::array<std::uint8_t, 36> record = BuildPasswordRecord(text, mask);
  // The plain text is needed only to build the record, so the local copy is overwritten and the
  // edit emptied before anything is sent. After an error the user therefore has to type the
  // password again.
  WipeSecret(text.data(), text.size());
  m_edit->clear();
  m_settings.SendPassword(m_set, record);  // wipes `record`
  m_text->setText(QStringLiteral("Sending Password"));
}

// Success ends the dialog's work: only OK remains, and it presses itself when the countdown runs
// out. Replies to other commands return early and leave the buttons and the countdown untouched.
void CDlgECUPassword::OnReply(std::uint32_t command) {
  if (!isVisible()) return;
  if (command == kEcuSetPassword)
    m_text->setText(QStringLiteral("The password has been set."));
  else if (command == kEcuClearPassword)
    m_text->setText(QStringLiteral("The password has been cleared."));
  else
    return;
  m_ok->show();
  m_setClear->hide();
  m_cancel->hide();
  // Set again here because the countdown may have been used up by an earlier run. The label shows
  // 5 at once and the first tick comes a second later.
  m_countdown = 5;
  m_ok->setText(orv::FromAnsi(orv::FormatC("OK [Will close in %i seconds]", m_countdown)));
  m_timer.start();
}

// The labels run 4, 3, 2, 1 and the fifth tick closes the dialog instead of showing 0. The timer
// is stopped before OnOK so that no further tick can follow.
void CDlgECUPassword::OnTimer() {
  --m_countdown;
  if (m_countdown <= 0) {
    m_timer.stop();
    OnOK();
    return;
  }
  m_ok->setText(orv::FromAnsi(orv::FormatC("OK [Will close in %i seconds]", m_countdown)));
}

// The same error code means different things depending on the command. Refused while setting, a
// password already exists, so the dialog turns into a clear dialog and the next press sends the
// clear command. Refused while clearing, the password was wrong and the mode stays. The Set/Clear
// and Cancel buttons are still visible in each case, so the user can retry or leave.
void CDlgECUPassword::OnError(std::uint32_t command, std::uint32_t code) {
  if (!isVisible()) return;
  if (code == kEcuErrProtected && command == kEcuSetPassword) {
    m_text->setText(QStringLiteral("The password is already set, please clear it."));
    m_set = false;
    ApplyMode();
  } else if (code == kEcuErrProtected && command == kEcuClearPassword) {
    m_text->setText(QStringLiteral("Incorrect password, please try again."));
  } else {
    m_text->setText(QStringLiteral("Communication error, please try again."));
  }
}

void CDlgECUPassword::OnOK() {
  // OK becomes visible only in OnReply, so the dialog cannot be accepted before the ECU has
  // confirmed.
  if (m_ok->isVisible()) accept();
}

// ---- Static timing ----------------------------------------------------------------------

CDlgStaticTiming::CDlgStaticTiming(CCommController& link, CEcuSettings& settings, QWidget* parent)
    : QDialog(parent), m_link(link), m_settings(settings) {
  setObjectName(QStringLiteral("DlgStaticTiming"));
  setWindowTitle(QStringLiteral("Set Static Timing"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Static Timing Value:"), this);
  orv::SetControlId(label, kIdLabel);
  m_value = new CNumericEdit(this, kIdValue);
  orv::SetControlId(m_value, kIdValue);
  m_value->setMinimumSize(120, 28);
  row->addWidget(label);
  row->addWidget(m_value);
  layout->addLayout(row);
  m_text = MakeText(this, kIdText);
  layout->addWidget(m_text);
  auto* buttons = new QHBoxLayout;
  QPushButton* set = MakeButton(this, kIdSet, "SET");
  QPushButton* get = MakeButton(this, kIdGet, "Get");
  QPushButton* clear = MakeButton(this, kIdClear, "Clear");
  QPushButton* close = MakeButton(this, kIdClose, "Close");
  for (QPushButton* b : {set, get, clear, close}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(set, &QPushButton::clicked, this, [this] { OnSet(); });
  connect(get, &QPushButton::clicked, this, [this] { OnGet(); });
  connect(clear, &QPushButton::clicked, this, [this] { OnClear(); });
  connect(close, &QPushButton::clicked, this, [this] { reject(); });
  // Edits go straight into the link's records as they happen. This is why OnSet passes no value
  // along: the records already hold what the field shows.
  connect(m_value, &CNumericEdit::nenChanged, this,
          [this](int, double value) { m_link.Records().SetStaticTiming(static_cast<float>(value)); });
  m_value->Setup(NES_SPIN | NES_VALUEBAR | NES_NOTIFYWHILEDRAGGING, 1.0, 40.0, 0.1, "%.1f", "%.1f");
  m_value->SetRangeBarHeight(6);
}

CDlgStaticTiming::~CDlgStaticTiming() = default;

int CDlgStaticTiming::DoModal() {
  OnInitDialog();
  return exec();
}

// Starts from the value in the link's records, which is the last one edited or received, not a
// fresh reading from the ECU. The user presses Get for that.
void CDlgStaticTiming::OnInitDialog() {
  m_text->clear();
  m_value->SetValue(m_link.Records().GetStaticTiming(), false);
}

void CDlgStaticTiming::OnSet() { m_settings.QueueStaticTiming(kEcuSetStaticTiming); }
void CDlgStaticTiming::OnGet() { m_settings.QueueStaticTiming(kEcuReadStaticTiming); }
void CDlgStaticTiming::OnClear() { m_settings.QueueStaticTiming(kEcuClearStaticTiming); }

// The reply brings only the command, so for a read the link must have stored the received value in
// its records before calling this; the field is then refreshed from there.
void CDlgStaticTiming::OnReply(std::uint32_t command) {
  if (!isVisible()) return;
  if (command == kEcuSetStaticTiming) {
    m_text->setText(QStringLiteral("The static timing has been set."));
  } else if (command == kEcuReadStaticTiming) {
    m_text->setText(QStringLiteral("The current static timing is above."));
    m_value->SetValue(m_link.Records().GetStaticTiming(), false);
  } else if (command == kEcuClearStaticTiming) {
    m_text->setText(QStringLiteral("The static timing has been cleared."));
  }
}

void CDlgStaticTiming::OnError(std::uint32_t code) {
  if (!isVisible()) return;
  m_text->setText(orv::FromAnsi(orv::FormatC("There was an error (%i), please try again.", static_cast<int>(code))));
}

// ---- TPS autoset ---------------------------------------------------------------------------

CDlgTPSAutoset::CDlgTPSAutoset(CEcuSettings& settings, QWidget* parent) : QDialog(parent), m_settings(settings) {
  setObjectName(QStringLiteral("DlgTPSAutoset"));
  setWindowTitle(QStringLiteral("TPS Autoset"));
  auto* layout = new QVBoxLayout(this);
  m_text = MakeText(this, kIdText);
  layout->addWidget(m_text);
  auto* buttons = new QHBoxLayout;
  m_start = MakeButton(this, kIdStart, "Start");
  m_done = MakeButton(this, kIdDone, "Done");
  m_ok = MakeButton(this, orv::IDOK, "OK");
  m_cancel = MakeButton(this, orv::IDCANCEL, "Cancel");
  for (QPushButton* b : {m_start, m_done, m_ok, m_cancel}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(m_start, &QPushButton::clicked, this, [this] { OnStart(); });
  connect(m_done, &QPushButton::clicked, this, [this] { OnDone(); });
  connect(m_ok, &QPushButton::clicked, this, [this] {
    if (m_ok->isVisible()) accept();
  });
  connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

CDlgTPSAutoset::~CDlgTPSAutoset() = default;

int CDlgTPSAutoset::DoModal() {
  OnInitDialog();
  return exec();
}

// The first of the procedure's states: Start and Cancel are offered. Next come waiting with no
// buttons, Done alone, waiting again, and finally OK alone.
void CDlgTPSAutoset::OnInitDialog() {
  m_cancel->show();
  m_start->show();
  m_ok->hide();
  m_done->hide();
  m_text->setText(QStringLiteral(
      "Make sure the ignition is on and enigine not started.\n\nWhen you are ready to begin click Start."));
}

// Cancel goes away together with Start, and reject() tests it, so from here on the user cannot
// leave until a reply or an error arrives.
void CDlgTPSAutoset::OnStart() {
  m_settings.QueueTpsAutoset(kEcuTpsAutosetStart);
  m_start->hide();
  m_cancel->hide();
  m_text->setText(QStringLiteral("Requesting to start TPS Autoset."));
}

// Hiding Done prevents a second finish request while the first is unanswered.
void CDlgTPSAutoset::OnDone() {
  m_settings.QueueTpsAutoset(kEcuTpsAutosetFinish);
  m_done->hide();
  m_text->setText(QStringLiteral("Requesting to stop TPS Autoset."));
}

// Each reply offers just the next step: Done after the start was accepted, OK after the finish.
// Cancel stays hidden in both cases, so a started procedure is left through Done and then OK.
void CDlgTPSAutoset::OnReply(std::uint32_t command) {
  if (!isVisible()) return;
  if (command == kEcuTpsAutosetStart) {
    m_text->setText(
        QStringLiteral("Slowly press the pedal to the floor, then slowly release the pedal.\n\nPlease do this TWICE."));
    m_done->show();
  } else if (command == kEcuTpsAutosetFinish) {
    m_text->setText(QStringLiteral("The TPS Autoset was successful."));
    m_ok->show();
  }
}

// Whichever request failed, the way on is the same: start over or cancel. Showing Cancel again
// also lets reject() close the dialog.
void CDlgTPSAutoset::OnError(std::uint32_t code) {
  if (!isVisible()) return;
  m_text->setText(orv::FromAnsi(orv::FormatC("There was an error (%i), please try again.", static_cast<int>(code))));
  m_start->show();
  m_cancel->show();
}

// Escape and the window's close button reach QDialog through reject() as well, so this test blocks
// them too while a request is pending or the procedure is running.
void CDlgTPSAutoset::reject() {
  if (m_cancel->isVisible()) QDialog::reject();
}
