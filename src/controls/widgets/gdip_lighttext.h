#pragma once
// A painted box of a round status light followed by text, the shape the LED
// label and the data monitor's value box share: their font, colours and
// alignment, how they draw, and the click on a lit box that switches what
// its text shows.

#include <optional>

#include "controls/widgets/gdip_buffer.h"
#include "platform/qt/showntext.h"

class CGDIPLightText : public CGDIPBuffer, public orv::IShownTexts {
  Q_OBJECT
 public:
  explicit CGDIPLightText(QWidget* parent = nullptr);
  std::vector<orv::ShownText> ShownTexts() const override;

  void SetFont(int points, orv::ARGB textColor, int align);
  // The text the box shows now.
  virtual QString DisplayText() const = 0;

  // Public: pages write these directly, then call ResetBuffers.
  int m_nFontSize = 10;
  bool m_bBold = true;
  orv::ARGB m_crText = 0xFFFFFFFFu;  // kept; the text is drawn white
  int m_nAlign = orv::StringAlignmentCenter;
  orv::ARGB m_crBackground = 0xFF000000u;

 protected:
  // The light's colour (see orv::StatusLightColor); 0 draws no light.
  virtual int LightIndex() const = 0;
  // A left click: switches what the text shows (never the light) and answers
  // true, or answers false where nothing is switched.
  virtual bool SwitchText() = 0;
  // The font set, or the default one for a box that was never given one.
  QFont CurrentFont() const;
  // Where the text goes: right of the light when there is one.
  QRectF TextBox() const;

  // The fill and the light: kept while only the text changes.
  void DrawBackground(QPainter& g) override;
  // The text, over the kept background.
  void DrawForeground(QPainter& g) override;
  bool ForegroundOnWindow() const override { return true; }
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::optional<QFont> m_font;
};
