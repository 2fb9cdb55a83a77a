// The drop-down list.
#include "drop_down_list.h"

namespace toolkit {

int DropDownList::ItemIndex() const
{
    const LRESULT index = SendMessageW(Handle(), CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

void DropDownList::SetItemIndex(int index)
{
    SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Fire(onChange);
}

}  // namespace toolkit
