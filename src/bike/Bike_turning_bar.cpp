/*
 * Turns its own transform each frame by half the smoothed lean that Bike_turning keeps in
 * turning_vector.z, reversed below 40 km/h. Find_bike fills in the bike's components, and until
 * both exist the indicator keeps the rotation it has.
 */
#include "bike/Bike_turning_bar.h"

#include "bike/Accelaration.h"
#include "bike/Bike_turning.h"
#include "engine/core/Application.h"
#include "engine/core/FindNeighbour.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/Transform.h"
#include "engine/ui/Slider.h"
#include "game/Object_names.h"

namespace {
constexpr float Reverse_below_speed = 40;   // km/h
}  // namespace

void Bike_turning_bar::Awake()
{
    rotation_slider = kv::FindNeighbour<kv::Slider>(Object_names::Left_slider, *this);
    Find_bike();
}

// Searches only for what is still missing, so once both are found the call in each frame costs two
// pointer tests.
void Bike_turning_bar::Find_bike()
{
    if (!accelaration) accelaration = kv::FindObjectOfType<Accelaration>();
    if (!bike_turning) bike_turning = kv::FindObjectOfType<Bike_turning>();
}

void Bike_turning_bar::Update()
{
    if (kv::Application::presentationOff()) return;
    Find_bike();
    if (!accelaration || !bike_turning) return;
    float lean = bike_turning->turning_vector.z;
    // The quaternion's z taken as degrees: it stays within a degree of zero.
    float z = transform()->localRotation().z;
    // Exactly at the threshold the previous angles stay.
    if (accelaration->Current_speed > Reverse_below_speed) turning_vector = {Indicator_tilt, lean * 0.5f, z};
    if (accelaration->Current_speed < Reverse_below_speed) turning_vector = {Indicator_tilt, lean * -0.5f, z};
    transform()->SetLocalEulerAngles(turning_vector);
}

void Bike_turning_bar::Inspect(kv::Inspector& in) { in.Field("turning_vector", turning_vector); }
