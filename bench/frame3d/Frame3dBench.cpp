// Frame benchmark of the 3D table with the software renderer at 1280x720, off-screen: the
// room, the table with felt and rail, five chairs, five seated characters (one thinking, one
// packed and translucent), cards and chip stacks, with a strip of UI over it. For each way
// of filling (the depth buffer, the painter's sort through SDL_RenderGeometry) it reports the
// first frame after the scene is built, the median and 99th percentile frame time, the
// triangles drawn, and the peak resident memory of the process.
//
// With --moving the camera swings a little every frame, as it does on its way to a seat, so
// nothing drawn is kept from the frame before.
//
//   build/bench_frame3d [--frames N] [--method depth|painter|both] [--shot FILE]
//                       [--scene table|small] [--moving]
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CharacterRig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/TestHost.h"
#include "platform/engine/Text.h"
#include "platform/models/CharacterModel.h"
#include "platform/models/ModelKit.h"
#include "platform/models/TableModel.h"
#include "platform/sdl/Window.h"

namespace {

using Clock = std::chrono::steady_clock;
using tp::engine::GameObject;
using tp::engine::Mesh;
using tp::engine::Vec3;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// CPU time of this thread: what a frame cost, without the time another process held the core.
double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double PeakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

void Camera3d(Vec3 at, Vec3 lookAt) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform.SetLocalPosition(at);
    cam->transform.LookAt(lookAt);
    auto& c = cam->AddComponent<tp::engine::Camera>();
    c.fieldOfView = 50;
    c.clearColor = {0.08f, 0.04f, 0.06f, 1};
}

void BuildTableScene() {
    namespace m = tp::models;
    Camera3d({0, 2.15f, -3.3f}, {0, 0.55f, 0.35f});
    m::BuildRoom(nullptr);
    m::BuildTable(nullptr, tp::art::Felt3d(tp::art::kFeltSimple));
    auto back = m::Paint({1, 1, 1, 1}, tp::art::kCardBack);
    auto card = std::make_shared<Mesh>(Mesh::Box({0.09f, 0.004f, 0.13f}));
    const tp::engine::Color chipColours[] = {{0.8f, 0.1f, 0.12f, 1},
                                             {0.1f, 0.3f, 0.8f, 1},
                                             {0.1f, 0.6f, 0.25f, 1},
                                             {0.1f, 0.1f, 0.1f, 1}};
    auto chip = std::make_shared<Mesh>(Mesh::Cylinder(0.035f, 0.008f, 12));
    for (int seat = 0; seat < m::kSeats; ++seat) {
        const Vec3 p = m::SeatPosition(seat);
        const float yaw = m::SeatYaw(seat);
        GameObject* chair = m::BuildChair(nullptr);
        chair->transform.SetLocalPosition(p);
        chair->transform.SetLocalEulerAngles({0, yaw, 0});
        if (seat != 4) {
            m::CharacterLook look;
            look.female = seat % 2 == 1;
            look.cloth = seat;
            look.skin = seat == 2 ? tp::engine::Color{0.6f, 0.42f, 0.3f, 1}
                                  : tp::engine::Color{0.86f, 0.64f, 0.48f, 1};
            m::Character c = m::BuildCharacter(nullptr, look);
            c.root->transform.SetLocalPosition(
                p + Vec3{0, 0.55f - 0.95f * (look.female ? 1.62f : 1.72f) / 1.7f, 0});
            c.root->transform.SetLocalEulerAngles({0, yaw, 0});
            c.root->SetTag("pother" + std::to_string(seat + 1));
            auto* anim = c.root->GetComponent<tp::engine::Animator>();
            const auto state = seat == 1   ? tp::engine::CharacterState::Turn
                               : seat == 3 ? tp::engine::CharacterState::Pack
                                           : tp::engine::CharacterState::Seated;
            anim->SetInteger(tp::engine::kCharacterStateParameter, static_cast<int>(state));
            if (state == tp::engine::CharacterState::Pack) {
                c.cloth->SetFloat("_Mode", 3);
                c.cloth->color = {1, 1, 1, 0.1f};
            }
        }
        // Three cards before each place, and a few chips.
        const Vec3 front = p * 0.55f + Vec3{0, tp::models::kTableTop + 0.01f, 0};
        for (int k = 0; k < 3; ++k) {
            GameObject* o =
                tp::models::Part(nullptr, "Card", card, back,
                                 front + Vec3{0.06f * static_cast<float>(k - 1), 0.002f * k, 0});
            o->transform.SetLocalEulerAngles({0, yaw + 12.0f * static_cast<float>(k - 1), 0});
        }
        for (int k = 0; k < 4 + seat; ++k)
            tp::models::Part(
                nullptr, "Chip", chip, m::Paint(chipColours[(seat + k / 3) % 4]),
                front * 0.6f + Vec3{0.0f, 0.009f * static_cast<float>(k) + 0.01f, 0.1f});
    }
    // The pot.
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 8; ++k)
            tp::models::Part(
                nullptr, "Chip", chip, m::Paint(chipColours[s]),
                {0.09f * static_cast<float>(s) - 0.13f,
                 tp::models::kTableTop + 0.01f + 0.009f * static_cast<float>(k), 0.05f});
    // A strip of UI over the scene: the action bar and the pot label.
    GameObject* bar = GameObject::Create("ActionBar");
    bar->rect = {240, 640, 800, 70};
    bar->AddComponent<tp::engine::Image>().color = {0, 0, 0, 0.55f};
    for (int i = 0; i < 4; ++i) {
        GameObject* b = GameObject::Create("Button", bar);
        b->rect = {20.0f + 195.0f * static_cast<float>(i), 10, 180, 50};
        b->AddComponent<tp::engine::Image>().color = {0.8f, 0.55f, 0.12f, 1};
        auto& t = GameObject::Create("Label", b)->AddComponent<tp::engine::Text>();
        t.gameObject().rect = {0, 0, 180, 50};
        t.text = std::vector<std::string>{"Chaal", "Pack", "See", "Show"}[static_cast<size_t>(i)];
        t.fontSize = 26;
    }
    auto& pot = GameObject::Create("Pot")->AddComponent<tp::engine::Text>();
    pot.gameObject().rect = {540, 20, 200, 40};
    pot.text = "Pot 2.50L";
    pot.fontSize = 28;
}

// Two boxes overlapping in view, a translucent pane before them and a floor: the fixture of
// the drawing tests, at full size.
void BuildSmallScene() {
    namespace m = tp::models;
    Camera3d({0, 1.2f, -1.5f}, {0, 0.3f, 5});
    m::Part(nullptr, "Floor", std::make_shared<Mesh>(Mesh::Plane(10, 20, 8)),
            m::Paint({1, 1, 1, 1}, tp::art::kTex3dCarpet), {0, -1, 5});
    GameObject* red = m::Part(nullptr, "Red", std::make_shared<Mesh>(Mesh::Box({2, 2, 2})),
                              m::Paint({0.9f, 0.15f, 0.12f, 1}), {-0.6f, 0, 5});
    red->transform.SetLocalEulerAngles({0, 30, 0});
    m::Part(nullptr, "Blue", std::make_shared<Mesh>(Mesh::Sphere(1.4f, 16, 24)),
            m::Paint({0.15f, 0.3f, 0.9f, 1}), {1.0f, 0.3f, 7});
    auto glass = m::Paint({1, 1, 1, 0.4f});
    glass->SetFloat("_Mode", 3);
    m::Part(nullptr, "Pane", std::make_shared<Mesh>(Mesh::Box({1.6f, 1.6f, 0.05f})), glass,
            {0.6f, 0.2f, 3});
}

struct Result {
    double firstMs = 0, median = 0, p99 = 0, mean = 0, cpuMedian = 0;
    long triangles = 0;
};

Result Run(tp::sdl::DepthMethod method, int frames, const std::string& scene,
           const std::string& shot, bool moving) {
    constexpr double kStep = 1.0 / 60.0;
    tp::engine::TestHost host(1);
    tp::sdl::WindowOptions options;
    options.offscreen = true;
    options.softwareRenderer = true;
    options.audio = false;
    std::string error;
    auto window = tp::sdl::Window::Open(host.engine(), options, error);
    if (!window) {
        std::fprintf(stderr, "bench_frame3d: %s\n", error.c_str());
        std::exit(1);
    }
    window->scene3d().SetMethod(method);
    const auto built = Clock::now();
    if (scene == "small")
        BuildSmallScene();
    else
        BuildTableScene();
    host.Step(kStep);
    window->Present();
    Result r;
    r.firstMs = Ms(built, Clock::now());
    for (int i = 0; i < 30; ++i) {
        host.Step(kStep);
        window->Present();
    }
    std::vector<double> times, cpu;
    times.reserve(static_cast<size_t>(frames));
    cpu.reserve(static_cast<size_t>(frames));
    GameObject* cam = GameObject::Find("Main Camera");
    const Vec3 camAt = cam->transform.localPosition();
    for (int i = 0; i < frames; ++i) {
        if (moving) {
            cam->transform.SetLocalPosition(
                camAt + Vec3{0.6f * std::sin(0.05f * static_cast<float>(i)), 0, 0});
            cam->transform.LookAt({0, 0.55f, 0.35f});
        }
        const auto t0 = Clock::now();
        const double c0 = ThreadMs();
        host.Step(kStep);
        window->Present();
        times.push_back(Ms(t0, Clock::now()));
        cpu.push_back(ThreadMs() - c0);
    }
    r.triangles = window->scene3d().stats().triangles;
    std::sort(times.begin(), times.end());
    r.median = times[times.size() / 2];
    std::sort(cpu.begin(), cpu.end());
    r.cpuMedian = cpu[cpu.size() / 2];
    r.p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    for (double t : times) r.mean += t / static_cast<double>(times.size());
    if (!shot.empty() && !window->SaveScreenshot(shot, error))
        std::fprintf(stderr, "bench_frame3d: %s\n", error.c_str());
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    std::string method = "both", shot, scene = "table";
    bool moving = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) {
            frames = std::max(10, std::atoi(argv[++i]));
        } else if (a == "--method" && i + 1 < argc) {
            method = argv[++i];
        } else if (a == "--shot" && i + 1 < argc) {
            shot = argv[++i];
        } else if (a == "--scene" && i + 1 < argc) {
            scene = argv[++i];
        } else if (a == "--moving") {
            moving = true;
        } else {
            std::fprintf(stderr,
                         "usage: bench_frame3d [--frames N] [--method depth|painter|both] "
                         "[--shot FILE] [--scene table|small] [--moving]\n");
            return 2;
        }
    }
    std::printf("3D %s at 1280x720, software renderer, %d frames%s\n", scene.c_str(), frames,
                moving ? ", camera moving" : "");
    for (const auto& [name, m] : {std::pair{"depth", tp::sdl::DepthMethod::DepthBuffer},
                                  std::pair{"painter", tp::sdl::DepthMethod::PainterSort}}) {
        if (method != "both" && method != name) continue;
        // With both, the painter's picture goes beside the other: FILE.painter.png.
        const std::string file = shot.empty() || std::string(name) == "depth" || method != "both"
                                     ? shot
                                     : shot + ".painter.png";
        const Result r = Run(m, frames, scene, file, moving);
        std::printf(
            "%-8s first frame %6.1f ms  median %5.2f ms  p99 %5.2f ms  mean %5.2f ms  "
            "cpu median %5.2f ms  triangles %ld\n",
            name, r.firstMs, r.median, r.p99, r.mean, r.cpuMedian, r.triangles);
    }
    std::printf("peak memory %.1f MB\n", PeakMb());
    return 0;
}
