#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "configdoc/status_table.h"
#include "controls/widgets/gdip_value.h"
#include "widget_test_util.h"

using orv::DataMonitorStatusTable;

TEST(DataMonitorStatusTable, ColourAndTextFlagOfEveryRow) {
  // (colour index, text flag) -> rows, as the value box's table groups them.
  const std::map<std::pair<int, int>, std::vector<int>> groups = {
      {{0, 0}, {0, 4, 21, 33}},
      {{0, 1}, {1, 12}},
      {{1, 0}, {22}},
      {{1, 1}, {27, 39, 41, 43}},
      {{2, 0}, {5, 6, 9, 15, 16, 23}},
      {{2, 1}, {2, 3, 28, 34, 50}},
      {{3, 0}, {10, 24}},
      {{3, 1}, {7, 8, 11, 13, 14, 17, 18, 19, 20, 29, 32, 35, 36, 37, 45, 47, 49}},
      {{4, 0}, {25}},
      {{4, 1}, {30, 38, 40}},
      {{5, 0}, {26}},
      {{5, 1}, {31, 42, 44, 46, 48}},
  };
  std::vector<int> seen(orv::kStatusCodeCount, 0);
  for (const auto& [key, rows] : groups)
    for (int row : rows) {
      ++seen[row];
      EXPECT_EQ(DataMonitorStatusTable[row].colorIndex, key.first) << "row " << row;
      EXPECT_EQ(DataMonitorStatusTable[row].textFlag, key.second) << "row " << row;
    }
  for (int row = 0; row < orv::kStatusCodeCount; ++row) EXPECT_EQ(seen[row], 1) << "row " << row;

  for (const auto& row : DataMonitorStatusTable) {
    EXPECT_EQ(orv::StatusRowText(row).size(), 7u);
    EXPECT_EQ(orv::StatusRowShortText(row).size(), 4u);
  }
  EXPECT_EQ(orv::StatusRowText(DataMonitorStatusTable[33]), "Sync'd ");
  EXPECT_EQ(orv::StatusRowShortText(DataMonitorStatusTable[42]), "OFF ");
}

TEST(DataMonitorStatusTable, CodesOutsideTheTableFindNoRow) {
  for (long long code : {-1LL, 51LL, 1000LL, 0x80000000LL, -2147483648LL}) EXPECT_EQ(orv::FindStatusRow(code), nullptr);
  EXPECT_EQ(orv::FindStatusRow(50), &DataMonitorStatusTable[50]);
  EXPECT_EQ(orv::StatusLightColor(0), 0u);
  EXPECT_EQ(orv::StatusLightColor(4), 0x960000FFu);
  EXPECT_EQ(orv::StatusLightColor(9), 0x96969696u);
}

TEST(CGDIPDataMonitorValue, StatusDecidesLightTextAndClick) {
  struct Case {
    int status;
    int colour;
    QString shown;          // after SetStatus
    QString afterClick;     // after one click
  };
  const QString v = QStringLiteral("12.5");
  const Case cases[] = {
      {0, 0, v, v},                                          // no light, click does nothing
      {5, 2, v, QStringLiteral("Cold!  ")},                  // value with light; click shows status
      {7, 3, QStringLiteral("Unplugd"), QStringLiteral("Unplugd")},  // status replaces value, fixed
      {42, 5, QStringLiteral("       "), QStringLiteral("       ")},
      {12, 0, QStringLiteral("Disabld"), QStringLiteral("Disabld")},
      {51, 0, v, v},                                         // outside the table: as status 0
      {-7, 0, v, v},
  };
  for (const Case& c : cases) {
    CGDIPDataMonitorValue box;
    box.resize(90, 20);
    box.SetStatus(c.status, v);
    EXPECT_EQ(box.m_nColorIndex, c.colour) << c.status;
    EXPECT_EQ(box.DisplayText(), c.shown) << c.status;
    wt::Click(&box);
    EXPECT_EQ(box.DisplayText(), c.afterClick) << c.status;
    wt::Click(&box);
    EXPECT_EQ(box.DisplayText(), c.shown) << c.status;
  }
}

// A live frame repeats most values: what is shown already is not drawn again,
// and a box drawn again in its kept layers shows nothing of its last picture.
TEST(CGDIPDataMonitorValue, RepeatedValueKeepsItsPicture) {
  CGDIPDataMonitorValue box;
  box.resize(90, 20);
  box.SetStatus(5, QStringLiteral("12.5"));
  const QImage first = wt::Render(&box);
  ASSERT_TRUE(box.HasCachedLayers());
  box.SetStatus(5, QStringLiteral("12.5"));
  EXPECT_TRUE(box.HasCachedLayers());

  wt::Click(&box);  // the status text, until the next frame puts the value back
  box.SetStatus(5, QStringLiteral("12.5"));
  EXPECT_EQ(box.DisplayText(), QStringLiteral("12.5"));

  // A new value is drawn over the kept fill and light.
  box.SetStatus(5, QStringLiteral("99.9"));
  EXPECT_TRUE(box.HasCachedLayers());
  EXPECT_NE(wt::Render(&box), first);
  box.SetStatus(5, QStringLiteral("12.5"));
  EXPECT_EQ(wt::Render(&box), first);
}

TEST(CGDIPDataMonitorValue, PaintsOnlyWhenWhatItShowsChanges) {
  // Paint events the shown box gets for one frame's value and status.
  struct Step { int status; const char* value; int paints; bool layersKept; };
  const Step steps[] = {
      {5, "12.5", 0, true},   // the same again
      {5, "12.6", 1, true},   // a new value over the same light
      {6, "12.6", 0, true},   // another code of the same light, the same text
      {7, "12.6", 1, false},  // another light (and its status word)
      {7, "13.0", 0, true},   // the status word still shown
      {0, "13.0", 1, false},  // no light: the value again
  };
  QWidget top;
  top.resize(120, 40);
  auto* box = new CGDIPDataMonitorValue(&top);
  box->setGeometry(5, 5, 90, 20);
  box->SetStatus(5, QStringLiteral("12.5"));
  top.show();
  wt::ProcessEvents();
  ASSERT_TRUE(box->HasCachedLayers());
  wt::PaintCounter paints(box);
  for (const Step& s : steps) {
    paints.count = 0;
    box->SetStatus(s.status, QString::fromLatin1(s.value));
    EXPECT_EQ(box->HasCachedLayers(), s.layersKept) << s.status << " " << s.value;
    wt::ProcessEvents();
    EXPECT_EQ(paints.count, s.paints) << s.status << " " << s.value;
    // What a box drawn from nothing shows.
    CGDIPDataMonitorValue fresh;
    fresh.resize(box->size());
    fresh.SetStatus(s.status, QString::fromLatin1(s.value));
    EXPECT_EQ(wt::Render(box), wt::Render(&fresh)) << s.status << " " << s.value;
  }
}

TEST(CGDIPDataMonitorValue, PaintsTheLightInTheRowsColour) {
  // Light colours have alpha 0x96 over the black box: 150 of 255.
  struct Case { int status; QRgb centre; };
  const Case cases[] = {{7, qRgb(150, 0, 0)}, {22, qRgb(0, 150, 0)}, {25, qRgb(0, 0, 150)},
                        {42, qRgb(88, 88, 88)}, {0, qRgb(0, 0, 0)}};
  for (const Case& c : cases) {
    CGDIPDataMonitorValue box;
    box.resize(80, 18);
    box.SetStatus(c.status, QString());
    const QImage img = wt::Render(&box);
    const QRgb px = img.pixel(8, 8);
    EXPECT_NEAR(qRed(px), qRed(c.centre), 2) << c.status;
    EXPECT_NEAR(qGreen(px), qGreen(c.centre), 2) << c.status;
    EXPECT_NEAR(qBlue(px), qBlue(c.centre), 2) << c.status;
  }
}

TEST(CGDIPColorLegend, EntriesRunThroughTheHues) {
  const std::pair<int, orv::ARGB> entries[] = {{0, 0xFFFF0000u},  {10, 0xFFFF8000u}, {20, 0xFFFFFF00u},
                                               {40, 0xFF00FF00u}, {60, 0xFF00FFFFu}, {80, 0xFF0000FFu},
                                               {100, 0xFFFF00FFu}, {1, 0xFFFF0D00u},  {30, 0xFF80FF00u}};
  for (const auto& [i, colour] : entries) EXPECT_EQ(CGDIPColorLegend::LegendColor(i), colour) << i;
}

TEST(CGDIPColorLegend, OneOrTwoPixelsPerColour) {
  for (int perColour : {1, 2}) {
    CGDIPColorLegend legend;
    legend.resize(101 * perColour, 6);
    const QImage img = wt::Render(&legend);
    for (int x = 0; x < img.width(); ++x)
      ASSERT_EQ(img.pixel(x, 3), CGDIPColorLegend::LegendColor(x / perColour)) << perColour << " x=" << x;
  }
}
