/*
 * Turns what the table and the friends list show into keyed text lines, and prints those that
 * differ from the previous print. Lines looks its objects up afresh on each call, by tag and by
 * name, and leaves out the parts whose objects are missing. Print takes one such snapshot,
 * compares it with last_ and then keeps it as the new last_. Lines touches no stored state, so
 * calling it does not change what Print writes next.
 */
#include "scenes/TableTrace.h"

#include "platform/engine/Button.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"
#include "profile/omni.h"
#include "services/fbWalaKaam.h"
#include "services/gp_pics.h"
#include "table_view/AnimScript.h"
#include "table_view/UserAnim.h"

namespace tp {

namespace {

using engine::GameObject;

std::string PictureOf(const engine::Image* image, const gp_pics* pics) {
    // A sprite id for which pics has no source counts as drawn, and so does every id when pics is
    // null.
    if (!image || image->sprite.empty()) return "none";
    const std::string social = pics ? pics->SourceOf(image->sprite.id) : std::string();
    return social.empty() ? "drawn:" + image->sprite.id : "social:" + social;
}

std::string TextOf(const engine::Text* t) {
    return t ? t->text : std::string();
}

std::string ChildText(GameObject* row, const char* name) {
    GameObject* o = row->FindChild(name);
    return TextOf(o ? o->GetComponent<engine::Text>() : nullptr);
}

}  // namespace

std::map<std::string, std::string> TableTrace::Lines() {
    std::map<std::string, std::string> lines;
    GameObject* table = GameObject::FindWithTag("AnimAll");
    const auto* view = table ? table->GetComponent<AnimScript>() : nullptr;
    const auto* user = table ? table->GetComponent<UserAnim>() : nullptr;
    const auto* pics = table ? table->GetComponent<gp_pics>() : nullptr;
    lines["table"] = omni::pun_roomjoined ? "table joined" : "table none";
    if (view && omni::pun_roomjoined) {
        for (size_t s = 0; s < view->otherPosi.size(); ++s) {
            const std::string key = "seat " + std::to_string(s);
            GameObject* place = view->otherPosi[s];
            if (!place || !place->activeInHierarchy()) {
                lines[key] = key + " empty";
                continue;
            }
            // The pictures and names are read with the seat's own index, so otherImages and
            // OtherName must be at least as long as otherPosi.
            lines[key] = key + " picture=" + PictureOf(view->otherImages[s], pics) +
                         " name=" + TextOf(view->OtherName[s]);
        }
        if (user)
            lines["me"] =
                "me picture=" + PictureOf(user->myImage, pics) + " name=" + TextOf(user->Myname);
    }
    GameObject* holder = GameObject::Find("FbHolderObj");
    const auto* fb = holder ? holder->GetComponent<fbWalaKaam>() : nullptr;
    if (fb) {
        std::map<std::string, int> seen;
        for (GameObject* row : fb->FriendRows()) {
            const std::string id = ChildText(row, "FriendID");
            GameObject* invite = row->child(fbWalaKaam::kInviteChild);
            const auto* button = invite ? invite->GetComponent<engine::Button>() : nullptr;
            const bool on = button && button->interactable && invite->activeSelf();
            // The same friend may have two rows: each is its own line.
            const std::string key = "friend " + id + "#" + std::to_string(seen[id]++);
            // The number after # counts the earlier rows with the same id: two rows for friend 7
            // get the keys "friend 7#0" and "friend 7#1".
            lines[key] = "friend id=" + id + " invite=" + (on ? "on" : "off") +
                         " name=" + ChildText(row, "FriendName");
        }
    }
    return lines;
}

void TableTrace::Print(std::FILE* out) {
    std::map<std::string, std::string> now = Lines();
    bool wrote = false;
    auto write = [&](const std::string& key, const std::string& line) {
        auto it = last_.find(key);
        if (it != last_.end() && it->second == line) return;
        std::fprintf(out, "%s\n", line.c_str());
        wrote = true;
    };
    // Whether the user sits first, so every other line of a frame reads under it.
    write("table", now["table"]);
    // The map sorts its keys as text, so "table" would otherwise come last, and "seat 10" comes
    // before "seat 2".
    for (const auto& [key, line] : now)
        if (key != "table") write(key, line);
    if (wrote) std::fflush(out);
    // Replacing the whole map forgets the keys that are gone. A line that disappears prints
    // nothing, and it is printed again when it returns, even with the same text.
    last_ = std::move(now);
}

}  // namespace tp
