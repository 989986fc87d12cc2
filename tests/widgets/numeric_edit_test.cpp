/*
 * Drives a CNumericEdit inside a shown dialog with synthetic key and mouse events, then checks the
 * value it stores, the reports it sends through nenChanged, its beeps and its prompts. The fixture
 * wires the signal and the beep hook to a list and a counter, and Prepare empties both after
 * putting a start value in place, so a test sees just what its own input caused. Prompt answers
 * have to be scripted before the event that raises the prompt. Input goes first to the control
 * and, once its edit box is open, to that box; the spin part and the popup slider get their events
 * directly. The format helpers at the end are plain functions, tested mostly without a widget.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "controls/widgets/numeric_edit.h"
#include "platform/core/double_format.h"
#include "controls/widgets/numeric_edit_parts.h"
#include "support/scripted_prompts.h"

namespace {

// Handed to the control when it is created and compared in the signal handler, so a report
// carrying another id fails whichever test caused it.
constexpr int kId = 1234;

// Gives the key code that goes with a typed character, so that code and text agree as in a real
// key event: '7' becomes Key_0 + 7 and 'x' becomes Key_A + 23. Other characters pass their own
// code, which matches Qt's codes for printable ASCII.
int KeyFor(QChar c) {
  if (c.isDigit()) return Qt::Key_0 + (c.unicode() - '0');
  switch (c.unicode()) {
    case '-': return Qt::Key_Minus;
    case '+': return Qt::Key_Plus;
    case '.': return Qt::Key_Period;
    default: break;
  }
  if (c.isLetter()) return Qt::Key_A + (c.toUpper().unicode() - 'A');
  return c.unicode();
}

// Both events are delivered before the call returns, so the effects can be checked at once. The
// release goes to the same widget even if the press hid it or opened the edit box, so the widget
// must survive its own press.
void SendKey(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// A move names no changed button but still reports the left one as held, which makes it a drag; a
// release no longer counts the button as held. The position is relative to the widget and may lie
// outside it, as it does for a widget that has grabbed the mouse.
void SendMouse(QWidget* w, QEvent::Type type, QPoint pos) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void Click(QWidget* w, QPoint pos) {
  SendMouse(w, QEvent::MouseButtonPress, pos);
  SendMouse(w, QEvent::MouseButtonRelease, pos);
}

// Runs pending deleteLater calls for every object. processEvents leaves these waiting when no
// event loop is running, so a popup that deletes itself this way would still seem alive without
// this call.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A dialog holding one numeric edit (control id 1234) and a second field to
// move the focus to. Every NEN_CHANGED and every beep is recorded; prompts
// are answered only when a test scripts them.
class NumericEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook is shared by all controls and captures this fixture, so the one it replaces is kept
    // here and put back in TearDown. Otherwise a later beep would call into a destroyed fixture.
    m_previousBeep = CNumericEdit::SetBeepHook([this] { ++m_beeps; });
    m_dialog.resize(320, 120);
    m_ctrl = new CNumericEdit(&m_dialog, kId);
    m_ctrl->setGeometry(10, 10, 200, 30);
    m_other = new QLineEdit(&m_dialog);
    m_other->setGeometry(10, 60, 100, 24);
    QObject::connect(m_ctrl, &CNumericEdit::nenChanged, [this](int id, double value) {
      EXPECT_EQ(id, kId);
      m_reported.push_back(value);
    });
    // Child widgets count as visible only while their window is shown, and focus needs an active
    // window. The visibility and focus checks in the tests rest on these three steps.
    m_dialog.show();
    m_dialog.activateWindow();
    QApplication::processEvents();
  }
  void TearDown() override { CNumericEdit::SetBeepHook(std::move(m_previousBeep)); }

  // Sets the control up and puts `value` in place without a report.
  void Prepare(unsigned style, double minimum, double maximum, double value, const std::string& editFormat = "%.0f",
               double step = 1) {
    // Setup comes first so that the range is in force when the value arrives. The value is stored
    // unrounded, whatever the edit format: 12.7 stays 12.7 under "%.0f". The display format is the
    // same for all callers.
    m_ctrl->Setup(style, minimum, maximum, step, "%.0f RPM", editFormat);
    m_ctrl->SetValue(value, false);
    ASSERT_EQ(m_ctrl->GetValue(), value);
    // Cleared last, so nothing sent during the preparation counts. A failed ASSERT above leaves
    // this function only; the calling test still goes on.
    m_reported.clear();
    m_beeps = 0;
  }

  // Types as a user would: onto the control, then into the edit box once it
  // is open.
  void Type(const QString& text) {
    for (QChar c : text) {
      // Chosen anew for each character, because the first one may open the box: for "75" the 7
      // goes to the control and the 5 to the box. A test that calls ShowEditBox beforehand sends
      // everything to the box.
      QWidget* target = m_ctrl->EditBox()->isVisible() ? static_cast<QWidget*>(m_ctrl->EditBox()) : m_ctrl;
      SendKey(target, KeyFor(c), QString(c));
    }
  }

  // In the spin part's own coordinates, two rows below its top edge; SpinDown mirrors it two rows
  // above the last row. Both stay clear of the middle, where the halves meet.
  QPoint SpinUp() const {
    const QWidget* s = m_ctrl->SpinPart();
    return QPoint(s->width() / 2, 2);
  }
  QPoint SpinDown() const {
    const QWidget* s = m_ctrl->SpinPart();
    return QPoint(s->width() / 2, s->height() - 3);
  }
  // In the control's coordinates, offset pixels from the bar's left end. The offset may exceed the
  // bar's width, which is how the tests drag past the end.
  QPoint BarPoint(int offset) const {
    const QRect bar = m_ctrl->BarRect();
    return QPoint(bar.left() + offset, bar.center().y());
  }

  orvtest::ScriptedPrompts m_prompts;
  QWidget m_dialog;
  // Owned by m_dialog as its child, like m_other. A test that deletes it early sets it to nullptr;
  // the QObject destructor has by then taken it off the dialog's list of children, so it is not
  // deleted twice.
  CNumericEdit* m_ctrl = nullptr;
  QLineEdit* m_other = nullptr;
  std::vector<double> m_reported;
  int m_beeps = 0;
  std::function<void()> m_previousBeep;
};

// ---------------------------------------------------------------------------
// Typing: (range, typed text, key that leaves, scripted answer) -> stored
// value, reports and prompt.

struct TypingCase {
  // Becomes part of the test's name, so it must be unique in the list and hold only characters
  // that GoogleTest accepts there.
  const char* name;
  double minimum, maximum, start;
  const char* editFormat;
  const char* typed;
  int leaveKey;
  int answer;           // 0: no prompt expected
  const char* caption;  // of the expected prompt
  double stored;
  // The full list of reports in order. An empty list therefore demands silence, and a single entry
  // also rules out a second report.
  std::vector<double> reported;
};

// The fixture already derives from testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class NumericEditTyping : public NumericEditTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(NumericEditTyping, StoresAndReports) {
  const TypingCase& c = GetParam();
  Prepare(NES_SPIN | NES_VALUEBAR | NES_NOTIFYWHILEDRAGGING, c.minimum, c.maximum, c.start, c.editFormat);
  // Queued before any typing, since the prompt comes up and is answered inside the SendKey call
  // for the leaving key.
  if (c.answer) m_prompts.Answer(c.answer);

  Type(QString::fromLatin1(c.typed));
  ASSERT_TRUE(m_ctrl->EditBox()->isVisible());
  SendKey(m_ctrl->EditBox(), c.leaveKey);

  EXPECT_FALSE(m_ctrl->EditBox()->isVisible());
  EXPECT_DOUBLE_EQ(m_ctrl->GetValue(), c.stored);
  EXPECT_EQ(m_reported, c.reported);
  if (c.answer) {
    ASSERT_EQ(m_prompts.Messages().size(), 1u);
    const auto& m = m_prompts.Messages()[0];
    EXPECT_EQ(m.caption, c.caption);
    EXPECT_EQ(m.Buttons(), orv::MB_YESNO);
    // The caption is wrapped in a std::string because comparing two char pointers would compare
    // addresses instead of text.
    EXPECT_EQ(m.text, std::string(c.caption) == "Value Too Low" ? CNumericEdit::kTooLowText
                                                                  : CNumericEdit::kTooHighText);
  } else {
    EXPECT_TRUE(m_prompts.Messages().empty());
  }
}

// In "1a.2-" the a is refused, the point is refused because "%.0f" has no decimals, and the minus
// because the minimum is 0, which leaves 12. Answering No to 150 keeps 50 yet still reports it
// once, while typing 50 over 50 reports nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumericEditTyping,
    ::testing::Values(
        TypingCase{"InRange", 0, 100, 50, "%.0f", "75", Qt::Key_Return, 0, "", 75, {75}},
        TypingCase{"EqualSendsNothing", 0, 100, 50, "%.0f", "50", Qt::Key_Return, 0, "", 50, {}},
        TypingCase{"AboveYesTakesMaximum", 0, 100, 50, "%.0f", "150", Qt::Key_Return, orv::IDYES, "Value Too High",
                   100, {100}},
        TypingCase{"AboveNoKeepsOldAndReports", 0, 100, 50, "%.0f", "150", Qt::Key_Return, orv::IDNO,
                   "Value Too High", 50, {50}},
        TypingCase{"BelowYesTakesMinimum", 10, 100, 50, "%.0f", "5", Qt::Key_Escape, orv::IDYES, "Value Too Low", 10,
                   {10}},
        TypingCase{"BelowNoKeepsOld", 10, 100, 50, "%.0f", "5", Qt::Key_Return, orv::IDNO, "Value Too Low", 50, {50}},
        TypingCase{"EscapeCommitsLikeEnter", 0, 100, 50, "%.0f", "42", Qt::Key_Escape, 0, "", 42, {42}},
        TypingCase{"MinusTogglesSign", -50, 50, 20, "%.0f", "-30", Qt::Key_Return, 0, "", -30, {-30}},
        TypingCase{"NegativeBelowMinimum", -50, 50, 0, "%.0f", "-80", Qt::Key_Enter, orv::IDYES, "Value Too Low",
                   -50, {-50}},
        TypingCase{"Decimals", 0, 10, 5, "%.2f", "2.25", Qt::Key_Return, 0, "", 2.25, {2.25}},
        TypingCase{"RefusedCharactersLeaveTheNumber", 0, 100, 50, "%.0f", "1a.2-", Qt::Key_Return, 0, "", 12, {12}}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

TEST_F(NumericEditTest, LeavingTheBoxByFocusCommits) {
  Prepare(13, 0, 100, 50);
  Type("64");
  // Without real focus in the box, moving the focus to m_other would send it no focus-out event
  // and the commit under test would never start.
  ASSERT_TRUE(m_ctrl->EditBox()->hasFocus()) << "the offscreen window did not take the focus";
  m_other->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_FALSE(m_ctrl->EditBox()->isVisible());
  EXPECT_EQ(m_ctrl->GetValue(), 64);
  EXPECT_EQ(m_reported, std::vector<double>{64});
  // Committing on loss of focus must not pull the focus back to the control, unlike leaving with
  // Enter in the next test.
  EXPECT_TRUE(m_other->hasFocus());
}

// The 7 typed onto the control replaces the old 50 instead of being added to it, so exactly 7 is
// reported.
TEST_F(NumericEditTest, EnterReturnsTheFocusToTheControl) {
  Prepare(13, 0, 100, 50);
  Type("7");
  SendKey(m_ctrl->EditBox(), Qt::Key_Return);
  EXPECT_TRUE(m_ctrl->hasFocus());
  EXPECT_EQ(m_reported, std::vector<double>{7});
}

// The arrow key reaches the control through the open box: 50 becomes 51 and the box stays open, so
// stepping does not end the editing.
TEST_F(NumericEditTest, UpAndDownInTheBoxStepTheControl) {
  Prepare(13, 0, 100, 50);
  m_ctrl->ShowEditBox(true);
  SendKey(m_ctrl->EditBox(), Qt::Key_Up);
  EXPECT_EQ(m_ctrl->GetValue(), 51);
  EXPECT_TRUE(m_ctrl->EditBox()->isVisible());
}

// ---------------------------------------------------------------------------
// The character filter of the edit box.

TEST_F(NumericEditTest, FilterWithoutDecimalsOrMinus) {
  Prepare(13, 0, 100, 50, "%.0f");
  m_ctrl->ShowEditBox(false);
  CMyEdit* box = m_ctrl->EditBox();
  EXPECT_FALSE(box->MinusAllowed());
  EXPECT_FALSE(box->DecimalAllowed());
  Type(".-+x");
  EXPECT_EQ(box->text(), "50");
  // One beep for each of the four refused characters. Plus is refused here as well, because the
  // range has no negative values and there is never a sign to remove.
  EXPECT_EQ(m_beeps, 4);
  Type("1");
  // Backspace carries "\b" as its text, as a real key event does, and the filter has to let this
  // control character through. From "50" the keys give "501", "50", "5" and then "59", with the
  // beep count still at 4.
  SendKey(box, Qt::Key_Backspace, QStringLiteral("\b"));
  SendKey(box, Qt::Key_Backspace, QStringLiteral("\b"));
  Type("9");
  EXPECT_EQ(box->text(), "59");
  EXPECT_EQ(m_beeps, 4);
}

TEST_F(NumericEditTest, FilterDecimalPoint) {
  Prepare(13, 0, 100, 5, "%.2f");
  m_ctrl->ShowEditBox(false);
  CMyEdit* box = m_ctrl->EditBox();
  EXPECT_EQ(box->text(), "5.00");
  // A second point outside the selection is ignored without a beep.
  Type(".");
  EXPECT_EQ(box->text(), "5.00");
  EXPECT_EQ(m_beeps, 0);
  // A point inside the selection may be replaced.
  box->setSelection(1, 2);  // ".0"
  Type(".");
  EXPECT_EQ(box->text(), "5.0");
  // No point at all: taken.
  box->setText("12");
  // Puts the caret behind the 2 without selecting, so that ".5" is appended.
  box->end(false);
  Type(".5");
  EXPECT_EQ(box->text(), "12.5");
}

TEST_F(NumericEditTest, FilterMinusTogglesAndPlusRemoves) {
  Prepare(13, -10, 10, 5);
  m_ctrl->ShowEditBox(false);  // caret after "5"
  CMyEdit* box = m_ctrl->EditBox();
  ASSERT_TRUE(box->MinusAllowed());
  Type("-");
  EXPECT_EQ(box->text(), "-5");
  // The caret moves with the sign, from 1 to 2 and back, so it stays behind the same digit. A plus
  // with no sign to remove is accepted silently, which the beep count of 0 at the end confirms.
  EXPECT_EQ(box->cursorPosition(), 2);
  Type("-");
  EXPECT_EQ(box->text(), "5");
  EXPECT_EQ(box->cursorPosition(), 1);
  Type("+");
  EXPECT_EQ(box->text(), "5");
  Type("-+");
  EXPECT_EQ(box->text(), "5");
  // The selection moves with the text, so a digit still replaces it.
  box->selectAll();
  Type("-");
  EXPECT_EQ(box->text(), "-5");
  // The new sign stays outside the selection. Typing a digit now would replace the 5 and keep the
  // minus.
  EXPECT_EQ(box->selectedText(), "5");
  EXPECT_EQ(m_beeps, 0);
}

TEST_F(NumericEditTest, OutOfRangeTextTurnsTheBoxRed) {
  Prepare(13, 0, 100, 50);
  CMyEdit* box = m_ctrl->EditBox();
  // Read before any typing, as the box swaps this palette colour while its text is out of range.
  // The check follows each edit: 15 fits in 0 to 100, 150 does not, and Backspace makes it 15
  // again. No prompt appears while the box stays open.
  const QColor normal = box->palette().color(QPalette::Base);
  const QColor red(255, 128, 128);
  Type("15");
  EXPECT_FALSE(box->IsOutOfRange());
  Type("0");
  EXPECT_TRUE(box->IsOutOfRange());
  EXPECT_EQ(box->palette().color(QPalette::Base), red);
  SendKey(box, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_FALSE(box->IsOutOfRange());
  EXPECT_EQ(box->palette().color(QPalette::Base), normal);
}

// ---------------------------------------------------------------------------
// Rounding.

TEST_F(NumericEditTest, LeavingUntypedBoxCommitsTheEditFormatsRounding) {
  // The box shows 12.7 as "13", and leaving it reads that text back. 13 differs from the stored
  // 12.7, so it counts as a change and is reported although nothing was typed.
  Prepare(13, 0, 100, 12.7, "%.0f");
  m_ctrl->ShowEditBox(false);
  EXPECT_EQ(m_ctrl->EditBox()->text(), "13");
  SendKey(m_ctrl->EditBox(), Qt::Key_Return);
  EXPECT_EQ(m_ctrl->GetValue(), 13);
  EXPECT_EQ(m_reported, std::vector<double>{13});
}

TEST_F(NumericEditTest, RoundedAndTruncatedReadings) {
  struct Case {
    double value;
    int rounded;
    int truncated;
  };
  // Rounding takes halves away from zero (2.5 to 3, -2.5 to -3), while NemGetPos cuts towards zero
  // (-2.7 to -2). Values beyond int must stop at INT_MAX or INT_MIN, since converting such a
  // double directly is undefined in C++. The range of ±1e13 below keeps 1e12 from being limited
  // earlier.
  const Case cases[] = {
      {-2.7, -3, -2}, {2.5, 3, 2},      {-2.5, -3, -2},          {-0.3, 0, 0},
      {2.49, 2, 2},   {0, 0, 0},        {1e12, INT_MAX, INT_MAX}, {-1e12, INT_MIN, INT_MIN},
  };
  m_ctrl->Setup(0, -1e13, 1e13, 1, "%.1f", "%.1f");
  for (const Case& c : cases) {
    m_ctrl->SetValue(c.value, false);
    EXPECT_EQ(m_ctrl->GetValueRounded(), c.rounded) << c.value;
    EXPECT_EQ(m_ctrl->NemGetPos(), c.truncated) << c.value;
  }
}

// ---------------------------------------------------------------------------
// Keys, spin, value bar and popup slider.

TEST_F(NumericEditTest, ArrowKeysOnTheControl) {
  Prepare(13, 0, 100, 100);
  SendKey(m_ctrl, Qt::Key_Up);  // at the maximum: nothing, no prompt
  EXPECT_EQ(m_ctrl->GetValue(), 100);
  EXPECT_TRUE(m_reported.empty());
  SendKey(m_ctrl, Qt::Key_Down);
  EXPECT_EQ(m_ctrl->GetValue(), 99);
  EXPECT_EQ(m_reported, std::vector<double>{99});

  // A step past the bound ends in the bound's prompt.
  m_ctrl->SetValue(99.5, false);
  m_reported.clear();
  m_prompts.Answer(orv::IDYES, "higher than allowed");
  SendKey(m_ctrl, Qt::Key_Up);
  EXPECT_EQ(m_ctrl->GetValue(), 100);
  EXPECT_EQ(m_reported, std::vector<double>{100});
}

TEST_F(NumericEditTest, SpinSteps) {
  // The step of 2.5 shows that stepping does not round to the "%.0f" edit format. The halves are
  // exact in binary, so the reports can be compared with plain equality.
  Prepare(NES_SPIN, 0, 100, 50, "%.0f", 2.5);
  QWidget* spin = m_ctrl->SpinPart();
  ASSERT_TRUE(spin->isVisible());
  Click(spin, SpinUp());
  EXPECT_EQ(m_ctrl->GetValue(), 52.5);
  Click(spin, SpinDown());
  Click(spin, SpinDown());
  EXPECT_EQ(m_ctrl->GetValue(), 47.5);
  EXPECT_EQ(m_reported, (std::vector<double>{52.5, 50, 47.5}));
  EXPECT_EQ(m_beeps, 0);
  EXPECT_TRUE(m_ctrl->hasFocus());
}

TEST_F(NumericEditTest, SpinStopsAtTheBoundWithABeep) {
  Prepare(NES_SPIN, 0, 100, 99);
  QWidget* spin = m_ctrl->SpinPart();
  m_ctrl->SetStep(5);
  Click(spin, SpinUp());  // 104 stops at 100, no prompt
  EXPECT_EQ(m_ctrl->GetValue(), 100);
  EXPECT_EQ(m_reported, std::vector<double>{100});
  EXPECT_EQ(m_beeps, 1);
  Click(spin, SpinUp());  // at the bound: beep, nothing sent
  EXPECT_EQ(m_ctrl->GetValue(), 100);
  EXPECT_EQ(m_reported, std::vector<double>{100});
  EXPECT_EQ(m_beeps, 2);
}

TEST_F(NumericEditTest, ValueBarNotifyingWhileDragging) {
  Prepare(13, 0, 100, 0);
  const int w = m_ctrl->BarRect().width();
  ASSERT_GT(w, 20);
  // Pixels per unit. The expected values divide the same whole-pixel offset that the mouse event
  // used: for a bar 150 wide, w / 4 is 37 and 37 / 1.5 gives about 24.67, not 25.
  const double ppu = w / 100.0;
  SendMouse(m_ctrl, QEvent::MouseButtonPress, BarPoint(w / 4));
  EXPECT_DOUBLE_EQ(m_ctrl->GetValue(), (w / 4) / ppu);
  EXPECT_TRUE(m_ctrl->IsDragging());
  SendMouse(m_ctrl, QEvent::MouseMove, BarPoint(w / 2));
  SendMouse(m_ctrl, QEvent::MouseMove, BarPoint(w + 50));  // past the end: the maximum, no prompt
  SendMouse(m_ctrl, QEvent::MouseButtonRelease, BarPoint(w + 50));
  EXPECT_FALSE(m_ctrl->IsDragging());
  // One report for the press, one for each of the two moves and one for the release, which repeats
  // 100 although the value no longer changed.
  ASSERT_EQ(m_reported.size(), 4u);
  EXPECT_DOUBLE_EQ(m_reported[0], (w / 4) / ppu);
  EXPECT_DOUBLE_EQ(m_reported[1], (w / 2) / ppu);
  EXPECT_EQ(m_reported[2], 100);
  EXPECT_EQ(m_reported[3], 100);  // the release always reports
  EXPECT_TRUE(m_ctrl->hasFocus());
}

// The moves send nothing in this style; the press reports its value and the release reports where
// the drag ended. A press at the current value changes nothing, so the second click leaves just
// the report of its release.
TEST_F(NumericEditTest, ValueBarWithoutNotifyWhileDraggingReportsClickAndRelease) {
  Prepare(NES_SPIN | NES_VALUEBAR, 0, 100, 0);
  const int w = m_ctrl->BarRect().width();
  SendMouse(m_ctrl, QEvent::MouseButtonPress, BarPoint(w / 4));
  SendMouse(m_ctrl, QEvent::MouseMove, BarPoint(w / 2));
  SendMouse(m_ctrl, QEvent::MouseMove, BarPoint(w / 3));
  SendMouse(m_ctrl, QEvent::MouseButtonRelease, BarPoint(w / 3));
  const double ppu = w / 100.0;
  ASSERT_EQ(m_reported.size(), 2u);
  EXPECT_DOUBLE_EQ(m_reported[0], (w / 4) / ppu);
  EXPECT_DOUBLE_EQ(m_reported[1], (w / 3) / ppu);

  // A click at the current value reports only on release.
  m_reported.clear();
  Click(m_ctrl, BarPoint(w / 3));
  EXPECT_EQ(m_reported.size(), 1u);
}

TEST_F(NumericEditTest, ValueBarPaintsTheValue) {
  m_ctrl->SetRangeBarHeight(6);
  Prepare(13, 0, 100, 50);
  // The image is read with widget coordinates, which match its pixels at a device pixel ratio of
  // 1.
  const QImage image = m_ctrl->grab().toImage();
  const QRect bar = m_ctrl->BarRect();
  ASSERT_EQ(bar.height(), 6);
  EXPECT_EQ(bar.bottom(), m_ctrl->height() - 2);
  const QColor fill = m_ctrl->palette().color(QPalette::Active, QPalette::Highlight);
  const QColor face = m_ctrl->palette().color(QPalette::Button);
  const int y = bar.center().y();
  EXPECT_EQ(image.pixelColor(bar.left() + 2, y), fill);
  // With 50 in a range of 0 to 100 the fill ends in the middle of the bar. The samples lie two
  // pixels to either side, so rounding at the edge itself does not matter.
  EXPECT_EQ(image.pixelColor(bar.left() + bar.width() / 2 - 2, y), fill);
  EXPECT_EQ(image.pixelColor(bar.left() + bar.width() / 2 + 2, y), face);
  EXPECT_EQ(image.pixelColor(bar.right() - 1, y), face);
}

TEST_F(NumericEditTest, LayoutLeavesRoomForTheParts) {
  m_ctrl->Setup(NES_SPIN | NES_POPUPBUTTON | NES_VALUEBAR, 0, 100, 1, "%.0f RPM", "%.0f");
  QWidget* spin = m_ctrl->SpinPart();
  QWidget* button = m_ctrl->DropButton();
  EXPECT_TRUE(spin->isVisible());
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(button->geometry().right(), m_ctrl->width() - 2);
  // QRect::right() is the last column inside the rectangle, so adding 1 gives the first column
  // after it: the spin part and the button touch without overlapping.
  EXPECT_EQ(spin->geometry().right() + 1, button->geometry().left());
  EXPECT_LT(m_ctrl->TextRect().right(), spin->geometry().left());
  EXPECT_EQ(m_ctrl->BarRect().width(), m_ctrl->TextRect().width());
  EXPECT_LT(m_ctrl->TextRect().bottom(), m_ctrl->BarRect().top());

  m_ctrl->ModifyStyle(NES_SPIN | NES_POPUPBUTTON | NES_VALUEBAR, 0);
  EXPECT_FALSE(spin->isVisible());
  EXPECT_FALSE(button->isVisible());
  EXPECT_TRUE(m_ctrl->BarRect().isEmpty());
  // With no parts left the text takes their room. For the 200 by 30 control this is 197 by 27
  // pixels starting at (1, 1).
  EXPECT_EQ(m_ctrl->TextRect(), QRect(1, 1, m_ctrl->width() - 3, m_ctrl->height() - 3));
}

TEST_F(NumericEditTest, PopupSliderHoldsReportsUntilRelease) {
  Prepare(NES_POPUPBUTTON | NES_VALUEBAR, 0, 100, 40);
  QAbstractButton* button = m_ctrl->DropButton();
  SendMouse(button, QEvent::MouseButtonPress, QPoint(3, 3));
  // A QPointer turns null when the popup is destroyed, so the test can check its end without
  // touching freed memory.
  QPointer<CMyTrackPopup> popup = m_ctrl->Popup();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_TRUE(m_ctrl->IsDragging());
  EXPECT_TRUE(button->isDown());
  EXPECT_EQ(popup->width(), CMyTrackPopup::kWidth);

  const QRect client = popup->ClientRect();
  // The thumb's left edge can move only this far, so the range is spread over the travel and not
  // the full width. With a travel of 150, a move to 75 gives 75 / 1.5 = 50.
  const int travel = client.width() - CMyTrackPopup::kThumbWidth;
  SendMouse(popup, QEvent::MouseMove, QPoint(client.left() + travel / 2, 5));
  EXPECT_DOUBLE_EQ(m_ctrl->GetValue(), (travel / 2) / (travel / 100.0));
  SendMouse(popup, QEvent::MouseMove, QPoint(client.left() + travel + 30, 5));
  EXPECT_EQ(m_ctrl->GetValue(), 100);
  EXPECT_TRUE(m_reported.empty());

  SendMouse(popup, QEvent::MouseButtonRelease, QPoint(client.left() + travel + 30, 5));
  // Needed before the check below, as the popup is removed through a deferred delete.
  FlushDeletes();
  EXPECT_FALSE(popup);
  EXPECT_FALSE(m_ctrl->IsDragging());
  EXPECT_FALSE(button->isDown());
  EXPECT_EQ(m_reported, std::vector<double>{100});
}

TEST_F(NumericEditTest, PopupSliderNotifyingWhileDragging) {
  Prepare(NES_POPUPBUTTON | NES_NOTIFYWHILEDRAGGING, 0, 100, 40);
  SendMouse(m_ctrl->DropButton(), QEvent::MouseButtonPress, QPoint(3, 3));
  QPointer<CMyTrackPopup> popup = m_ctrl->Popup();
  ASSERT_TRUE(popup);
  const QRect client = popup->ClientRect();
  SendMouse(popup, QEvent::MouseMove, QPoint(client.left() - 20, 5));
  EXPECT_EQ(m_reported, std::vector<double>{0});
  // Closed without a button-up (a click elsewhere): the drag still ends and
  // the value is reported.
  popup->close();
  FlushDeletes();
  EXPECT_FALSE(popup);
  EXPECT_FALSE(m_ctrl->IsDragging());
  // The first 0 comes from the move to the left of the slider, the second from closing it. The end
  // of a drag reports even when the value has not changed since the last report.
  EXPECT_EQ(m_reported, (std::vector<double>{0, 0}));
}

// ---------------------------------------------------------------------------
// Range handling.

TEST_F(NumericEditTest, SetRangePullsTheValueInSilently) {
  Prepare(NES_SPIN, 0, 100, 80);
  // SetRange returns the value after limiting it, here 80 pulled down to 50. Changing the range is
  // not user input, so it neither reports nor asks.
  EXPECT_EQ(m_ctrl->SetRange(0, 50), 50);
  EXPECT_EQ(m_ctrl->GetValue(), 50);
  EXPECT_TRUE(m_reported.empty());
  // The spin's copy came along: a step up is refused at the new bound.
  Click(m_ctrl->SpinPart(), SpinUp());
  // With its former maximum of 100 the spin part would have stepped to 51 and reported; the beep
  // and the silence show that it uses 50.
  EXPECT_EQ(m_beeps, 1);
  EXPECT_TRUE(m_reported.empty());

  // Reversed bounds are put in order; bounds that are not finite are refused.
  m_ctrl->SetRange(10, -10);
  EXPECT_EQ(m_ctrl->GetMinimum(), -10);
  EXPECT_EQ(m_ctrl->GetMaximum(), 10);
  EXPECT_EQ(m_ctrl->GetValue(), 10);
  // One bad bound refuses the call as a whole: the good 5 and 0 are not taken over either.
  m_ctrl->SetRange(std::nan(""), 5);
  m_ctrl->SetRange(0, std::numeric_limits<double>::infinity());
  EXPECT_EQ(m_ctrl->GetMinimum(), -10);
  EXPECT_EQ(m_ctrl->GetMaximum(), 10);
  m_ctrl->NemSetRange(3, 7);
  EXPECT_EQ(m_ctrl->GetMinimum(), 3);
  EXPECT_EQ(m_ctrl->GetMaximum(), 7);
  EXPECT_EQ(m_ctrl->GetValue(), 7);
  EXPECT_TRUE(m_prompts.Messages().empty());
}

// A range of 5 to 5 has no units to spread pixels over, so drag and paint code must not divide by
// its length. Dragging keeps 5, and the single report is the one that ends a drag. The popup gives
// 0 pixels per unit in this case.
TEST_F(NumericEditTest, EmptyRangeNeverDividesByZero) {
  Prepare(NES_SPIN | NES_POPUPBUTTON | NES_VALUEBAR, 5, 5, 5);
  const int w = m_ctrl->BarRect().width();
  SendMouse(m_ctrl, QEvent::MouseButtonPress, BarPoint(w / 2));
  SendMouse(m_ctrl, QEvent::MouseMove, BarPoint(w));
  SendMouse(m_ctrl, QEvent::MouseButtonRelease, BarPoint(w));
  EXPECT_EQ(m_ctrl->GetValue(), 5);
  EXPECT_EQ(m_reported, std::vector<double>{5});

  SendMouse(m_ctrl->DropButton(), QEvent::MouseButtonPress, QPoint(3, 3));
  QPointer<CMyTrackPopup> popup = m_ctrl->Popup();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->PixelsPerUnit(), 0);
  SendMouse(popup, QEvent::MouseMove, QPoint(100, 5));
  (void)popup->grab();
  SendMouse(popup, QEvent::MouseButtonRelease, QPoint(100, 5));
  FlushDeletes();
  EXPECT_EQ(m_ctrl->GetValue(), 5);
  EXPECT_TRUE(std::isfinite(m_ctrl->GetValue()));
  (void)m_ctrl->grab();
}

TEST_F(NumericEditTest, NonFiniteValuesAreNeverStored) {
  Prepare(13, 0, 100, 50);
  // NaN is neither below nor above a bound, so no prompt would fit it; it is dropped without a
  // report. An infinity from the user does count as too high and asks, and No keeps and reports
  // 50.
  m_ctrl->SetValue(std::nan(""), true);
  EXPECT_EQ(m_ctrl->GetValue(), 50);
  EXPECT_TRUE(m_reported.empty());
  m_prompts.Answer(orv::IDNO, "higher than allowed");
  m_ctrl->SetValue(std::numeric_limits<double>::infinity(), true);
  EXPECT_EQ(m_ctrl->GetValue(), 50);
  // A fill with an infinity shows the nearer bound, silently.
  m_ctrl->SetValue(-std::numeric_limits<double>::infinity(), false);
  EXPECT_EQ(m_ctrl->GetValue(), 0);
  m_ctrl->SetValue(std::numeric_limits<double>::infinity(), false);
  EXPECT_EQ(m_ctrl->GetValue(), 100);
  EXPECT_EQ(m_reported, (std::vector<double>{50}));
  EXPECT_EQ(m_prompts.Messages().size(), 1u);
}

// Filling the control from a page's image never asks and never reports: a
// stored value outside the range is shown as stored. What the user does
// next is checked as usual.
TEST_F(NumericEditTest, AFillShowsAnOutOfRangeValueAsStoredWithoutAsking) {
  Prepare(13, 1, 15000, 50);
  m_ctrl->SetValue(0, false);
  EXPECT_EQ(m_ctrl->GetValue(), 0);
  EXPECT_EQ(m_ctrl->DisplayText(), "0 RPM");
  m_ctrl->SetValue(20000, false);
  EXPECT_EQ(m_ctrl->GetValue(), 20000);
  (void)m_ctrl->grab();  // the bar paints full, not past its end
  EXPECT_TRUE(m_prompts.Messages().empty());
  EXPECT_TRUE(m_reported.empty());

  // The user's own value is still checked.
  m_prompts.Answer(orv::IDNO, "higher than allowed");
  m_ctrl->SetValue(30000, true);
  // No returns to the value held before, even though 20000 itself lies outside 1 to 15000.
  EXPECT_EQ(m_ctrl->GetValue(), 20000);
  EXPECT_EQ(m_reported, std::vector<double>{20000});
  // Opening the box and leaving it unchanged asks nothing.
  m_ctrl->SetValue(0, false);
  m_reported.clear();
  m_ctrl->ShowEditBox(true);
  // The box reads "0", which equals the stored value. An unchanged value is not checked against
  // the range, so the stored 0 survives although the minimum is 1.
  SendKey(m_ctrl->EditBox(), Qt::Key_Return);
  EXPECT_EQ(m_ctrl->GetValue(), 0);
  EXPECT_TRUE(m_reported.empty());
  // A step up from below the range lands inside it without a prompt.
  SendKey(m_ctrl, Qt::Key_Up);
  EXPECT_EQ(m_ctrl->GetValue(), 1);
  EXPECT_EQ(m_reported, std::vector<double>{1});
  EXPECT_EQ(m_prompts.Messages().size(), 1u);
}

// A page that goes away while one of its fields is being typed into: the
// half-destroyed page is never told about the typed value.
TEST_F(NumericEditTest, PageDestroyedWithTheBoxOpenIsNotNotified) {
  bool pageGone = false;
  int lateReports = 0;
  struct Page : QWidget {
    bool& gone;
    CNumericEdit* field = new CNumericEdit(this, 7);
    Page(bool& goneFlag, int& late) : gone(goneFlag) {
      field->setGeometry(5, 5, 150, 28);
      field->Setup(13, 0, 100, 1, "%.0f", "%.0f");
      // The flag and counter are captured by reference to the test's own variables, not to members
      // of the page, so they can still be read while the page is being destroyed.
      connect(field, &CNumericEdit::nenChanged, [&goneFlag, &late](int, double) {
        if (goneFlag) ++late;
      });
    }
    // This body runs before the QWidget base destructor deletes the field, so a commit caused by
    // the box losing focus during that deletion would find the flag set and be counted.
    ~Page() override { gone = true; }
  };
  auto* page = new Page(pageGone, lateReports);
  page->show();
  page->activateWindow();
  QApplication::processEvents();
  SendKey(page->field, Qt::Key_4, "4");
  ASSERT_TRUE(page->field->EditBox()->isVisible());
  delete page;
  QApplication::processEvents();
  EXPECT_EQ(lateReports, 0);

  // A control deleted on its own with the box open commits nothing either.
  Prepare(13, 0, 100, 50);
  Type("9");
  delete m_ctrl;
  m_ctrl = nullptr;
  QApplication::processEvents();
  EXPECT_TRUE(m_reported.empty());
}

TEST_F(NumericEditTest, WindowDeactivatedWithTheBoxOpenCommitsLater) {
  Prepare(13, 0, 100, 50);
  Type("33");
  ASSERT_TRUE(m_ctrl->EditBox()->hasFocus());
  QWidget other;
  other.show();
  other.activateWindow();
  // The first call handles the change of active window; the second gives work posted meanwhile a
  // chance to run, since the commit may come later than the loss of focus.
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(m_reported, std::vector<double>{33});
  EXPECT_FALSE(m_ctrl->EditBox()->isVisible());
}

// ---------------------------------------------------------------------------
// Formats.

TEST(NumericEditFormat, OnlyOneFloatingConversionIsAccepted) {
  struct Case {
    const char* format;
    bool safe;
    int decimals;
  };
  // A format must hold exactly one conversion for a double, because passing printf a mismatched or
  // missing argument is undefined. "%.1f%%" passes since %% prints a plain percent sign, while a
  // lone % at the end does not. The third column is the written precision: "%f" counts as 0
  // although printf would show six digits.
  const Case cases[] = {
      {"%.0f RPM", true, 0},  {"%.2f", true, 2},    {"%5.1f", true, 1},      {"%.1f%%", true, 1},
      {"%-+ #08.3g", true, 3}, {"%f", true, 0},     {"%.3e kPa", true, 3},  {"%s", false, 0},
      {"%d", false, 0},       {"%.1f %f", false, 0}, {"%n%.1f", false, 0},   {"RPM", false, 0},
      {"%lf", false, 0},      {"%.1f%", false, 0},  {"%999f", false, 0},    {"%.1234f", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(orv::IsDoubleFormat(c.format), c.safe) << c.format;
    // A refused format is replaced as a whole by "%.1f", so any unit text in it is lost as well.
    EXPECT_EQ(orv::SafeDoubleFormat(c.format), c.safe ? std::string(c.format) : std::string("%.1f")) << c.format;
    if (c.safe) {
      EXPECT_EQ(orv::FormatDecimalCount(c.format), c.decimals) << c.format;
    }
  }
}

TEST_F(NumericEditTest, DisplayTextUsesTheFormatAndItsUnit) {
  Prepare(13, -40, 150, 50);
  // The literal is split because F is also a hex digit and would otherwise be read as part of the
  // \xB0 escape. The byte B0 is the degree sign in Latin-1, so the format is not decoded as UTF-8,
  // in which that byte alone is invalid.
  m_ctrl->SetDisplayFormat("%.0f \xB0" "F");
  EXPECT_EQ(m_ctrl->DisplayText(), QString::fromUtf8("50 °F"));
  m_ctrl->SetDisplayFormat("%s RPM");
  // "%s RPM" is refused, so the fallback shows one decimal and no unit.
  EXPECT_EQ(m_ctrl->DisplayText(), "50.0");
  m_ctrl->SetEditFormat("%.2f");
  EXPECT_EQ(m_ctrl->GetDecimalCount(), 2);
  m_ctrl->ShowEditBox(true);
  EXPECT_EQ(m_ctrl->EditBox()->text(), "50.00");
  // Both permissions follow from the setup: the point from the two decimals of the edit format,
  // the minus from the minimum of -40.
  EXPECT_TRUE(m_ctrl->EditBox()->DecimalAllowed());
  EXPECT_TRUE(m_ctrl->EditBox()->MinusAllowed());
}

}  // namespace
