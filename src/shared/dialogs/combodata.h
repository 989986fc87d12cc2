#pragma once
// Combo-box selection by the item data of the entries. Item data is an int;
// an entry added without data counts as 0, as a list entry's data starts out.

#include <QComboBox>

// Selects the first entry whose item data equals `value` and returns its
// index. Returns -1 and leaves the selection as it was when no entry matches
// or there is no box. The selection is set as code sets it: the box sends no
// change signal (connect user reactions to `activated`, which only the user
// triggers, or expect no call from here).
int SelectComboItemByData(QComboBox* combo, int value);

// The item data of the selected entry; -1 when nothing is selected.
int GetComboSelectedData(const QComboBox* combo);
