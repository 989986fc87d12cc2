/*
 * Supplies the data monitor's particulars to the shared channel setup dialog: the shape it is
 * built with, the request for the file chooser, channel names and availability, and the place that
 * remembers the last file. The base class works through these overrides, so the document and path
 * are set before the dialog runs.
 */
#include "live/dlgdatamonitorsetup.h"

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "live/channellists.h"
#include "platform/core/safe_name.h"

namespace {

constexpr int kMonitorViewsPerRow = 6;

CChannelSetupDialog::Shape DataMonitorShape() {
  using D = CDlgDataMonitorSetup;
  // The braced values are matched by position, so their order must follow the shape's fields.
  // Twelve views at six per row give two rows.
  return CChannelSetupDialog::MakeShape<CListBoxChannel, CListBoxDMView>(
      {D::kCaption, "DataMonitorSetup", "DM File", D::ID_DM_OPEN, D::ID_DM_SAVE, D::ID_DM_SAVE_AS,
       D::IDC_FIRST_VIEW, DataMonitorConfig::kViewCount, DataMonitorConfig::kSlotCount, kMonitorViewsPerRow,
       static_cast<int>(DataMonitorConfig::kNameSize), {}, {}});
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
  // Opening needs a file that is there, while saving may name a new one.
  r.mustExist = !save;
  return r;
}

std::string CDlgDataMonitorSetup::ChannelName(ChannelId id) const {
  // Without a document the number stands in for the name, so channel 49 reads "49".
  return m_doc ? orv::SafeName(m_doc->GetChannelName(id)) : std::to_string(id);
}

bool CDlgDataMonitorSetup::IsChannelAvailable(ChannelId id) const { return m_doc && m_doc->IsChannelAvailable(id); }

void CDlgDataMonitorSetup::StoreLastPath(const std::string& path) { Preferences().SetLastDMConfig(path); }
