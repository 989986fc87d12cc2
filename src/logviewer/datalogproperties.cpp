/*
 * Shows a log's header as a modeless tabbed sheet and writes the user's edits back into that
 * header. The pages register text and number controls against header offsets, and the shared page
 * code fills them the first time a tab is shown, remembering what each control then held. OK
 * passes through the visited pages, stores the fields that differ from that baseline and marks the
 * document modified; Cancel just closes. The sheet serves the main log or the comparison log,
 * chosen when its owner is set. That owner must be set before a page reads the header, and it is
 * cleared when the document goes first.
 */
#include "logviewer/datalogproperties.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>

#include "controls/widgets/numeric_edit.h"
#include "formats/datalog_format.h"
#include "logs/datalog_runmath.h"
#include "logviewer/dlgdatalogaxes.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/safe_name.h"
#include "platform/core/text.h"
#include "logviewer/datalogwindows.h"
#include "platform/qt/controlid.h"
#include "shared/settings/prefs.h"
#include "platform/qt/okcancelrow.h"

namespace h = datalog::header;

namespace {

// The notes and dyno record edits: several lines, never longer than `limit`.
void LimitPlainText(QPlainTextEdit* edit, int limit) {
  // QPlainTextEdit has no maximum length of its own, so text that grows too long by typing or
  // pasting is cut after the change. With a limit of 4, "abcdef" becomes "abcd".
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, limit] {
    const QString text = edit->toPlainText();
    if (text.size() <= limit) return;
    // setPlainText would emit textChanged again and re-enter this handler. The blocker also hides
    // the cut from other listeners of this edit.
    const QSignalBlocker block(edit);
    edit->setPlainText(text.left(limit));
    // setPlainText puts the cursor back at the start, so without this the next key typed would
    // land before the text.
    edit->moveCursor(QTextCursor::End);
  });
}

// An id of 0 means the label gets no control id, which suits labels that nothing looks up.
QLabel* MakeLabel(QWidget* parent, int id) {
  auto* label = new QLabel(parent);
  if (id) orv::SetControlId(label, id);
  return label;
}

}  // namespace

// ---- Records ------------------------------------------------------------------------

ChassisRecord ReadChassisRecord(orv::cfg::ImageView header) {
  // The struct is copied byte for byte, so its size must equal the header's slot. A member added
  // or repacked stops the build here instead of shifting the fields that follow.
  static_assert(sizeof(ChassisRecord) == h::kChassisSize);
  ChassisRecord r;
  // Copying avoids reading a struct through a pointer that may be misaligned. The result is
  // detached from the header, and the image must reach at least kChassisSize bytes past kChassis.
  std::memcpy(&r, header.data() + h::kChassis, sizeof r);
  return r;
}

// Overwrites the whole slot, including bytes that no control on the chassis page shows, so start
// from a record that was read when those must survive.
void WriteChassisRecord(orv::cfg::ImageRef header, const ChassisRecord& record) {
  std::memcpy(header.data() + h::kChassis, &record, sizeof record);
}

// Both miscellaneous records share one layout; `at` picks the slot, as kMisc1 or kMisc2, and must
// leave room for a full record.
MiscRecord ReadMiscRecord(orv::cfg::ImageView header, std::size_t at) {
  static_assert(sizeof(MiscRecord) == h::kMiscSize);
  MiscRecord r;
  std::memcpy(&r, header.data() + at, sizeof r);
  return r;
}

void WriteMiscRecord(orv::cfg::ImageRef header, std::size_t at, const MiscRecord& record) {
  std::memcpy(header.data() + at, &record, sizeof record);
}

// ---- Page ---------------------------------------------------------------------------

CDataLogPropertyPage::CDataLogPropertyPage(CDataLogPropertySheet* sheet, int resourceId, const char* caption)
    : m_sheet(sheet), m_resourceId(resourceId), m_caption(caption) {}

// A view into the document's own header, so writes through it take effect at once. GetHeader
// dereferences the document pointer, so check Document() before calling this.
orv::cfg::ImageRef CDataLogPropertyPage::Header() const { return m_sheet->GetHeader(); }

// The default buttons can be pressed while the sheet has no document, and the default preferences
// serve in that case.
CPrefs& CDataLogPropertyPage::Preferences() const {
  const CDataLogDoc* doc = m_sheet->Document();
  return doc ? doc->Preferences() : DefaultPrefs();
}

// Ties a header text of `size` bytes to a new edit. The length limit is one less than the size,
// leaving room for a terminating zero: a 32-byte field takes 31 characters. The empty last member
// is the baseline that InitPage fills in.
QLineEdit* CDataLogPropertyPage::AddText(std::size_t at, std::size_t size, int id) {
  auto* edit = new QLineEdit(this);
  orv::SetControlId(edit, id);
  edit->setMaxLength(static_cast<int>(size) - 1);
  m_texts.push_back({at, size, edit, {}});
  return edit;
}

// Same contract as AddText for a text of several lines. Both kinds share m_texts, so code that
// reads or fills the list has to tell the two widget types apart.
QPlainTextEdit* CDataLogPropertyPage::AddNotes(std::size_t at, std::size_t size, int id) {
  auto* edit = new QPlainTextEdit(this);
  orv::SetControlId(edit, id);
  LimitPlainText(edit, static_cast<int>(size) - 1);
  m_texts.push_back({at, size, edit, {}});
  return edit;
}

CNumericEdit* CDataLogPropertyPage::AddNumber(std::size_t at, int id, double max, double step, const char* display,
                                              const char* edit) {
  auto* field = new CNumericEdit(this, id);
  orv::SetControlId(field, id);
  field->setMinimumSize(110, 24);
  field->Setup(kViewerFieldStyle, 0.0, max, step, display, edit);
  m_numbers.push_back({at, field, 0.0});
  return field;
}

// Runs its body once per page, on the first showing with a document. Coming back to a tab
// therefore keeps unsaved edits, and does not pick up header changes made elsewhere in the
// meantime.
void CDataLogPropertyPage::InitPage() {
  // A sheet whose document has gone (it is on its way out) reads nothing.
  if (m_shown || !m_sheet->Document()) return;
  m_shown = true;
  const orv::cfg::ImageRef header = Header();
  for (TextField& t : m_texts) {
    const QString text = orv::FromAnsi(header.Text(t.at, t.size));
    if (auto* line = qobject_cast<QLineEdit*>(t.edit)) line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(t.edit)) plain->setPlainText(text);
    // The baseline is read back from the control, not taken from the header, because the widget
    // may shorten the text or change its line ends. Otherwise an untouched field could look
    // edited.
    t.shown = FieldText(t);
  }
  for (NumberField& n : m_numbers) {
    ShowFieldValue(n.edit, header.F32(n.at));
    // Read back for the same reason: if the field rounds the header's value, that rounding must
    // not count as an edit and replace the stored float.
    n.shown = n.edit->GetValue();
  }
  // Comes after the baselines are taken, so an OnInit that put different values into registered
  // controls would have them saved as edits on OK.
  OnInit();
}

QString CDataLogPropertyPage::FieldText(const TextField& field) {
  if (auto* line = qobject_cast<QLineEdit*>(field.edit)) return line->text();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(field.edit)) return plain->toPlainText();
  return {};
}

// Does nothing for a tab that was never opened, whose controls have not received the header's
// values. For a visited page it stores only the fields that changed, then runs the page's own hook
// and flags the document.
void CDataLogPropertyPage::ApplyPage() {
  if (!m_shown || !m_sheet->Document()) return;
  const orv::cfg::ImageRef header = Header();
  for (const TextField& t : m_texts) {
    const QString text = FieldText(t);
    if (text != t.shown) header.SetText(t.at, t.size, orv::ToAnsi(text));
  }
  for (const NumberField& n : m_numbers) {
    const double value = n.edit->GetValue();
    // NaN never equals itself, so a field that showed NaN and still does needs its own test; with
    // == alone it would be written back on each OK.
    const bool same = value == n.shown || (std::isnan(value) && std::isnan(n.shown));
    if (!same) header.SetF32(n.at, static_cast<float>(value));
  }
  OnApply();
  m_sheet->SetModified();
}

// ---- General ------------------------------------------------------------------------

CDataLogPropertyPageGeneral::CDataLogPropertyPageGeneral(CDataLogPropertySheet* sheet)
    : CDataLogPropertyPage(sheet, 365, "General") {
  auto* box = new QVBoxLayout(this);
  // Ten labels to match the ten lines that OnInit builds; the two counts must change together.
  // They get no control id but can be selected for copying.
  for (int i = 0; i < 10; ++i) {
    m_info.push_back(MakeLabel(this, 0));
    m_info.back()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->addWidget(m_info.back());
  }
  box->addWidget(new QLabel(QStringLiteral("Notes"), this));
  m_notes = AddNotes(h::kNotes, h::kNotesSize, 3010);
  box->addWidget(m_notes, 1);
}

void CDataLogPropertyPageGeneral::OnInit() {
  CDataLogDoc* doc = m_sheet->Document();
  if (!doc) return;
  const bool comparison = m_sheet->IsComparison();
  const datalog::DataLogData& log = comparison ? doc->Comparison() : doc->Log();
  const orv::cfg::ImageRef header = Header();
  float duration = 0.0f;
  // Column 1 holds the times, and the duration is the last less the first: times from 2.0 to 12.5
  // give 10.50 seconds. An empty log, or a time column shorter than the row count, shows 0.00
  // instead of reading past the end.
  if (log.Count() > 0) {
    const std::span<const float> time = log.Values(1);
    if (static_cast<int>(time.size()) >= log.Count()) duration = time[static_cast<std::size_t>(log.Count() - 1)] - time[0];
  }
  const std::string lines[10] = {
      "Logfile: " + (comparison ? doc->GetComparisonPath() : doc->GetPathName()),
      comparison ? doc->GetComparisonStartTimeText() : doc->GetStartTimeText(),
      orv::FormatC("Log Duration: %.2f seconds", static_cast<double>(duration)),
      orv::FormatC("Data Points: %i", log.Count()),
      orv::FormatC("Zero Time: %.2f seconds", static_cast<double>(header.F32(h::kZeroTime))),
      orv::FormatC("Logfile Version: %i.%i", header.I32(h::kMajorVersion), header.I32(h::kVersion)),
      orv::FormatC("Date: %08X", header.U32(h::kDateCode)),
      orv::FormatC("Firmware Version: %08X", header.U32(h::kFirmware)),
      orv::FormatC("ECU ID: %u", header.U32(h::kEcuId)),
      "Global Folder: " + orv::SafeName(header.Text(h::kFolderName, h::kFolderNameSize))};
  for (int i = 0; i < 10; ++i) m_info[static_cast<std::size_t>(i)]->setText(orv::FromAnsi(lines[i]));
}

// ---- Drag Race ----------------------------------------------------------------------

namespace {
// `time` chooses the display format: true adds " sec", false shows a bare number for the speeds.
struct DragNumber {
  std::size_t at;
  int id;
  const char* label;
  bool time;
};
constexpr DragNumber kDragNumbers[] = {
    {h::kReactionTime, 4625, "Reaction Time", true}, {h::k60ftTime, 4626, "60ft Time", true},
    {h::k330ftTime, 4627, "330ft Time", true},       {h::k660ftTime, 4628, "660ft Time", true},
    {h::k660ftSpeed, 4703, "660 ft Speed", false},   {h::k1000ftTime, 4629, "1000ft Time", true},
    {h::k1320ftTime, 4630, "1320ft Time", true},     {h::k1320ftSpeed, 4631, "1320ft Speed", false}};
// The four splits: label id, caption, the two times (control ids).
struct DragSplit {
  int id;
  const char* label;
  int from;
  int to;
};
// Each row's end is the next row's start, so an inner time such as 4627 takes part in two splits.
// These ids must also appear in kDragNumbers, since OnChanged uses the looked-up field without a
// null test.
constexpr DragSplit kSplits[4] = {{4633, "60-330ft", 4626, 4627},
                                  {4634, "330-660ft", 4627, 4628},
                                  {4635, "660-1000ft", 4628, 4629},
                                  {4636, "1000-1320ft", 4629, 4630}};
}  // namespace

CDataLogPropertyPageDrag::CDataLogPropertyPageDrag(CDataLogPropertySheet* sheet)
    : CDataLogPropertyPage(sheet, 367, "Drag Race") {
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Track"), AddText(h::kTrack, h::kTrackSize, 4622));
  form->addRow(QStringLiteral("Lane"), AddText(h::kLane, h::kLaneSize, 4623));
  form->addRow(QStringLiteral("Round"), AddText(h::kRound, h::kRoundSize, 4624));
  // Connected for the speeds and the reaction time too; their ids match no split, so OnChanged
  // leaves the labels alone for them.
  for (const DragNumber& n : kDragNumbers) {
    CNumericEdit* e = AddNumber(n.at, n.id, 100000.0, 0.001, n.time ? "%.3f sec" : "%.3f", "%.3f");
    form->addRow(QString::fromLatin1(n.label), e);
    connect(e, &CNumericEdit::nenChanged, this, &CDataLogPropertyPageDrag::OnChanged);
  }
  for (int i = 0; i < 4; ++i) {
    m_splits[i] = MakeLabel(this, kSplits[i].id);
    form->addRow(QString::fromLatin1(kSplits[i].label), m_splits[i]);
  }
}

// Looks only among this page's own numbers, so an id need not be unique across the sheet. Null
// means no number field has that id.
CNumericEdit* CDataLogPropertyPageDrag::Field(int id) const {
  for (const NumberField& n : m_numbers)
    if (n.edit->GetDlgCtrlID() == id) return n.edit;
  return nullptr;
}

void CDataLogPropertyPageDrag::ShowSplit(int i, double from, double to) {
  // Both ends are narrowed to float before subtracting, the precision the header stores, so a
  // split worked out from the fields agrees with one from saved values. Times of 1.5 and 4.25 show
  // "2.750 sec".
  m_splits[i]->setText(orv::FromAnsi(orv::FormatC("%.3f sec", static_cast<double>(static_cast<float>(to) - static_cast<float>(from)))));
}

void CDataLogPropertyPageDrag::OnInit() {
  const orv::cfg::ImageRef header = Header();
  // The times must stay in order of distance and in step with kSplits: split i runs from at[i] to
  // at[i + 1], so four splits need five times.
  const std::size_t at[5] = {h::k60ftTime, h::k330ftTime, h::k660ftTime, h::k1000ftTime, h::k1320ftTime};
  for (int i = 0; i < 4; ++i) ShowSplit(i, header.F32(at[i]), header.F32(at[i + 1]));
}

// Uses the reported value for the edited end and the field's current value for the other. A change
// to the 330ft time (4627) refreshes split 0 as its end and split 1 as its start.
void CDataLogPropertyPageDrag::OnChanged(int id, double value) {
  const float v = static_cast<float>(value);
  for (int i = 0; i < 4; ++i) {
    if (kSplits[i].from == id) ShowSplit(i, v, Field(kSplits[i].to)->GetValue());
    if (kSplits[i].to == id) ShowSplit(i, Field(kSplits[i].from)->GetValue(), v);
  }
}

// ---- Ambient ------------------------------------------------------------------------

CDataLogPropertyPageAmbient::CDataLogPropertyPageAmbient(CDataLogPropertySheet* sheet)
    : CDataLogPropertyPage(sheet, 369, "Ambient") {
  struct Num {
    std::size_t at;
    int id;
    const char* label;
  };
  constexpr Num nums[] = {{h::kBaroAbsolute, 4661, "Baro Absolute"},         {h::kBaroCorrected, 4662, "Baro Corrected"},
                          {h::kAltitude, 4663, "Altitude"},                  {h::kAirTemperature, 1129, "Air Temperature"},
                          {h::kHumidityRelative, 4665, "Humidity Relative"}, {h::kHumidityGrains, 4666, "Humidity Grains"},
                          {h::kDewpoint, 4667, "Dewpoint"},                  {h::kCorrectedAltitude, 4668, "Corrected Altitude"},
                          {h::kDensityAltitude, 4669, "Density Altitude"},   {h::kWindSpeed, 4670, "Wind Speed"},
                          {h::kTrackTemperature, 4745, "Track Temperature"}};
  auto* form = new QFormLayout(this);
  for (const Num& n : nums) {
    form->addRow(QString::fromLatin1(n.label), AddNumber(n.at, n.id, 1000000.0, 0.1, "%.1f", "%.1f"));
    // Wind direction is text and cannot sit in the number table, so it is slipped in right after
    // the wind speed row. Changing id 4670 in the table without changing it here would drop the
    // row.
    if (n.id == 4670) form->addRow(QStringLiteral("Wind Direction"), AddText(h::kWindDirection, h::kWindDirectionSize, 4671));
  }
}

// ---- Chassis ------------------------------------------------------------------------

namespace {
// Offsets inside the chassis record of its eight numbers, with their ids.
struct ChassisNumber {
  std::size_t offset;
  int id;
  const char* label;
};
// Each offset is used twice: added to kChassis to bind the control to the header, and passed to
// ChassisValue to find the struct member. The gap from 20 to 35 is the tires text, and bytes 0 to
// 3 have no control on this page.
constexpr ChassisNumber kChassisNumbers[] = {
    {4, 4685, "Weight Left Front"},          {8, 4686, "Weight Right Front"},
    {12, 4687, "Weight Left Rear"},          {16, 4688, "Weight Right Rear"},
    {36, 4689, "Tire Pressure Left Front"},  {40, 4690, "Tire Pressure Right Front"},
    {44, 4691, "Tire Pressure Left Rear"},   {48, 4692, "Tire Pressure Right Rear"}};

// Maps a table offset to its member. The default case stands for 48 and would also catch an
// unknown offset, so a new table row needs its own case or it will alias the right rear pressure.
float* ChassisValue(ChassisRecord& r, std::size_t offset) {
  switch (offset) {
    case 4: return &r.weightLF;
    case 8: return &r.weightRF;
    case 12: return &r.weightLR;
    case 16: return &r.weightRR;
    case 36: return &r.tirePressureLF;
    case 40: return &r.tirePressureRF;
    case 44: return &r.tirePressureLR;
    default: return &r.tirePressureRR;
  }
}
}  // namespace

CDataLogPropertyPageChassis::CDataLogPropertyPageChassis(CDataLogPropertySheet* sheet)
    : CDataLogPropertyPage(sheet, 370, "Chassis") {
  auto* form = new QFormLayout(this);
  for (const ChassisNumber& n : kChassisNumbers) {
    CNumericEdit* e = AddNumber(h::kChassis + n.offset, n.id, 1000000.0, 0.1, "%.1f", "%.1f");
    form->addRow(QString::fromLatin1(n.label), e);
    // Recomputes from all four weight fields whichever one changed. Tire pressures trigger it as
    // well, with the same figures as a result.
    connect(e, &CNumericEdit::nenChanged, this, [this](int, double) {
      ShowFigures(static_cast<float>(Field(4685)->GetValue()), static_cast<float>(Field(4686)->GetValue()),
                  static_cast<float>(Field(4687)->GetValue()), static_cast<float>(Field(4688)->GetValue()));
    });
  }
  // Offset 20 plus 16 bytes ends at 36, where the first tire pressure begins.
  m_tires = AddText(h::kChassis + 20, 16, 4683);
  form->addRow(QStringLiteral("Tires"), m_tires);
  m_total = MakeLabel(this, 4702);
  m_front = MakeLabel(this, 4744);
  m_left = MakeLabel(this, 4745);
  form->addRow(m_total);
  form->addRow(m_front);
  form->addRow(m_left);
  m_save = new QPushButton(QStringLiteral("Save Defaults"), this);
  orv::SetControlId(m_save, 4757);
  m_load = new QPushButton(QStringLiteral("Load Defaults"), this);
  orv::SetControlId(m_load, 4758);
  auto* row = new QHBoxLayout;
  row->addWidget(m_save);
  row->addWidget(m_load);
  form->addRow(row);
  // Saves what the controls hold now, edits included, at the click and not on OK, so Cancel does
  // not take it back.
  connect(m_save, &QPushButton::clicked, this, [this] { Preferences().SaveDatalogChassis(ControlsRecord()); });
  // Loading fills the controls only. The baselines from InitPage stay as they were, so loaded
  // values that differ from them reach the header on OK and are dropped on Cancel.
  connect(m_load, &QPushButton::clicked, this, [this] {
    ChassisRecord r;
    Preferences().LoadDatalogChassis(r);
    ShowChassis(r);
  });
}

CNumericEdit* CDataLogPropertyPageChassis::Field(int id) const {
  for (const NumberField& n : m_numbers)
    if (n.edit->GetDlgCtrlID() == id) return n.edit;
  return nullptr;
}

// Each percentage label shows one side's share, the front and the left; the other side is the rest
// up to 100. The doubled %% prints a single percent sign.
void CDataLogPropertyPageChassis::ShowFigures(float lf, float rf, float lr, float rr) {
  const datalog::WeightSplit s = datalog::SplitWeights(lf, rf, lr, rr);
  m_total->setText(orv::FromAnsi(orv::FormatC("Total Weight: %.1f", static_cast<double>(s.total))));
  m_front->setText(orv::FromAnsi(orv::FormatC("Front/Rear: %.1f%%", static_cast<double>(s.frontPercent))));
  m_left->setText(orv::FromAnsi(orv::FormatC("Left/Right: %.1f%%", static_cast<double>(s.leftPercent))));
}

void CDataLogPropertyPageChassis::ShowChassis(const ChassisRecord& record) {
  // ChassisValue needs a record it can hand out pointers into, so the constant argument is copied
  // first.
  ChassisRecord r = record;
  for (const ChassisNumber& n : kChassisNumbers) ShowFieldValue(Field(n.id), *ChassisValue(r, n.offset));
  m_tires->setText(orv::FromAnsi(orv::ReadFixedString(r.tires, sizeof r.tires)));
  // Takes the weights from the record and not from the fields, so the figures do not depend on how
  // the fields round.
  ShowFigures(r.weightLF, r.weightRF, r.weightLR, r.weightRR);
}

// The reverse of ShowChassis, built from the controls alone: it reflects unsaved edits and never
// looks at the header.
ChassisRecord CDataLogPropertyPageChassis::ControlsRecord() const {
  ChassisRecord r;
  for (const ChassisNumber& n : kChassisNumbers) *ChassisValue(r, n.offset) = static_cast<float>(Field(n.id)->GetValue());
  orv::WriteFixedString(r.tires, sizeof r.tires, orv::ToAnsi(m_tires->text()));
  return r;
}

// InitPage has already filled the registered fields; showing the record again gives them the same
// values and adds the weight figures, which belong to no header field.
void CDataLogPropertyPageChassis::OnInit() { ShowChassis(ReadChassisRecord(Header())); }

// ---- Miscellaneous ------------------------------------------------------------------

CDataLogPropertyPageMisc1::CDataLogPropertyPageMisc1(CDataLogPropertySheet* sheet, int n)
    : CDataLogPropertyPage(sheet, n == 1 ? 371 : 372, n == 1 ? "Miscellaneous 1" : "Miscellaneous 2"), m_n(n) {
  // The record is a 64-byte description, eight 32-byte parameters from 64 and eight 64-byte
  // information texts from 320 (64 + 8 * 32). For i = 2 the pair sits at base + 128 and base +
  // 448, in grid row 4.
  const std::size_t base = n == 1 ? h::kMisc1 : h::kMisc2;
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Description"), this), 0, 0);
  m_edits[0] = AddText(base, 64, 4747);
  grid->addWidget(m_edits[0], 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Parameter"), this), 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Information"), this), 1, 2);
  for (int i = 0; i < 8; ++i) {
    // m_edits keeps the description at 0, parameters at 1 to 8 and information at 9 to 16.
    // ShowMisc and ControlsRecord rely on the same numbering.
    m_edits[1 + i] = AddText(base + 64 + 32 * static_cast<std::size_t>(i), 32, 4748 + i);
    m_edits[9 + i] = AddText(base + 320 + 64 * static_cast<std::size_t>(i), 64, 4756 + i);
    grid->addWidget(m_edits[1 + i], 2 + i, 1);
    grid->addWidget(m_edits[9 + i], 2 + i, 2);
  }
  m_save = new QPushButton(QStringLiteral("Save Defaults"), this);
  orv::SetControlId(m_save, 4764);
  m_load = new QPushButton(QStringLiteral("Load Defaults"), this);
  orv::SetControlId(m_load, 4765);
  grid->addWidget(m_save, 10, 1);
  grid->addWidget(m_load, 10, 2);
  // m_n selects which of the two sets of defaults is used, so the two pages do not overwrite each
  // other's.
  connect(m_save, &QPushButton::clicked, this, [this] { Preferences().SaveDatalogMisc(m_n, ControlsRecord()); });
  connect(m_load, &QPushButton::clicked, this, [this] {
    MiscRecord r;
    Preferences().LoadDatalogMisc(m_n, r);
    ShowMisc(r);
  });
}

// Changes the controls only, leaving the baselines alone, so loaded defaults are stored by OK like
// typed text.
void CDataLogPropertyPageMisc1::ShowMisc(const MiscRecord& r) {
  m_edits[0]->setText(orv::FromAnsi(orv::ReadFixedString(r.description, sizeof r.description)));
  for (int i = 0; i < 8; ++i) {
    m_edits[1 + i]->setText(orv::FromAnsi(orv::ReadFixedString(r.parameter[i], sizeof r.parameter[i])));
    m_edits[9 + i]->setText(orv::FromAnsi(orv::ReadFixedString(r.information[i], sizeof r.information[i])));
  }
}

MiscRecord CDataLogPropertyPageMisc1::ControlsRecord() const {
  MiscRecord r;
  orv::WriteFixedString(r.description, sizeof r.description, orv::ToAnsi(m_edits[0]->text()));
  for (int i = 0; i < 8; ++i) {
    orv::WriteFixedString(r.parameter[i], sizeof r.parameter[i], orv::ToAnsi(m_edits[1 + i]->text()));
    orv::WriteFixedString(r.information[i], sizeof r.information[i], orv::ToAnsi(m_edits[9 + i]->text()));
  }
  return r;
}

// ---- Dyno ---------------------------------------------------------------------------

CDataLogPropertyPageDyno::CDataLogPropertyPageDyno(CDataLogPropertySheet* sheet)
    : CDataLogPropertyPage(sheet, 368, "Dyno") {
  // Every control here is registered with a header offset, so the shared InitPage and ApplyPage do
  // all the loading and saving.
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Dyno Record"), AddNotes(h::kDynoRecord, h::kDynoRecordSize, 4647));
  form->addRow(QStringLiteral("Run Number"), AddNumber(h::kDynoRunNumber, 4648, 100000.0, 1.0, "%.0f", "%.0f"));
  form->addRow(QStringLiteral("Gear"), AddNumber(h::kDynoGear, 4649, 10.0, 1.0, "%.0f", "%.0f"));
  form->addRow(QStringLiteral("Maximum Torque"), AddNumber(h::kDynoMaxTorque, 4650, 100000.0, 0.1, "%.1f", "%.1f"));
  form->addRow(QStringLiteral("Maximum Torque RPM"),
               AddNumber(h::kDynoMaxTorqueRpm, 4651, 100000.0, 1.0, "%.0f RPM", "%.0f"));
  form->addRow(QStringLiteral("Maximum Power"), AddNumber(h::kDynoMaxPower, 4652, 100000.0, 0.1, "%.1f", "%.1f"));
  form->addRow(QStringLiteral("Maximum Power RPM"),
               AddNumber(h::kDynoMaxPowerRpm, 4653, 100000.0, 1.0, "%.0f RPM", "%.0f"));
}

// ---- Sheet --------------------------------------------------------------------------

CDataLogPropertySheet::CDataLogPropertySheet(QWidget* parent)
    : QDialog(parent),
      m_general(this),
      m_drag(this),
      m_ambient(this),
      m_chassis(this),
      m_misc1(this),
      m_misc2(this),
      m_dyno(this) {
  // Closing destroys the sheet, and the destructor then reports to the document. The pages
  // received `this` while the sheet was still being built, so their constructors may store the
  // pointer but not call through it.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  m_tabs = new QTabWidget(this);
  // Every tab shows its whole caption; the sheet is as wide as its tabs.
  m_tabs->setElideMode(Qt::ElideNone);
  m_tabs->setUsesScrollButtons(false);
  // The pages are members of the sheet that the tab widget also takes as children. Members are
  // destroyed before the base class deletes its children, and a destroyed widget leaves its
  // parent, so they are not deleted twice.
  for (CDataLogPropertyPage* page : Pages()) m_tabs->addTab(page, QString::fromLatin1(page->Caption()));
  const orv::OkCancelRow row = orv::MakeOkCancelRow(this, orv::IDOK, orv::IDCANCEL);
  m_okButton = row.ok;
  m_cancelButton = row.cancel;
  auto* box = new QVBoxLayout(this);
  box->addWidget(m_tabs);
  box->addWidget(row.buttons);
  // Connected after the tabs are added, so the change to the first tab goes unnoticed here;
  // SetOwner fills that page instead. An index of -1 gives a null page and is ignored.
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (auto* page = qobject_cast<CDataLogPropertyPage*>(m_tabs->widget(index))) page->InitPage();
  });
  connect(m_okButton, &QPushButton::clicked, this, &CDataLogPropertySheet::OnOK);
  connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
}

CDataLogPropertySheet::~CDataLogPropertySheet() {
  // Reports the closing to the document by the role the sheet had. A null pointer means the
  // document closed the sheet itself and must not be called back.
  if (m_doc) {
    if (m_comparison) m_doc->OnComparisonSheetClosed();
    else m_doc->OnPropertySheetClosed();
  }
}

// This order is both the tab order and the order in which OK applies the pages. General must stay
// first, because SetOwner fills it as the page already on view.
std::vector<CDataLogPropertyPage*> CDataLogPropertySheet::Pages() {
  return {&m_general, &m_drag, &m_ambient, &m_chassis, &m_misc1, &m_misc2, &m_dyno};
}

// Both members must be set before InitPage, which reads the header through them; the flag decides
// which log that is.
void CDataLogPropertySheet::SetOwner(CDataLogDoc* doc, bool comparison) {
  m_doc = doc;
  m_comparison = comparison;
  m_general.InitPage();
}

// Requires a document; the callers in the page code test for one first.
orv::cfg::ImageRef CDataLogPropertySheet::GetHeader() const {
  return m_comparison ? m_doc->Comparison().Header() : m_doc->Log().Header();
}

void CDataLogPropertySheet::SetModified() {
  if (!m_doc) return;
  if (m_comparison) m_doc->SetComparisonModified(true);
  else m_doc->SetModifiedFlag(true);
}

void CDataLogPropertySheet::OnOK() {
  // Applying comes before close(), which starts the sheet's destruction. Without a document there
  // is no header to write to, so OK only closes.
  if (m_doc)
    for (CDataLogPropertyPage* page : Pages()) page->ApplyPage();
  close();
}

void CDataLogPropertySheet::Close() {
  // For the document's side to call. Clearing the pointer first keeps the destructor from calling
  // back, and stops pages from touching the header if the sheet lives on until the event loop
  // deletes it.
  m_doc = nullptr;
  close();
}

void CDataLogPropertySheet::BringToFront() { BringWindowToFront(this); }

CDataLogPropertySheet* CDataLogPropertySheet::Open(CDataLogDoc& doc, bool comparison) {
  // Owned by the viewer: it stays in front of it and goes with it.
  auto* sheet = new CDataLogPropertySheet(ViewerWindowOf(doc));
  sheet->setWindowTitle(QString::fromLatin1(comparison ? kComparisonTitle : kTitle));
  // The owner is set before show(), so the General page is filled when the sheet first appears.
  // The returned pointer is good only until the sheet closes, since it deletes itself then.
  sheet->SetOwner(&doc, comparison);
  sheet->show();
  return sheet;
}
