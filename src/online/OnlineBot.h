// A seeded player for online tables: acts on the user's turns (see, chaal, double, pack,
// side show, show; accepting or declining a side show) by pressing the action panel's buttons
// by name, or, where no panel is drawn, through the seat's operations the panel calls; now and then
// lets a turn time out or stands up and sits again, and counts the rounds it took part in and won.
// A test may script its choices instead. Thread rule: main thread of the client's engine.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

#include "platform/engine/GameObject.h"

namespace tp {

class ControleTurn;
class Player;

class OnlineBot : public engine::Component {
public:
    enum class Move { Think, Chaal, Double, Pack, See, SideShow, Show, LetTimeOut, StandUp };
    enum class Answer { Accept, Decline, Ignore };

    explicit OnlineBot(uint64_t seed = 1);

    // Scripted choices (tests); the seeded policy decides whatever is left unset.
    std::function<Move(OnlineBot&)> onTurn;
    std::function<Answer(OnlineBot&)> onSideShowAsked;
    // Seconds the bot waits at a turn before it acts, and watches before it sits again.
    float thinkSeconds = 1.0f;
    float watchSeconds = 6.0f;
    // Off: the bot neither stands up nor lets turns time out on its own.
    bool wander = true;
    // On: every move is a press of the panel's buttons, so the panel (cards uncovered, controls
    // closed) follows it as for a person; off: straight through the seat.
    bool usePanel = false;
    // Off: once watching, the bot stays watching.
    bool sitAgain = true;

    // Rounds decided while the user was dealt in, and those he was paid for.
    int roundsPlayed = 0;
    int wins = 0;

    void Seed(uint64_t seed) { rng_.seed(seed); }
    ControleTurn* turn() const;
    Player* seat() const;

    void Update() override;

private:
    Move Choose();
    Answer ChooseAnswer();
    bool Chance(double p);
    // Answers false when the panel could not take the move yet (then it is tried again).
    bool Act(Move m);
    bool ActOnPanel(Move m);
    bool GiveAnswer(Answer a);
    void CountRound();
    engine::Sequence SitAgainLater();

    std::mt19937_64 rng_;
    double turnSince_ = -1.0;  // game time the current turn reached the user
    bool actedThisTurn_ = false;
    bool answered_ = false;
    bool answerChosen_ = false;
    Answer answer_ = Answer::Ignore;
    bool roundCounted_ = false;
    bool dealtIn_ = false;
    bool sitting_ = false;
};

}  // namespace tp
