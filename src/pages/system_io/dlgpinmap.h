#pragma once
// The pin map: the modal dialog in which the tuner places inputs and
// outputs on the ECU's connector pins by drag and drop. It shows the open
// Global Folder's pin table by connector, one kind of pin at a time, beside
// the enabled items that have no pin yet; a fifth view shows the pins with
// fixed functions, read-only. Every move changes the folder at once and
// tells its views (hint 1049); there is no Cancel.

#include <QDialog>
#include <QRect>
#include <array>

#include "pages/system_io/pinmaplists.h"
#include "platform/framework/ui/contexthelp.h"

class CBGFrame;
class CBGImage;
class CConfigDoc;
class CGDIPButton;
class CGDIPFrame;
class CGDIPGlowLabel;

// The views of the pin map.
enum PinMapView : int { kViewInputs = 0, kViewOutputs = 1, kViewInjectors = 2, kViewLcd = 3, kViewFixed = 4 };

class CDlgPinMap : public QDialog, public IPinMapHost, public IContextHelp {
  Q_OBJECT
 public:
  enum { IDD = 250 };
  static constexpr const char* kCaption = "Orvane EFI ECU Pin Map";
  static constexpr int kClientWidth = 1000;
  static constexpr int kClientHeight = 687;

  static constexpr int IDC_BACKGROUND = 950;
  static constexpr int IDC_FRAME = 3500;
  static constexpr int IDC_HINT = 2452;
  static constexpr int IDC_VIEW_INPUTS = 1585;
  static constexpr int IDC_VIEW_OUTPUTS = 1586;
  static constexpr int IDC_VIEW_LCD = 1587;
  static constexpr int IDC_VIEW_INJECTORS = 1588;
  static constexpr int IDC_VIEW_FIXED = 4156;
  static constexpr int IDC_DONE = 1;
  static constexpr int IDC_AVAILABLE_GROUP = 1429;
  static constexpr int IDC_AVAILABLE = 1423;
  static constexpr int IDC_FRAME_J1 = 1434;  // .. 1437
  static constexpr int IDC_LIST_J1 = 1430;   // .. 1433
  static constexpr int IDC_LCD_GROUP = 2032;
  static constexpr int IDC_LCD_LIST = 2033;
  static constexpr int IDC_FIXED_J1 = 4161;  // .. 4164

  explicit CDlgPinMap(QWidget* parent = nullptr);
  ~CDlgPinMap() override;

  // The folder whose pins the dialog shows (set before the run).
  void SetDocument(CConfigDoc* doc) { m_doc = doc; }
  CConfigDoc* GetDocument() const { return m_doc; }

  // The dialog's set-up: drop targets, columns, the hint, the saved
  // rectangles and the view Inputs (DoModal does this first).
  void OnInitDialog();
  // OnInitDialog, then the modal run; always IDOK.
  int DoModal();

  // A view button: the view, its layout and its rows.
  void ShowView(int buttonId);
  int CurrentView() const { return m_view; }
  void LayoutView();
  void FillView();
  bool PinInView(const PinRecord& pin) const;
  void AddAvailableIo(ConstIoItemHeader item);

  const std::array<pinmap::FixedPinRecord, pinmap::kFixedPinCount>& FixedPinTable() const { return m_fixedPins; }

  // IPinMapHost
  CConfigDoc* PinMapDocument() const override { return m_doc; }
  IoItemHeader DraggedItem(const QMimeData* data) const override;
  Qt::DropAction RunItemDrag(QWidget* source, ConstIoItemHeader item) override;
  void NotifyChanged(int hint) override;

  // Context help: "::/definitions/pin_map.htm" with the asking control's anchor.
  bool OnHelpInfo() override;
  unsigned OnHelpHitTest(QPoint point) override;
  static std::string HelpTopicFor(int controlId);

  // Controls.
  CListBoxAvailableIO* AvailableList() const { return m_available; }
  CListCtrlPinConnector* PinList(int connector) const { return m_pinLists.at(static_cast<std::size_t>(connector)); }
  CListCtrlPinConnector* LcdList() const { return m_lcdList; }
  CListCtrlFixedPinConnector* FixedList(int connector) const {
    return m_fixedLists.at(static_cast<std::size_t>(connector));
  }
  CGDIPFrame* ConnectorFrame(int connector) const { return m_frames.at(static_cast<std::size_t>(connector)); }
  CGDIPFrame* AvailableGroup() const { return m_availableGroup; }
  CGDIPButton* ViewButton(int buttonId) const;
  CGDIPButton* DoneButton() const { return m_done; }

 public slots:
  void reject() override;  // Escape does nothing

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildFixedPinTable();
  bool HiddenByEdition() const;

  CConfigDoc* m_doc = nullptr;
  int m_view = kViewInputs;
  bool m_initialized = false;
  const QMimeData* m_dragData = nullptr;
  std::array<pinmap::FixedPinRecord, pinmap::kFixedPinCount> m_fixedPins{};
  // Saved at start: frames J1..J4, lists J1 and J2.
  std::array<QRect, 4> m_savedFrames{};
  std::array<QRect, 2> m_savedLists{};

  CBGImage* m_background = nullptr;
  CBGFrame* m_bgFrame = nullptr;
  CGDIPGlowLabel* m_hint = nullptr;
  std::array<CGDIPButton*, 5> m_viewButtons{};
  CGDIPButton* m_done = nullptr;
  CGDIPFrame* m_availableGroup = nullptr;
  CListBoxAvailableIO* m_available = nullptr;
  std::array<CGDIPFrame*, 4> m_frames{};
  std::array<CListCtrlPinConnector*, 4> m_pinLists{};
  CGDIPFrame* m_lcdGroup = nullptr;
  CListCtrlPinConnector* m_lcdList = nullptr;
  std::array<CListCtrlFixedPinConnector*, 4> m_fixedLists{};
};

// Runs the pin map over `doc`, modal over `parent` (the folder window's
// command); IDOK.
int RunPinMapDialog(CConfigDoc& doc, QWidget* parent);
