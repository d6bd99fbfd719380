// Operations by name (SendMessage and Invoke through the binding tables) and static events.
#include <gtest/gtest.h>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestHost.h"

namespace tp::engine::test {
namespace {

// Exercises calling component operations by name, then static events. A test object holds a
// component whose operations each append a line to a log, and the tests compare that log with the
// bool the call returned. SendMessage carries at most one Value and converts or refuses it, while
// Invoke carries a list whose length must fit. BindOperations supplies the names, so a name that
// is not bound there finds no receiver. The event tests check that a subscription lasts as long as
// its token, also when tokens change during a delivery or outlive the event.
class Receiver : public Component {
    TP_OPERATIONS(Receiver)
public:
    std::vector<std::string> calls;
    void NoArg() { calls.push_back("NoArg"); }
    void TakesInt(int v) { calls.push_back("int " + std::to_string(v)); }
    // std::to_string prints a float with six decimals, so an int 3 converted on the way in is
    // logged as "float 3.000000".
    void TakesFloat(float v) { calls.push_back("float " + std::to_string(v)); }
    void TakesBool(bool v) { calls.push_back(v ? "bool true" : "bool false"); }
    void TakesString(std::string v) { calls.push_back("string " + v); }
    void TakesPlayer(PlayerRef p) { calls.push_back("player " + std::to_string(p.actorId)); }
    // Takes the Value unconverted and logs its type, not its content, so an empty Value arrives
    // too and reads "value none".
    void TakesValue(const Value& v) { calls.push_back(std::string("value ") + ValueTypeName(v)); }
    void TakesTwo(int a, const std::string& b) {
        calls.push_back("two " + std::to_string(a) + " " + b);
    }
    // The first line is logged inside the call itself; the second needs the host's clock to move
    // on by half a second.
    Sequence Timed() {
        calls.push_back("timed start");
        co_await Wait(0.5f);
        calls.push_back("timed end");
    }
};

// The strings are what callers match at run time, so renaming a method leaves its operation name
// unchanged, and a new method needs its own Bind.
void Receiver::BindOperations(OpTable<Receiver>& ops) {
    ops.Bind("NoArg", &Receiver::NoArg)
        .Bind("TakesInt", &Receiver::TakesInt)
        .Bind("TakesFloat", &Receiver::TakesFloat)
        .Bind("TakesBool", &Receiver::TakesBool)
        .Bind("TakesString", &Receiver::TakesString)
        .Bind("TakesPlayer", &Receiver::TakesPlayer)
        .Bind("TakesValue", &Receiver::TakesValue)
        .Bind("TakesTwo", &Receiver::TakesTwo)
        .Bind("Timed", &Receiver::Timed);
}

class OperationsTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order: the host must exist before Create, and obj
    // before AddComponent. Keep these three in this order.
    TestHost host;
    GameObject* obj = GameObject::Create("target");
    Receiver& r = obj->AddComponent<Receiver>();
};

// For a refused row the last field stays empty and is not compared; the test then expects an empty
// log instead.
struct MessageCase {
    const char* op;
    Value arg;
    bool runs;
    const char* call;  // what the receiver saw, when it ran
};

// Pins the conversion rules: an int widens to float, but 7.5 is not cut to an int, 1 is not a bool
// or a string, and a bare 4 is not a player. An empty Value is refused for an int, yet accepted as
// a PlayerRef.
TEST_F(OperationsTest, SendMessageConvertsOrRefusesTheArgument) {
    const std::vector<MessageCase> cases = {
        {"NoArg", {}, true, "NoArg"},
        {"NoArg", 5, true, "NoArg"},  // an argument to an operation without parameters is ignored
        {"TakesInt", 7, true, "int 7"},
        {"TakesInt", 7.5f, false, ""},
        {"TakesInt", std::string("7"), false, ""},
        {"TakesInt", {}, false, ""},
        {"TakesFloat", 3, true, "float 3.000000"},
        {"TakesFloat", 2.5f, true, "float 2.500000"},
        {"TakesBool", true, true, "bool true"},
        {"TakesBool", 1, false, ""},
        {"TakesString", std::string("hi"), true, "string hi"},
        {"TakesString", 1, false, ""},
        {"TakesPlayer", PlayerRef{4}, true, "player 4"},
        {"TakesPlayer", {}, true, "player 0"},  // none: the player left
        {"TakesPlayer", 4, false, ""},
        {"TakesValue", 2.0f, true, "value float"},
        {"TakesValue", {}, true, "value none"},
        {"TakesTwo", 1, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " with " + ValueTypeName(c.arg));
        // All rows share one receiver, so a line left by the row before would break the exact
        // comparison below.
        r.calls.clear();
        ::testing::internal::CaptureStderr();
        const bool ran = obj->SendMessage(c.op, c.arg);
        // The capture has to end in each round, because gtest allows only one stderr capturer at a
        // time.
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(ran, c.runs);
        if (c.runs) {
            EXPECT_EQ(r.calls, (std::vector<std::string>{c.call}));
            EXPECT_TRUE(err.empty());
        } else {
            EXPECT_TRUE(r.calls.empty());
            EXPECT_NE(err.find(c.op), std::string::npos);  // a refusal says which operation
        }
    }
}

TEST_F(OperationsTest, InvokePassesExactlyTheGivenArguments) {
    const std::vector<Value> two = {3, std::string("x")};
    EXPECT_TRUE(obj->Invoke("TakesTwo", two));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"two 3 x"}));
    ::testing::internal::CaptureStderr();
    const std::vector<Value> one = {3};
    EXPECT_FALSE(obj->Invoke("TakesTwo", one));
    EXPECT_FALSE(obj->Invoke("NoArg", one));  // unlike a message, a remote call's count must fit
    ::testing::internal::GetCapturedStderr();
    // Still the one line from the first Invoke, so neither refused call reached its method.
    EXPECT_EQ(r.calls.size(), 1u);
}

// Covers both ways to find no receiver: an object with no bound component, and an object whose
// component lacks the name.
TEST_F(OperationsTest, MissingReceiverDoesNothing) {
    auto* plain = GameObject::Create("plain");
    EXPECT_FALSE(plain->SendMessage("NoArg"));
    EXPECT_FALSE(obj->SendMessage("NoSuchOperation", 1));
    EXPECT_FALSE(obj->HasOperation("NoSuchOperation"));
    EXPECT_TRUE(obj->HasOperation("TakesInt"));
    EXPECT_TRUE(r.calls.empty());
}

// Each receiver logs one line from a single message, so delivery does not end at the first match.
TEST_F(OperationsTest, EveryComponentWithTheOperationRunsEvenWhenDisabled) {
    auto& second = obj->AddComponent<Receiver>();
    second.SetEnabled(false);
    EXPECT_TRUE(obj->SendMessage("TakesInt", 1));
    EXPECT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(second.calls.size(), 1u);
}

class Base : public Component {
public:
    int hits = 0;
    void Hit() { ++hits; }
};
class Derived : public Base {
    TP_OPERATIONS(Derived)
};
void Derived::BindOperations(OpTable<Derived>& ops) {
    // The pointer's type belongs to Base, not Derived, so Bind has to accept a member of a base
    // class.
    ops.Bind("Hit", &Base::Hit);
}

TEST_F(OperationsTest, InheritedOperationsBind) {
    auto& d = GameObject::Create("d")->AddComponent<Derived>();
    EXPECT_TRUE(d.gameObject().SendMessage("Hit"));
    EXPECT_EQ(d.hits, 1);
}

TEST_F(OperationsTest, OperationReturningSequenceStartsIt) {
    EXPECT_TRUE(obj->SendMessage("Timed"));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"timed start"}));
    host.RunFor(0.5);
    EXPECT_EQ(r.calls.back(), "timed end");
    // Stopping all of the component's sequences reaches one started by name too.
    obj->SendMessage("Timed");
    r.StopAllSequences();
    host.RunFor(1.0);
    // Two lines from the first run plus the second run's "timed start". A fourth would mean the
    // stopped sequence had woken after its wait.
    EXPECT_EQ(r.calls.size(), 3u);
}

// Invoke(1) reaches both subscribers in the order they subscribed, giving 1 and 10. Invoke(2)
// reaches only the first, and Invoke(3) nobody.
TEST(EventTest, SubscribeInvokeAndTokenReset) {
    Event<int> ev;
    std::vector<int> got;
    auto a = ev.Subscribe([&](int v) { got.push_back(v); });
    {
        auto b = ev.Subscribe([&](int v) { got.push_back(v * 10); });
        ev.Invoke(1);
    }  // b's token ends with its scope
    ev.Invoke(2);
    a.Reset();
    ev.Invoke(3);
    EXPECT_EQ(got, (std::vector<int>{1, 10, 2}));
    EXPECT_EQ(ev.subscriberCount(), 0u);
}

// Changes the subscriber list from inside callbacks. A removed subscriber is skipped at once, a
// new one waits for the next delivery, and one may remove itself while running. The second
// delivery therefore finds only "first" and "added".
TEST(EventTest, UnsubscribeAndSubscribeDuringDelivery) {
    Event<> ev;
    std::vector<std::string> got;
    Subscription second, added;
    auto first = ev.Subscribe([&] {
        got.push_back("first");
        second.Reset();  // skipped in this very delivery
        // Without the guard the second delivery would subscribe again and replace the token it
        // holds.
        if (!added.active()) added = ev.Subscribe([&] { got.push_back("added"); });
    });
    second = ev.Subscribe([&] { got.push_back("second"); });
    // The callback needs the token that Subscribe has yet to return, so the token is created first
    // and shared. Capturing the pointer by value keeps it alive for the callback.
    auto self = std::make_shared<Subscription>();
    *self = ev.Subscribe([&, self] {
        got.push_back("self");
        self->Reset();
    });
    ev.Invoke();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "self"}));
    got.clear();
    ev.Invoke();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "added"}));
    self.reset();
}

TEST(EventTest, TokenOutlivingTheEventIsHarmless) {
    Subscription token;
    {
        Event<int> ev;
        token = ev.Subscribe([](int) {});
        // Sends the subscription out and back to show that a move empties its source. The token
        // then holds a subscription again when ev is destroyed at the end of the scope.
        Subscription moved = std::move(token);
        EXPECT_FALSE(token.active());
        token = std::move(moved);
    }
    token.Reset();
    EXPECT_FALSE(token.active());
}

}  // namespace
}  // namespace tp::engine::test
