/*
 * Checks the custom-drawn buttons and the checkbox in two ways: by sending them mouse input and
 * collecting their command signals, and by rendering them and counting or comparing pixels. Two
 * small host classes hold the selected view or the shown page as plain fields, so a test changes
 * what a button sees by assigning a number. The drawing tests render the same control before and
 * after one change of state and compare the two images. One test overrides the visual styles for
 * the whole process and has to undo that before it ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/qt/controlid.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/small_controls.h"
#include "widget_test_util.h"

namespace {

// Being a QWidget as well as the host interface, it can be the parent of a button, which is the
// one way the button here gets to its host.
class PageHost : public QWidget, public CCfgViewButtonHost {
 public:
  int selected = 0;
  int GetSelectedViewButtonId() const override { return selected; }
};

class NavHost : public QWidget, public CNavPageHost {
 public:
  int shown = -1;
  std::vector<std::pair<int, int>> calls;
  int GetShownPageId() const override { return shown; }
  // Updates the shown page like a real switch would, so after ShowPage(-1, 0) no button finds its
  // own id there.
  void ShowPage(int id, int flags) override {
    calls.emplace_back(id, flags);
    shown = id;
  }
};

// Tries each class that declares a command signal; a button matching two of them would be recorded
// twice per click. The connections last until the button is destroyed, so out must outlive the
// last command.
void CollectCommands(QAbstractButton* b, std::vector<int>& out) {
  auto add = [&out](int id) { out.push_back(id); };
  if (auto* x = qobject_cast<CGDIPButtonBase*>(b)) QObject::connect(x, &CGDIPButtonBase::command, add);
  if (auto* x = qobject_cast<CButtonViewShift*>(b)) QObject::connect(x, &CButtonViewShift::command, add);
  if (auto* x = qobject_cast<CGDIPCheckbox*>(b)) QObject::connect(x, &CGDIPCheckbox::command, add);
}

bool IsRedText(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }
// A black background passes too, so the tests count dark pixels within a rectangle inside the
// button.
bool IsDark(QRgb c) { return qRed(c) < 70 && qGreen(c) < 70 && qBlue(c) < 70; }

}  // namespace

TEST(CGDIPCheckbox, ClickTogglesAndSendsOneCommand) {
  std::unique_ptr<QWidget> host(wt::MakeBlackHost(200, 40));
  auto* box = new CGDIPCheckbox(host.get(), QStringLiteral("Enable"));
  box->setGeometry(0, 0, 150, 20);
  box->SetControlId(1201);
  host->show();
  std::vector<std::pair<int, int>> seen;  // (id, check state when the command came)
  // Reading the state inside the handler pins the order: the first click must give (1201, 1),
  // whereas a box that sent its command before toggling would give (1201, 0).
  QObject::connect(box, &CGDIPCheckbox::command, [&](int id) { seen.emplace_back(id, box->GetCheck()); });

  wt::Click(box);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::make_pair(1201, 1));
  wt::Click(box);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], std::make_pair(1201, 0));

  // The check-state message: 1 and 2 check, anything else clears; no command.
  for (auto [state, expect] : {std::pair{2, 1}, {0, 0}, {1, 1}, {3, 0}}) {
    box->OnSetCheckMessage(state);
    EXPECT_EQ(box->GetCheck(), expect) << state;
  }
  EXPECT_EQ(seen.size(), 2u);
}

TEST(CGDIPCheckbox, CaptionGlowsRedOnlyWhileHoveredAndEnabled) {
  CGDIPCheckbox box(nullptr, QStringLiteral("Closed Loop"));
  box.resize(160, 20);
  // Starts at x = 16 to keep the check mark out of the counts.
  const QRect textArea(16, 0, 144, 20);
  EXPECT_EQ(wt::CountPixels(wt::Render(&box), textArea, wt::IsRedGlow), 0);

  wt::Enter(&box);
  ASSERT_TRUE(box.IsHovered());
  const QImage hovered = wt::Render(&box);
  EXPECT_GT(wt::CountPixels(hovered, textArea, wt::IsRedGlow), 20);
  EXPECT_GT(wt::CountPixels(hovered, textArea, wt::IsWhite), 10);

  wt::Leave(&box);
  EXPECT_FALSE(box.IsHovered());
  EXPECT_EQ(wt::CountPixels(wt::Render(&box), textArea, wt::IsRedGlow), 0);

  // Disabled: grey text, no glow even under the mouse.
  box.setEnabled(false);
  wt::Enter(&box);
  const QImage disabled = wt::Render(&box);
  EXPECT_EQ(wt::CountPixels(disabled, textArea, wt::IsRedGlow), 0);
  EXPECT_EQ(wt::CountPixels(disabled, textArea, wt::IsWhite), 0);
  EXPECT_GT(wt::CountPixels(disabled, textArea, [](QRgb c) { return qRed(c) == 150 && qBlue(c) == 150; }), 5);
}

TEST(CGDIPCheckbox, MarkSideFollowsTheLeftTextStyleInBothLooks) {
  for (bool themed : {true, false}) {
    orv::SetVisualStylesOverride(themed);
    for (bool leftText : {false, true}) {
      // With no caption, whatever is not black belongs to the mark.
      CGDIPCheckbox box(nullptr, QString());
      box.resize(100, 16);
      box.SetButtonStyle(leftText ? orv::BS_LEFTTEXT | orv::BS_LEFT : orv::BS_LEFT);
      box.SetCheck(true);
      const QImage img = wt::Render(&box);
      auto notBlack = [](QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) > 60; };
      const int atLeft = wt::CountPixels(img, QRect(0, 0, 13, 16), notBlack);
      // The last 13 of the 100 columns, mirroring the strip at the left.
      const int atRight = wt::CountPixels(img, QRect(87, 0, 13, 16), notBlack);
      EXPECT_GT(leftText ? atRight : atLeft, 30) << themed << leftText;
      EXPECT_EQ(leftText ? atLeft : atRight, 0) << themed << leftText;
    }
  }
  // The override would otherwise carry over into later tests. The loops use EXPECT, which does not
  // return, so a failed check still gets here.
  orv::SetVisualStylesOverride(std::nullopt);
}

TEST(GdipButtons, OneCommandPerClick) {
  std::unique_ptr<QWidget> host(wt::MakeBlackHost(300, 60));
  std::vector<QAbstractButton*> buttons = {new CGDIPButton(host.get(), QStringLiteral("OK")),
                                           new CGDIPCfgButton(host.get(), QStringLiteral("Table")),
                                           new CGDIPNavButton(host.get(), QStringLiteral("Base Fuel")),
                                           new CButtonViewShift(host.get(), true)};
  int x = 0;
  for (QAbstractButton* b : buttons) {
    b->setGeometry(x, 0, 70, 24);
    x += 72;
    // x has already moved on, so the ids are 4072, 4144, 4216 and 4288, different for each button.
    orv::SetControlId(b, 4000 + x);
  }
  host->show();
  for (QAbstractButton* b : buttons) {
    std::vector<int> ids;
    CollectCommands(b, ids);
    wt::Click(b);
    ASSERT_EQ(ids.size(), 1u) << b->metaObject()->className();
    EXPECT_EQ(ids[0], orv::ControlId(b));
    // A press that is released outside the button is no click.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(500, 5), b->mapToGlobal(QPointF(500, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Sent straight to the button, so it arrives although x = 500 lies far outside the 70 pixel
    // width. The count stays at the 1 left by the real click.
    QCoreApplication::sendEvent(b, &release);
    EXPECT_EQ(ids.size(), 1u) << b->metaObject()->className();
  }
}

TEST(CGDIPButton, PressedMovesTextAndBrightensBody) {
  CGDIPButton button(nullptr, QStringLiteral("SEND"));
  button.resize(90, 30);
  // Leaves a margin of 6 pixels on each side, so dark pixels at the rim cannot stretch the
  // bounding box of the text.
  const QRect inside(6, 6, 78, 18);
  const QImage up = wt::Render(&button);
  // Gives the pressed look without a mouse event, hence without a click.
  button.setDown(true);
  const QImage down = wt::Render(&button);
  const QRect textUp = wt::BoundingBox(up, inside, IsDark);
  const QRect textDown = wt::BoundingBox(down, inside, IsDark);
  ASSERT_FALSE(textUp.isEmpty());
  EXPECT_EQ(textDown.topLeft(), textUp.topLeft() + QPoint(1, 1));
  // Lower body, below the gloss: white at alpha 221 over black, 255 pressed.
  EXPECT_NEAR(qRed(up.pixel(4, 24)), 221, 3);
  EXPECT_EQ(qRed(down.pixel(4, 24)), 255);

  // Hover adds the blue-violet glow to the body.
  button.setDown(false);
  wt::Enter(&button);
  const QImage hovered = wt::Render(&button);
  // The plain body is white over black, with equal red and blue, so less red than blue can come
  // only from the glow.
  EXPECT_LT(qRed(hovered.pixel(20, 22)), qBlue(hovered.pixel(20, 22)));
}

TEST(CGDIPCfgButton, RedTextWhileItsViewIsSelected) {
  PageHost page;
  page.resize(200, 40);
  auto* table = new CGDIPCfgButton(&page, QStringLiteral("TABLE"));
  table->SetControlId(1500);
  table->setGeometry(0, 0, 90, 24);
  page.selected = 1501;
  EXPECT_EQ(wt::CountPixels(wt::Render(table), IsRedText), 0);
  // Nothing tells the button about this change; it must ask its host again to turn red.
  page.selected = 1500;
  EXPECT_TRUE(table->IsActive());
  EXPECT_GT(wt::CountPixels(wt::Render(table), IsRedText), 10);
  table->setEnabled(false);
  EXPECT_EQ(wt::CountPixels(wt::Render(table), IsRedText), 0);
}

TEST(CGDIPNavButton, DestroyingTheOpenPagesButtonClosesIt) {
  NavHost pane;
  auto* fuel = new CGDIPNavButton(&pane, QStringLiteral("Base Fuel"));
  fuel->SetControlId(1014);
  auto* spark = new CGDIPNavButton(&pane, QStringLiteral("Base Spark"));
  spark->SetControlId(1030);
  pane.shown = 1014;
  EXPECT_TRUE(fuel->IsActive());
  EXPECT_FALSE(spark->IsActive());

  // Goes first, while page 1014 is still shown, to prove that a button of another page closes
  // nothing. Both buttons are deleted by hand while pane is whole: as leftover children they would
  // die in the QWidget destructor, after calls and the CNavPageHost part are gone.
  delete spark;
  EXPECT_TRUE(pane.calls.empty());
  delete fuel;
  ASSERT_EQ(pane.calls.size(), 1u);
  // Page -1 with flags 0 is the request to close.
  EXPECT_EQ(pane.calls[0], std::make_pair(-1, 0));

  // A host handed over explicitly is asked too.
  NavHost view;
  view.shown = 1016;
  auto* graph = new CGDIPNavButton(nullptr, QStringLiteral("Fuel Graph"));
  graph->SetControlId(1016);
  // Without a parent the button has no other way to a host. The view must outlive it, since the
  // destructor calls back.
  graph->SetPageHost(&view);
  delete graph;
  EXPECT_EQ(view.calls.size(), 1u);
}

// A button whose feature is off keeps the white face of one that is up (a
// grey face reads as held down) and shows its caption, "+" included, grey.
TEST(CGDIPNavButton, InactiveLookGreysTheCaptionNotTheFace) {
  CGDIPNavButton button(nullptr, QStringLiteral("Boost"));
  button.resize(120, 26);
  const QImage plain = wt::Render(&button);
  button.m_bGreyed = true;
  button.m_bPlusMarker = true;
  const QImage marked = wt::Render(&button);
  EXPECT_EQ(qRed(marked.pixel(4, 20)), qRed(plain.pixel(4, 20)));  // the face
  // Mid-range red with nearly equal blue, so neither the white face nor dark text counts.
  auto grey = [](QRgb c) { return qRed(c) > 90 && qRed(c) < 170 && std::abs(qRed(c) - qBlue(c)) < 12; };
  const QRect caption(8, 4, 90, 18);
  EXPECT_GT(wt::CountPixels(plain, caption, IsDark), 20);
  EXPECT_EQ(wt::CountPixels(marked, caption, IsDark), 0);
  EXPECT_GT(wt::CountPixels(marked, caption, grey), 20);
  // The strip at the right end holds the "+". A plain face may have some grey there too, so the
  // marked one must exceed it, not just zero.
  EXPECT_GT(wt::CountPixels(marked, QRect(105, 2, 14, 20), grey),
            wt::CountPixels(plain, QRect(105, 2, 14, 20), grey));
}
