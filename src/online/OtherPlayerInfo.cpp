/*
 * Shares each player's results at the table and shows them on a pop-up card. SendMyInfo packs the
 * user's figures into one text and sends it to the room; ChkInfOther unpacks what arrives, notes
 * the balance by actor id and writes the texts into the user's record or that of the sender's
 * seat. To open a card, ChkPinfo copies the fitting record into GenList, and OPlayerInfo draws
 * whatever GenList holds. Records are lists of texts read by fixed index, so the order FillRecord
 * writes must match what the card reads.
 */
#include "online/OtherPlayerInfo.h"

#include <algorithm>
#include <cstdlib>

#include "online/ListText.h"
#include "online/PlayerData.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Text.h"
#include "platform/net/NetworkView.h"
#include "profile/AmountText.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

namespace tp {

using engine::GameObject;
using engine::PlayerRef;

namespace {

constexpr size_t kRecordEntries = 8;

PlayerRecordTexts Zeros() {
    return PlayerRecordTexts(kRecordEntries, "0");
}

// A record always has its eight entries, so reads by index never fail.
void Ensure(PlayerRecordTexts& r) {
    // Grows short lists and never cuts, so lists that RestAll_list has made longer than eight pass
    // through unchanged.
    if (r.size() < kRecordEntries) r.resize(kRecordEntries, "0");
}

std::string IdText(int actorId) {
    return std::to_string(actorId);
}

void SetChildText(GameObject* parent, size_t index, const std::string& value) {
    GameObject* c = parent ? parent->child(index) : nullptr;
    if (auto* t = c ? c->GetComponent<engine::Text>() : nullptr) t->text = value;
}

void SetChildActive(GameObject* parent, size_t index, bool on) {
    if (GameObject* c = parent ? parent->child(index) : nullptr) c->SetActive(on);
}

}  // namespace

void OtherPlayerInfo::BindOperations(engine::OpTable<OtherPlayerInfo>& ops) {
    ops.Bind("SendMyInfo", &OtherPlayerInfo::SendMyInfo);
    // The one operation here bound as remote: SendMyInfo calls it by this name on the clients in
    // the room, so the two strings must stay the same.
    ops.Bind("ChkInfOther", &OtherPlayerInfo::ChkInfOther).Remote(engine::From::Named(0));
    ops.Bind("ChkPinfo", &OtherPlayerInfo::ChkPinfo);
    ops.Bind("UserInfo", &OtherPlayerInfo::UserInfo);
    ops.Bind("OPlayerInfo", &OtherPlayerInfo::OPlayerInfo);
    ops.Bind("ClosePopUp", &OtherPlayerInfo::ClosePopUp);
    ops.Bind("blockList", &OtherPlayerInfo::blockList);
    ops.Bind("ChkCLeave", &OtherPlayerInfo::ChkCLeave);
    ops.Bind("ULeave", &OtherPlayerInfo::ULeave);
    ops.Bind("RestAll_list", &OtherPlayerInfo::RestAll_list);
}

// ---- lifecycle -------------------------------------------------------------------------

// The records start as eight "0" texts each; a record may arrive before the first frame.
void OtherPlayerInfo::Awake() {
    RestAll_list();
}

void OtherPlayerInfo::Start() {
    ContturnView = gameObject().GetComponent<net::NetworkView>();
    data_script = gameObject().GetComponent<PlayerData>();
    if (!data_script)
        if (auto* turn = GameObject::FindWithTag("turn"))
            data_script = turn->GetComponent<PlayerData>();
}

void OtherPlayerInfo::Update() {
    // Looked up every frame, so the card is found whenever the tagged object appears, and both
    // references go null when it is gone.
    GameObject* back = GameObject::FindWithTag("OtherInfo");
    PInfoPopBack = back;
    PInfoPopUp = back ? back->child(0) : nullptr;
    NameOnOpenCard();
}

// A player's nick can reach this client a little after his seat does: a card opened in
// between gets the name as soon as it is known.
void OtherPlayerInfo::NameOnOpenCard() {
    // An empty first entry marks a missing nick. A reset GenList holds "0" there, so it does not
    // count as waiting for a name.
    GameObject* card = PInfoPopUp.get();
    if (!card || !card->activeSelf() || GenList.size() < 2 || !GenList[0].empty()) return;
    const std::string nick = PlayerData::NickName(PlayerRef{std::atoi(GenList[1].c_str())});
    if (nick.empty()) return;
    GenList[0] = nick;
    if (GameObject* body = card->child(0)) SetChildText(body, 1, nick);
}

// ---- the user's record -----------------------------------------------------------------

void OtherPlayerInfo::SendMyInfo(float wins, float startChips, float chips, float games) {
    PlayerRecord r;
    r.balance = OnlineBalance();
    // The difference is kept positive and grew carries the direction: a start of 500 and 350 now
    // give grew 0 and difference 150.
    if (startChips > chips) {
        r.grew = 0.0f;
        r.difference = startChips - chips;
    } else if (startChips < chips) {
        r.grew = 1.0f;
        r.difference = chips - startChips;
    }
    r.wins = wins;
    r.games = games;
    r.level = static_cast<float>(engine::PlayerPrefs::GetInt(keys::kLevelChker));
    if (!ContturnView) ContturnView = gameObject().GetComponent<net::NetworkView>();
    auto* client = net::Client::CurrentOrNull();
    if (!ContturnView || !client || !client->InRoom()) return;
    // The target includes the sender, whose own record comes back through ChkInfOther and lands in
    // UPlayer.
    ContturnView->SendRpc("ChkInfOther", net::RpcTarget::All,
                          {PlayerRef{client->LocalActorId()}, SenterlizeList(PlayerRecordList(r))});
}

void OtherPlayerInfo::ChkInfOther(PlayerRef p, std::string list) {
    if (p.IsNone()) return;
    auto decoded = DesenterlizeList(list);
    auto record = decoded ? ReadPlayerRecord(*decoded) : std::nullopt;
    // A text that does not decode into a full record is dropped before anything is changed.
    if (!record) return;
    // Noted before the seat is looked up, so the balance is known even for a player who has no
    // seat record here.
    announced_[p.actorId] = record->balance;
    ++records_[p.actorId];
    auto* client = net::Client::CurrentOrNull();
    PlayerRecordTexts* target = nullptr;
    if (client && p.actorId == client->LocalActorId()) {
        target = &UPlayer;
    } else {
        // A record can arrive before Start has run, so the same lookup is repeated here: this
        // object first, then the one tagged "turn".
        if (!data_script) data_script = gameObject().GetComponent<PlayerData>();
        if (!data_script)
            if (auto* turn = GameObject::FindWithTag("turn"))
                data_script = turn->GetComponent<PlayerData>();
        target = data_script ? SeatRecord(data_script->GetVPosiInfo(p)) : nullptr;
    }
    if (target) FillRecord(*target, p, *record);
}

// No value means nothing was heard from this player, which differs from an announced balance of 0.
std::optional<float> OtherPlayerInfo::AnnouncedBalance(int actorId) const {
    auto it = announced_.find(actorId);
    if (it == announced_.end()) return std::nullopt;
    return it->second;
}

int OtherPlayerInfo::AnnouncedRecords(int actorId) const {
    auto it = records_.find(actorId);
    return it == records_.end() ? 0 : it->second;
}

void OtherPlayerInfo::FillRecord(PlayerRecordTexts& record, PlayerRef p, const PlayerRecord& r) {
    Ensure(record);
    // The nick may still be empty at this point; ChkPinfo and NameOnOpenCard fill it in on the
    // card later. Entry 1 is the key by which ChkPinfo, ChkCLeave and UserInfo recognise the
    // owner, and entry 4 is "1" for a gain and "0" otherwise.
    record[0] = PlayerData::NickName(p);
    record[1] = IdText(p.actorId);
    record[2] = AmountText(r.balance);
    record[3] = PlainNumberText(r.wins);
    record[4] = r.grew == 1.0f ? "1" : "0";
    record[5] = AmountText(r.difference);
    record[6] = PlainNumberText(r.games);
    record[7] = r.level ? PlainNumberText(*r.level) : "0";
}

// ---- the card --------------------------------------------------------------------------

void OtherPlayerInfo::ChkPinfo(PlayerRef p, int code) {
    const std::string id = IdText(p.actorId);
    for (auto* r : {&OPlayer1, &OPlayer2, &OPlayer3, &OPlayer4}) {
        Ensure(*r);
        if ((*r)[1] == id) {
            // A copy, so the name put in below changes the card and not the seat's stored record.
            GenList = *r;
            // The record may have come before the nick did.
            if (const std::string nick = PlayerData::NickName(p); !nick.empty()) GenList[0] = nick;
            OPlayerInfo();
            return;
        }
    }
    if (code == 10) {
        UserInfo();
    } else {
        // Nothing heard from this player yet: his name and zeros, never stored for a seat.
        GenList = Zeros();
        GenList[0] = PlayerData::NickName(p);
        GenList[1] = id;
    }
    OPlayerInfo();
}

void OtherPlayerInfo::UserInfo() {
    auto* client = net::Client::CurrentOrNull();
    const int local = client ? client->LocalActorId() : 0;
    Ensure(UPlayer);
    // True once the user's own announcement has come back. Until then the card is built from the
    // current balance and level, with zeros for wins, games and difference.
    if (UPlayer[1] == IdText(local)) {
        GenList = UPlayer;
        return;
    }
    GenList = Zeros();
    GenList[0] = PlayerData::NickName(PlayerRef{local});
    GenList[1] = IdText(local);
    GenList[2] = AmountText(OnlineBalance());
    GenList[7] = std::to_string(engine::PlayerPrefs::GetInt(keys::kLevelChker));
}

void OtherPlayerInfo::OPlayerInfo() {
    Ensure(GenList);
    GameObject* card = PInfoPopUp.get();
    if (!card) {
        // The card may be asked for before the first frame has looked it up, so the lookup is run
        // at once.
        Update();
        card = PInfoPopUp.get();
    }
    if (!card) return;
    card->SetActive(true);
    GameObject* body = card->child(0);
    if (!body) return;
    constexpr size_t kGift = 14, kMessage = 15, kBlock = 16, kBlockedMark = 18;
    const bool blocked = IsBlocked(std::atoi(GenList[1].c_str()));
    SetChildActive(body, kGift, !blocked);
    SetChildActive(body, kMessage, !blocked);
    SetChildActive(body, kBlock, !blocked);
    SetChildActive(body, kBlockedMark, blocked);
    // Nobody messages or blocks himself. This must follow the switches above, which would
    // otherwise show these buttons again.
    auto* client = net::Client::CurrentOrNull();
    if (client && GenList[1] == IdText(client->LocalActorId())) {
        SetChildActive(body, kMessage, false);
        SetChildActive(body, kBlock, false);
        SetChildActive(body, kBlockedMark, false);
    }
    SetChildText(body, 1, GenList[0]);
    SetChildText(body, 5, GenList[2]);
    // Wins over games: "3" and "10" read "3/10".
    SetChildText(body, 12, GenList[3] + "/" + GenList[6]);
    SetChildText(body, 8, GenList[4] == "1" ? "Chips Won" : "Chips Lose");
    SetChildText(body, 9, GenList[5]);
    SetChildText(body, 19, "( Level : " + GenList[7] + " )");
}

void OtherPlayerInfo::ClosePopUp() {
    if (GameObject* card = PInfoPopUp.get()) card->SetActive(false);
}

// ---- block list and departures ---------------------------------------------------------

void OtherPlayerInfo::blockList(PlayerRef p) {
    if (p.IsNone()) return;
    const std::string id = IdText(p.actorId);
    // Blocking the same player twice keeps one entry, so a single removal is enough to lift it.
    if (std::find(BlockLister.begin(), BlockLister.end(), id) == BlockLister.end())
        BlockLister.push_back(id);
}

bool OtherPlayerInfo::IsBlocked(int actorId) const {
    return std::find(BlockLister.begin(), BlockLister.end(), IdText(actorId)) != BlockLister.end();
}

void OtherPlayerInfo::ChkCLeave(PlayerRef p) {
    const std::string id = IdText(p.actorId);
    for (auto* r : {&OPlayer1, &OPlayer2, &OPlayer3, &OPlayer4}) {
        Ensure(*r);
        if ((*r)[1] != id) continue;
        // The block ends when the player leaves. Resetting his id entry below also stops ChkPinfo
        // from matching this record to him.
        std::erase(BlockLister, id);
        std::fill(r->begin(), r->begin() + 7, "0");
        return;
    }
}

void OtherPlayerInfo::ULeave() {
    Ensure(UPlayer);
    // With the id back at "0", UserInfo stops using this record for a connected user until a new
    // announcement fills it.
    std::fill(UPlayer.begin(), UPlayer.begin() + kRecordEntries, "0");
}

void OtherPlayerInfo::RestAll_list() {
    // Appends only: the first eight entries, the ones read, keep what they hold.
    for (auto* r : {&OPlayer1, &OPlayer2, &OPlayer3, &OPlayer4, &UPlayer, &GenList})
        r->insert(r->end(), kRecordEntries, "0");
}

PlayerRecordTexts* OtherPlayerInfo::SeatRecord(int seat) {
    // Seats count from 0 and records from 1, so seat 2 gives OPlayer3. For any other number
    // ChkInfOther gets null and stores no texts.
    switch (seat) {
        case 0:
            return &OPlayer1;
        case 1:
            return &OPlayer2;
        case 2:
            return &OPlayer3;
        case 3:
            return &OPlayer4;
        default:
            return nullptr;
    }
}

}  // namespace tp
