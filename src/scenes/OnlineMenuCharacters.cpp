// The character choice of the 3D view: a panel over the menu with the two characters alive
// in 3D on a small stage (a CameraView), tapped through Info3d's ray cast. The tap stores the
// choice at once and closes the panel; a cover lies over the stage while the panel opens.
#include <memory>

#include "menus/Button1.h"
#include "menus/Info3d.h"
#include "menus/MainMenuScript.h"
#include "menus/OneShotEffect.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CameraView.h"
#include "platform/engine/CharacterRig.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Scene.h"
#include "platform/models/CharacterModel.h"
#include "platform/models/ModelKit.h"
#include "scenes/OnlineMenuParts.h"

namespace tp::online_menu {

namespace {

using engine::Mesh;
using engine::Vec3;

// The sparkle over the menu's character label after a choice (Button1's effect).
constexpr const char* kChoiceSparkle = "ChoiceSparkle";
// Where the menu's label names the character (BuildMenuCovers), its centre on the canvas.
constexpr float kLabelX = 62 + 140 + 60, kLabelY = 652 + 24;

void RegisterChoiceSparkle() {
    if (engine::SceneManager::HasPrefab(kChoiceSparkle)) return;
    engine::SceneManager::RegisterPrefab(kChoiceSparkle, [](GameObject* parent) {
        GameObject* o = GameObject::Create(kChoiceSparkle, parent);
        o->rect = {0, 0, 160, 40};
        auto& ps = o->AddComponent<engine::ParticleSystem>();
        ps.seed = 29;
        ps.shape = engine::EmitShape::Box;
        ps.width = 160;
        ps.height = 30;
        ps.burst = 36;
        ps.duration = 0.05f;
        ps.lifetimeMin = 0.5f, ps.lifetimeMax = 0.9f;
        ps.speedMin = 30, ps.speedMax = 90;
        ps.direction = 270, ps.spread = 160;
        ps.startSize = 12, ps.endSize = 3;
        ps.startColor = {1.0f, 0.9f, 0.45f, 1};
        ps.endColor = {1.0f, 0.6f, 0.2f, 0};
        ps.sprite = engine::Sprite{art::kParticleSoft};
        o->AddComponent<OneShotEffect>().seconds = 2;
        return o;
    });
}

// One of the two characters on the stage, tagged for the tap, with its mark at its feet.
GameObject* StageCharacter(GameObject* stage, bool female, float x,
                           const std::shared_ptr<engine::Material>& markPaint, GameObject** mark) {
    models::CharacterLook look;
    look.female = female;
    look.cloth = female ? 1 : 4;
    models::Character c = models::BuildCharacter(stage, look);
    c.root->SetTag(female ? "Female" : "Male");
    c.root->transform.SetLocalPosition({x, 0, 0});
    // Turned a little towards the other, both facing the camera.
    c.root->transform.SetLocalEulerAngles({0, 180 + (female ? 14.0f : -14.0f), 0});
    auto& tap = c.root->AddComponent<Button1>();
    tap.effectToPlay = kChoiceSparkle;
    tap.effectPos_x = kLabelX;
    tap.effectPos_y = kLabelY;
    *mark = models::Part(stage, female ? "SelectedFemaleObj" : "SelectedMaleObj",
                         std::make_shared<Mesh>(Mesh::Cylinder(0.42f, 0.02f, 32)), markPaint,
                         {x, 0.005f, 0});
    return c.root;
}

}  // namespace

void BuildCharacterChoice(MenuParts& p) {
    UiBuilder& b = p.b;
    MainMenuScript& menu = p.menu;
    RegisterChoiceSparkle();
    GameObject* characterBack = b.Cover("CharacterBack", p.menuObj);
    UiBuilder::MenuPanelAnim(characterBack, AnimEffect::FadeIn, AnimEffect::FadeOut);
    GameObject* selectCharView =
        b.Pic("SelectCharView", p.menuObj, 250, 100, 740, 520, art::kPanel);
    b.LabelNode("SelectCharTitle", selectCharView, 0, 14, 740, 50, "Your 3D Character", 32, kGold,
                Text::Align::Center, true);

    // The stage: the view's camera and what it sees live under the view's object.
    GameObject* stageView = b.Node("CharacterStage", selectCharView, 25, 70, 690, 340);
    auto& view = stageView->AddComponent<engine::CameraView>();
    GameObject* eye = GameObject::Create("CharacterCamera", stageView);
    eye->transform.SetLocalPosition({0, 1.15f, -3.7f});
    eye->transform.LookAt({0, 0.86f, 0});
    auto& cam = eye->AddComponent<engine::Camera>();
    cam.fieldOfView = 34;
    cam.clearColor = {0.16f, 0.07f, 0.1f, 1};
    view.Show(&cam);
    models::Part(stageView, "StageFloor", std::make_shared<Mesh>(Mesh::Cylinder(1.9f, 0.12f, 40)),
                 models::Paint({0.95f, 0.95f, 0.95f, 1}, art::kTex3dCarpet), {0, -0.12f, 0.2f});
    models::Part(stageView, "StageGround", std::make_shared<Mesh>(Mesh::Plane(12, 8, 4)),
                 models::Paint({0.45f, 0.3f, 0.24f, 1}, art::kTex3dWood), {0, -0.121f, 1.0f});
    models::Part(stageView, "StageWall", std::make_shared<Mesh>(Mesh::Box({9, 4.5f, 0.2f})),
                 models::Paint({0.85f, 0.8f, 0.78f, 1}, art::kTex3dWall), {0, 1.6f, 2.6f});
    auto markPaint = models::Paint({1.0f, 0.8f, 0.25f, 1});
    markPaint->unlit = true;
    GameObject* maleMark = nullptr;
    GameObject* femaleMark = nullptr;
    StageCharacter(stageView, false, -0.62f, markPaint, &maleMark);
    StageCharacter(stageView, true, 0.62f, markPaint, &femaleMark);
    for (GameObject* o : stageView->children())
        if (o != eye && o->name() != "Male3d" && o->name() != "Female3d") models::MarkStatic(o);
    // Beside the marks at their feet, not on them.
    b.LabelNode("SelectCharMaleTxt", stageView, 10, 292, 240, 44, "Male", 28, kWhite,
                Text::Align::Center, true);
    b.LabelNode("SelectCharFemaleTxt", stageView, 440, 292, 240, 44, "Female", 28, kWhite,
                Text::Align::Center, true);
    // Over the stage while the panel opens (Info3d's switching cover).
    GameObject* switchCover =
        b.Cover("CharSwitchObj", stageView, 0, 0, 690, 340, {0.1f, 0.04f, 0.07f, 0.85f});
    b.LabelNode("CharSwitchTxt", switchCover, 0, 145, 690, 50, "Loading characters...", 26, kWhite,
                Text::Align::Center, true);
    switchCover->SetActive(false);

    b.LabelNode("SelectCharHint", selectCharView, 0, 414, 740, 36, "Tap a character to choose", 24,
                kWhite, Text::Align::Center);
    b.Button("OffCharSelectionBtn", selectCharView, 270, 446, 200, 62, art::kButtonGreen, "OK", 28,
             [&menu] { menu.OffCharSelection(); });
    UiBuilder::MenuPanelAnim(selectCharView, AnimEffect::ScaleIn, AnimEffect::ScaleOut);
    menu.CharacterBack = characterBack;
    menu.SelectCharView = selectCharView;
    menu.CharSwitchObj = switchCover;

    auto& info = p.mainMenuObj->AddComponent<Info3d>();
    info.LoadingObj = nullptr;  // set with the covers (BuildMenuCovers)
    info.SwitchObj = switchCover;
    info.CharcterSelection = selectCharView;
    info.SelectedMaleObj = maleMark;
    info.SelectedFemaleObj = femaleMark;
    info.castCamera = &cam;
}

}  // namespace tp::online_menu
