#pragma once
// Visual styles of the themed controls. The system's look is the running
// application's QStyle, bound once on first use; where there is none (or the
// classic look is forced), QueryAppThemed answers false, no theme opens and
// every themed control draws its classic frame instead.
//
// Theme classes and parts as the controls name them:
//   "BUTTON"    part 3 check box; states 1-4 unchecked normal/hot/pressed/
//               disabled, 5-8 the same checked.
//   "SCROLLBAR" part 1 arrow button; states 1-4 up, 5-8 down, 9-12 left,
//               13-16 right (normal/hot/pressed/disabled each).
//   "EDIT"      part 1 edit field; states 1 normal, 2 hot, 3 selected,
//               4 disabled, 5 focused, 6 read-only.
//   "COMBOBOX"  part 1 drop-down button; states 1-4 normal/hot/pressed/disabled.
//   "TRACKBAR"  part 1 track, part 3 thumb; states 1-5 normal/hot/pressed/
//               focused/disabled.
//   "WINDOW"    part 19 small close button; states 1-4 normal/hot/pressed/
//               disabled.

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

class ThemeHandle {
 public:
  ThemeHandle() = default;
  ~ThemeHandle() { Close(); }
  ThemeHandle(const ThemeHandle&) = delete;
  ThemeHandle& operator=(const ThemeHandle&) = delete;

  bool IsEmpty() const { return m_class.isEmpty(); }
  // Closes any held theme, then opens the first known class of the
  // ";"-separated list for `window`; true when a theme is held.
  bool Open(QWidget* window, const QString& classList);
  void Close();
  // Draws a part in a state into `rect`; false when no theme is held or the
  // part is unknown (the caller then draws the classic form).
  bool DrawBackground(QPainter& painter, int part, int state, const QRect& rect,
                      const QRect* clip = nullptr) const;
  const QString& ClassName() const { return m_class; }

 private:
  QString m_class;
  QPointer<QWidget> m_window;
};

// True when the application draws with visual styles.
bool QueryAppThemed();

namespace orv {

// Forces the classic look (false), visual styles (true) or the system's
// answer (nullopt). For tests and a user's choice; applies process-wide.
void SetVisualStylesOverride(std::optional<bool> themed);

// Classic frame controls, drawn where no theme is held.
void DrawClassicCheckBox(QPainter& p, const QRect& box, bool checked, bool pushed, bool inactive, bool hot);
void DrawClassicScrollArrow(QPainter& p, const QRect& rect, bool left, bool pushed, bool inactive, bool hot);

// Mouse handling shared by the themed buttons: the first move over the
// button lights it, leaving clears it; both repaint.
void OnThemedButtonMouseMove(QWidget* button, bool& hot);
void OnThemedButtonMouseLeave(QWidget* button, bool& hot);

}  // namespace orv
