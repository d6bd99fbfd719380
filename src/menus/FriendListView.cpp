#include "menus/FriendListView.h"

#include <algorithm>
#include <string>

#include "profile/omni.h"

namespace tp {

int FriendListView::RowCount() const {
    return list ? static_cast<int>(list->children().size()) : 0;
}

void FriendListView::PageUp() {
    first_ = std::max(0, first_ - pageRows);
}

void FriendListView::PageDown() {
    if (first_ + pageRows < RowCount()) first_ += pageRows;
}

void FriendListView::Update() {
    if (userName && userName->text != omni::my_fb_name) userName->text = omni::my_fb_name;
    if (userPicture && !omni::my_fbpic.empty()) userPicture->sprite = omni::my_fbpic;
    if (!list) return;
    const auto rows = list->children();
    const int count = static_cast<int>(rows.size());
    // A list rebuilt shorter than the page shown starts again from its top.
    if (first_ >= count) first_ = 0;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* row = rows[static_cast<size_t>(i)];
        const bool onPage = i >= first_ && i < first_ + pageRows;
        row->rect.x = 0;
        row->rect.y = static_cast<float>(i - first_) * rowPitch;
        if (row->activeSelf() != onPage) row->SetActive(onPage);
    }
    if (emptyNote && emptyNote->activeSelf() != (count == 0)) emptyNote->SetActive(count == 0);
    if (pageText) {
        pageText->text = count == 0 ? std::string()
                                    : std::to_string(first_ + 1) + "-" +
                                          std::to_string(std::min(count, first_ + pageRows)) +
                                          " of " + std::to_string(count);
    }
}

}  // namespace tp
