#include "bike/Motorcycle_sounds.h"

#include "bike/Accelaration.h"
#include "bike/Bike_turning.h"
#include "bike/Check_road.h"
#include "bike/Rev_gauge.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/math/Mathf.h"
#include "engine/physics/Collision.h"
#include "game/Object_names.h"

namespace {
constexpr float Loop_change_rpm = 6000;
constexpr float Loop_span_rpm = 6000;  // each loop climbs from pitch 1 to 3 over this
constexpr float Full_wind_speed = 300;  // km/h
}  // namespace

void Motorcycle_sounds::Start()
{
    gauge = kv::GameObject::Find(Object_names::Gauge_base);
    if (gauge) gauge_script = gauge->GetComponent<Rev_gauge>();
    // The bike's own gauge where the race screen has none of its own.
    if (!gauge_script) gauge_script = GetComponent<Rev_gauge>();
    // Our own bike's first: online the other rider's bike carries these too.
    acceleration = GetComponent<Accelaration>();
    if (!acceleration) acceleration = kv::FindObjectOfType<Accelaration>();
    check_road = GetComponent<Check_road>();
    if (!check_road) check_road = kv::FindObjectOfType<Check_road>();
    bike_turning = GetComponent<Bike_turning>();

    if (motorcycle_sounds) {
        motorcycle_sounds->clip = clip_1_audio;
        motorcycle_sounds->Play();
    }
}

void Motorcycle_sounds::Update()
{
    if (kv::Application::presentationOff()) return;
    if (acceleration && wheelSkid) {
        if (acceleration->Wheel_is_slipping) {
            if (!wheelSkid->isPlaying()) wheelSkid->Play();
        } else {
            wheelSkid->Stop();
        }
    }

    if (gauge_script && motorcycle_sounds) {
        float rpm = gauge_script->Shown_rpm();
        Choose_engine_loop(rpm);
        Pitch_value = (rpm - Clip_rpm_min) / Loop_span_rpm * 2 + 1;
        motorcycle_sounds->pitch = kv::Mathf::Clamp(Pitch_value, 1.0f, 3.0f);
        float revs = kv::Mathf::Clamp01((rpm - 1000) / 11000);
        // The revs the rider asks for stand for how far the throttle is open.
        float open = acceleration ? kv::Mathf::Clamp01((acceleration->Target_engine_rpm - 1000) / 11000) : 0;
        motorcycle_sounds->volume = kv::Mathf::Lerp(Engine_idle_volume, Engine_full_volume, 0.5f * revs + 0.5f * open);
    }

    Set_wind();
}

void Motorcycle_sounds::Choose_engine_loop(float rpm)
{
    // Exactly at the change-over the loop stays, so the revs hovering there do not flip it.
    if (rpm < Loop_change_rpm && motorcycle_sounds->clip != clip_1_audio) {
        motorcycle_sounds->clip = clip_1_audio;
        motorcycle_sounds->Play();
        Clip_rpm_min = 0;
    }
    if (rpm > Loop_change_rpm && motorcycle_sounds->clip != clip_2_audio) {
        motorcycle_sounds->clip = clip_2_audio;
        motorcycle_sounds->Play();
        Clip_rpm_min = Loop_change_rpm;
    }
}

void Motorcycle_sounds::Set_wind()
{
    if (!wind_sounds || !acceleration) return;
    // Heard in the air and in wheelies; on the ground the engine covers it.
    bool grounded = check_road && (check_road->Touches_road || check_road->Touches_terrain);
    if (!acceleration->wheelie && grounded)
        wind_sounds->volume = 0;
    else
        wind_sounds->volume = kv::Mathf::Clamp(acceleration->Current_speed / Full_wind_speed, 0.0f, 1.0f);
}

void Motorcycle_sounds::OnCollisionEnter(const kv::Collision& collision)
{
    if (!crash) return;
    bool hard = collision.gameObject &&
                (collision.gameObject->CompareTag("Terrain") || collision.gameObject->CompareTag("Obstacle"));
    bool looped_over = bike_turning && bike_turning->wheelieCrash;
    // A tumble bumps the ground many times; one crash sound at a time.
    if ((hard || looped_over) && !crash->isPlaying()) crash->PlayOneShot(crash1);
}

void Motorcycle_sounds::Inspect(kv::Inspector& in)
{
    in.Field("Clip_rpm_min", Clip_rpm_min);
    in.Field("Pitch_value", Pitch_value);
}
