#pragma once
// Puts the bike's sounds and moving details on a bike, the lean indicator on the race
// screen and the moving chevron on a turn sign.
namespace kv {
class GameObject;
class Transform;
}  // namespace kv
class Bike_turning_bar;
class KneeLeftAnimation;
class RotateWheels;
class TurningSignScript;

// Engine, wind, wheel-spin and crash sources with their synthesised clips and the
// Motorcycle_sounds that drives them; the wheel spin; and the knee, when the attached
// model has one. Run it after the model is attached: the knee ("Knee_left") and the wheels
// ("Front_wheel", "Rear_wheel") are looked up by name below the bike.
void Add_bike_presentation(kv::GameObject* bike_root);

// For a model built elsewhere: the knee that swings out, and the part of the bike whose
// roll it follows (the one that carries the lean, not the upright body).
KneeLeftAnimation* Add_knee_animation(kv::GameObject* knee, kv::Transform* leaning_part);

// The front wheel spins about its own z axis, the rear about its own x axis.
RotateWheels* Add_wheel_spin(kv::GameObject* bike_root, kv::Transform* front_wheel, kv::Transform* rear_wheel);

// The lean indicator "Bike_turning_bar" on the race screen's canvas.
Bike_turning_bar* Add_turning_bar(kv::GameObject* hud_canvas);

// The chevron of a turn sign: the sign's 3D text (on the sign or any part below it) steps
// along. Nothing is added to a sign without a text.
TurningSignScript* Add_turn_sign(kv::GameObject* sign);
