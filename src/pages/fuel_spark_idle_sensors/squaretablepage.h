#pragma once
// The base of the pages made of one square table of floats in a block of an
// ICF image, shown on a labelled CGridCtrlFixedAxis (grid 900 in place
// 1120): the highest load point at the top of the label column, the rpm
// points in the axis row. The page gives the axes; the label column and the
// axis row refuse typing. A typed cell is held to [0, the table's maximum]
// and takes one undo snapshot of the whole table (stack 0). The live point,
// the data log's cursor and its path follow RPM (channel 2) and the page's
// load channel. The block is sent and retrieved whole; its retrieve code
// reloads the page.

#include <QPointer>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pages/base/configdlg.h"
#include "controls/grid/gridctrlfixedaxis.h"

class CCfgSquareTablePage : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kGridId = 900;
  static constexpr int kPlaceTable = 1120;

  // The data log's path over the table (false when none was drawn) and the
  // lens at its cursor (false when none was placed; never while online).
  bool ShowDataLogTrace();
  bool ShowDataLogCursor();

  CGridCtrlFixedAxis* Grid() const { return m_grid; }
  bool IsLoading() const { return m_bLoading; }

  // What a page gives of its table: where it is, the block it is sent in,
  // its cells' maximum and format, and the load channel of its marks.
  struct Table {
    int pageId;
    IcfType icf;
    ImageRange block;  // sent and retrieved whole
    std::size_t cells;  // float[points][points], the lowest load's row first
    int points;
    float cellMax;
    const char* cellFormat;
    int loadChannel;
  };

 protected:
  CCfgSquareTablePage(int dialogId, const Table& table, QWidget* parent);
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnUndone(int) override { RefreshTable(); }
  bool OnOverlayHint() override;
  bool OnLogCursorHint() override;
  bool OnOfflineHint() override;
  bool OnLiveFrameHint() override;

  // The rpm points and the load points (lowest first) the table stands on;
  // false when there are none to show.
  virtual bool ReadAxes(std::vector<float>& rpm, std::vector<float>& load) const = 0;
  // A load as the label column and the lens show it, and its format there.
  virtual float ShownLoad(float load) const { return load; }
  virtual const char* LoadFormat() const = 0;
  // Fills the grid again from the image (after an undo); pages that derive
  // stored values first do that here.
  virtual void RefreshTable() { ShowTable(); }
  virtual void OnRightClick(int row, int column) {
    (void)row;
    (void)column;
  }

  // Makes the page's grid (a new one in place of an old one).
  void CreateGrid();
  // Writes the axes and the cells into the grid, draws the log's path and
  // cursor and repaints the grid.
  void ShowTable();
  std::size_t CellAt(int loadRow, int rpmColumn) const {
    return m_table.cells + 4 * static_cast<std::size_t>(m_table.points * loadRow + rpmColumn);
  }

  bool m_bLoading = true;
  QPointer<CGridCtrlFixedAxis> m_grid;

 private:
  long OnCellEdited(int row, int column);

  Table m_table;
};
