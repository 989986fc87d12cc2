#pragma once
// A page of an optional ICF under test: its controls found by id, the user
// picking a list entry or clicking a box, and an I/O item put in use by an
// output of the Inputs/Outputs ICF that it switches.

#include <QAbstractButton>
#include <QComboBox>
#include <vector>

#include "shared/dialogs/combodata.h"
#include "page_fixture.h"
#include "platform/qt/controlid.h"

namespace pagetest {

class IcfPageTest : public PageTest {
 protected:
  IcfPageTest() {
    // The in-use check tells why it refuses; any message is acknowledged.
    prompts.AnswerAnyWith(orv::IDOK);
  }
  // An enabled output of the Inputs/Outputs ICF switched by `sourceId`: the
  // item with that id is in use.
  void UseAsTrigger(std::int32_t sourceId) {
    doc.Global().SetPresent(IcfType::InputsOutputs, true);
    OutputRecord out = doc.Output(0);
    out.SetName("Fan Relay");
    out.SetEnable(1);
    out.SetSwitchedTriggerCount(1);
    out.SetSwitchedTrigger(0, sourceId);
  }
  template <class T>
  T* Control(int id) {
    return orv::FindControl<T>(view.GetPage(), id);
  }
  // The user picks the entry with item data `data` in list `id`.
  void Pick(int id, int data) {
    auto* combo = Control<QComboBox>(id);
    ASSERT_NE(combo, nullptr) << id;
    const int index = combo->findData(data);
    ASSERT_GE(index, 0) << id << " has no " << data;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  void Click(int id) {
    auto* box = Control<QAbstractButton>(id);
    ASSERT_NE(box, nullptr) << id;
    box->click();
  }
  std::vector<int> ListData(int id) {
    std::vector<int> data;
    auto* combo = Control<QComboBox>(id);
    for (int i = 0; combo && i < combo->count(); ++i) data.push_back(combo->itemData(i).toInt());
    return data;
  }
  int Selected(int id) { return GetComboSelectedData(Control<QComboBox>(id)); }
};

}  // namespace pagetest
