#pragma once
// Owner-drawn check box and push buttons in the painted black-and-white look.
// Each reports a click as command(control id), once per click, after its own
// state changed.

#include <QAbstractButton>

#include "controls/widgets/theme_handle.h"
#include "platform/qt/showntext.h"
#include "platform/core/colors.h"

// A config page with view buttons, as its view-selector buttons see it: the
// button of the selected view shows red text. The page implements this.
class CCfgViewButtonHost {
 public:
  virtual ~CCfgViewButtonHost() = default;
  virtual int GetSelectedViewButtonId() const = 0;
};

// The configuration view as the navigation buttons see it: which page is
// shown, and closing it (ShowPage(-1, 0)). A navigation pane implements this
// (forwarding to its configuration view) or hands one to each button.
class CNavPageHost {
 public:
  virtual ~CNavPageHost() = default;
  virtual int GetShownPageId() const = 0;
  virtual void ShowPage(int pageId, int flags) = 0;
};

namespace orv {
// Button-style bits the check box reads from its style.
inline constexpr int BS_LEFTTEXT = 0x0020;
inline constexpr int BS_LEFT = 0x0100;
inline constexpr int BS_RIGHT = 0x0200;
inline constexpr int BS_CENTER = 0x0300;
}  // namespace orv

class CGDIPCheckbox : public QAbstractButton, public orv::IShownTexts {
  Q_OBJECT
 public:
  explicit CGDIPCheckbox(QWidget* parent = nullptr, const QString& text = QString());
  ~CGDIPCheckbox() override;
  std::vector<orv::ShownText> ShownTexts() const override;

  virtual int GetCheck() const { return m_nCheck; }
  virtual void SetCheck(bool check);
  // The check-state message: 1 and 2 (indeterminate) check the box.
  void OnSetCheckMessage(int state) { SetCheck(state == 1 || state == 2); }

  // Left-text bit and horizontal alignment bits (BS_*).
  void SetButtonStyle(int style);
  int GetButtonStyle() const { return m_nStyle; }

  bool IsHovered() const { return m_bHovered != 0; }
  void EndHover();

  int ControlId() const;
  void SetControlId(int id);
  QSize sizeHint() const override;

 signals:
  void command(int id);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void OnClicked();
  void HoverAt(const QPoint& pos, bool leftHeld);

  int m_bHovered = 0;
  int m_nStyle = orv::BS_LEFT;
  int m_nCheck = 0;
  ThemeHandle m_theme;
};

// A one-line label fitted into `width` pixels of the buttons' font: the size
// made smaller by half points (not below 6) until it fits, then cut short
// with an ellipsis if it still does not.
struct FittedText {
  QString text;
  double points = 8;
};
FittedText FitOneLine(const QString& text, double points, double width);
// Room kept at a button's right edge for its "+" mark.
inline constexpr int kPlusMarkWidth = 17;

// Common painting and hover handling of the three push buttons.
class CGDIPButtonBase : public QAbstractButton, public orv::IShownTexts {
  Q_OBJECT
 public:
  explicit CGDIPButtonBase(QWidget* parent = nullptr, const QString& text = QString());
  // The label as drawn (not pressed); a label cut short shows whole in a tip.
  std::vector<orv::ShownText> ShownTexts() const override;

  bool IsHovered() const { return m_bHovered; }
  int ControlId() const;
  void SetControlId(int id);
  QSize sizeHint() const override;

 signals:
  void command(int id);

 protected:
  struct Look {
    QColor body = Qt::white;
    bool active = false;  // body fully opaque, as when pressed
    QColor text = Qt::black;
    double fontPoints = 8;
    Qt::Alignment align = Qt::AlignCenter;
    bool plusMarker = false;
  };
  virtual Look GetLook() const = 0;

  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

  bool m_bHovered = false;

 private:
  orv::ShownText Label(const Look& look, bool pressed) const;
};

class CGDIPButton : public CGDIPButtonBase {
  Q_OBJECT
 public:
  explicit CGDIPButton(QWidget* parent = nullptr, const QString& text = QString());

  int m_nFontSize = 8;
  int m_nAlign = 1;  // string alignment in both directions

 protected:
  Look GetLook() const override;
};

// View-selector button of a config page: red text while its view is shown.
class CGDIPCfgButton : public CGDIPButtonBase {
  Q_OBJECT
 public:
  explicit CGDIPCfgButton(QWidget* parent = nullptr, const QString& text = QString());

  bool IsActive() const;

 protected:
  Look GetLook() const override;
};

// Navigation-pane button: red text while its page is open, grey text when
// its feature is off (it stays clickable), an optional "+" marker. Destroying the button of the
// open page closes that page.
class CGDIPNavButton : public CGDIPButtonBase {
  Q_OBJECT
 public:
  explicit CGDIPNavButton(QWidget* parent = nullptr, const QString& text = QString());
  ~CGDIPNavButton() override;

  // The host to ask; without one the nearest ancestor that is a host.
  void SetPageHost(CNavPageHost* host) { m_pHost = host; }
  bool IsActive() const;

  bool m_bGreyed = false;
  bool m_bPlusMarker = false;

 protected:
  Look GetLook() const override;

 private:
  CNavPageHost* Host() const;
  CNavPageHost* m_pHost = nullptr;
};
