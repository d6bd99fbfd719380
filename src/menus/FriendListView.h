// What a friend panel shows of the friend list (the menu's login screen, the table's friend
// panel): the rows fbWalaKaam puts under the list, one under the other at a fixed pitch, a
// page of them at a time (the rows outside the page hidden, as nothing clips them), the page
// line, the note of an empty list, a mark on the rows of friends at the user's table, and the
// user's name and picture as the login left them. Names too long for their line are
// shortened.
// Thread rule: main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"

namespace tp {

class FriendListView : public engine::Component {
public:
    engine::GameObject* list = nullptr;  // the rows' parent ("ScoreScrollList")
    // Where the rows show: one list shown by two views (the menu's login screen and the
    // table's friend panel), it moves under the home of the view that is showing.
    engine::GameObject* home = nullptr;
    // Whether the friend of an id sits at the user's table: his row says so.
    std::function<bool(const std::string& id)> seatedHere;
    std::string seatedText = "At your table";
    float rowPitch = 88.0f;
    int pageRows = 4;
    engine::Text* pageText = nullptr;         // "1-4 of 9"
    engine::GameObject* emptyNote = nullptr;  // shown while the list has no rows
    engine::Text* userName = nullptr;
    engine::Image* userPicture = nullptr;
    // The longest names shown whole; longer ones end in "...".
    size_t rowNameChars = 20;
    size_t userNameChars = 16;

    void Update() override;

    void PageUp();
    void PageDown();
    // The index of the first row on the page.
    int first() const { return first_; }

private:
    int RowCount() const;
    void ShowSeated(engine::GameObject* row) const;

    int first_ = 0;
};

}  // namespace tp
