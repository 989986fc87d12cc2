#pragma once
// Small controls of the dark look: the black group box, the background
// picture, the arrow button of view paging, the ICF toolbar of the main
// window, the wheel-passing combo box and the reorderable list.

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QToolBar>
#include <QWidget>

#include <bitset>

#include "controls/widgets/theme_handle.h"

// Group box of the pages and dialogs, painted solid black.
class CBGFrame : public QWidget {
  Q_OBJECT
 public:
  explicit CBGFrame(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A background picture, drawn at its own size from the top-left corner, black
// beyond it. Pictures are the program's own artwork, by resource id.
class CBGImage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDefaultBitmap = 823;  // the 1024 x 768 page background

  explicit CBGImage(QWidget* parent = nullptr);

  // The picture is made (or taken from those made before) when it is
  // first needed, so that one replaced before the first paint costs nothing.
  void SetBitmap(int resourceId);
  int GetResourceId() const { return m_nResourceId; }
  int GetWidth() const { return Bitmap().width(); }
  int GetHeight() const { return Bitmap().height(); }
  bool HasImage() const { return !Bitmap().isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QImage& Bitmap() const;

  mutable QImage m_bitmap;
  mutable bool m_loaded = false;
  QImage m_shown;  // what paintEvent draws: the picture, or its top rows
  int m_shownFor = 0;  // the height m_shown was taken for
  int m_nResourceId = kDefaultBitmap;
};

// Small left or right arrow button (view paging); reports clicks with
// command(control id).
class CButtonViewShift : public QAbstractButton {
  Q_OBJECT
 public:
  explicit CButtonViewShift(QWidget* parent = nullptr, bool left = true);

  bool IsHovered() const { return m_bHovered; }
  QSize sizeHint() const override { return QSize(17, 17); }

  bool m_bLeft = true;  // the arrow points left when set

 signals:
  void command(int id);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool m_bHovered = false;
  ThemeHandle m_theme;
};

// The ICFs of a Global Folder in the order of its present flags.
enum IcfSlot {
  IcfSlotFuel,
  IcfSlotSensors,
  IcfSlotSystem,
  IcfSlotIdle,
  IcfSlotSpark,
  IcfSlotInputsOutputs,
  IcfSlotBoost,
  IcfSlotWaterMethanol,
  IcfSlotNitrous,
  IcfSlotTransmission,
  IcfSlotDriveByWire,
  IcfSlotTraction,
  IcfSlotCount
};
// Bit i set: the ICF of slot i is present in the folder.
using IcfPresentFlags = std::bitset<IcfSlotCount>;

// The main window's toolbar of ICF buttons. Each button is an action whose
// data is its command id; triggering one emits command(id).
class CCfgToolbar : public QToolBar {
  Q_OBJECT
 public:
  static constexpr int kFirstIcfCommand = 32794;  // Fuel; the twelve follow in slot order
  static constexpr int kPinMapCommand = 32814;

  explicit CCfgToolbar(QWidget* parent = nullptr);

  // With a folder's present flags: each ICF button shown when its ICF is
  // present, and the pin-map button shown. Without (nullptr): all hidden.
  void UpdateIcfButtons(const IcfPresentFlags* present);
  QAction* ButtonAction(int commandId) const;

 signals:
  void command(int id);
  // The buttons changed: the main window lays its bars out again.
  void buttonsChanged();
};

// Combo box of the config pages: the mouse wheel scrolls the page that holds
// it instead of changing the selection.
class CComboBoxNoScroll : public QComboBox {
  Q_OBJECT
 public:
  explicit CComboBoxNoScroll(QWidget* parent = nullptr);

 protected:
  void wheelEvent(QWheelEvent* event) override;
};

// A list whose items the user reorders by dragging, with an insertion marker
// between items. Points are in the list's viewport.
class CDragListBoxEx : public QListWidget {
  Q_OBJECT
 public:
  explicit CDragListBoxEx(QWidget* parent = nullptr);

  // The row an item dragged from `source` ends at when dropped before
  // `target` (target may be the count: after the last item); -1 when the
  // drop changes nothing or either index is invalid.
  static int DropDestination(int source, int target, int count);

  // The insertion index under a point: the item there; below the last item
  // but inside the list, the count; outside the list, -1.
  int IndexUnderPoint(const QPoint& viewportPoint) const;
  int InsertMarkerIndex() const { return m_nShownIndex; }

  void DrawInsert(int index);
  bool BeginDrag(const QPoint& point);
  void CancelDrag(const QPoint& point);
  Qt::CursorShape Dragging(const QPoint& point);
  void Dropped(int sourceIndex, const QPoint& point);

 signals:
  // An item moved from one row to another by a drop.
  void itemMoved(int from, int to);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect MarkerRect(int index) const;

  int m_nShownIndex = -1;
  int m_nDragSource = -1;
};
