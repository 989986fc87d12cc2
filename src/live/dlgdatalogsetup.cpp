/*
 * Fits the shared channel setup dialog to the graph settings, for both the data-log viewer and the
 * strip chart. A Set call comes before the dialog is shown and stores the mode, owner, path and a
 * working copy of the settings. The owner then answers for channel names and availability, while
 * the mode picks the file dialog's texts and the preference that remembers the path. View and slot
 * edits go to the copy, so the caller's settings change only if it takes the result back.
 */
#include "live/dlgdatalogsetup.h"

#include "shared/settings/prefs.h"
#include "live/core/stripchartdoc.h"
#include "live/logchannellists.h"
#include "platform/core/safe_name.h"

namespace {

constexpr int kViewsPerRow = 4;

CChannelSetupDialog::Shape GraphSetupShape() {
  using D = CDlgDataLogSetup;
  // The two list classes named here are what LogChannelList and DLViewList cast to; changing one
  // means changing its cast as well.
  return CChannelSetupDialog::MakeShape<CListBoxLogChannel, CListBoxDLView>(
      {D::kCaption, "GraphSetup", "File", D::ID_CONFIG_OPEN, D::ID_CONFIG_SAVE, D::ID_CONFIG_SAVE_AS,
       D::IDC_FIRST_VIEW, DataLogConfig::kViewCount, DataLogConfig::kSlotCount, kViewsPerRow,
       static_cast<int>(DataLogConfig::kNameSize), {}, {}});
}

// The strip chart as the dialog's owner: its bound folder's names and
// availability.
class StripChartOwner final : public IGraphSetupOwner {
 public:
  // The document is not owned and must outlive this adapter. A null one gives empty names and no
  // valid channel.
  explicit StripChartOwner(const CStripChartDoc* doc) : m_doc(doc) {}
  std::string GetChannelName(ChannelId id) const override { return m_doc ? m_doc->GetChannelName(id) : ""; }
  bool IsChannelValid(ChannelId id) const override { return m_doc && m_doc->IsChannelAvailable(id); }

 private:
  const CStripChartDoc* m_doc;
};

bool ValidView(int view) { return view >= 0 && view < DataLogConfig::kViewCount; }

}  // namespace

CDlgDataLogSetup::CDlgDataLogSetup(QWidget* parent) : CChannelSetupDialog(parent, GraphSetupShape()) {}

CDlgDataLogSetup::~CDlgDataLogSetup() = default;

void CDlgDataLogSetup::SetDataLogConfig(const IGraphSetupOwner* owner, const std::string& path,
                                        const DataLogConfig& config) {
  m_mode = kDataLogMode;
  m_owner = owner;
  // Drops an adapter left from an earlier strip chart call; m_owner already points elsewhere by
  // then. The new owner is only borrowed and must outlive the dialog's use of it.
  m_stripOwner.reset();
  SetPath(path);
  m_config = config;
}

void CDlgDataLogSetup::SetStripChartConfig(const CStripChartDoc* doc, const std::string& path,
                                           const DataLogConfig& config) {
  m_mode = kStripChartMode;
  m_stripOwner = std::make_unique<StripChartOwner>(doc);
  // m_stripOwner keeps the adapter alive and m_owner merely points at it, so the two must be set
  // together: the line above has just destroyed any earlier adapter.
  m_owner = m_stripOwner.get();
  SetPath(path);
  m_config = config;
}

std::optional<DataLogConfig> CDlgDataLogSetup::EditDataLogConfig(QWidget* parent, const IGraphSetupOwner& owner,
                                                                 const DataLogConfig& settings, CPrefs& prefs,
                                                                 orv::IPromptService& prompts) {
  CDlgDataLogSetup dlg(parent);
  dlg.SetPreferences(&prefs);
  dlg.SetPromptService(&prompts);
  dlg.SetDataLogConfig(&owner, prefs.GetLastDataLogConfig(), settings);
  // Cancelling gives nullopt, which tells the caller apart from an OK without changes. On OK the
  // configuration is copied out before the dialog is destroyed.
  if (dlg.DoModal() != orv::IDOK) return std::nullopt;
  return dlg.Config();
}

std::string CDlgDataLogSetup::GetChannelName(ChannelId id) const {
  // Without an owner the channel is shown by its number, so id 29 reads "29".
  return m_owner ? orv::SafeName(m_owner->GetChannelName(id)) : std::to_string(id);
}

bool CDlgDataLogSetup::IsChannelValid(ChannelId id) const { return m_owner && m_owner->IsChannelValid(id); }

CListBoxLogChannel* CDlgDataLogSetup::LogChannelList() const {
  return static_cast<CListBoxLogChannel*>(ChannelList());
}

CListBoxDLView* CDlgDataLogSetup::DLViewList(int view) const { return static_cast<CListBoxDLView*>(ViewList(view)); }

std::string CDlgDataLogSetup::ViewName(int view) const {
  return ValidView(view) ? m_config.views[static_cast<std::size_t>(view)].name : std::string();
}

void CDlgDataLogSetup::SetViewName(int view, const std::string& name) {
  // A view index out of range is ignored here, and ViewName answers empty text for it.
  if (ValidView(view)) m_config.views[static_cast<std::size_t>(view)].name = name;
}

void CDlgDataLogSetup::SetSlotChannel(int view, int slot, ChannelId id) {
  // Only the channel: the slot's flags, panel and smoothing stay.
  if (ValidView(view) && slot >= 0 && slot < DataLogConfig::kSlotCount)
    m_config.views[static_cast<std::size_t>(view)].entries[static_cast<std::size_t>(slot)].channel = id;
}

orv::FileDialogRequest CDlgDataLogSetup::FileRequest(bool save) const {
  // Both modes start in the same folder with the same extension; only the titles and filter
  // differ. A file must exist to be opened, but not to be saved.
  const bool strip = m_mode == kStripChartMode;
  orv::FileDialogRequest r;
  r.save = save;
  if (save)
    r.title = strip ? kStripChartSaveAsTitle : kDataLogSaveAsTitle;
  else
    r.title = strip ? kStripChartOpenTitle : kDataLogOpenTitle;
  r.initialDir = CPrefs::GetDataLogConfigsPath();
  r.filter = strip ? kStripChartFilter : kDataLogFilter;
  r.defaultExt = "graph";
  r.overwritePrompt = true;
  r.mustExist = !save;
  return r;
}

void CDlgDataLogSetup::StoreLastPath(const std::string& path) {
  // Each mode has its own remembered path, so choosing a file for the strip chart does not change
  // which one the data-log viewer uses.
  if (m_mode == kStripChartMode)
    Preferences().SetLastStripChartConfig(path);
  else
    Preferences().SetLastDataLogConfig(path);
}
