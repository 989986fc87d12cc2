#pragma once
// What the two channel-setup dialogs share (the data monitor's setup and the
// Graph Setup of the strip chart and data-log viewer): a list of every
// channel above a grid of named views of channel slots, filled by dragging
// channels or by Auto-Fill; a file menu of Open, Save and Save As; and OK,
// Cancel and the close box. The dialog edits a configuration of its own;
// each kind says how names and slots map onto its record, how the record is
// read and written, and which texts and preference it uses.

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "live/channeldrag.h"
#include "platform/core/prompts.h"

class CListBoxChannel;
class CPrefs;
class CListBoxDMView;
class QAction;
class QCloseEvent;
class QLineEdit;

class CChannelSetupDialog : public QDialog, public IChannelListHost {
  Q_OBJECT
 public:
  static constexpr int IDC_CHANNEL_LIST = 2423;
  static constexpr int IDC_BACKGROUND = 950;
  static constexpr int IDC_FIRST_NAME = 2705;
  static constexpr int IDC_AUTO_FILL = 2424;
  static constexpr int IDC_CLEAR_ALL = 3031;
  static constexpr int IDC_OK = 1;
  static constexpr int IDC_CANCEL = 2;
  static constexpr int kViewItemHeight = 14;
  static constexpr int kChannelColumns = 4;
  static constexpr const char* kSaveErrorText = "There was an error saving the file";
  static constexpr const char* kOpenErrorText = "There was an error opening the file";

  // The fixed shape and texts of one kind of setup.
  struct Shape {
    const char* caption;
    const char* objectName;
    const char* menuTitle;
    int openId, saveId, saveAsId;
    int firstViewListId;
    int viewCount;
    int slotCount;
    int viewsPerRow;
    int nameLength;  // characters a view name edit takes
    std::function<CListBoxChannel*(QWidget*)> makeChannelList;
    std::function<CListBoxDMView*(QWidget*)> makeViewList;
  };

  // A shape whose lists are of the classes given.
  template <class ChannelList, class ViewList>
  static Shape MakeShape(Shape shape) {
    shape.makeChannelList = [](QWidget* parent) -> CListBoxChannel* { return new ChannelList(parent); };
    shape.makeViewList = [](QWidget* parent) -> CListBoxDMView* { return new ViewList(parent); };
    return shape;
  }

  CChannelSetupDialog(QWidget* parent, Shape shape);
  ~CChannelSetupDialog() override;

  const std::string& Path() const { return m_path; }
  bool IsDirty() const { return m_dirty; }

  // Lists and names set up from the configuration (done once by DoModal
  // before the dialog shows).
  void InitDialog();
  // InitDialog, then the modal run; IDOK or IDCANCEL.
  int DoModal();

  // True when the id stands in one of the view slots.
  bool IsChannelInUse(ChannelId id) const override;
  // Configuration -> names and lists (each list exactly its slots); lists
  // -> configuration (names cut to the field, the slots' channels).
  void FillLists();
  void ReadLists();
  // Writes the configuration to `path`; it becomes the dialog's path and
  // the dirty flag clears. A failure says so and changes neither.
  bool WriteConfigFile(const std::string& path);

  // Every slot empty, then the channels the owner has, in id order, into
  // the next slot until every slot is used.
  void OnAutoFill();
  void OnClearAll();
  void OnOpen();
  // Save As when there is no path yet.
  void OnSave();
  void OnSaveAs();
  // OK and the close box: offers to save unsaved changes, stores the path
  // as the owner's last file, reads the lists and ends with OK.
  void OnOK();

  void SetDirty() override { m_dirty = true; }
  void RepaintChannelLists() override;

  CListBoxChannel* ChannelList() const { return m_channels; }
  CListBoxDMView* ViewList(int view) const { return m_viewLists.at(static_cast<std::size_t>(view)); }
  QLineEdit* NameEdit(int view) const { return m_names.at(static_cast<std::size_t>(view)); }
  QAction* MenuAction(int commandId) const;
  int ViewCount() const { return m_shape.viewCount; }
  int SlotCount() const { return m_shape.slotCount; }

  // The preferences the last path is kept in (none: the defaults).
  void SetPreferences(CPrefs* prefs) { m_prefs = prefs; }
  CPrefs& Preferences() const;
  // The service the Open and Save As choosers ask (none: orv::QuietPrompts,
  // which chooses nothing).
  void SetPromptService(orv::IPromptService* prompts) { m_prompts = prompts; }

 protected:
  void SetPath(const std::string& path) { m_path = path; }
  void closeEvent(QCloseEvent* event) override;

  // ---- what each kind says ----
  virtual std::string ViewName(int view) const = 0;
  virtual void SetViewName(int view, const std::string& name) = 0;
  virtual ChannelId SlotChannel(int view, int slot) const = 0;
  virtual void SetSlotChannel(int view, int slot, ChannelId id) = 0;
  // The file request of Open (save false) and Save As (save true).
  virtual orv::FileDialogRequest FileRequest(bool save) const = 0;
  // Reads the file over the configuration (false: unchanged) or writes it.
  virtual bool LoadConfigFile(const std::string& path) = 0;
  virtual bool SaveConfigFile(const std::string& path) const = 0;
  // The OK question's text and caption, and where the last path is kept.
  virtual std::string ChangedText() const = 0;
  virtual std::string ChangedCaption() const = 0;
  virtual void StoreLastPath(const std::string& path) = 0;

 private:
  orv::IPromptService& PromptService() const;
  Shape m_shape;
  CPrefs* m_prefs = nullptr;
  orv::IPromptService* m_prompts = nullptr;
  std::string m_path;
  bool m_dirty = false;
  bool m_initialized = false;

  CListBoxChannel* m_channels = nullptr;
  std::vector<CListBoxDMView*> m_viewLists;
  std::vector<QLineEdit*> m_names;
  QAction* m_open = nullptr;
  QAction* m_save = nullptr;
  QAction* m_saveAs = nullptr;
};
