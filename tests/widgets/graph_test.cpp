// The curve graph editor and the boost pressure graph as a user meets them:
// mouse, keys, focus, popup, prompts, the page's undo, the painted layers,
// and screenshots of both graphs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/settings/prefs.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/graph/gdip_graph_variants.h"
#include "controls/widgets/graph/model/graphowner.h"
#include "support/scripted_prompts.h"
#include "graph_test_util.h"
#include "widget_test_util.h"

namespace {

// The id the graph must pass on when it reports a change or turns to its page for undo.
constexpr int kGraphId = 907;

using wt::Key;
using wt::Mouse;
using wt::ScreenshotFolder;
using wt::OwnerPage;

// One fixture for both graph classes, so the mouse, popup and prompt helpers are the same for
// each.
template <class Graph>
class GraphFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_page.resize(560, 360);
    // A child of m_page and deleted along with it, as is the line edit below.
    m_graph = new Graph(&m_page);
    m_graph->SetControlId(kGraphId);
    m_graph->setGeometry(0, 0, 500, 300);
    // A second widget that can take the focus, placed under the graph where it covers none of it.
    m_other = new QLineEdit(&m_page);
    m_other->setGeometry(0, 320, 100, 24);
    m_graph->SetXAxis("Coolant", "F", "%.0f", "%.0f", 0, 150, true, true, nullptr);
    m_graph->SetYAxis("Enrich", "%", "%.0f", "%.0f", 0, 100, true, true, false, 1);
    // Done before the signal is connected, so setting up does not count as a change.
    SetValues(std::vector<float>(16, 0.0f));
    QObject::connect(m_graph, &CGDIPGraph::graphChanged, [this](int id) {
      EXPECT_EQ(id, kGraphId);
      ++m_changes;
    });
    // Stands in for a person at the popup: it notes what the menu offers and answers with
    // m_choice, where 0 means nothing was picked.
    m_graph->SetPopupChooser([this](QMenu& menu, const QPoint&) {
      m_menus.push_back(&menu);
      m_menuTexts.clear();
      m_menuStates.clear();
      for (QAction* a : menu.actions()) {
        // Separators are left out, so that texts and states line up index by index with the
        // commands.
        if (a->isSeparator()) continue;
        m_menuTexts.push_back(a->text().toStdString());
        m_menuStates.push_back(a->isEnabled());
      }
      return m_choice;
    });
    // Stands in for the value dialog. An empty m_answer is a cancelled prompt.
    m_graph->SetValuePrompt([this](const std::string& caption, const std::string& prompt, const std::string& initial)
                                -> std::optional<std::string> {
      m_prompts.push_back(caption + "|" + prompt + "|" + initial);
      return m_answer;
    });
    // The focus tests need a shown and active window, and the events must run before the first
    // test step.
    m_page.show();
    m_page.activateWindow();
    QApplication::processEvents();
  }

  // The pointer carries no length, so the list must hold sixteen values.
  void SetValues(std::vector<float> v) { m_graph->SetYValues(v.data(), true, true); }
  std::vector<float> Values() const {
    std::vector<float> v(16);
    m_graph->GetYValues(v.data());
    return v;
  }
  // Reads the point's present position, which changes as the point is dragged. A test that drags
  // keeps the starting position in a variable.
  QPointF At(int i) const {
    const CurvePoint& p = m_graph->Points[static_cast<std::size_t>(i)];
    return {p.ScreenX, p.ScreenY};
  }
  std::vector<int> Selected() const {
    std::vector<int> s;
    for (int i = 0; i < 16; ++i)
      if (m_graph->Points[static_cast<std::size_t>(i)].Selected) s.push_back(i);
    return s;
  }
  // The choice has to be set first, because the chooser runs while the right button's release is
  // handled. It stays set until the next call.
  void Popup(int choice) {
    m_choice = choice;
    Mouse(m_graph, QEvent::MouseButtonRelease, QPointF(250, 150), Qt::RightButton);
  }

  // Declared first and so destroyed last of the members, taking the graph and the line edit with
  // it.
  OwnerPage m_page;
  Graph* m_graph = nullptr;
  QLineEdit* m_other = nullptr;
  int m_changes = 0;
  int m_choice = 0;
  // Used to count how often a popup opened; the tests never look into the menus through these
  // pointers.
  std::vector<QMenu*> m_menus;
  std::vector<std::string> m_menuTexts;
  std::vector<bool> m_menuStates;
  std::vector<std::string> m_prompts;
  std::optional<std::string> m_answer;
};

using CurveGraph = GraphFixture<CGDIPGraph>;
using BoostGraph = GraphFixture<CGDIPGraphBoostMAP>;

}  // namespace

TEST_F(CurveGraph, DragAboveThePlotTakesTheTopAndReportsOnceAtRelease) {
  // With smoothing on, the neighbours would move too and the check on point 3 would fail.
  m_graph->SmoothWhenDragging = false;
  const QPointF start = At(4);
  Mouse(m_graph, QEvent::MouseButtonPress, start);
  EXPECT_EQ(Selected(), (std::vector<int>{4}));
  Mouse(m_graph, QEvent::MouseMove, QPointF(start.x(), 150));
  // Above the widget altogether, as happens when the mouse leaves it with the button down. The
  // value is held at the top of the axis.
  Mouse(m_graph, QEvent::MouseMove, QPointF(start.x(), -50));
  EXPECT_EQ(m_changes, 0) << "nothing is reported while the button is held";
  Mouse(m_graph, QEvent::MouseButtonRelease, QPointF(start.x(), -50));
  // Three positions were passed on the way, but a drag is one change and so one step for the
  // page's undo.
  EXPECT_EQ(m_changes, 1);
  EXPECT_FLOAT_EQ(Values()[4], 100.0f);
  EXPECT_FLOAT_EQ(Values()[3], 0.0f);
  EXPECT_FALSE(m_graph->Dragging);
  // The drag state must be cleared, or the next mouse move would go on dragging.
  EXPECT_EQ(m_graph->DragIndex, -1);
}

TEST_F(CurveGraph, DraggingOnePointWithSmoothingPullsItsNeighbours) {
  m_graph->SmoothWhenDragging = true;
  const QPointF start = At(5);
  Mouse(m_graph, QEvent::MouseButtonPress, start);
  // 0.6 of the height down from the top of a 0..100 axis is the value 40.
  Mouse(m_graph, QEvent::MouseMove, QPointF(start.x(), m_graph->PlotRect.Y + 0.6 * m_graph->PlotRect.Height));
  Mouse(m_graph, QEvent::MouseButtonRelease, QPointF(start.x(), m_graph->PlotRect.Y + 0.6 * m_graph->PlotRect.Height));
  const auto v = Values();
  // A pixel position does not give exactly 40, so the neighbours are checked against the value the
  // point really got.
  const double D = v[5];
  EXPECT_NEAR(D, 40.0, 0.5);
  // The same weights as in the model's own test, here reached through the mouse: about 19.9 for D
  // = 40.
  EXPECT_NEAR(v[4], D / 2.01, 1e-4);
  EXPECT_NEAR(v[6], D / 2.01, 1e-4);
  EXPECT_NEAR(v[7], (0.1 * D / 2.01) / 1.101, 1e-4);
  EXPECT_EQ(m_changes, 1);
}

TEST_F(CurveGraph, ShiftClickKeepsTheSelectionAndTheWholeSelectionMoves) {
  m_graph->SmoothWhenDragging = false;
  m_graph->SelectPoint(2, true);
  Mouse(m_graph, QEvent::MouseButtonPress, At(6), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (std::vector<int>{2, 6}));
  // Screen Y grows downward, so the value 50 is half the plot's height up from its bottom.
  const double yAt50 = m_graph->PlotRect.Bottom() - 0.5 * m_graph->PlotRect.Height;
  // Point 6 is the one held, and point 2 goes with it because it is selected too.
  Mouse(m_graph, QEvent::MouseMove, QPointF(At(6).x(), yAt50));
  Mouse(m_graph, QEvent::MouseButtonRelease, QPointF(At(6).x(), yAt50));
  EXPECT_NEAR(Values()[2], 50.0f, 0.5f);
  EXPECT_NEAR(Values()[6], 50.0f, 0.5f);
  // A plain click on an unselected point leaves it alone selected.
  Mouse(m_graph, QEvent::MouseButtonPress, At(9));
  Mouse(m_graph, QEvent::MouseButtonRelease, At(9));
  EXPECT_EQ(Selected(), (std::vector<int>{9}));
}

TEST_F(CurveGraph, BandSelectsTheSamePointsInEitherDirection) {
  auto band = [&](QPointF from, QPointF to) {
    // Starts each band from the same single point, which must be gone from the result.
    m_graph->SelectPoint(0, true);
    Mouse(m_graph, QEvent::MouseButtonPress, from);
    // Two moves, so the band is first drawn at half its size before it reaches the final corner.
    Mouse(m_graph, QEvent::MouseMove, (from + to) / 2);
    Mouse(m_graph, QEvent::MouseMove, to);
    Mouse(m_graph, QEvent::MouseButtonRelease, to);
    return Selected();
  };
  // The corners are 5 pixels outside points 3 and 6 sideways and clear of them vertically. A press
  // on a point would drag it instead of opening a band.
  const QPointF a(At(3).x() - 5, At(3).y() - 20), b(At(6).x() + 5, At(6).y() + 12);
  const auto forward = band(a, b);
  EXPECT_EQ(forward, (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(band(b, a), forward);
  EXPECT_EQ(band(QPointF(b.x(), a.y()), QPointF(a.x(), b.y())), forward);
  // The highest point of the band is active even though the last band was drawn from right to
  // left.
  EXPECT_EQ(m_graph->ActiveIndex, 6);
  // A click off the points without moving keeps the selection.
  Mouse(m_graph, QEvent::MouseButtonPress, QPointF(At(8).x(), 40));
  Mouse(m_graph, QEvent::MouseButtonRelease, QPointF(At(8).x(), 40));
  EXPECT_EQ(Selected(), forward);
  // Selecting changes no value, so none of the bands may be reported as a change.
  EXPECT_EQ(m_changes, 0);
}

TEST_F(CurveGraph, KeysMoveTheSelectionAndStepTheValues) {
  m_graph->setFocus();
  m_graph->SelectPoint(0, true);
  // At the first point there is nowhere further left to go, so the selection stays. The same holds
  // for Right at point 15.
  Key(m_graph, Qt::Key_Left);
  EXPECT_EQ(Selected(), (std::vector<int>{0}));
  Key(m_graph, Qt::Key_Right);
  Key(m_graph, Qt::Key_Right, Qt::ShiftModifier);
  // The plain key moved the selection from 0 to 1, and Shift then added 2 while keeping 1.
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
  m_graph->SelectPoint(15, true);
  Key(m_graph, Qt::Key_Right);
  EXPECT_EQ(Selected(), (std::vector<int>{15}));

  // One decimal in the value format makes a key step 0.1.
  m_graph->SetYAxis("Enrich", "%", "%.1f", "%.0f", 0, 100, true, true, false, 1);
  SetValues(std::vector<float>(16, 10.0f));
  m_graph->SelectPoint(3, true);
  m_graph->SelectPoint(4, false);
  // Counts from here, so that the total below is for the three key presses alone.
  m_changes = 0;
  Key(m_graph, Qt::Key_Up);
  EXPECT_NEAR(Values()[3], 10.1f, 1e-5);
  EXPECT_NEAR(Values()[4], 10.1f, 1e-5);
  EXPECT_FLOAT_EQ(Values()[5], 10.0f);
  Key(m_graph, Qt::Key_Down);
  Key(m_graph, Qt::Key_Down);
  EXPECT_NEAR(Values()[3], 9.9f, 1e-5);
  // Two points move with each press, but each press is reported once.
  EXPECT_EQ(m_changes, 3);
  // A format without a digit in third place steps by one.
  m_graph->SetYAxis("Enrich", "%", "%f", "%.0f", 0, 100, true, true, false, 1);
  Key(m_graph, Qt::Key_Up);
  // A whole step from 9.9. Setting the axis again kept both the values and the selection.
  EXPECT_NEAR(Values()[3], 10.9f, 1e-4);
}

TEST_F(CurveGraph, ReadOnlyGraphIsGreyIgnoresInputAndPassesTheFocusOn) {
  const QImage editable = wt::Render(m_graph);
  // Everything from here on must leave the graph as it is, whether it comes from the mouse, the
  // popup or the keys.
  m_graph->SetEditable(false);
  const QImage grey = wt::Render(m_graph);
  // The Y title column: white text when editable, grey when not.
  const QRect titleColumn(0, 0, 20, 300);
  EXPECT_GT(wt::CountPixels(editable, titleColumn, wt::IsWhite), 20);
  EXPECT_EQ(wt::CountPixels(grey, titleColumn, wt::IsWhite), 0);
  // Some grey text must be there; otherwise an unpainted title would also pass the check for no
  // white.
  EXPECT_GT(wt::CountPixels(grey, titleColumn, [](QRgb c) { return qRed(c) == 0x96 && qGreen(c) == 0x96; }), 5);

  Mouse(m_graph, QEvent::MouseButtonPress, At(4));
  Mouse(m_graph, QEvent::MouseMove, QPointF(At(4).x(), 0));
  Mouse(m_graph, QEvent::MouseButtonRelease, QPointF(At(4).x(), 0));
  Popup(graphcmd::ID_GRAPH_SMOOTH_ALL);
  // Selected from code, so that the key has a point it could move and the unchanged value means
  // something.
  m_graph->SelectPoint(4, true);
  Key(m_graph, Qt::Key_Up);
  EXPECT_TRUE(m_menus.empty()) << "no popup on a read-only graph";
  EXPECT_EQ(m_changes, 0);
  EXPECT_FLOAT_EQ(Values()[4], 0.0f);

  m_other->setFocus(Qt::TabFocusReason);
  m_graph->setFocus(Qt::TabFocusReason);
  // Lets any queued focus change finish before the result is read.
  QApplication::processEvents();
  EXPECT_FALSE(m_graph->hasFocus());
  EXPECT_TRUE(m_other->hasFocus());
}

TEST_F(CurveGraph, FocusSelectsPointZeroWhenNothingActive) {
  m_other->setFocus(Qt::TabFocusReason);
  SetValues(std::vector<float>(16, 0.0f));  // clears the selection; the active point 0 is no longer selected
  m_graph->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  // Without the focus the checks below would fail for a reason that has nothing to do with the
  // selection, so the test stops here with its own message.
  ASSERT_TRUE(m_graph->hasFocus()) << "the offscreen window did not take the focus";
  EXPECT_EQ(Selected(), (std::vector<int>{0}));
  EXPECT_EQ(m_graph->ActiveIndex, 0);
}

TEST_F(CurveGraph, PopupStatesAndCommands) {
  m_graph->SelectPoint(5, true);
  Popup(0);
  ASSERT_EQ(m_menus.size(), 1u);
  EXPECT_EQ(m_menuTexts, (std::vector<std::string>{"&Undo\tCtrl+Z", "Set Value", "Offset", "Interpolate",
                                                   "Reverse Order", "Smooth When Dragging", "Smooth All",
                                                   "Show Labels"}));
  // Undo is off because the page reports nothing to undo. Interpolate and Reverse Order are off
  // because one selected point gives them no second end.
  EXPECT_EQ(m_menuStates, (std::vector<bool>{false, true, true, false, false, true, true, true}));
  // The page was asked once, with the graph's id, when the menu opened.
  EXPECT_EQ(m_page.asked, (std::vector<int>{kGraphId}));

  m_page.canUndo = 1;
  // Adds a second end, which turns Interpolate and Reverse Order on.
  m_graph->SelectPoint(9, false);
  Popup(graphcmd::ID_EDIT_UNDO);
  EXPECT_EQ(m_menuStates, (std::vector<bool>{true, true, true, true, true, true, true, true}));
  EXPECT_EQ(m_page.undone, (std::vector<int>{kGraphId}));
  // The page does the undoing, so the graph must not report it as a new change.
  EXPECT_EQ(m_changes, 0);
}

TEST_F(CurveGraph, ScriptedPromptsSetAndOffsetTheSelection) {
  SetValues(std::vector<float>(16, 10.0f));
  m_graph->SelectPoint(2, true);
  m_graph->SelectPoint(3, false);
  // The spaces around the number must not matter.
  m_answer = "  42.5 ";
  Popup(graphcmd::ID_GRAPH_SET_VALUE);
  EXPECT_EQ(m_prompts.back(), "Define Graph Point Value|Please enter a new value|0.0");
  EXPECT_FLOAT_EQ(Values()[2], 42.5f);
  EXPECT_FLOAT_EQ(Values()[3], 42.5f);
  EXPECT_EQ(m_changes, 1);

  m_answer = "%20";
  Popup(graphcmd::ID_GRAPH_OFFSET);
  EXPECT_EQ(m_prompts.back(),
            "Define Graph Point Offset|Please enter a factor to offset by:\n*5 or /5 or +5 or -5 or %20|0.0");
  // 20 percent on top of 42.5 is 51.
  EXPECT_FLOAT_EQ(Values()[2], 51.0f);
  EXPECT_EQ(m_changes, 2);

  // A cancelled prompt changes nothing and reports nothing.
  m_answer.reset();
  Popup(graphcmd::ID_GRAPH_SET_VALUE);
  EXPECT_FLOAT_EQ(Values()[2], 51.0f);
  EXPECT_EQ(m_changes, 2);

  // "/0" is refused with the grids' message.
  orvtest::ScriptedPrompts prompts;
  // Queues the answer to the message box in advance, together with the text it is expected to
  // show.
  prompts.Answer(orv::IDOK, CGDIPGraph::kDivisionByZero);
  m_answer = "/0";
  Popup(graphcmd::ID_GRAPH_OFFSET);
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{"Cannot offset by a division by zero."}));
  EXPECT_FLOAT_EQ(Values()[2], 51.0f);
  // A refused operation counts as no change, just like a cancelled one.
  EXPECT_EQ(m_changes, 2);

  // An unreadable value sets the clamped 0 and still reports.
  m_answer = "abc";
  Popup(graphcmd::ID_GRAPH_SET_VALUE);
  // Text without a number reads as 0, which lies inside the 0..100 axis.
  EXPECT_FLOAT_EQ(Values()[2], 0.0f);
  EXPECT_EQ(m_changes, 3);
}

TEST_F(CurveGraph, InterpolateReverseAndSmoothAllFromThePopup) {
  std::vector<float> v(16);
  // An uneven curve, so that a wrong index shows up: point 2 is 4 and point 7 is 49 % 17 = 15.
  for (int i = 0; i < 16; ++i) v[static_cast<std::size_t>(i)] = static_cast<float>(i * i % 17);
  SetValues(v);
  m_graph->SelectPoint(2, true);
  m_graph->SelectPoint(7, false);
  Popup(graphcmd::ID_GRAPH_INTERPOLATE);
  // Five steps from 4 to 15 are 2.2 each, so point 3 becomes 6.2.
  for (int i = 3; i < 7; ++i) EXPECT_FLOAT_EQ(Values()[i], v[2] + (i - 2) * (v[7] - v[2]) / 5) << i;
  // Taken after interpolating, since these are the values that the next command turns round.
  const auto before = Values();
  Popup(graphcmd::ID_GRAPH_REVERSE);
  // Points 2 and 7 swap, as do 3 and 6, and 4 and 5, so the partner of i is 9 - i.
  for (int i = 2; i <= 7; ++i) EXPECT_FLOAT_EQ(Values()[i], before[9 - i]) << i;
  Popup(graphcmd::ID_GRAPH_SMOOTH_ALL);
  EXPECT_FLOAT_EQ(Values()[0], v[0]);
  EXPECT_FLOAT_EQ(Values()[15], v[15]);
  // One report for each of the three commands, however many points it moved.
  EXPECT_EQ(m_changes, 3);
}

TEST_F(CurveGraph, PreferenceTogglesAreStored) {
  CPrefs prefs;
  prefs.Load();
  // Writing the settings file needs its folder to exist, which is not given on a fresh machine.
  QDir().mkpath(QFileInfo(QString::fromStdString(prefs.GetIniPath())).absolutePath());
  m_graph->SetPreferences(&prefs);
  // The starting values come from whatever settings were loaded, so the test checks that they flip
  // instead of expecting fixed ones.
  const bool smooth = m_graph->SmoothWhenDragging, labels = m_graph->ShowLabels;
  Popup(graphcmd::ID_GRAPH_SMOOTH_DRAGGING);
  Popup(graphcmd::ID_GRAPH_SHOW_LABELS);
  EXPECT_EQ(prefs.GetGraphSmooth(), !smooth);
  EXPECT_EQ(prefs.GetGraphShowLabels(), !labels);
  CGDIPGraph fresh;
  // A second graph given the same preferences must start with what the first one stored.
  fresh.SetPreferences(&prefs);
  EXPECT_EQ(fresh.SmoothWhenDragging, !smooth);
  EXPECT_EQ(fresh.ShowLabels, !labels);
  // Graphs of a page take the page's preferences as they are first shown;
  // a kind that never shows value labels keeps them off.
  struct Page : QWidget, IGraphUndoOwner {
    CPrefs* prefs = nullptr;
    void GraphUndoLast(int) override {}
    int GraphCanUndo(int) override { return 0; }
    // How the graphs on this page get at the preferences without being handed them one by one.
    CPrefs* GraphPreferences() override { return prefs; }
  } page;
  page.prefs = &prefs;
  // Set outright, because the toggles above may have left either value.
  prefs.SetGraphSmooth(true);
  prefs.SetGraphShowLabels(true);
  auto* held = new CGDIPGraph(&page);
  auto* boost = new CGDIPBoostGraph(&page);
  EXPECT_FALSE(held->SmoothWhenDragging);  // the defaults until shown
  page.show();
  EXPECT_TRUE(held->SmoothWhenDragging);
  EXPECT_TRUE(held->ShowLabels);
  EXPECT_FALSE(boost->ShowLabels);
}

TEST_F(CurveGraph, HandedInValuesAreClampedAndNeverNonFinite) {
  m_graph->SetYAxis("Y", "", "%.0f", "%.0f", -10, 10, true, true, false, 1);
  std::vector<float> v(16, 5.0f);
  v[0] = std::nanf("");
  v[1] = INFINITY;
  v[2] = -INFINITY;
  v[3] = 50;
  SetValues(v);
  // The limits here are -10..10. No number at all goes to the lower limit, while the infinities
  // and 50 go to the end they lie beyond.
  EXPECT_EQ(Values()[0], -10.0f);
  EXPECT_EQ(Values()[1], 10.0f);
  EXPECT_EQ(Values()[2], -10.0f);
  EXPECT_EQ(Values()[3], 10.0f);
  // Equal axis ends get max = min + 1.
  m_graph->SetYAxis("Y", "", "%.0f", "%.0f", 3, 3, true, true, false, 1);
  // A span of zero would have to be divided by when points are placed.
  EXPECT_EQ(m_graph->YLimitMax, 4);
}

TEST_F(CurveGraph, XValuesSetTheXRangeAndDivisor) {
  float x[16];
  // Runs from 500 to 8000 in steps of 500.
  for (int i = 0; i < 16; ++i) x[i] = 500.0f + 500.0f * i;
  m_graph->SetXValues(x);
  EXPECT_EQ(m_graph->XMin, 500);
  EXPECT_EQ(m_graph->XMax, 8000);
  EXPECT_EQ(m_graph->Points[15].X, 8000) << "the X values stay as given";
  EXPECT_EQ(m_graph->XLabelDivisor, 10);
  // The first and last X values are the ends of the axis, so those points sit on the plot's left
  // and right edges.
  EXPECT_FLOAT_EQ(m_graph->Points[0].ScreenX, m_graph->PlotRect.X);
  EXPECT_FLOAT_EQ(m_graph->Points[15].ScreenX, m_graph->PlotRect.Right());
  // Equal ends map as XMin + 1; nothing divides by zero.
  for (float& v : x) v = 20.0f;
  m_graph->SetXValues(x);
  EXPECT_EQ(m_graph->XMax, 21);
  // The marker is placed by the same X mapping and must cope with equal values as well.
  m_graph->SetLiveValue(20.0f);
  for (const CurvePoint& p : m_graph->Points) EXPECT_TRUE(std::isfinite(p.ScreenX));
  for (int i = 0; i < 16; ++i) x[i] = 100.0f * i;
  // Lower than x[14], which is 1400. The divisor expected below is the one for the last value,
  // 999.
  x[15] = 999;
  m_graph->SetXValues(x);
  EXPECT_EQ(m_graph->XLabelDivisor, 1);
}

TEST_F(CurveGraph, AutoRangeFollowsTheValuesWithinTheSpan) {
  m_graph->SetYAxis("Y", "", "%.0f", "%.0f", 0, 100, true, true, true, 1);
  std::vector<float> v(16, 25.0f);
  v[0] = 10;
  v[15] = 40;
  SetValues(v);
  // One unit of room below the lowest value 10, and on the next line one above the highest value
  // 40.
  EXPECT_EQ(m_graph->YMin, 9);
  EXPECT_EQ(m_graph->YMax, 41);
  m_graph->KeepSpan = true;
  m_graph->SpanLow = 0;
  m_graph->SpanHigh = 75;
  // The span fields were written directly, so the range has to be worked out again before it is
  // read.
  m_graph->Rebuild();
  EXPECT_EQ(m_graph->YMin, 0);
  EXPECT_EQ(m_graph->YMax, 75);
}

TEST_F(CurveGraph, PeakHoldFollowsTheLiveValues) {
  m_graph->PeakHold = true;
  m_graph->PeakValue = curvegraph::kNoPeak;
  // The peak is 20 after the second value. The 15 is the first update below it and already uses
  // one of the hundred held ones.
  for (float v : {10.0f, 20.0f, 15.0f}) m_graph->SetLiveValue(v);
  EXPECT_EQ(m_graph->PeakValue, 20.0f);
  // With the 15 before them these make exactly one hundred, so the next update is the first to
  // lower the peak.
  for (int i = 0; i < 99; ++i) m_graph->SetLiveValue(0);
  EXPECT_EQ(m_graph->PeakValue, 20.0f);
  m_graph->SetLiveValue(0);
  EXPECT_EQ(m_graph->PeakValue, 19.0f);
  m_graph->HideLiveValue();
  EXPECT_FALSE(m_graph->LiveShown);
}

TEST_F(CurveGraph, PlotCurveAndLiveBallPixels) {
  std::vector<float> v(16, 50.0f);
  SetValues(v);
  // Value labels could cover the pixels that are sampled below.
  m_graph->ShowLabels = false;
  const curvegraph::PlotRect plot = m_graph->PlotRect;
  QImage img = wt::Render(m_graph);
  // Above the curve: the plot fill; below it: the curve fill over the plot.
  const QRgb plotFill = img.pixel(static_cast<int>(plot.X + plot.Width / 3 + 7), static_cast<int>(plot.Y + 20));
  EXPECT_NEAR(qRed(plotFill), 0xC8, 3);
  EXPECT_NEAR(qGreen(plotFill), 0xC8, 3);
  EXPECT_NEAR(qBlue(plotFill), 0xC8, 3);
  // 20 pixels above the bottom is well under a curve that runs at half height.
  const QRgb curveFill = img.pixel(static_cast<int>(plot.X + plot.Width / 3 + 7), static_cast<int>(plot.Bottom() - 20));
  EXPECT_GT(qBlue(curveFill), qRed(curveFill) + 60) << std::hex << curveFill;
  // Outside the plot: black.
  EXPECT_EQ(img.pixel(static_cast<int>(plot.Right()) + 10, static_cast<int>(plot.Y + 30)) & 0xFFFFFF, 0u);

  auto isBall = [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 60 && qBlue(c) < 60; };
  const QPointF at = (At(7) + At(8)) / 2;
  const QRect around(static_cast<int>(at.x()) - 12, static_cast<int>(at.y()) - 12, 24, 24);
  // Nothing red may be there before the live value is set, or the count after it would prove
  // nothing.
  EXPECT_EQ(wt::CountPixels(img, around, isBall), 0);
  m_graph->SetLiveValue(75.0f);  // halfway between X 70 and 80
  img = wt::Render(m_graph);
  EXPECT_GT(wt::CountPixels(img, around, isBall), 30);
  // The middle of the red area shows where the ball was drawn. A few pixels are allowed for its
  // edges and shading.
  const QRect box = wt::BoundingBox(img, around, isBall);
  EXPECT_NEAR(box.center().x(), at.x(), 3);
  EXPECT_NEAR(box.center().y(), at.y(), 3);
}

TEST_F(CurveGraph, LiveRepaintKeepsTheCachedBackground) {
  // Drawing once fills the cached layers, which the next line needs as its starting point.
  wt::Render(m_graph);
  ASSERT_TRUE(m_graph->HasCachedLayers());
  m_graph->SetLiveValue(30);
  // Live values arrive often, so they are painted over the kept layers. A new title is part of
  // those layers and must discard them.
  EXPECT_TRUE(m_graph->HasCachedLayers());
  m_graph->SetTitle("Title");
  EXPECT_FALSE(m_graph->HasCachedLayers());
}

// ---- boost pressure graph ----

TEST_F(BoostGraph, EightXLabelsFromTheCurvesOwnEnds) {
  float x[16];
  for (int i = 0; i < 16; ++i) x[i] = 10.0f * i;
  m_graph->SetXValues(x);
  std::vector<std::string> labels;
  for (int k = 0; k < 8; ++k) labels.push_back(m_graph->XTickLabel(k));
  // Eight labels divide 0..150 into seven parts of about 21.43, each rounded: 42.86 becomes 43 and
  // 128.57 becomes 129.
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "21", "43", "64", "86", "107", "129", "150"}));
  EXPECT_EQ(m_graph->XLabelDivisor, 1);
  // Equal ends: labels and mapping as first + 1.
  for (float& v : x) v = 5.0f;
  m_graph->SetXValues(x);
  // On this graph new X values do not move the points by themselves, so the Y values are set again
  // before the screen positions are checked.
  SetValues(std::vector<float>(16, 0.0f));
  // The last label is the end of an axis that runs from 5 to 5 + 1.
  EXPECT_EQ(m_graph->XTickLabel(7), "6");
  for (const CurvePoint& p : m_graph->Points) EXPECT_TRUE(std::isfinite(p.ScreenX));
}

TEST_F(BoostGraph, HighlightAndMarkerSizesIgnoreTheFocus) {
  m_graph->HighlightIndex = 3;
  m_graph->SelectPoint(4, true);
  // The half sizes are 3 for a plain point, 4 for a selected one, 6 for the highlighted one and 7
  // when it is both.
  EXPECT_EQ(m_graph->MarkerHalfSize(3), 6.0f);
  EXPECT_EQ(m_graph->MarkerHalfSize(4), 4.0f);
  EXPECT_EQ(m_graph->MarkerHalfSize(5), 3.0f);
  m_graph->SelectPoint(3, false);
  EXPECT_EQ(m_graph->MarkerHalfSize(3), 7.0f);
  m_graph->setFocus();
  QApplication::processEvents();
  // The size must be the same with and without the focus.
  EXPECT_EQ(m_graph->MarkerHalfSize(3), 7.0f);
}

TEST_F(BoostGraph, NoValueLabelsWhateverThePreference) {
  CPrefs prefs;
  prefs.Load();
  QDir().mkpath(QFileInfo(QString::fromStdString(prefs.GetIniPath())).absolutePath());
  // The graphs made below read the installed preferences while they are constructed, so this has
  // to come first.
  CPrefs* previous = InstallPrefs(&prefs);
  prefs.SetGraphShowLabels(true);
  CGDIPGraph plain;
  // Shows that the preference does reach a graph, so that its absence from the boost graph below
  // is that graph's own rule.
  EXPECT_TRUE(plain.ShowLabels);
  CGDIPGraphBoostMAP fresh;
  // Put back before the local prefs goes out of scope, so that no later test finds a pointer to
  // it.
  InstallPrefs(previous);
  EXPECT_FALSE(fresh.ShowLabels);
  EXPECT_EQ(fresh.HighlightIndex, -1);
  // No label boxes (0xDCDC00 fill) on the screen.
  SetValues(std::vector<float>(16, 40.0f));
  const QImage img = wt::Render(m_graph);
  // Looks for anything close to the yellow of the label boxes.
  EXPECT_EQ(wt::CountPixels(img, [](QRgb c) { return qRed(c) > 180 && qGreen(c) > 180 && qBlue(c) < 60; }), 0);
}

TEST_F(BoostGraph, XValuesAloneChangeNoPixel) {
  const QImage before = wt::Render(m_graph);
  float x[16];
  // The spacing widens from point to point, so applying these X values is bound to move the points
  // inside the plot.
  for (int i = 0; i < 16; ++i) x[i] = 1000.0f + 37.0f * i * i;
  m_graph->SetXValues(x);
  // The values are stored but the picture stays as it was until Y values are set. The same zeros
  // again are then enough to change it.
  EXPECT_EQ(wt::Render(m_graph), before);
  SetValues(std::vector<float>(16, 0.0f));
  EXPECT_NE(wt::Render(m_graph), before);
}

// ---- screenshots ----

TEST(GraphScreenshots, BothGraphs) {
  QWidget host;
  host.resize(1020, 330);
  auto* graph = new CGDIPGraph(&host);
  graph->setGeometry(0, 0, 500, 330);
  graph->SetControlId(kGraphId);
  float x[16];
  // Starts at -40 and ends at 200, the same ends as the axis set below.
  for (int i = 0; i < 16; ++i) x[i] = -40.0f + 16.0f * i;
  graph->SetXAxis("Coolant Temperature", "F", "%.0f", "%.0f", -40, 200, true, true, x);
  graph->SetYAxisBasic("Enrichment", "%", "%.0f", 0, 200);
  graph->SetTitle("Coolant Enrichment");
  graph->ShowHundredLine = true;
  graph->ShowLabels = true;
  float y[16];
  // Falls from 180 at the first point to 100 at the last, steeply at first.
  for (int i = 0; i < 16; ++i) y[i] = 180.0f - 80.0f * std::sqrt(i / 15.0f);
  graph->SetYValues(y, true, true);
  graph->SelectPoint(5, true);
  graph->SelectPoint(6, false);
  graph->PeakHold = true;
  // Followed by a lower value, so the picture shows the held peak at 110 apart from the live
  // marker at 60.
  graph->SetLiveValue(110);
  graph->SetLiveValue(60);

  auto* boost = new CGDIPGraphBoostMAP(&host);
  boost->setGeometry(510, 0, 500, 330);
  for (int i = 0; i < 16; ++i) x[i] = 10.0f * i;
  boost->SetXAxis("Boost Pressure", "kPa", "%.0f", "%.0f", 0, 150, true, true, x);
  boost->SetYAxis("Duty", "%", "%.1f", "%.0f", 0, 100, true, true, true, 1);
  // Without the kept span the range would close in on the values, which run from 5 to 50.
  boost->KeepSpan = true;
  boost->SpanLow = 0;
  boost->SpanHigh = 60;
  boost->SetTitle("Dome Pressure\nController");
  boost->HighlightIndex = 9;
  for (int i = 0; i < 16; ++i) y[i] = 5.0f + 3.0f * i;
  boost->SetYValues(y, true, true);
  boost->SelectPoint(12, true);
  host.show();
  QApplication::processEvents();

  const QString folder = ScreenshotFolder();
  // Saving does not create the folder.
  QDir().mkpath(folder);
  const QImage shot = host.grab().toImage();
  ASSERT_TRUE(shot.save(folder + QStringLiteral("/curve_graphs.png")));
  EXPECT_TRUE(graph->grab().toImage().save(folder + QStringLiteral("/curve_graph.png")));
  EXPECT_TRUE(boost->grab().toImage().save(folder + QStringLiteral("/boost_map_graph.png")));
}

TEST(GraphHostileData, NonFiniteAndHugeAxesPaintWithoutNonFiniteValues) {
  const float nan = std::nanf(""), inf = INFINITY;
  // Mixes values that are no number, infinite, or close to the float limit with ordinary ones, so
  // that ranges and differences between neighbours can overflow.
  float x[16] = {nan, inf, -inf, 3e38f, -3e38f, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, nan};
  float y[16] = {nan, inf, -inf, 3e38f, -3e38f, 0, 1e-30f, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  for (bool boost : {false, true}) {
    // Held by the base class, so one body runs against both graphs. Deleting through it works
    // because widgets have a virtual destructor.
    std::unique_ptr<CGDIPGraph> graph(boost ? new CGDIPGraphBoostMAP : new CGDIPGraph);
    graph->resize(500, 300);
    // Given to printf with a number, "%n" would write through it and "%s" would read it as a
    // pointer. The graph must replace such formats before using them.
    graph->SetXAxis("X", "", "%n", "%s", nan, nan, true, true, x);
    graph->SetYAxis("Y", "", "%.1f%n", "%.0f", -inf, nan, true, true, true, 0);
    graph->SetYValues(y, true, true);
    graph->SetLiveValue(nan);
    graph->PeakHold = true;
    // Comes after PeakHold is switched on, so the infinite value is also offered to the peak.
    graph->SetLiveValue(inf);
    graph->ShowLabels = true;
    EXPECT_FALSE(wt::Render(graph.get()).isNull());
    std::vector<float> out(16);
    graph->GetYValues(out.data());
    // The axis limits were unusable too, so the values cannot simply have been held to what was
    // passed in.
    for (float v : out) EXPECT_TRUE(std::isfinite(v)) << (boost ? "boost" : "curve");
    for (const CurvePoint& p : graph->Points) EXPECT_TRUE(std::isfinite(p.ScreenX) && std::isfinite(p.ScreenY));
    EXPECT_EQ(graph->XLabelFormat, "%.1f");
    // The readable start of the format is kept or replaced by the same text; either way the "%n"
    // at the end is gone.
    EXPECT_EQ(graph->YValueFormat, "%.1f");
    // A tiny widget lays out a negative plot without dividing by it.
    graph->resize(10, 10);
    // Ten pixels are fewer than the 70 that the Y title and labels take on the left.
    EXPECT_FALSE(wt::Render(graph.get()).isNull());
  }
}
