#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bike/Accelaration.h"
#include "bike/Bike_turning.h"
#include "bike/Bike_turning_bar.h"
#include "bike/KneeLeftAnimation.h"
#include "bike/RotateWheels.h"
#include "bike/TurningSignScript.h"
#include "engine/core/Engine.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/RectTransform.h"
#include "scenes/Bike_presentation.h"
#include "scenes/Motorcycle_template.h"
#include "scenes/Ui_builder.h"

using namespace kv;

namespace {

void Frames(int n, float dt = 0.02f)
{
    for (int i = 0; i < n; ++i) Engine::Get().Tick(dt);
}

// The first object of that name anywhere below.
Transform* Below(Transform* t, const std::string& name)
{
    for (Transform* child : t->children()) {
        if (child->gameObject()->name == name) return child;
        if (Transform* found = Below(child, name)) return found;
    }
    return nullptr;
}

// Degrees between two rotations.
float Off(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b); }

// A bike with a model carrying a left knee, as a model builder might lay it out.
struct Knee_bike {
    GameObject* root = GameObject::Create("Motorcycle_root");
    GameObject* helper = GameObject::Create("Wheelie_helper", root->transform());
    GameObject* model = GameObject::Create("Bike_model", helper->transform());
    GameObject* knee = GameObject::Create("Knee_left", model->transform());
    Quaternion rest = Quaternion::Euler(5, -10, 2);
    Quaternion max = Quaternion::Euler(54.6f, 64.1f, -5.4f);

    Knee_bike() { knee->transform()->SetLocalRotation(rest); }
    void Lean(float roll) { helper->transform()->SetLocalEulerAngles({0, 0, roll}); }
};

}  // namespace

TEST(KneeLeftAnimation, RestPoseInALeftLeanMaxRotOtherwiseOneDegreeShortOfEach)
{
    Engine::Reset();
    Knee_bike bike;
    Add_bike_presentation(bike.root);
    auto* animation = bike.knee->GetComponent<KneeLeftAnimation>();
    ASSERT_NE(animation, nullptr);
    Frames(1);
    EXPECT_EQ(animation->normalRot, bike.rest);

    const float span = Off(bike.rest, bike.max);
    // The upright body does not lean; the model's carrier does, and that is what counts.
    struct Case { float roll; bool left_lean; } cases[] = {
        {25, true}, {10.5f, true}, {0, false}, {40, true}, {9.5f, false},
        {-0.001f, false},  // upright, a hair to the right
        {-30, false},      // a right lean is no left lean
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "roll " << c.roll);
        bike.Lean(c.roll);
        Frames(1);
        Quaternion knee = bike.knee->transform()->localRotation();
        EXPECT_NEAR(Off(knee, c.left_lean ? bike.rest : bike.max), 1, 0.05);
        EXPECT_NEAR(Off(knee, c.left_lean ? bike.max : bike.rest), span - 1, 0.05);
    }
}

TEST(KneeLeftAnimation, TheRiderOfTheBikeTemplateSwingsItsLeftKneeInALeftLean)
{
    Engine::Reset();
    GameObject* root = Build_motorcycle_root();
    Transform* knee = Below(root->transform(), "Knee_left");
    ASSERT_NE(knee, nullptr) << "the rider's left leg turns about its own node";
    auto* animation = knee->gameObject()->GetComponent<KneeLeftAnimation>();
    ASSERT_NE(animation, nullptr);
    // The lean is set by hand here, so the lean control stays out of it.
    root->GetComponent<Bike_turning>()->SetEnabled(false);
    Frames(1);
    Quaternion rest = animation->normalRot;
    Transform* carrier = Below(root->transform(), "Wheelie_helper");
    carrier->SetLocalEulerAngles({0, 0, 25});
    Frames(1);
    EXPECT_NEAR(Off(knee->localRotation(), rest), 1, 0.05) << "rest pose, a degree off";
    carrier->SetLocalEulerAngles({0, 0, 0});
    Frames(1);
    EXPECT_NEAR(Off(knee->localRotation(), Quaternion::Euler(54.6f, 64.1f, -5.4f)), 1, 0.05) << "swung out";
    // The leg's parts go with the node.
    EXPECT_NE(Below(knee, "Leg_suit"), nullptr);
}

TEST(Bike_turning_bar, SwingsByHalfTheLeanTheOtherWayWhenSlow)
{
    Engine::Reset();
    GameObject* canvas = Ui_builder::Canvas("Race_canvas");
    Bike_turning_bar* bar = Add_turning_bar(canvas);
    ASSERT_EQ(bar->gameObject()->name, "Bike_turning_bar");
    Frames(1);  // no bike yet: the screen is built first

    GameObject* bike = GameObject::Create("Motorcycle_root(Clone)");
    auto* drive = bike->AddComponent<Accelaration>();
    auto* lean = bike->AddComponent<Bike_turning>();
    drive->SetEnabled(false);
    lean->SetEnabled(false);

    struct Case { float speed, lean, swing; } cases[] = {
        {60, 20, 10}, {60, -30, -15}, {20, 20, -10}, {20, -30, 15}, {40, 50, 15},  // at 40 it holds
        {40.1f, 50, 25},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.lean << " degrees at " << c.speed);
        drive->Current_speed = c.speed;
        lean->turning_vector.z = c.lean;
        Frames(1);
        EXPECT_FLOAT_EQ(bar->turning_vector.x, -91.074f);
        EXPECT_FLOAT_EQ(bar->turning_vector.y, c.swing);
        EXPECT_LT(std::abs(bar->turning_vector.z), 1.0f);
        EXPECT_LT(Off(bar->transform()->localRotation(), Quaternion::Euler(bar->turning_vector)), 0.01f);
        // On the screen the bar turns in its plane by the swing, full length, about its middle.
        RectTransform* r = bar->GetComponent<RectTransform>();
        Rect box = r->WorldRect();
        Vector3 mid = r->screenMatrix().MultiplyPoint3x4({box.center().x, box.center().y, 0});
        Vector3 end = r->screenMatrix().MultiplyPoint3x4({box.xMax(), box.center().y, 0});
        EXPECT_NEAR(mid.x, box.center().x, 0.01f);
        EXPECT_NEAR(Vector2(end.x - mid.x, end.y - mid.y).magnitude(), box.width / 2, 0.5f);
        EXPECT_NEAR(std::abs(std::atan2(end.y - mid.y, end.x - mid.x)) * 57.29578f, std::abs(c.swing), 1.0f);
    }
}

TEST(RotateWheels, FifteenDegreesAFrameAboutEachWheelsOwnAxisAtAnyFrameRate)
{
    for (float dt : {0.01f, 0.05f}) {
        SCOPED_TRACE(testing::Message() << "frame time " << dt);
        Engine::Reset();
        GameObject* root = GameObject::Create("Motorcycle_root");
        GameObject* front = GameObject::Create("Front_wheel", root->transform());
        GameObject* rear = GameObject::Create("Rear_wheel", root->transform());
        // Turned wheels show whether the spin is about their own axes.
        Quaternion front_start = Quaternion::Euler(0, 90, 0), rear_start = Quaternion::Euler(0, 0, 30);
        front->transform()->SetLocalRotation(front_start);
        rear->transform()->SetLocalRotation(rear_start);
        Add_bike_presentation(root);
        ASSERT_NE(root->GetComponent<RotateWheels>(), nullptr);
        Frames(4, dt);
        EXPECT_LT(Off(front->transform()->localRotation(), front_start * Quaternion::AngleAxis(60, Vector3::forward())),
                  0.01f);
        EXPECT_LT(Off(rear->transform()->localRotation(), rear_start * Quaternion::AngleAxis(60, Vector3::right())),
                  0.01f);
    }
}

TEST(TurningSignScript, EachOfTheSixTextsForAFifthOfASecondPerCycle)
{
    Engine::Reset();
    GameObject* sign = GameObject::Create("Turn_sign");
    GameObject* chevron = GameObject::Create("Chevron_left", sign->transform());
    auto* text = chevron->AddComponent<TextMesh>();
    text->text = "  >";
    ASSERT_NE(Add_turn_sign(sign), nullptr);

    // A frame time that never lands on a step, so each step is crossed cleanly.
    const float dt = 0.007f;
    struct Run { std::string text; int frames; };
    std::vector<Run> runs;
    for (int i = 0; i < static_cast<int>(3.7f / dt); ++i) {
        Frames(1, dt);
        if (runs.empty() || runs.back().text != text->text)
            runs.push_back({text->text, 1});
        else
            ++runs.back().frames;
    }
    // The sign's own text until the first step, then the chevron walks right and starts over.
    ASSERT_GE(runs.size(), 15u);
    EXPECT_EQ(runs[0].text, "  >");
    EXPECT_NEAR(runs[0].frames * dt, 0.2f, dt);
    const char* cycle[] = {">", " >", "  >", "   >", "    >", "     >"};
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "run " << i);
        EXPECT_EQ(runs[i].text, cycle[(i - 1) % 6]);
        EXPECT_NEAR(runs[i].frames * dt, 0.2f, dt);
    }
}
