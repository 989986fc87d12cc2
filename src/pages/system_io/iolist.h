#pragma once
// The Inputs (1040) and Outputs (1041) pages: the configurable items of the
// Inputs/Outputs image, twenty rows at a time, each with its number, name,
// electrical type, ECU pin, "Enable" box and "Configure" button that opens
// the item's settings page. Pins are assigned in the pin map; these pages
// only show them. Both pages share one row implementation; the two classes
// differ in their type list, what a type change resets and their ranges.

#include <array>
#include <span>

#include "pages/base/configdlg.h"

class QComboBox;

class CCfgIoList : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kRows = 20;
  static constexpr int kFrameId = 3500;
  // Columns: the first control id of each; row r is first + r.
  static constexpr int kNumberFirst = 1445;
  static constexpr int kNameFirst = 1469;
  static constexpr int kConfigureFirst = 1493;
  static constexpr int kPinFirst = 2000;
  static constexpr int kEnableFirst = 2500;
  static constexpr int kTypeFirst = 2530;
  // Headings.
  static constexpr int kNameHeadingId = 2469;
  static constexpr int kTypeHeadingId = 2471;
  static constexpr int kPinHeadingId = 1996;
  static constexpr int kEnableHeadingId = 2031;
  // The Inputs/Outputs ICF's navigation command.
  static constexpr int kIoIcfCommand = 32799;
  static constexpr int kNameLength = 17;

  int LoadPage() override;

  // The view button `buttonId` pressed: its rows are shown and loaded.
  void ShowView(int buttonId);
  // The index of the first item shown (0, 20, 40 or 60).
  int FirstIndex() const { return m_nFirst; }
  // Rows the current view shows (20, or fewer for the last view of a list
  // that does not fill it).
  int ShownRows() const;

  // Row handlers (r = 0..19).
  void OnNameChanged(int r);
  void OnEnableClicked(int r);
  void OnTypeChanged(int r);
  void OnConfigure(int r);

 protected:
  struct Spec {
    int pageId;
    int dialogId;
    int itemCount;               // 80 inputs or 62 outputs
    std::array<int, 4> viewIds;  // in the order of their first items
    int settingsFirstPage;       // 3100 or 3200
    std::span<const PageField> controls;
  };
  CCfgIoList(const Spec& spec, QWidget* parent);

  bool OnInitDialog() override;
  // A pin-map change reloads the page as a retrieve does.
  bool IsReloadHint(int hint) const override { return hint == cfgpage::kHintPinMap || IsRetrieveHint(hint); }
  void OnViewButton(int viewId) override { ShowView(viewId); }
  // A name typed, an "Enable" box or a "Configure" button clicked.
  void OnControlCommand(int id) override;

  // The record of item n as its header (an empty one out of range).
  virtual IoItemHeader Item(int n) const = 0;
  virtual void FillTypeCombo(QComboBox* combo) = 0;
  // Whether "Configure" may be used for an enabled item of this style.
  virtual bool HasSettings(std::int32_t style) const = 0;
  // After an accepted type change of item n: the page's resets.
  virtual void AfterTypeChange(int n) = 0;
  // The box that follows an accepted type change: text and caption.
  virtual const char* TypeChangedText() const = 0;
  virtual const char* TypeChangedCaption() const = 0;

  QComboBox* TypeCombo(int r) const;

 private:
  void ShowRowState(int r, ConstIoItemHeader item);
  // Tells of an accepted type change once the combo's list has closed and
  // the click that chose the type is over, so the box shows at once and the
  // user's next click reaches what it was meant for.
  void TellTypeChanged(QComboBox* combo);
  bool ValidRow(int r) const { return r >= 0 && r < ShownRows(); }

  Spec m_spec;
  int m_nFirst = 0;
  bool m_bLoading = false;
};

// "Inputs": the 80 configurable inputs.
class CCfgInput : public CCfgIoList {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1040;
  static constexpr int kDialogId = 220;
  static constexpr int kSettingsFirstPage = 3100;
  static constexpr const char* kTypeChangedText =
      "The input type has been changed and has reset some 'Configure' Parameters. Please check them if applicable.";
  static constexpr const char* kTypeChangedCaption = "Input Type Changed";

  explicit CCfgInput(QWidget* parent = nullptr);
  int TransferPage(int retrieve) override;

  // The preset a new style starts from; nothing for the styles without
  // settings (and any style not in the list).
  static std::optional<std::int32_t> PresetForStyle(std::int32_t style);

 protected:
  IoItemHeader Item(int n) const override;
  void FillTypeCombo(QComboBox* combo) override;
  bool HasSettings(std::int32_t style) const override;
  void AfterTypeChange(int n) override;
  const char* TypeChangedText() const override { return kTypeChangedText; }
  const char* TypeChangedCaption() const override { return kTypeChangedCaption; }
};

// "Outputs": the 62 configurable outputs.
class CCfgOutput : public CCfgIoList {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1041;
  static constexpr int kDialogId = 222;
  static constexpr int kSettingsFirstPage = 3200;
  static constexpr const char* kTypeChangedText =
      "The output type has been changed and has reset some 'Configure' Parameters. Please check them if applicable.";
  static constexpr const char* kTypeChangedCaption = "Output Type Changed";

  explicit CCfgOutput(QWidget* parent = nullptr);
  int TransferPage(int retrieve) override;

 protected:
  IoItemHeader Item(int n) const override;
  void FillTypeCombo(QComboBox* combo) override;
  bool HasSettings(std::int32_t) const override { return true; }
  void AfterTypeChange(int n) override;
  const char* TypeChangedText() const override { return kTypeChangedText; }
  const char* TypeChangedCaption() const override { return kTypeChangedCaption; }
};
