#pragma once
// CTitleTip: a small pop-up with a thin border that shows a cell's whole
// text over the cell when the text does not fit. The grid offers it the
// hovered cell; while shown it holds the mouse, hides itself when the
// pointer leaves the hover rectangle and hands clicks and keys on to the
// window under it (two clicks within the double-click time as a double
// click).

#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/core/colors.h"

class CTitleTip : public QWidget {
  Q_OBJECT

 public:
  CTitleTip();
  ~CTitleTip() override;

  // Makes the tip's window for `parent` (whose client coordinates Show
  // uses); true at once when it exists.
  bool Create(QWidget* parent);
  bool IsCreated() const { return m_created; }
  QWidget* GetParentWindow() const { return m_parent; }

  // Shows `text` (8-bit) over `titleRect` when it does not fit there. The
  // rectangles are in the parent's client coordinates; a null hover
  // rectangle means the title rectangle, a null font the parent's. Colours
  // of kGridDefaultColor (0xFF000000) leave the tool-tip colours.
  void Show(const QRect& titleRect, const std::string& text, int xOffset = 0, const QRect* hoverRect = nullptr,
            const QFont* font = nullptr, orv::COLORREF textColor = 0xFF000000u,
            orv::COLORREF backColor = 0xFF000000u);
  // False when there is no window; otherwise lets the mouse go and hides.
  bool Hide();

  // What Show last put up (tests and painting).
  QString ShownText() const { return m_shown; }
  QRect HoverRect() const { return m_hover; }
  QColor BackColor() const { return m_back; }
  QColor TextColor() const { return m_textColor; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // Hands a button press at `global` on to the window under it.
  void ForwardPress(QMouseEvent* event);
  QWidget* WindowUnder(const QPoint& global) const;

  QPointer<QWidget> m_parent;
  QRect m_hover;  // in the tip's own coordinates
  QString m_shown;
  QFont m_font;
  QColor m_back;
  QColor m_textColor;
  QElapsedTimer m_clock;
  qint64 m_lastLeftPress = -1;
  int m_doubleClickTime;
  bool m_created = false;
};
