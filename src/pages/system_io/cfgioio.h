#pragma once
// The "I/O Inputs/Outputs" page (1042): the two switched outputs of the
// System image that inputs drive, "Warning Output" and "Caution Output",
// with their names, ECU pins and electrical types. A row is usable only
// while some input or sensor scaling asks for its output.

#include "pages/base/configdlg.h"

class CCfgIOIO : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1042;
  static constexpr int kDialogId = 224;
  // Edits are announced as edits of the System inputs/outputs page.
  static constexpr int kChangedHint = 1108;
  static constexpr int kFrameId = 3500;
  static constexpr int kGroupId = 1526;
  static constexpr int kFunctionHeadingId = 1529;
  static constexpr int kPinHeadingId = 1530;
  static constexpr int kTypeHeadingId = 1534;
  static constexpr int kWarningNameId = 2117;
  static constexpr int kWarningPinId = 2116;
  static constexpr int kWarningTypeId = 2115;
  static constexpr int kCautionNameId = 2118;
  static constexpr int kCautionPinId = 2119;
  static constexpr int kCautionTypeId = 2120;

  explicit CCfgIOIO(QWidget* parent = nullptr);

  int LoadPage() override;
  // The System image travels with the System pages: nothing is queued.
  int TransferPage(int retrieve) override;

  // Row 0 the warning output, row 1 the caution output.
  void OnTypeChanged(int row);

 protected:
  bool OnInitDialog() override;
  // A pin-map change or the Inputs/Outputs image from the ECU reloads the
  // page (a retrieve of the System image does not).
  bool IsReloadHint(int hint) const override { return hint == cfgpage::kHintPinMap || IsRetrieveHint(hint); }
  void OnFieldEdited(const PageField& field, double value) override;

 private:
  IoItemHeader Output(int row) const;
};
