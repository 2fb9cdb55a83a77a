// A combo box whose text is only picked from its list (CBS_DROPDOWNLIST):
// no edit, no typing; a pick fires onChange as the combo box's does.
#pragma once

#include "combo_box.h"

namespace toolkit {

class DropDownList : public ComboBox {
public:
    DropDownList() : ComboBox(CBS_DROPDOWNLIST) {}

    // The entry picked, from 0; -1 for none.
    int ItemIndex() const;
    // Picks entry `index` (-1: none) as a pick from the list does, change
    // event included.
    void SetItemIndex(int index);
};

}  // namespace toolkit
