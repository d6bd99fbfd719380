// The table's chat panel: opened by the chat button (to everybody) or from a player card (to
// one player), it sends a typed or ready-made line through the message hub and closes; a
// second send within 0.25 s of the first is ignored.
// Thread rule: main thread of the table's engine.
#pragma once

#include <string>

#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Value.h"

namespace tp {

class ChatCntrl : public engine::Component {
public:
    engine::GameObject* BackImgObj = nullptr;  // shown while the panel is open
    engine::Animator* chatAnim = nullptr;      // the panel's "chatAnim"
    engine::InputField* EnterTextChat = nullptr;
    std::string CustomChat;
    engine::PlayerRef SendChatP{};
    bool Private_chat = false;
    bool ischata = false;

    TP_OPERATIONS(ChatCntrl)

public:
    void ChatBtnPress();
    void PrivateChat(engine::PlayerRef player);
    void CustomText(const std::string& text);
    void SendOtherMsg(const std::string& text);
    void OffChat();

private:
    engine::Sequence CloseLater();

    engine::SequenceHandle close_;
};

}  // namespace tp
