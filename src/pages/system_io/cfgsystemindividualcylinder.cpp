/*
 * Builds a page with two side-by-side columns of per-cylinder trims, fuel in percent and timing in
 * degrees. The layout is a compile-time table of field descriptions, which the constructor
 * declares and turns into controls. LoadPage then fits those controls to the image: the cylinder
 * count decides which rows show, and the ignition and output types decide whether the timing
 * column is enabled. An edit goes the other way, through OnFieldEdited into the image and a
 * commit.
 */
#include "pages/system_io/cfgsystemindividualcylinder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "pages/system_io_core/systemicf.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"

using namespace system_icf;

namespace cfgsystemindividualcylinder {

using Page = CCfgSystemIndividualCylinder;

constexpr int kRowH = 30;
constexpr int kTop = 70;
// The last 70 pixels leave room under the rows for the two hint lines.
constexpr int kHeight = kTop + Page::kRows * kRowH + 70;
// Inside this namespace the name means these row captions; LoadPage, outside it, uses a different
// kCylinders, the image offset of the cylinder count.
constexpr const char* kCylinders[Page::kRows] = {"#1", "#2", "#3", "#4", "#5", "#6", "#7", "#8", "#9", "#10"};

// A column of trims: its group, the "CYLINDER" heading, a trim per
// cylinder (held to its limits) with the cylinder's number on its left,
// and two hints below.
constexpr std::size_t kColumnEntries = 2 + Page::kRows + 2;
// Ids and offsets must run consecutively, since row r takes firstLabel + r, firstEdit + r and the
// four-byte value at words + 4 * r. Row 3 (cylinder #4), for instance, reads words + 12 and sits
// at y = 70 + 3 * 30 = 160. The second hint takes firstHint + 1, so that id must be free too.
constexpr std::array<PageField, kColumnEntries> Column(int x, int group, const char* caption, const char* groupAnchor,
                                                       int heading, int firstLabel, int firstEdit, std::size_t words,
                                                       float limit, const char* format, const char* anchor,
                                                       int firstHint, const char* hint1, const char* hint2) {
  std::array<PageField, kColumnEntries> f{};
  std::size_t n = 0;
  f[n++] = PageField::Group(group, caption, QRect(x, 10, 296, kHeight)).Help(groupAnchor);
  f[n++] = PageField::Label(heading, "CYLINDER", QRect(x + 10, 38, 276, 24), LabelStyle::Heading,
                            orv::StringAlignmentCenter)
               .Help(anchor);
  for (int r = 0; r < Page::kRows; ++r) {
    const int y = kTop + r * kRowH;
    f[n++] = PageField::Number(firstEdit + r, words + 4 * static_cast<std::size_t>(r), -limit, limit, 0.1f, format)
                 .At(QRect(x + 80, y, 190, 22))
                 .Labelled(firstLabel + r, kCylinders[r], QRect(x + 10, y + 1, 60, 22))
                 .Help(anchor);
  }
  const int hintsY = kTop + Page::kRows * kRowH + 6;
  f[n++] = PageField::Label(firstHint, hint1, QRect(x + 14, hintsY, 270, 22), LabelStyle::Text, orv::StringAlignmentNear);
  f[n++] = PageField::Label(firstHint + 1, hint2, QRect(x + 14, hintsY + 24, 270, 22), LabelStyle::Text,
                            orv::StringAlignmentNear);
  return f;
}

// The array size has to match what is appended: one background plus two full columns. The
// background comes first, ahead of the controls that lie on it.
constexpr auto kControls = [] {
  const auto fuel = Column(10, Page::kFuelBoxId, "FUEL CORRECTION", "#FuelCorr", Page::kFuelHeadingId,
                           Page::kFirstFuelLabelId, Page::kFirstFuelId, kCylinderFuel, 50.0f, "%.1f%%",
                           "#FuelCorrCylinders", 4762, "Positive (eg: 5) ADDS fuel", "Negative (eg:-6) REMOVES fuel");
  const auto timing = Column(316, Page::kTimingBoxId, "TIMING CORRECTION", "#TimingRetard", Page::kTimingHeadingId,
                             Page::kFirstTimingLabelId, Page::kFirstTimingId, kCylinderTiming, 45.0f, "%.1f\xB0",
                             "#TimingRetardCylinders", 4764, "Positive (eg: 5) RETARDS timing",
                             "Negative (eg:-6) ADVANCES timing");
  std::array<PageField, 1 + 2 * kColumnEntries> f{};
  std::size_t n = 0;
  f[n++] = PageField::Background(QRect(2, 2, 620, kHeight + 20));
  for (const PageField& e : fuel) f[n++] = e;
  for (const PageField& e : timing) f[n++] = e;
  return f;
}();

constexpr ImageRange kRanges[] = {kCylinderBlock};

}  // namespace cfgsystemindividualcylinder

CCfgSystemIndividualCylinder::CCfgSystemIndividualCylinder(QWidget* parent)
    : CConfigDlg(kDialogId, kPageId, IcfType::System, cfgsystemindividualcylinder::kRanges, parent) {
  m_strHelpTopic = "tuning/system/system_ind_cyl.htm";
  SetDefinitionsHelp("definitions/system/system_ind_cyl.htm");
  DeclareFields(cfgsystemindividualcylinder::kControls);
  BuildDeclaredControls();
}

CCfgSystemIndividualCylinder::~CCfgSystemIndividualCylinder() = default;

// The fields are set up before LoadPage, which fills them with values.
bool CCfgSystemIndividualCylinder::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  SetupDeclaredFields();
  LoadPage();
  return true;
}

// Zero or a negative count gives no rows, and a count above kRows is held to kRows, so the result
// can safely bound row ids.
int CCfgSystemIndividualCylinder::RowCount(std::int32_t cylinders) {
  return cylinders < 1 ? 0 : static_cast<int>(std::min<std::int32_t>(cylinders, kRows));
}

// The output type matters only for ignition type 9: with output 3 it passes, with output 1 or 2 it
// does not. Unlisted types, such as 6, give false.
bool CCfgSystemIndividualCylinder::TimingAvailable(std::int32_t ignitionType, std::int32_t outputType) {
  switch (ignitionType) {
    case 4: case 5: case 7: case 8: case 10: case 11: case 12: case 13: case 14: return true;
    // The custom ignition: only its "DIS" outputs fire cylinders on their own.
    case 9: return outputType == 0 || outputType == 3 || outputType == 4 || outputType == 5;
    default: return false;
  }
}

int CCfgSystemIndividualCylinder::LoadPage() {
  const orv::cfg::ImageRef sys = Image();
  // With an image too short for the block, the controls stay as they were; the return value is 1
  // in both cases.
  if (!sys.Fits(kCylinderBlock.offset, kCylinderBlock.length)) return 1;
  const int n = RowCount(sys.I32(kCylinders));
  for (int r = 0; r < kRows; ++r) {
    const bool shown = r < n;
    for (int id : {kFirstFuelId + r, kFirstTimingId + r, kFirstFuelLabelId + r, kFirstTimingLabelId + r})
      Control(id)->setVisible(shown);
    // A hidden row is not loaded, and its trims in the image are left alone, so raising the
    // cylinder count needs another LoadPage to show them.
    if (!shown) continue;
    LoadDeclaredFields({kFirstFuelId + r, kFirstTimingId + r});
  }
  const bool timing = TimingAvailable(sys.I32(kIgnitionType), sys.I32(kOutputType));
  // Row -1 stands for the column heading, so it dims together with the cylinder labels.
  for (int r = -1; r < kRows; ++r) {
    auto* l = Control<CGDIPGlowLabel>(r < 0 ? kTimingHeadingId : kFirstTimingLabelId + r);
    l->m_bEnabledLook = timing;
    l->SetText(l->GetText());
  }
  for (int r = 0; r < kRows; ++r) Control<CNumericEdit>(kFirstTimingId + r)->Enable(timing);
  return 1;
}

void CCfgSystemIndividualCylinder::OnFieldEdited(const PageField& field, double value) {
  // A trim typed out of its range is held to it; the edit ends either way.
  StoreDeclaredField(field.id, value, true);
  Commit();
}
