#pragma once
// Painted text widgets: plain label, glow label, red group frame, link and
// LED label. Pages set the public fields directly and then call ResetBuffers,
// or use the setters, which do both.

#include <optional>

#include "controls/widgets/gdip_buffer.h"
#include "controls/widgets/gdip_lighttext.h"
#include "platform/qt/showntext.h"

// White text on black, optionally rotated (90: upwards along the left edge).
class CGDIPLabel : public CGDIPBuffer, public orv::IShownTexts {
  Q_OBJECT
 public:
  explicit CGDIPLabel(QWidget* parent = nullptr, const QString& text = QString());
  std::vector<orv::ShownText> ShownTexts() const override;

  void SetText(const QString& text);
  const QString& GetText() const { return m_strText; }
  QSize sizeHint() const override;

  int m_nAlign = orv::StringAlignmentCenter;
  float m_fAngle = 0.0f;
  int m_bBold = 1;
  int m_nFontSize = 10;

 protected:
  void DrawBackground(QPainter& g) override;
  void DrawForeground(QPainter&) override {}

 private:
  QString m_strText;
};

// Transparent label whose text has a coloured glow; the most used widget.
// Its text and glow are drawn once per change into the cached layer and
// composited over the parent on every paint.
class CGDIPGlowLabel : public CGDIPBuffer, public orv::IShownTexts {
  Q_OBJECT
 public:
  explicit CGDIPGlowLabel(QWidget* parent = nullptr, const QString& text = QString());
  std::vector<orv::ShownText> ShownTexts() const override;

  void SetText(const QString& text);
  void SetTextAndStyle(const QString& text, int fontSize, orv::ARGB textColor, bool glowOn, int align,
                       orv::ARGB glowColor);
  const QString& GetText() const { return m_strText; }
  QSize sizeHint() const override;

  int m_nAlign = orv::StringAlignmentFar;
  float m_fAngle = 0.0f;
  int m_bBold = 1;
  int m_nFontSize = 10;
  float m_fGlowRadius = 3.0f;
  bool m_bGlowOn = true;
  // Pages clear this for the read-only look, then set the same text again.
  bool m_bEnabledLook = true;
  orv::ARGB m_crGlow = 0xFFFF0000u;
  orv::ARGB m_crText = 0xFFFFFFFFu;
  orv::ARGB m_crDisabledText = 0xFF969696u;
  orv::ARGB m_crBackground = 0x00FFFFFFu;

 protected:
  void DrawBackground(QPainter& g) override;
  void DrawForeground(QPainter&) override {}
  bool PaintsNothing() const override { return m_strText.isEmpty() && orv::ArgbA(m_crBackground) == 0; }
  // Nothing is drawn over the layer: it goes to the window as it is.
  bool ForegroundOnWindow() const override { return true; }

 private:
  QString m_strText;
};

// Red double-line group frame with a glowing caption. Children placed in it
// (through a layout) sit inside the lines, below the caption.
class CGDIPFrame : public CGDIPBuffer, public orv::IShownTexts {
  Q_OBJECT
 public:
  explicit CGDIPFrame(QWidget* parent = nullptr, const QString& caption = QString());
  std::vector<orv::ShownText> ShownTexts() const override;

  void SetText(const QString& caption, bool redraw = true);
  const QString& GetText() const { return m_strCaption; }
  QRect CaptionRect() const { return m_rcCaption; }
  QRect FrameRect() const { return m_rcFrame; }

  orv::ARGB m_crGlow = 0xFFFF0000u;
  orv::ARGB m_crText = 0xFFFFFFFFu;

 protected:
  void DrawBackground(QPainter& g) override;
  void DrawForeground(QPainter&) override {}

 private:
  void UpdateMargins();

  QString m_strCaption;
  QRect m_rcCaption;
  QRect m_rcFrame;
};

// Red link text (bold, or underlined when the bold flag is 0); a click is
// reported with clicked().
class CGDIPLink : public CGDIPBuffer, public orv::IShownTexts {
  Q_OBJECT
 public:
  explicit CGDIPLink(QWidget* parent = nullptr, const QString& text = QString());
  std::vector<orv::ShownText> ShownTexts() const override;

  void SetText(const QString& text);
  const QString& GetText() const { return m_strText; }
  QSize sizeHint() const override;

  int m_nAlign = orv::StringAlignmentCenter;
  int m_bBold = 1;
  int m_nFontSize = 10;

 signals:
  void clicked();

 protected:
  void DrawBackground(QPainter& g) override;
  void DrawForeground(QPainter&) override {}
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString m_strText;
};

// A round coloured light followed by a caption. LED modes: 0 no light,
// 1 green, 2 yellow, 3 red, 4 blue, any other grey. With a light, a click
// switches between the caption and the value as six hex digits.
class CGDIPLEDLabel : public CGDIPLightText {
  Q_OBJECT
 public:
  explicit CGDIPLEDLabel(QWidget* parent = nullptr);

  void SetState(int ledMode, int value, const QString& text);
  void SetLed(int ledMode, int value, const QString& text) { SetState(ledMode, value, text); }
  // The text the label shows now (caption or hex value).
  QString DisplayText() const override;
  QSize sizeHint() const override;

  QString m_strText;
  int m_nLedMode = 0;
  int m_nValue = 0;
  bool m_bHexDisplay = false;

 protected:
  int LightIndex() const override { return m_nLedMode; }
  bool SwitchText() override;
};
