// Renders one page holding every painted widget and small control into
// <build>/screenshots/widgets_gallery.png, for a person to look at.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <memory>

#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_value.h"
#include "controls/widgets/small_controls.h"
#include "widget_test_util.h"

namespace {

// A frame that is also the page and pane its buttons ask.
class HostFrame : public CGDIPFrame, public CCfgViewButtonHost, public CNavPageHost {
 public:
  using CGDIPFrame::CGDIPFrame;
  // Matches the id given to the TABLE button below, so that button has the selected look; GRAPH
  // gets 1501 and does not.
  int GetSelectedViewButtonId() const override { return 1500; }
  // Matches the id of the "Base Fuel (open)" button; the other navigation button gets 1100, so one
  // page at most appears open.
  int GetShownPageId() const override { return 1014; }
  // Nothing is clicked while the page is drawn, so a request to change page has nothing to do.
  void ShowPage(int, int) override {}
};

using wt::ScreenshotFolder;

// Returns the widget with its own type, so a call can be chained on it or its fields set
// afterwards.
template <class T>
T* Add(QLayout* layout, T* w) {
  // The layout gives the widget to the widget it lays out, which is why the controls can be made
  // with a null parent and are never deleted here.
  layout->addWidget(w);
  return w;
}

}  // namespace

TEST(WidgetGallery, RendersEveryWidgetToAScreenshot) {
  // Owns the whole tree: everything added below becomes a child of root and goes with it.
  auto root = std::make_unique<CBGImage>();
  root->resize(1000, 600);
  auto* outer = new QVBoxLayout(root.get());

  auto* bar = Add(outer, new CCfgToolbar);
  bar->setAutoFillBackground(true);  // as it sits in the main window
  IcfPresentFlags present;
  for (int slot : {IcfSlotFuel, IcfSlotSensors, IcfSlotSystem, IcfSlotIdle, IcfSlotSpark, IcfSlotBoost})
    present.set(slot);
  bar->UpdateIcfButtons(&present);

  auto* row = new QHBoxLayout;
  // The stretch of 1 gives the row of columns the height that the toolbar leaves over.
  outer->addLayout(row, 1);

  // Labels.
  auto* labels = new CGDIPFrame(nullptr, QStringLiteral("LABELS"));
  row->addWidget(labels, 1);
  auto* lv = new QVBoxLayout(labels);
  Add(lv, new CGDIPLabel(nullptr, QStringLiteral("Plain label")));
  auto* glow = Add(lv, new CGDIPGlowLabel(nullptr, QStringLiteral("Glow label")));
  glow->m_nAlign = orv::StringAlignmentNear;
  auto* grey = Add(lv, new CGDIPGlowLabel(nullptr, QStringLiteral("Read-only look")));
  grey->m_nAlign = orv::StringAlignmentNear;
  // Changes the look alone; the label itself stays an enabled widget, unlike the disabled button
  // and check box further down.
  grey->m_bEnabledLook = false;
  auto* two = Add(lv, new CGDIPGlowLabel(nullptr, QStringLiteral("Two line\nglow label")));
  two->m_nAlign = orv::StringAlignmentNear;
  two->setMinimumHeight(36);
  auto* plain = Add(lv, new CGDIPGlowLabel);
  plain->SetTextAndStyle(QStringLiteral("Plain white caption"), 8, 0xFFFFFFFFu, false, 0, 0xFFFF0000u);
  Add(lv, new CGDIPLink(nullptr, QStringLiteral("Visit the web site")));
  const char* ledNames[] = {"No light", "Synced", "Syncing", "Failed", "Blue", "Other"};
  // The mode is also the index into ledNames, so the bound and the six names must change together.
  for (int mode = 0; mode <= 5; ++mode) {
    auto* led = Add(lv, new CGDIPLEDLabel);
    led->SetFont(9, 0xFFFFFFFFu, orv::StringAlignmentNear);
    // The second argument differs for each row: 0 for mode 0, 0x1234 for mode 1, 0x2468 for mode
    // 2.
    led->SetState(mode, 0x1234 * mode, QString::fromLatin1(ledNames[mode]));
  }
  lv->addStretch();

  // Values.
  auto* values = new CGDIPFrame(nullptr, QStringLiteral("VALUES"));
  row->addWidget(values, 1);
  auto* vv = new QGridLayout(values);
  const std::pair<int, const char*> statuses[] = {{0, "1234"}, {5, "-12.0"}, {7, "0.0"},  {22, "14.7"},
                                                  {25, "3.2"}, {38, "0"},    {42, "Off"}, {50, "99"}};
  int r = 0;
  for (const auto& [status, text] : statuses) {
    auto* caption = new CGDIPGlowLabel(nullptr, QStringLiteral("Status %1").arg(status));
    // Hands the caption its own text back, because text and style are set in one call.
    caption->SetTextAndStyle(caption->GetText(), 8, 0xFFFFFFFFu, false, orv::StringAlignmentNear, 0xFFFF0000u);
    vv->addWidget(caption, r, 0);
    auto* box = new CGDIPDataMonitorValue;
    // Even rows are black and odd rows dark grey, so a value box can be judged on both
    // backgrounds.
    box->m_crBackground = (r % 2) ? 0xFF333333u : 0xFF000000u;
    box->SetStatus(status, QString::fromLatin1(text));
    // The row number moves on here, after the caption and the box have both used it.
    vv->addWidget(box, r++, 1);
  }
  auto* legend = new CGDIPColorLegend;
  legend->setFixedHeight(16);
  vv->addWidget(legend, r++, 0, 1, 2);
  auto* axis = new CGDIPLabel(nullptr, QStringLiteral("Rotated"));
  axis->m_fAngle = 90;
  // Tall and narrow, because the text is turned by 90 degrees.
  axis->setFixedSize(24, 90);
  vv->addWidget(axis, r++, 0);
  // r is 10 by now: eight statuses, the legend and the rotated label. The empty row 10 takes the
  // spare height and keeps the others together.
  vv->setRowStretch(r, 1);

  // Buttons.
  auto* buttons = new HostFrame(nullptr, QStringLiteral("BUTTONS"));
  row->addWidget(buttons, 1);
  auto* bv = new QVBoxLayout(buttons);
  Add(bv, new CGDIPButton(nullptr, QStringLiteral("OK")));
  auto* hovered = Add(bv, new CGDIPButton(nullptr, QStringLiteral("Send TO ECU (hover)")));
  auto* pressed = Add(bv, new CGDIPButton(nullptr, QStringLiteral("Get FROM ECU (pressed)")));
  // Gives the pressed look without a click being sent.
  pressed->setDown(true);
  Add(bv, new CGDIPButton(nullptr, QStringLiteral("Disabled")))->setEnabled(false);
  auto* tableView = Add(bv, new CGDIPCfgButton(nullptr, QStringLiteral("TABLE (selected)")));
  tableView->SetControlId(1500);
  Add(bv, new CGDIPCfgButton(nullptr, QStringLiteral("GRAPH")))->SetControlId(1501);
  auto* open = Add(bv, new CGDIPNavButton(nullptr, QStringLiteral("Base Fuel (open)")));
  open->SetControlId(1014);
  auto* off = Add(bv, new CGDIPNavButton(nullptr, QStringLiteral("Boost (off, +)")));
  off->SetControlId(1100);
  off->m_bGreyed = true;
  off->m_bPlusMarker = true;
  auto* arrows = new QHBoxLayout;
  bv->addLayout(arrows);
  Add(arrows, new CButtonViewShift(nullptr, true));
  Add(arrows, new CButtonViewShift(nullptr, false));
  arrows->addStretch();
  bv->addStretch();

  // Check boxes and lists.
  auto* checks = new CGDIPFrame(nullptr, QStringLiteral("CHECKS"));
  row->addWidget(checks, 1);
  auto* cv = new QVBoxLayout(checks);
  Add(cv, new CGDIPCheckbox(nullptr, QStringLiteral("Checked")))->SetCheck(true);
  auto* hoverBox = Add(cv, new CGDIPCheckbox(nullptr, QStringLiteral("Hovered")));
  Add(cv, new CGDIPCheckbox(nullptr, QStringLiteral("Disabled")))->setEnabled(false);
  auto* leftText = Add(cv, new CGDIPCheckbox(nullptr, QStringLiteral("Text on the left")));
  leftText->SetButtonStyle(orv::BS_LEFTTEXT | orv::BS_LEFT);
  leftText->SetCheck(true);
  auto* twoLine = Add(cv, new CGDIPCheckbox(nullptr, QStringLiteral("Two line\ncheck box")));
  twoLine->setMinimumHeight(30);
  auto* combo = Add(cv, new CComboBoxNoScroll);
  combo->addItems({QStringLiteral("Sequential"), QStringLiteral("Batch")});
  auto* list = Add(cv, new CDragListBoxEx);
  for (int i = 1; i <= 4; ++i) list->addItem(QStringLiteral("Cylinder %1").arg(i));
  list->setFixedHeight(90);
  auto* black = Add(cv, new CBGFrame);
  black->setFixedHeight(20);
  cv->addStretch();

  // Showing the page lays it out, so the widgets have their real sizes before the hover events and
  // the insert mark.
  root->show();
  wt::Enter(hovered);
  wt::Enter(hoverBox);
  list->DrawInsert(2);

  const QImage shot = wt::Render(root.get());
  const QString folder = ScreenshotFolder();
  // Saving does not create folders, so the test stops here if the folder cannot be made.
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = QDir(folder).filePath(QStringLiteral("widgets_gallery.png"));
  ASSERT_TRUE(shot.save(file));
  EXPECT_TRUE(QFileInfo(file).size() > 0);
  // A low floor that proves glow and white text were painted at all; the exact look is left to the
  // person viewing the picture.
  EXPECT_GT(wt::CountPixels(shot, wt::IsRedGlow), 200);
  EXPECT_GT(wt::CountPixels(shot, wt::IsWhite), 200);
}
