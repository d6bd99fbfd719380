// Remote calls through the binding tables: only operations marked remote run, only for the
// senders their binding names, only with arguments their checks pass; local calls are free.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/TestHost.h"

namespace tp::engine::test {
namespace {

// Tests the gate that InvokeRemote puts in front of operations called by another player. An
// operation must be bound as remote, its From rule must accept the sender, and the arguments must
// fit and pass any Check. The tests compare the RemoteVerdict and also look at what the receiver
// recorded, so a verdict that disagrees with what ran is noticed. SendMessage and Invoke go
// through the same bindings but skip the remote rules.
constexpr int kMaster = 1;
constexpr int kOwner = 2;
constexpr int kNamed = 3;  // the player the call names in its first argument
constexpr int kOther = 4;

// The From operations and Local ignore their PlayerRef. It is there so that one argument list fits
// them all and so that a Named rule has a player to read.
class Table : public Component {
    TP_OPERATIONS(Table)
public:
    std::vector<std::string> ran;
    void Local(PlayerRef) { ran.push_back("Local"); }
    void FromAnyone(PlayerRef) { ran.push_back("FromAnyone"); }
    void FromMaster(PlayerRef) { ran.push_back("FromMaster"); }
    void FromOwner(PlayerRef) { ran.push_back("FromOwner"); }
    void FromNamed(PlayerRef) { ran.push_back("FromNamed"); }
    void FromMasterOrNamed(PlayerRef) { ran.push_back("FromMasterOrNamed"); }
    void Stake(float amount) { ran.push_back("Stake " + std::to_string(amount)); }
    void Throws() { throw std::runtime_error("broken receiver"); }
};

// Reads args[0] without checking the size, so the span must hold at least one Value. A Value that
// holds no float gives a null pointer and fails. isfinite is needed beside the comparison because
// positive infinity is greater than zero.
bool Positive(std::span<const Value> args) {
    const auto* f = std::get_if<float>(&args[0]);
    return f && std::isfinite(*f) && *f > 0.0f;
}

// Local has no Remote mark, which is what keeps it closed to remote senders. The number in Named
// is the index of the argument that must name the sender, and | lets either rule admit a call.
void Table::BindOperations(OpTable<Table>& ops) {
    ops.Bind("Local", &Table::Local);
    ops.Bind("FromAnyone", &Table::FromAnyone).Remote(From::Anyone);
    ops.Bind("FromMaster", &Table::FromMaster).Remote(From::Master);
    ops.Bind("FromOwner", &Table::FromOwner).Remote(From::Owner);
    ops.Bind("FromNamed", &Table::FromNamed).Remote(From::Named(0));
    ops.Bind("FromMasterOrNamed", &Table::FromMasterOrNamed).Remote(From::Master | From::Named(0));
    ops.Bind("Stake", &Table::Stake).Remote(From::Anyone).Check(Positive);
    ops.Bind("Throws", &Table::Throws).Remote(From::Anyone);
}

// A second receiver of the same remote operation on the object.
class Also : public Component {
    TP_OPERATIONS(Also)
public:
    int runs = 0;
    void Throws() { ++runs; }
};

// Shares only the operation name with Table; this one counts its runs and does not throw.
void Also::BindOperations(OpTable<Also>& ops) {
    ops.Bind("Throws", &Also::Throws).Remote(From::Anyone);
}

// The flags follow from the number: 1 gives {1, true, false} and 2 gives {2, false, true}. Actors
// 3 and 4 carry neither flag, so only the call's argument can tell them apart.
RemoteSender SenderNamed(int actor) {
    return {actor, actor == kMaster, actor == kOwner};
}

class RemoteCalls : public ::testing::Test {
protected:
    // Initialised from top to bottom, so the host comes before the object and the object before
    // its component.
    TestHost host;
    GameObject* obj = GameObject::Create("table");
    Table& t = obj->AddComponent<Table>();
};

// The verdict also decides the expected log: one entry for Delivered, none for the others.
struct GateCase {
    const char* op;
    int sender;
    RemoteVerdict verdict;
};

// Every row sends the same argument, player 3, so the outcome depends only on the operation and
// the sender.
TEST_F(RemoteCalls, EachOperationRunsOnlyForTheSendersItsBindingNames) {
    using V = RemoteVerdict;
    const std::vector<GateCase> cases = {
        {"Local", kMaster, V::NotRemote},
        {"Local", kOwner, V::NotRemote},
        {"Local", kNamed, V::NotRemote},
        {"Local", kOther, V::NotRemote},
        {"FromAnyone", kMaster, V::Delivered},
        {"FromAnyone", kOwner, V::Delivered},
        {"FromAnyone", kNamed, V::Delivered},
        {"FromAnyone", kOther, V::Delivered},
        {"FromAnyone", 0, V::WrongSender},  // nobody: the server always names a sender
        {"FromMaster", kMaster, V::Delivered},
        {"FromMaster", kOwner, V::WrongSender},
        {"FromMaster", kNamed, V::WrongSender},
        {"FromMaster", kOther, V::WrongSender},
        {"FromOwner", kMaster, V::WrongSender},
        {"FromOwner", kOwner, V::Delivered},
        {"FromOwner", kNamed, V::WrongSender},
        {"FromOwner", kOther, V::WrongSender},
        {"FromNamed", kMaster, V::WrongSender},
        {"FromNamed", kOwner, V::WrongSender},
        {"FromNamed", kNamed, V::Delivered},
        {"FromNamed", kOther, V::WrongSender},
        {"FromMasterOrNamed", kMaster, V::Delivered},
        {"FromMasterOrNamed", kOwner, V::WrongSender},
        {"FromMasterOrNamed", kNamed, V::Delivered},
        {"FromMasterOrNamed", kOther, V::WrongSender},
        {"Unbound", kMaster, V::NoReceiver},
    };
    // Kept outside the loop because the span only points at it and does not own it.
    const Value named = PlayerRef{kNamed};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " from " + std::to_string(c.sender));
        t.ran.clear();
        EXPECT_EQ(obj->InvokeRemote(c.op, std::span<const Value>(&named, 1), SenderNamed(c.sender)),
                  c.verdict);
        // Checked apart from the verdict, so a call that is refused but runs anyway still fails
        // the test.
        EXPECT_EQ(t.ran.size(), c.verdict == V::Delivered ? 1u : 0u);
    }
}

// The sender is actor 3 throughout, so each refusal comes from the argument. Even a plain int 3
// does not count as naming player 3.
TEST_F(RemoteCalls, ANamedSenderMustBeTheArgumentItself) {
    // Not a player, no player, or too few arguments: nobody is named.
    for (const Value& arg : {Value{kNamed}, Value{}, Value{PlayerRef{}}}) {
        t.ran.clear();
        EXPECT_EQ(
            obj->InvokeRemote("FromNamed", std::span<const Value>(&arg, 1), SenderNamed(kNamed)),
            RemoteVerdict::WrongSender);
    }
    // FromNamed takes one parameter, so the count is wrong here as well. WrongSender instead of
    // BadValues shows that the sender rule decides first.
    EXPECT_EQ(obj->InvokeRemote("FromNamed", {}, SenderNamed(kNamed)), RemoteVerdict::WrongSender);
    EXPECT_TRUE(t.ran.empty());
}

// NaN and -1 have the right type, so it is Positive that refuses them. The string gets the same
// verdict, so callers cannot tell a wrong type from a failed check.
TEST_F(RemoteCalls, ChecksAndArgumentTypesDropACallBeforeItRuns) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<Value, RemoteVerdict>> cases = {
        {2.5f, RemoteVerdict::Delivered},
        {kNaN, RemoteVerdict::BadValues},
        {-1.0f, RemoteVerdict::BadValues},
        {std::string("2.5"), RemoteVerdict::BadValues},
    };
    for (const auto& [arg, verdict] : cases) {
        t.ran.clear();
        EXPECT_EQ(obj->InvokeRemote("Stake", std::span<const Value>(&arg, 1), SenderNamed(kOther)),
                  verdict)
            << ValueTypeName(arg);
        EXPECT_EQ(t.ran.size(), verdict == RemoteVerdict::Delivered ? 1u : 0u);
    }
    // A count that does not fit the operation is refused too, as a bad value.
    const Value two[] = {1.0f, 2.0f};
    // Any named sender may call FromAnyone, so the extra argument is the only reason left to
    // refuse.
    EXPECT_EQ(obj->InvokeRemote("FromAnyone", two, SenderNamed(kOther)), RemoteVerdict::BadValues);
}

// Neither local call takes a sender, so FromMaster has nobody to compare. The NaN that Positive
// turns down remotely reaches Stake here.
TEST_F(RemoteCalls, LocalCallsIgnoreTheMarksAndChecks) {
    EXPECT_TRUE(obj->SendMessage("Local", PlayerRef{kOther}));
    EXPECT_TRUE(obj->SendMessage("FromMaster", PlayerRef{kOther}));
    const Value nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(obj->Invoke("Stake", std::span<const Value>(&nan, 1)));
    // An ASSERT, because the next line indexes the log and must not run if it is shorter.
    ASSERT_EQ(t.ran.size(), 3u);
    EXPECT_EQ(t.ran[1], "FromMaster");
}

// Table was added by the fixture and throws; Also binds the same name. The exception does not
// leave InvokeRemote: its text lands in failure, the verdict stays Delivered, and a count of 1
// shows that the second receiver had its turn.
TEST_F(RemoteCalls, AReceiverThatThrowsIsReportedAndTheOthersStillRun) {
    auto& also = obj->AddComponent<Also>();
    std::string failure;
    EXPECT_EQ(obj->InvokeRemote("Throws", {}, SenderNamed(kOther), &failure),
              RemoteVerdict::Delivered);
    EXPECT_EQ(failure, "broken receiver");
    EXPECT_EQ(also.runs, 1);
}

}  // namespace
}  // namespace tp::engine::test
