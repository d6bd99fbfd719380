// The particle emitter stepped by the game clock: how many are born by rate and burst, where
// they are after a stepped time under gravity, that none outlives its lifetime, colour and size
// over life, shapes, and that a stopped or hidden emitter empties.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/TestHost.h"

namespace tp::engine::test {
namespace {

class Particles : public ::testing::Test {
protected:
    TestHost host;
    GameObject* obj = GameObject::Create("effect");
    ParticleSystem& ps = obj->AddComponent<ParticleSystem>();
    // Steps of 0.05 s; the first frame shown plays the emitter.
    void Run(double seconds) { host.RunFor(seconds, 0.05); }
    float MaxAge() const {
        float m = 0;
        for (const auto& p : ps.particles()) m = std::max(m, p.age);
        return m;
    }
};

TEST_F(Particles, TheRateAndTheBurstGiveTheCountsAndTheDurationEndsTheEmission) {
    ps.rate = 20;  // one a frame
    ps.burst = 5;
    ps.lifetimeMin = ps.lifetimeMax = 10;
    ps.duration = 1.0f;
    host.Step(0.05);
    EXPECT_TRUE(ps.isEmitting());
    EXPECT_EQ(ps.particles().size(), 5u + 1u) << "the burst and the first frame's one";
    Run(0.45);
    EXPECT_EQ(ps.particles().size(), 5u + 10u);
    Run(1.0);
    EXPECT_FALSE(ps.isEmitting()) << "the duration is over";
    EXPECT_EQ(ps.particles().size(), 5u + 20u) << "a second at 20 a second, no more";
    // A fractional rate is carried over frames, not lost.
    ps.rate = 2.5f;  // one every eight frames
    ps.burst = 0;
    ps.duration = 0;
    ps.Play();
    const size_t before = ps.particles().size();
    Run(2.0);
    EXPECT_EQ(ps.particles().size() - before, 5u);
}

TEST_F(Particles, PositionsAfterASteppedTimeFollowVelocityAndGravity) {
    ps.burst = 1;
    ps.speedMin = ps.speedMax = 100;
    ps.direction = 90;  // to the right
    ps.spread = 0;
    ps.gravityY = 200;  // down
    ps.lifetimeMin = ps.lifetimeMax = 5;
    host.Step(0.05);  // plays, then steps its first frame
    Run(0.95);
    ASSERT_EQ(ps.particles().size(), 1u);
    const Particle& p = ps.particles()[0];
    EXPECT_NEAR(p.age, 1.0f, 1e-4);
    EXPECT_NEAR(p.x, 100.0f, 0.01f);
    // Stepped integration (velocity first): y = g dt^2 (1 + 2 + ... + n) for n steps.
    EXPECT_NEAR(p.y, 200.0f * 0.05f * 0.05f * (20 * 21 / 2), 0.05f);
    EXPECT_NEAR(p.vy, 200.0f, 0.01f);
    // Up is direction 0: y falls.
    ps.Clear();
    ps.direction = 0;
    ps.gravityY = 0;
    ps.Emit(1);
    Run(0.5);
    EXPECT_NEAR(ps.particles()[0].y, -50.0f, 0.01f);
    EXPECT_NEAR(ps.particles()[0].x, 0.0f, 0.01f);
}

TEST_F(Particles, NoneOutlivesItsLifetimeAndAStoppedEmitterEmpties) {
    ps.rate = 60;
    ps.lifetimeMin = 0.3f;
    ps.lifetimeMax = 0.8f;
    ps.speedMin = 10;
    ps.speedMax = 50;
    for (int i = 0; i < 60; ++i) {
        host.Step(0.05);
        for (const auto& p : ps.particles()) ASSERT_LT(p.age, p.lifetime) << "frame " << i;
    }
    EXPECT_GT(ps.particles().size(), 10u) << "a steady stream";
    EXPECT_LT(MaxAge(), 0.8f);
    ps.Stop();
    EXPECT_FALSE(ps.isDone()) << "those alive run out their time";
    Run(0.8);
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_TRUE(ps.isDone());
    Run(1.0);
    EXPECT_TRUE(ps.particles().empty()) << "stopped means no more births";
}

TEST_F(Particles, ColourAndSizeGoFromBirthToDeath) {
    ps.burst = 1;
    ps.lifetimeMin = ps.lifetimeMax = 1;
    ps.startColor = {1, 0.5f, 0, 1};
    ps.endColor = {0, 0.5f, 1, 0};
    ps.startSize = 4;
    ps.endSize = 20;
    host.Step(0.05);
    Run(0.45);  // half its life
    ASSERT_EQ(ps.particles().size(), 1u);
    const Particle& p = ps.particles()[0];
    const Color c = ps.ColourOf(p);
    EXPECT_NEAR(c.r, 0.5f, 1e-3);
    EXPECT_NEAR(c.g, 0.5f, 1e-3);
    EXPECT_NEAR(c.b, 0.5f, 1e-3);
    EXPECT_NEAR(c.a, 0.5f, 1e-3);
    EXPECT_NEAR(ps.SizeOf(p), 12.0f, 1e-3);
}

TEST_F(Particles, EachShapeKeepsItsBirthsInside) {
    struct Case {
        EmitShape shape;
        // Answers whether a birth place fits the shape.
        bool (*inside)(float x, float y);
    };
    const Case cases[] = {
        {EmitShape::Point, [](float x, float y) { return x == 0 && y == 0; }},
        {EmitShape::Circle, [](float x, float y) { return std::hypot(x, y) <= 30.001f; }},
        {EmitShape::Ring,
         [](float x, float y) { return std::fabs(std::hypot(x, y) - 30.0f) < 0.01f; }},
        {EmitShape::Box,
         [](float x, float y) { return std::fabs(x) <= 40.0f && std::fabs(y) <= 10.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        ps.Clear();
        ps.shape = c.shape;
        ps.radius = 30;
        ps.width = 80;
        ps.height = 20;
        ps.Emit(100);
        ASSERT_EQ(ps.particles().size(), 100u);
        float spreadX = 0;
        for (const auto& p : ps.particles()) {
            EXPECT_TRUE(c.inside(p.x, p.y)) << p.x << "," << p.y;
            spreadX = std::max(spreadX, std::fabs(p.x));
        }
        if (c.shape != EmitShape::Point) {
            EXPECT_GT(spreadX, 15.0f) << "they fill the shape";
        }
    }
}

TEST_F(Particles, TheCapHoldsAndAHiddenEffectStartsAfreshWhenShownAgain) {
    ps.maxParticles = 30;
    ps.rate = 1000;
    ps.lifetimeMin = ps.lifetimeMax = 10;
    Run(1.0);
    EXPECT_EQ(ps.particles().size(), 30u);
    obj->SetActive(false);
    EXPECT_TRUE(ps.particles().empty()) << "hidden, the effect is gone";
    Run(0.5);
    EXPECT_TRUE(ps.particles().empty());
    ps.rate = 0;
    ps.burst = 7;
    obj->SetActive(true);
    host.Step(0.05);
    EXPECT_EQ(ps.particles().size(), 7u) << "shown again, it plays with its burst";
    // With playOnEnable off it waits for Play.
    obj->SetActive(false);
    ps.playOnEnable = false;
    obj->SetActive(true);
    Run(0.5);
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_FALSE(ps.isEmitting());
}

TEST_F(Particles, TheSameSeedGivesTheSameEffect) {
    auto run = [this](uint32_t seed) {
        GameObject* o = GameObject::Create("seeded");
        auto& s = o->AddComponent<ParticleSystem>();
        s.seed = seed;
        s.burst = 20;
        s.shape = EmitShape::Circle;
        s.radius = 50;
        s.speedMin = 10;
        s.speedMax = 90;
        host.Step(0.05);
        std::vector<float> xs;
        for (const auto& p : s.particles()) xs.push_back(p.x);
        GameObject::Destroy(o);
        return xs;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

}  // namespace
}  // namespace tp::engine::test
