/*
 * Lays out the friend rows again on every update, so rows added, removed or rebuilt by other code
 * need no notice to this view. Paging only moves first_; the next Update turns it into positions,
 * visible rows and the page line. Texts and active states of the rows are written only where they
 * differ from what is already there.
 */
#include "menus/FriendListView.h"

#include <algorithm>
#include <string>

#include "profile/omni.h"

namespace tp {

namespace {

// At most maxChars characters of a UTF-8 text, a longer one cut on a character boundary and
// ended with "...", so a very long name stays readable in its line.
std::string Shortened(const std::string& text, size_t maxChars) {
    size_t chars = 0, cut = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation
        // Remembers where the text must end to leave room for the dots: with maxChars 20 the cut
        // falls before the 18th character, so 17 characters and "..." make 20. The subtraction is
        // unsigned, so maxChars must be at least 3.
        if (chars == maxChars - 3) cut = i;
        if (++chars > maxChars) return text.substr(0, cut) + "...";
    }
    return text;
}

void ShowShortened(engine::Text* t, const std::string& text, size_t maxChars) {
    const std::string shown = Shortened(text, maxChars);
    if (t && t->text != shown) t->text = shown;
}

}  // namespace

void FriendListView::ShowSeated(engine::GameObject* row) const {
    engine::GameObject* idObj = row->FindChild("FriendID");
    engine::GameObject* markObj = row->FindChild("FriendScore");
    auto* id = idObj ? idObj->GetComponent<engine::Text>() : nullptr;
    auto* mark = markObj ? markObj->GetComponent<engine::Text>() : nullptr;
    if (!id || !mark) return;
    const std::string shown = seatedHere(id->text) ? seatedText : std::string();
    if (mark->text != shown) mark->text = shown;
}

int FriendListView::RowCount() const {
    return list ? static_cast<int>(list->children().size()) : 0;
}

void FriendListView::PageUp() {
    first_ = std::max(0, first_ - pageRows);
}

void FriendListView::PageDown() {
    // Stops at the last page that has a row: with 9 rows and 4 to a page, first_ goes 0, 4, 8 and
    // stays there, as 8 + 4 is not below 9.
    if (first_ + pageRows < RowCount()) first_ += pageRows;
}

void FriendListView::Update() {
    ShowShortened(userName, omni::my_fb_name, userNameChars);
    if (userPicture && !omni::my_fbpic.empty()) userPicture->sprite = omni::my_fbpic;
    if (!list) return;
    if (home && list->parent() != home) list->SetParent(home);
    const auto rows = list->children();
    const int count = static_cast<int>(rows.size());
    // A list rebuilt shorter than the page shown starts again from its top.
    if (first_ >= count) first_ = 0;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* row = rows[static_cast<size_t>(i)];
        const bool onPage = i >= first_ && i < first_ + pageRows;
        row->rect.x = 0;
        // Counted from the page's first row: with first_ at 4, row 5 sits one pitch down, at 88.
        row->rect.y = static_cast<float>(i - first_) * rowPitch;
        if (row->activeSelf() != onPage) row->SetActive(onPage);
        // The short name is written back into the row's own label. Later updates leave it alone,
        // because a cut name is exactly rowNameChars long.
        engine::GameObject* nameObj = row->FindChild("FriendName");
        if (auto* name = nameObj ? nameObj->GetComponent<engine::Text>() : nullptr)
            ShowShortened(name, name->text, rowNameChars);
        if (seatedHere) ShowSeated(row);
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
