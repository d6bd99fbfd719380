// The message hub and the player records between real clients at one table: the shared seat
// numbering, chat and private messages, gifts, tips, blocking, shown cards and records, and
// calls that name a player other than their sender.
#include "TableHarness.h"
#include "online/ListText.h"
#include "online/TableLists.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Text.h"
#include "platform/net/NetworkView.h"
#include "profile/omni.h"

namespace tp::test {
namespace {

using engine::GameObject;
using engine::PlayerRef;
using engine::Value;

std::vector<int> Numbering(TableClient& c) {
    std::vector<int> ids;
    if (auto* hub = c.hub())
        for (auto p : hub->VirtualArr) ids.push_back(p.actorId);
    return ids;
}

// Sends a remote call on the table's view as this client, whatever it says.
void Raw(TableClient& c, const std::string& op, net::RpcTarget target, std::vector<Value> args) {
    c.Run([&](TableClient&) {
        auto* table = GameObject::FindWithTag("turn");
        return table->GetComponent<net::NetworkView>()->SendRpc(op, target, args);
    });
}

class TableMessages : public TableTest {
protected:
    void SetUp() override {
        hubOnly_ = true;
        TableTest::SetUp();
    }
    // A client seated at the one Simple table of the test.
    TableClient& Seat(const std::string& nick) {
        auto& c = Add(nick);
        EXPECT_TRUE(c.EnterLobby());
        EXPECT_TRUE(c.QuickPlay(1));
        actors_[&c] = c.Run([](TableClient& t) { return t.actor(); });
        return c;
    }
    int Id(TableClient& c) { return actors_[&c]; }
    // Waits until every client holds the numbering.
    void ExpectNumbering(std::initializer_list<TableClient*> clients, std::vector<int> expected) {
        for (auto* c : clients) {
            EXPECT_TRUE(c->WaitFor([&](TableClient& t) { return Numbering(t) == expected; }))
                << c->nick << " holds "
                << ::testing::PrintToString(c->Run([](TableClient& t) { return Numbering(t); }))
                << ", expected " << ::testing::PrintToString(expected);
        }
    }
    int Position(TableClient& c) {
        return c.Run([](TableClient& t) { return t.hub()->myVirtualPosi; });
    }
    std::map<TableClient*, int> actors_;
};

TEST_F(TableMessages, SeatNumberingConvergesOnEveryClient) {
    auto& a = Seat("ann");
    ExpectNumbering({&a}, {Id(a), 0, 0, 0, 0});
    EXPECT_EQ(Position(a), 0);

    auto& b = Seat("bob");
    ExpectNumbering({&a, &b}, {Id(a), Id(b), 0, 0, 0});
    EXPECT_EQ(Position(b), 1) << "a second player gets slot 1";
    EXPECT_TRUE(b.log.Has("OtherImages(Not_fb_login,p" + std::to_string(Id(a)) + ",0,1)"))
        << "the sender's picture";
    const std::string imageOfB = "OtherImages(Not_fb_login,p" + std::to_string(Id(b)) + ",1,0)";
    EXPECT_TRUE(a.WaitFor([&](TableClient& t) { return t.log.Has(imageOfB); }));

    auto& c = Seat("cat");
    auto& d = Seat("dan");
    ExpectNumbering({&a, &b, &c, &d}, {Id(a), Id(b), Id(c), Id(d), 0});

    // Slots 0, 1 and 3 taken: the next newcomer gets slot 2 everywhere.
    c.Run([](TableClient& t) {
        t.net().change_room(false);
        return 0;
    });
    ExpectNumbering({&a, &b, &d}, {Id(a), Id(b), 0, Id(d), 0});
    EXPECT_TRUE(a.log.Has("player_Leave(2,p" + std::to_string(Id(c)) + ")"));
    auto& e = Seat("eve");
    ExpectNumbering({&a, &b, &d, &e}, {Id(a), Id(b), Id(e), Id(d), 0});
    EXPECT_EQ(Position(e), 2);
    EXPECT_EQ(Position(d), 3);
}

TEST_F(TableMessages, SeatPositionsAboutOthersForgedOrMalformedChangeNothing) {
    auto& a = Seat("ann");
    auto& b = Seat("bob");
    auto& c = Seat("cat");
    const std::vector<int> seated{Id(a), Id(b), Id(c), 0, 0};
    ExpectNumbering({&a, &b, &c}, seated);

    auto list = [](int slot, int newcomer, int sender, int senderSlot) {
        return SenterlizeList(SeatPositionList({slot, newcomer, sender, senderSlot, false}));
    };
    // About another newcomer: a and b are not the newcomer named.
    Raw(c, "ReceivePosition", net::RpcTarget::Others, {list(4, Id(b), Id(c), 2)});
    // Naming a sender that did not send it.
    Raw(c, "ReceivePosition", net::RpcTarget::Others, {list(4, Id(a), Id(b), 1)});
    // Not a list text, and an argument of the wrong type.
    Raw(c, "ReceivePosition", net::RpcTarget::Others, {std::string("not a list text")});
    Raw(c, "ReceivePosition", net::RpcTarget::Others, {5});
    // A marker call that is applied, so the ones before it have been delivered.
    Raw(c, "ReceivedMsg", net::RpcTarget::Others, {PlayerRef{Id(c)}, std::string("marker")});
    for (auto* t : {&a, &b})
        ASSERT_TRUE(
            t->WaitFor([](TableClient& x) { return x.log.Has("recevieMsg(2,marker,false)"); }));
    EXPECT_EQ(a.Run([](TableClient& t) { return Numbering(t); }), seated)
        << "a list about b, or forged, moved a";
    EXPECT_EQ(Position(a), 0);
    // The list about b was b's to apply: b takes slot 4 and c's slot is confirmed.
    EXPECT_EQ(b.Run([](TableClient& t) { return Numbering(t); }),
              std::vector<int>({Id(a), 0, Id(c), 0, Id(b)}));
    EXPECT_EQ(Position(b), 4);
}

TEST_F(TableMessages, PrivateMessagesReachOnlyTheirAddressee) {
    auto& a = Seat("ann");
    auto& b = Seat("bob");
    auto& c = Seat("cat");
    ExpectNumbering({&a, &b, &c}, {Id(a), Id(b), Id(c), 0, 0});

    a.Run([&](TableClient& t) {
        t.hub()->sendPMsg("psst", PlayerRef{Id(b)});
        t.hub()->SendMsg("hello all");
        return 0;
    });
    ASSERT_TRUE(
        b.WaitFor([](TableClient& t) { return t.log.Has("recevieMsg(0,hello all,false)"); }));
    ASSERT_TRUE(
        c.WaitFor([](TableClient& t) { return t.log.Has("recevieMsg(0,hello all,false)"); }));
    EXPECT_TRUE(b.log.Has("recevieMsg(0,psst,true)"));
    EXPECT_FALSE(c.log.Has("recevieMsg(0,psst"))
        << "the private message was drawn on a third client";
    EXPECT_TRUE(a.log.Has("SendMsgU(psst)"));
    EXPECT_TRUE(a.log.Has("SendMsgU(hello all)"));
    EXPECT_FALSE(a.log.Has("recevieMsg(")) << "the sender has its own bubble only";

    // A message that names another player as its writer is not believed.
    Raw(c, "ReceivedMsg", net::RpcTarget::Others, {PlayerRef{Id(a)}, std::string("forged")});
    Raw(c, "ReceivePrivateMsg", net::RpcTarget::Others,
        {PlayerRef{Id(a)}, std::string("forged"), PlayerRef{Id(b)}});
    Raw(c, "ReceivedMsg", net::RpcTarget::Others, {PlayerRef{Id(c)}, std::string("marker")});
    ASSERT_TRUE(b.WaitFor([](TableClient& t) { return t.log.Has("recevieMsg(2,marker,false)"); }));
    EXPECT_FALSE(b.log.Has("recevieMsg(0,forged"));
}

TEST_F(TableMessages, GiftsTipsAndBlocking) {
    auto& a = Seat("ann");
    auto& b = Seat("bob");
    auto& c = Seat("cat");
    ExpectNumbering({&a, &b, &c}, {Id(a), Id(b), Id(c), 0, 0});
    const std::string pa = "p" + std::to_string(Id(a)), pb = "p" + std::to_string(Id(b));

    // A gift to oneself is shown, without a "From " bubble.
    a.Run([&](TableClient& t) {
        t.hub()->ChkGiftS(PlayerRef{Id(a)}, 3);
        return 0;
    });
    for (auto* t : {&a, &b, &c})
        EXPECT_TRUE(t->WaitFor(
            [&](TableClient& x) { return x.log.Has("Giftrecei(" + pa + "," + pa + ",3)"); }));
    // A gift to another: the receiver's own bubble, and at his seat on the other clients.
    a.Run([&](TableClient& t) {
        t.hub()->ChkGiftS(PlayerRef{Id(b)}, 5);
        return 0;
    });
    EXPECT_TRUE(b.WaitFor([](TableClient& t) { return t.log.Has("SendMsgU(From ann)"); }));
    EXPECT_TRUE(
        c.WaitFor([](TableClient& t) { return t.log.Has("recevieMsg(1,From ann,false)"); }));
    EXPECT_TRUE(a.log.Has("Giftrecei(" + pa + "," + pb + ",5)"));
    EXPECT_TRUE(a.log.Has("recevieMsg(1,From ann,false)"));
    EXPECT_EQ(a.log.Count("recevieMsg(1,From ann"), 1) << "the self-gift added no bubble";
    EXPECT_EQ(b.log.Count("SendMsgU(From"), 1);
    // Numbers outside the catalogue are dropped by every receiver; a good gift after them is
    // the marker that they have arrived.
    a.Run([&](TableClient& t) {
        for (int bad : {0, 14, -3}) t.hub()->ChkGiftS(PlayerRef{Id(b)}, bad);
        t.hub()->ChkGiftS(PlayerRef{Id(b)}, 13);
        return 0;
    });
    EXPECT_TRUE(b.WaitFor(
        [&](TableClient& t) { return t.log.Has("Giftrecei(" + pa + "," + pb + ",13)"); }));
    for (const char* bad : {",0)", ",14)", ",-3)"})
        EXPECT_FALSE(b.log.Has("Giftrecei(" + pa + "," + pb + bad)) << bad;
    EXPECT_EQ(b.log.Count("SendMsgU(From"), 2) << "only the good gift has its bubble";

    // Tips.
    a.Run([](TableClient& t) {
        t.hub()->give_tip();
        return 0;
    });
    EXPECT_TRUE(a.log.Has("PlayerTip_msg(" + pa + ")"));
    EXPECT_TRUE(b.WaitFor([&](TableClient& t) { return t.log.Has("TipMsg(" + pa + ")"); }));

    // Blocking works both ways; a block in another's name does nothing.
    Raw(c, "BlockPChker", net::RpcTarget::Others, {PlayerRef{Id(a)}, PlayerRef{Id(b)}});
    Raw(c, "ReceivedMsg", net::RpcTarget::Others, {PlayerRef{Id(c)}, std::string("marker")});
    ASSERT_TRUE(b.WaitFor([](TableClient& t) { return t.log.Has("recevieMsg(2,marker,false)"); }));
    EXPECT_TRUE(b.Run([](TableClient& t) { return t.info()->BlockLister.empty(); }))
        << "a block in a's name from c";
    a.Run([&](TableClient& t) {
        t.hub()->ChkPBlock(PlayerRef{Id(b)});
        return 0;
    });
    ASSERT_TRUE(b.WaitFor([](TableClient& t) { return !t.info()->BlockLister.empty(); }));
    EXPECT_EQ(b.Run([](TableClient& t) { return t.info()->BlockLister; }),
              std::vector<std::string>{std::to_string(Id(a))});
    EXPECT_EQ(a.Run([](TableClient& t) { return t.info()->BlockLister; }),
              std::vector<std::string>{std::to_string(Id(b))});
    ASSERT_TRUE(Marker(a, {&c}));
    EXPECT_TRUE(c.Run([](TableClient& t) { return t.info()->BlockLister.empty(); }));

    // The card of a blocked player shows only the blocked mark, on both sides; the user's own
    // card keeps the gift button only; an unblocked player's card shows the three buttons.
    auto card = [](TableClient& t, int actor, int code) {
        t.info()->ChkPinfo(PlayerRef{actor}, code);
        GameObject* body = t.Obj("PInfoBody");
        std::string shown;
        for (int i : {14, 15, 16, 18})
            shown += body->child(static_cast<size_t>(i))->activeSelf() ? '1' : '0';
        return std::make_pair(t.Obj("PInfoCard")->activeSelf(), shown);
    };
    EXPECT_EQ(b.Run([&](TableClient& t) { return card(t, Id(a), 0); }),
              std::make_pair(true, std::string("0001")));
    EXPECT_EQ(a.Run([&](TableClient& t) { return card(t, Id(b), 1); }),
              std::make_pair(true, std::string("0001")));
    EXPECT_EQ(a.Run([&](TableClient& t) { return card(t, Id(a), 10); }),
              std::make_pair(true, std::string("1000")));
    EXPECT_EQ(c.Run([&](TableClient& t) { return card(t, Id(a), 3); }),
              std::make_pair(true, std::string("1110")));
    c.Run([&](TableClient& t) {
        GameObject* body = t.Obj("PInfoBody");
        EXPECT_EQ(body->child(1)->GetComponent<engine::Text>()->text, "ann");
        EXPECT_EQ(body->child(8)->GetComponent<engine::Text>()->text, "Chips Lose");
        EXPECT_EQ(body->child(12)->GetComponent<engine::Text>()->text, "0/0");
        EXPECT_EQ(body->child(19)->GetComponent<engine::Text>()->text, "( Level : 0 )");
        t.info()->ClosePopUp();
        EXPECT_FALSE(t.Obj("PInfoCard")->activeSelf());
        return 0;
    });
}

TEST_F(TableMessages, RecordsAndShownCards) {
    auto& a = Seat("ann");
    auto& b = Seat("bob");
    auto& c = Seat("cat");
    ExpectNumbering({&a, &b, &c}, {Id(a), Id(b), Id(c), 0, 0});
    const std::string ida = std::to_string(Id(a));

    // Sat down with 500, now 900: chips won, difference 400.
    a.Run([](TableClient& t) {
        t.info()->SendMyInfo(2.0f, 500.0f, 900.0f, 5.0f);
        return 0;
    });
    const PlayerRecordTexts won{"ann", ida, "1.00L", "2", "1", "400", "5", "0"};
    // b sits at 1 and sees a (at 0) in screen seat 0.
    ASSERT_TRUE(b.WaitFor([&](TableClient& t) {
        return std::vector(t.info()->OPlayer1.begin(), t.info()->OPlayer1.begin() + 8) == won;
    }));
    EXPECT_TRUE(a.WaitFor([&](TableClient& t) {
        return std::vector(t.info()->UPlayer.begin(), t.info()->UPlayer.begin() + 8) == won;
    })) << "the sender keeps its own record";
    // c sits at 2 and sees a in screen seat 1.
    ASSERT_TRUE(c.WaitFor([&](TableClient& t) {
        return t.info()->OPlayer2.size() >= 8 && t.info()->OPlayer2[1] == ida;
    }));

    a.Run([](TableClient& t) {
        t.info()->SendMyInfo(2.0f, 500.0f, 100.0f, 6.0f);
        return 0;
    });
    ASSERT_TRUE(b.WaitFor([](TableClient& t) { return t.info()->OPlayer1[6] == "6"; }));
    b.Run([&](TableClient& t) {
        EXPECT_EQ(t.info()->OPlayer1[4], "0") << "chips lose";
        EXPECT_EQ(t.info()->OPlayer1[5], "400");
        // The card shows the stored record; a player with none shows his name and zeros.
        t.info()->ChkPinfo(PlayerRef{Id(a)}, 0);
        EXPECT_EQ(t.info()->GenList[1], ida);
        EXPECT_EQ(t.info()->GenList[6], "6");
        t.info()->ChkPinfo(PlayerRef{Id(c)}, 3);
        EXPECT_EQ(std::vector(t.info()->GenList.begin(), t.info()->GenList.begin() + 8),
                  (PlayerRecordTexts{"cat", std::to_string(Id(c)), "0", "0", "0", "0", "0", "0"}));
        EXPECT_EQ(t.info()->OPlayer4[0], "0") << "the display record is not stored for c's seat";
        // The user's own place before any record: the local figures.
        t.info()->ChkPinfo(PlayerRef{t.actor()}, 10);
        EXPECT_EQ(t.info()->GenList[0], "bob");
        EXPECT_EQ(t.info()->GenList[2], "1.00L");
        // A departure forgets the seat's record and the block.
        t.info()->blockList(PlayerRef{Id(a)});
        t.info()->ChkCLeave(PlayerRef{Id(a)});
        EXPECT_EQ(std::vector(t.info()->OPlayer1.begin(), t.info()->OPlayer1.begin() + 7),
                  PlayerRecordTexts(7, "0"));
        EXPECT_TRUE(t.info()->BlockLister.empty());
        return 0;
    });

    // A record in another's name, and a malformed one, are ignored.
    Raw(c, "ChkInfOther", net::RpcTarget::Others,
        {PlayerRef{Id(a)}, SenterlizeList(PlayerRecordList({1.0f, 9.0f, 1.0f, 9.0f, 9.0f, 9.0f}))});
    Raw(c, "ChkInfOther", net::RpcTarget::Others, {PlayerRef{Id(c)}, std::string("AAEAAAD/////")});

    // Shown cards: drawn by a client out of the round, ignored by one in it.
    b.Run([](TableClient&) {
        GameObject::FindWithTag("turn")->GetComponent<TurnStandIn>()->inRound = true;
        return 0;
    });
    a.Run([](TableClient& t) {
        t.hub()->SendCardsOther(1, 2, 3, 4, 3, 2);
        return 0;
    });
    EXPECT_TRUE(c.WaitFor([](TableClient& t) { return t.log.Has("OnCards(0,false)"); }));
    EXPECT_TRUE(c.log.Has("SetCardNum(0,1,2,3,4,3,2)"));
    ASSERT_TRUE(Marker(a, {&b}));
    EXPECT_FALSE(b.log.Has("SetCardNum(")) << "b holds cards in the round";
    EXPECT_EQ(b.Run([](TableClient& t) { return t.info()->OPlayer1[1]; }), "0")
        << "the forged record was stored";
}

TEST_F(TableMessages, AFemaleCharacterIsAnnouncedToThe3DView) {
    auto& a = Seat("ann");
    a.Run([](TableClient&) {
        omni::View3D = 1;
        omni::Female_Charct = 1;
        return 0;
    });
    auto& b = Add("bob");
    auto& c = Add("cat");
    b.Run([](TableClient&) {
        omni::View3D = 1;
        return 0;
    });
    for (auto* t : {&b, &c}) {
        ASSERT_TRUE(t->EnterLobby());
        ASSERT_TRUE(t->QuickPlay(1));
        actors_[t] = t->Run([](TableClient& x) { return x.actor(); });
    }
    ExpectNumbering({&a, &b, &c}, {Id(a), Id(b), Id(c), 0, 0});
    // a's seat position list marked its female character ("50"); only a 3D view keeps it.
    EXPECT_TRUE(b.Run([](TableClient& t) { return t.hub()->is_FemmalCharcter; }));
    EXPECT_FALSE(c.Run([](TableClient& t) { return t.hub()->is_FemmalCharcter; }));

    a.Run([](TableClient& t) {
        t.hub()->ChangeCharacter();
        return 0;
    });
    EXPECT_TRUE(b.WaitFor([](TableClient& t) { return t.log.Has("F_maleCall(0)"); }));
    ASSERT_TRUE(Marker(a, {&a, &c}));
    EXPECT_FALSE(c.log.Has("F_maleCall(")) << "the 2D view shows no character";
    EXPECT_FALSE(a.log.Has("F_maleCall(")) << "sent to the others";
}

TEST_F(TableMessages, TableLinesNameThePlayers) {
    auto& a = Seat("ann");
    auto& b = Seat("bob");
    auto& c = Seat("cat");
    ExpectNumbering({&a, &b, &c}, {Id(a), Id(b), Id(c), 0, 0});
    b.Run([&](TableClient& t) {
        t.hub()->PackVirtualy(PlayerRef{Id(c)});
        // ann made the room, so she is its master.
        t.hub()->SideShowPosi_2(PlayerRef{Id(a)}, PlayerRef{Id(c)});
        EXPECT_EQ(PlayerData::PlayerText(PlayerRef{Id(b)}), "'bob' ");
        EXPECT_EQ(t.hub()->GetVPosiInfo(PlayerRef{Id(c)}), 3) << "b at 1 sees 2 in screen seat 3";
        EXPECT_EQ(t.hub()->GetVPosiInfo(PlayerRef{99}), kNoScreenSeat);
        EXPECT_TRUE(t.hub()->ChkAleadyExits(PlayerRef{Id(a)}));
        EXPECT_FALSE(t.hub()->VirtualAny());
        // The pot label: the plain number; a 3D view without its 3D label uses the 2D one.
        auto* pot = t.Obj("TableChipsText")->GetComponent<engine::Text>();
        t.hub()->BootAmt(1500.0f);
        EXPECT_EQ(pot->text, "1500");
        omni::View3D = 1;
        t.hub()->BootAmt(2250.5f);
        omni::View3D = 0;
        EXPECT_EQ(pot->text, "2250.5");
        return 0;
    });
    EXPECT_TRUE(b.log.Has("TableInfoShow(cat packed,2)"));
    EXPECT_TRUE(b.log.Has("TableInfoShow(cat want sideshow from 'ann' (master),3)"));
    // The local player's own pack and side-show request go to the action panel, not the line.
    c.Run([&](TableClient& t) {
        t.hub()->PackVirtualy(PlayerRef{Id(c)});
        t.hub()->SideShowPosi_2(PlayerRef{Id(c)}, PlayerRef{Id(b)});
        t.hub()->ResetAnim();
        EXPECT_TRUE(t.hub()->VirtualAny());
        return 0;
    });
    EXPECT_FALSE(c.log.Has("TableInfoShow(cat packed"));
    EXPECT_FALSE(c.log.Has("TableInfoShow(bob want sideshow"));
}

}  // namespace
}  // namespace tp::test
