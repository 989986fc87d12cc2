#pragma once
// The twelve navigation panes. Each names its page buttons (top to bottom)
// and the rules that keep them in step with the document and the link.

#include "app/nav/navdialog.h"

#define ORV_NAV_PANE(Name)                                  \
  class Name : public CNavDialog {                          \
   public:                                                  \
    using CNavDialog::CNavDialog;                           \
    std::vector<ButtonDef> Template() const override;       \
    void OnInitDialog() override;                           \
    void UpdateButtons(int a, int b, int c) override;       \
  }

ORV_NAV_PANE(CNavFuel);
ORV_NAV_PANE(CNavSensors);
ORV_NAV_PANE(CNavIdle);
ORV_NAV_PANE(CNavSpark);
ORV_NAV_PANE(CNavBoost);
ORV_NAV_PANE(CNavWM);
ORV_NAV_PANE(CNavTransmission);
ORV_NAV_PANE(CNavDBW);
ORV_NAV_PANE(CNavTraction);

#undef ORV_NAV_PANE

// Panes that close pages without a button of their own when they close.
class CNavSystem : public CNavDialog {
 public:
  using CNavDialog::CNavDialog;
  std::vector<ButtonDef> Template() const override;
  void OnInitDialog() override;
  void UpdateButtons(int a, int b, int c) override;
  void OnClosePane() override;
};

class CNavIO : public CNavDialog {
 public:
  using CNavDialog::CNavDialog;
  std::vector<ButtonDef> Template() const override;
  void UpdateButtons(int a, int b, int c) override;
  void OnClosePane() override;
};

class CNavNitrous : public CNavDialog {
 public:
  using CNavDialog::CNavDialog;
  std::vector<ButtonDef> Template() const override;
  void OnInitDialog() override;
  void UpdateButtons(int a, int b, int c) override;
  void OnClosePane() override;
};
