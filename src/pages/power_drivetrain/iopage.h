#pragma once
// The inputs/outputs pages: the rows of an ICF's fixed I/O items (name,
// pin, type), loaded when the page opens, when the pin map changes and when
// the ICF's data arrives. CCfgIoPage<Base> gives that to a page of any ICF
// page base (CCfgIcfPage or a base derived from it). A page whose row k is
// enabled by a rule on item k gives the rule; a page that loads its rows
// another way gives none and overrides LoadPage.

#include <utility>

#include "pages/power_drivetrain/icfpage.h"

template <class Base>
class CCfgIoPage : public Base {
 public:
  using RowRule = bool (*)(orv::cfg::ImageView image, int item);

  int LoadPage() override {
    if (m_rule) this->LoadIoRows(m_rule);
    return 1;
  }

  int OnConfigNotify(int hint) override {
    if (hint != cfgpage::kHintPinMap && !this->IsRetrieveHint(hint)) return 0;
    this->LoadPage();
    return 1;
  }

 protected:
  // `rule` (may be null), then the base's own arguments.
  template <class... BaseArgs>
  explicit CCfgIoPage(RowRule rule, BaseArgs&&... args) : Base(std::forward<BaseArgs>(args)...), m_rule(rule) {}

  bool OnInitDialog() override {
    this->LoadPage();
    return true;
  }

 private:
  RowRule m_rule;
};
