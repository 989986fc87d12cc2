#pragma once
// What the tests of the System and Inputs/Outputs pages share: a folder with
// the Inputs/Outputs ICF present, the page's controls by id and the user's
// picks in combo boxes.

#include <QComboBox>
#include <QLineEdit>

#include "configdoc/iomgr.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "page_fixture.h"
#include "platform/qt/controlid.h"

namespace pagetest {

class IoPageTest : public PageTest {
 public:
  IoPageTest() { doc.Global().SetPresent(IcfType::InputsOutputs, true); }

  template <class T>
  T* Control(int id) {
    return orv::FindControl<T>(view.GetPage(), id);
  }
  // The user picks the item with this item data (or at this index).
  static void PickData(QComboBox* combo, int data) {
    ASSERT_NE(combo, nullptr);
    const int index = combo->findData(data);
    ASSERT_GE(index, 0) << data;
    PickIndex(combo, index);
  }
  static void PickIndex(QComboBox* combo, int index) {
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  // The items of a combo box as text.
  static std::vector<std::string> Items(const QComboBox* combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
    return items;
  }
  // A pin row of the table that takes `has` but not `lacks`, for an input
  // (kind 0) or an output (kind 1).
  PinRecord* FindPin(std::int32_t has, std::int32_t lacks, int kind) {
    for (PinRecord& p : doc.IoMgr().Pins())
      if (p.kind == kind && !p.reserved && (p.capabilities & has) && !(p.capabilities & lacks) &&
          p.CountPinAssignments() == 0)
        return &p;
    return nullptr;
  }
};

}  // namespace pagetest
