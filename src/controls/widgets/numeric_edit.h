#pragma once
// The program's one field for entering a number: the value painted with a
// display format (which carries the unit, "%.0f RPM"), kept inside a minimum
// and maximum, changed by typing into an edit box shown over the text, a spin
// part, a value bar under the text and a popup slider opened from a
// drop-down button. Every accepted change is reported with `nenChanged`, the
// control's NEN_CHANGED notification.

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "controls/widgets/numeric_edit_parts.h"
#include <functional>
#include <string>

class CMyEdit;
class CMySpinButtonCtrl;
class CMyButton;
class CMyTrackPopup;

// Option bits that Setup adds to the control's style word. Other bits have
// no effect. Config pages use 13 (spin, value bar, notify while dragging).
enum NumericEditStyle : unsigned {
  NES_SPIN = 1,                 // spin part at the right
  NES_POPUPBUTTON = 2,          // drop-down button at the far right; opens the popup slider
  NES_VALUEBAR = 4,             // value bar under the text; click or drag sets the value
  NES_NOTIFYWHILEDRAGGING = 8,  // also report every value while the bar or the slider is dragged
};

// The control's messages. Each is a member operation here (NemGetPos, …)
// and NEN_CHANGED is the signal `nenChanged`; the registered names are kept
// for anything that has to name them.
enum class NumericEditMessage {
  NEM_GETPOS,
  NEM_SETPOS,
  NEM_GETRANGE,
  NEM_SETRANGE,
  NEM_GETREADONLY,
  NEM_SETREADONLY,
  NEN_CHANGED,
  NEM_POPUPSTATECHANGE,
  NEM_SHOWPOPUP,
};
const char* NumericEditMessageName(NumericEditMessage message);

class CNumericEdit : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kDefaultMinimum = -9999999;
  static constexpr double kDefaultMaximum = 9999999;
  static constexpr const char* kWindowClassName = "MFCNumericEditCtrl";
  static constexpr const char* kTooLowText = "The value is lower than allowed. Click Yes to use the minimum value.";
  static constexpr const char* kTooLowCaption = "Value Too Low";
  static constexpr const char* kTooHighText = "The value is higher than allowed. Click Yes to use the maximum value.";
  static constexpr const char* kTooHighCaption = "Value Too High";
  // Child ids of the parts.
  static constexpr int kButtonId = 1;
  static constexpr int kEditId = 2;
  static constexpr int kSpinId = 3;

  explicit CNumericEdit(QWidget* parent = nullptr, int controlId = 0);
  ~CNumericEdit() override;

  // The control id the owning dialog gave it; `nenChanged` carries it.
  int GetDlgCtrlID() const { return m_controlId; }
  void SetDlgCtrlID(int id) { m_controlId = id; }

  // Called once by the owner: adds the style bits, then sets range, step and
  // both formats. Formats are 8-bit (Windows-1252) printf formats for one
  // double; one that is not a plain floating format becomes "%.1f".
  void Setup(unsigned styleBits, double minimum, double maximum, double step, const std::string& displayFormat,
             const std::string& editFormat);
  // The last four steps of Setup, for a control already set up.
  void SetParameters(double minimum, double maximum, double step, const std::string& displayFormat,
                     const std::string& editFormat);

  // The one path by which the value changes. With `notify` (what the user
  // typed, stepped or dragged) a value outside the range asks whether to
  // take the bound (Yes) or keep the old value (No), and the parent is told.
  // Without it (a page filling the control from its image) the value is
  // shown as it is stored, in range or not, with no prompt and no report;
  // an infinity is shown as the nearer bound. A value that is not a number
  // is ignored.
  void SetValue(double value, bool notify);
  double GetValue() const { return m_value; }
  // Rounded half away from zero, held inside the int range.
  int GetValueRounded() const;

  // Returns the value, pulled into the new range without a prompt or a
  // notification. Bounds that are not finite are refused; reversed bounds
  // are swapped.
  double SetRange(double minimum, double maximum);
  double GetMinimum() const { return m_min; }
  double GetMaximum() const { return m_max; }
  void SetStep(double step);
  double GetStep() const { return m_step; }
  void SetDisplayFormat(const std::string& format);
  void SetEditFormat(const std::string& format);
  const std::string& GetDisplayFormat() const { return m_displayFormat; }
  const std::string& GetEditFormat() const { return m_editFormat; }
  // Digits after the point the edit format prints; a point may be typed only
  // when it is above 0.
  int GetDecimalCount() const { return m_decimals; }

  void Enable(bool enable);
  void SetRangeBarHeight(int pixels);
  int GetRangeBarHeight() const { return m_barHeight; }
  bool IsReadOnly() const;

  unsigned GetStyle() const { return m_style; }
  void ModifyStyle(unsigned remove, unsigned add);

  // The text the control paints: the value in the display format.
  QString DisplayText() const;
  QRect TextRect() const { return m_textRect; }
  QRect BarRect() const { return m_barRect; }
  bool IsDragging() const { return m_dragging; }

  // Opens the edit box with the value in the edit format; `selectAll`
  // selects the text (a typed character replaces it), else the caret goes
  // to the end.
  void ShowEditBox(bool selectAll);

  CMyEdit* EditBox() const { return m_edit; }
  CMySpinButtonCtrl* SpinPart() const { return m_spin; }
  CMyButton* DropButton() const { return m_button; }
  CMyTrackPopup* Popup() const { return m_popup; }

  // The control's messages.
  int NemGetPos() const;                                    // value truncated toward zero
  void NemSetPos(double value) { SetValue(value, true); }  // with notification
  void NemGetRange(double* minimum, double* maximum) const;
  void NemSetRange(std::uint32_t minimum, std::int32_t maximum) { SetRange(minimum, maximum); }
  bool NemGetReadOnly() const { return IsReadOnly(); }
  void NemSetReadOnly(bool readOnly);
  void NemPopupStateChange(bool closed);
  void NemShowPopup();

  QSize sizeHint() const override;

  // The system beep of refused keys and spin steps past a bound; tests count
  // them. Returns the previous hook; an empty hook restores the real beep.
  static std::function<void()> SetBeepHook(std::function<void()> hook);
  static void Beep();

 signals:
  // NEN_CHANGED: the user changed the value (or a bound was taken). Sent to
  // whoever owns the control, with its control id and the value now stored.
  void nenChanged(int controlId, double value);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  friend class CMyEdit;

  void CreateParts();
  void LayoutParts(int cx, int cy);
  void RecomputePixelsPerUnit();
  double ValueAtBarX(int x) const;
  int BarFillPixels() const;
  void NotifyChanged();
  // SetValue without notify.
  void ShowStoredValue(double value);
  // Up and Down on the control (also forwarded by the edit box).
  bool StepKey(int key);
  void InvalidateValue();

  int m_controlId = 0;
  unsigned m_style = 0;
  double m_min = kDefaultMinimum;
  double m_max = kDefaultMaximum;
  double m_value = 0;
  double m_step = 1;
  QRect m_barRect;
  QRect m_textRect;
  double m_pixelsPerUnit = 0;  // 0 when the range or the bar is empty
  bool m_dragging = false;
  bool m_busy = false;
  bool m_barCapture = false;
  bool m_hasFocus = false;
  std::string m_displayFormat = "%.0f RPM";
  std::string m_editFormat = "%.0f";
  int m_decimals = 0;
  int m_barHeight = 3;

  CMyButton* m_button = nullptr;
  CMyEdit* m_edit = nullptr;
  CMySpinButtonCtrl* m_spin = nullptr;
  QPointer<CMyTrackPopup> m_popup;
};
