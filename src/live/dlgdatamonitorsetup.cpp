#include "live/dlgdatamonitorsetup.h"

#include "app/core/prefs.h"
#include "configdoc/configdoc.h"
#include "live/channellists.h"

namespace {

constexpr int kViewsPerRow = 6;

CChannelSetupDialog::Shape DataMonitorShape() {
  CChannelSetupDialog::Shape shape;
  shape.caption = CDlgDataMonitorSetup::kCaption;
  shape.objectName = "DataMonitorSetup";
  shape.menuTitle = "DM File";
  shape.openId = CDlgDataMonitorSetup::ID_DM_OPEN;
  shape.saveId = CDlgDataMonitorSetup::ID_DM_SAVE;
  shape.saveAsId = CDlgDataMonitorSetup::ID_DM_SAVE_AS;
  shape.firstViewListId = CDlgDataMonitorSetup::IDC_FIRST_VIEW;
  shape.viewCount = DataMonitorConfig::kViewCount;
  shape.slotCount = DataMonitorConfig::kSlotCount;
  shape.viewsPerRow = kViewsPerRow;
  shape.nameLength = static_cast<int>(DataMonitorConfig::kNameSize);
  shape.makeChannelList = [](QWidget* parent) -> CListBoxChannel* { return new CListBoxChannel(parent); };
  shape.makeViewList = [](QWidget* parent) -> CListBoxDMView* { return new CListBoxDMView(parent); };
  return shape;
}

}  // namespace

CDlgDataMonitorSetup::CDlgDataMonitorSetup(QWidget* parent) : CChannelSetupDialog(parent, DataMonitorShape()) {}

CDlgDataMonitorSetup::~CDlgDataMonitorSetup() = default;

void CDlgDataMonitorSetup::SetDocumentAndPath(CConfigDoc* doc, const std::string& path) {
  m_doc = doc;
  SetPath(path);
}

orv::FileDialogRequest CDlgDataMonitorSetup::FileRequest(bool save) const {
  orv::FileDialogRequest r;
  r.save = save;
  r.title = save ? kSaveAsTitle : kOpenTitle;
  r.initialDir = CPrefs::GetDataMonitorConfigsPath();
  r.filter = kFilter;
  r.defaultExt = "dm";
  r.overwritePrompt = true;
  r.mustExist = !save;
  return r;
}

std::string CDlgDataMonitorSetup::ChannelName(ChannelId id) const {
  return m_doc ? m_doc->GetChannelName(id) : std::to_string(id);
}

bool CDlgDataMonitorSetup::IsChannelAvailable(ChannelId id) const { return m_doc && m_doc->IsChannelAvailable(id); }

void CDlgDataMonitorSetup::StoreLastPath(const std::string& path) { Prefs().SetLastDMConfig(path); }
