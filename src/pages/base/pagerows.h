#pragma once
// The page factory's rows: which page ids a page class serves, the title it
// shows and how it is made. Every page family hands out the rows of its own
// pages (each family's "*_page_rows.h"); the Global Folder window's view
// looks a page id up in them. The page base adds the blank page's row.

#include <span>
#include <string>

#include "pages/base/pageids.h"

class CConfigDlg;

// One row of the page factory.
struct ConfigPageEntry {
  int firstId;
  int lastId;
  int dialogId;
  // Title; "%i" takes the id minus `titleBase`.
  const char* title;
  int titleBase;
  bool fillClient;  // stretched over the view (graph pages)
  // Constructs the page (no parent, no window yet) and applies what the
  // page needs before its window exists.
  CConfigDlg* (*make)(int pageId, cfgpage::PageArgument argument);
  // The page's `make` takes a nonzero argument as its own (the base fuel
  // graph: its tuning region); any other page gets it as the command of
  // the control to press once the page is up.
  bool makeTakesArgument = false;

  std::string TitleOf(int pageId) const;
};

// The rows of one page family; they live as long as the program.
using ConfigPageRows = std::span<const ConfigPageEntry>;

namespace cfgpage {

// A row's `make` for a page class constructed without a parent.
template <class Page>
CConfigDlg* Make(int, PageArgument) {
  return new Page();
}

// A row's `make` for a page class that reads its variant from m_nViewId
// (the sensor pages, the nitrous stages): the page id is the variant.
template <class Page>
CConfigDlg* MakeWithViewId(int pageId, PageArgument) {
  auto* page = new Page();
  page->m_nViewId = pageId;
  return page;
}

// The page base's own row: the blank page (kBlankPage).
ConfigPageRows BasePageRows();

// The row of `pageId` among `families`, or null.
const ConfigPageEntry* FindPageRow(std::span<const ConfigPageRows> families, int pageId);

}  // namespace cfgpage
