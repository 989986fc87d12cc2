#pragma once
// The base of the Base Fuel and Base Spark pages: the N x N table of the
// block at offset 0 of the page's image with its rpm row and load column
// (basetablegrids.h), the data log's path and cursor and the live point on
// it, and its undo snapshots (the two axes and the rows of the table of the
// size shown, in the snapshot's table layout).

#include <vector>

#include "pages/base/configdlg.h"
#include "pages/fuel_spark_idle_sensors/basetablegrids.h"

class CBaseTablePage : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kFrameId = 3500;
  static constexpr int kXLabelId = 1003;
  static constexpr int kYLabelId = 1005;

  int TableSize() const { return m_n; }
  CGridCtrl3D* TableGrid() const { return m_grids.table; }
  CGridCtrl3D* XAxisGrid() const { return m_grids.xAxis; }
  CGridCtrl3D* YAxisGrid() const { return m_grids.yAxis; }
  // The data-log path over the table; false when none was drawn.
  bool ShowDataLogTrace();
  void ShowDataLogCursor();

 protected:
  CBaseTablePage(int dialogId, int pageId, IcfType icf, QWidget* parent);

  // Makes the grids for the table size the image holds (a snapshot of the
  // other size is dropped: it would restore the wrong layout).
  void CreateGrids();
  // Fills the grids from the image.
  virtual void RefreshTable() = 0;
  // A live frame moves the lens unless the page is loading (pages that
  // guard their reloads).
  virtual bool IsLoadingLive() const { return false; }

  std::vector<UndoRange> UndoRangesOf(int stack) const override;
  void OnUndone(int) override { RefreshTable(); }
  bool OnOverlayHint() override;
  bool OnLogCursorHint() override;
  bool OnOfflineHint() override;
  bool OnLiveFrameHint() override;

  int m_n = 16;
  basetable::TableGrids m_grids;
};
