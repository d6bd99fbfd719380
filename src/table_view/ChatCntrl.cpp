/*
 * A sent line runs through SendOtherMsg, which raises ischata, starts the close and passes the
 * text to the object tagged "turn". CloseLater ends the exchange 0.25 s later: it hides the panel,
 * lets sends through again and drops the private address, so the next opening by the chat button
 * talks to everybody.
 */
#include "table_view/ChatCntrl.h"

#include "platform/engine/GameObject.h"

namespace tp {

using engine::GameObject;

void ChatCntrl::BindOperations(engine::OpTable<ChatCntrl>& ops) {
    ops.Bind("ChatBtnPress", &ChatCntrl::ChatBtnPress);
    ops.Bind("PrivateChat", &ChatCntrl::PrivateChat);
    ops.Bind("CustomText", &ChatCntrl::CustomText);
    ops.Bind("SendOtherMsg", &ChatCntrl::SendOtherMsg);
    ops.Bind("OffChat", &ChatCntrl::OffChat);
}

void ChatCntrl::ChatBtnPress() {
    StopSequence(close_);
    if (BackImgObj != nullptr) BackImgObj->SetActive(true);
    if (chatAnim != nullptr) {
        chatAnim->gameObject().SetActive(true);
        chatAnim->SetInteger("chatAnim", 1);
    }
}

void ChatCntrl::PrivateChat(engine::PlayerRef player) {
    // Opening comes first because it stops a waiting close, whose last step would wipe the address
    // set below.
    ChatBtnPress();
    SendChatP = player;
    Private_chat = true;
}

void ChatCntrl::CustomText(const std::string& text) {
    // An empty line or one of spaces alone is not sent, but the field is emptied either way.
    if (text.find_first_not_of(' ') != std::string::npos) SendOtherMsg(text);
    if (EnterTextChat != nullptr) EnterTextChat->SetText("");
}

void ChatCntrl::SendOtherMsg(const std::string& text) {
    if (ischata) return;
    ischata = true;
    // The address survives the close: it is cleared only by the close's timed step.
    const bool isPrivate = Private_chat;
    const engine::PlayerRef to = SendChatP;
    OffChat();
    GameObject* hub = GameObject::FindWithTag("turn");
    if (hub == nullptr) return;
    if (!isPrivate) {
        hub->SendMessage("SendMsg", text);
    } else if (!to.IsNone()) {
        const engine::Value args[] = {text, to};
        hub->Invoke("sendPMsg", args);
    }
}

void ChatCntrl::OffChat() {
    if (chatAnim != nullptr) chatAnim->SetInteger("chatAnim", 0);
    StopSequence(close_);
    close_ = StartSequence(CloseLater());
}

engine::Sequence ChatCntrl::CloseLater() {
    co_await engine::Wait(0.25f);
    if (BackImgObj != nullptr) BackImgObj->SetActive(false);
    if (chatAnim != nullptr) chatAnim->gameObject().SetActive(false);
    ischata = false;
    Private_chat = false;
    SendChatP = {};
}

}  // namespace tp
