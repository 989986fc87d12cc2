#pragma once
// The inputs/outputs pages: the rows of an ICF's fixed I/O items (name,
// pin, type), loaded when the page opens, when the pin map changes and when
// the ICF's data arrives. CCfgIoPage<Base> gives that to a page of any ICF
// page base (CCfgIcfPage or a base derived from it). A page whose row k is
// enabled by a rule on item k gives the rule; a page that loads its rows
// another way gives none and overrides LoadPage.

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

#include "pages/power_drivetrain/icfpage.h"

// The row of item `item` of an ICF whose item k sits at ItemOffset(k).
template <std::size_t (*ItemOffset)(int)>
constexpr IoRowDef ItemRow(int item, int nameId, int pinId, int typeId, IoRowDef::TypeList list) {
  return {nameId, pinId, typeId, ItemOffset(item), list};
}

// The what's-this anchors of the two groups MakeIoGroups makes: their
// frames and their column headings.
inline constexpr HelpAnchor kIoGroupAnchors[] = {
    {1525, "#Inputs"},          {1526, "#Outputs"},       {1527, "#InputsFunction"}, {1528, "#InputsECUPin"},
    {1529, "#OutputsFunction"}, {1530, "#OutputsECUPin"}, {1533, "#InputsType"},     {1534, "#OutputsType"},
};

// The groups' anchors followed by those of a page's rows.
template <std::size_t N>
constexpr std::array<HelpAnchor, std::size(kIoGroupAnchors) + N> WithIoGroupAnchors(const HelpAnchor (&rows)[N]) {
  std::array<HelpAnchor, std::size(kIoGroupAnchors) + N> all{};
  std::size_t k = 0;
  for (const HelpAnchor& a : kIoGroupAnchors) all[k++] = a;
  for (const HelpAnchor& a : rows) all[k++] = a;
  return all;
}

template <class Base>
class CCfgIoPage : public Base {
 public:
  using RowRule = bool (*)(orv::cfg::ImageView image, int item);

  int LoadPage() override {
    if (m_rule) this->LoadIoRows(m_rule);
    return 1;
  }

 protected:
  // The rows follow the pin map as well as the ICF's data.
  bool IsReloadHint(int hint) const override { return hint == cfgpage::kHintPinMap || this->IsRetrieveHint(hint); }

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
