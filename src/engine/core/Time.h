#pragma once
// Game time (scaled), real time (unscaled), and the fixed physics step.

namespace kv {

class Time {
public:
    static float time();
    static double timeAsDouble();
    static float deltaTime();  // the fixed step inside FixedUpdate, as the host engine does
    static float unscaledDeltaTime();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float realtimeSinceStartup() { return unscaledTime(); }
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static long frameCount();
    static bool inFixedTimeStep();
};

struct TimeState {
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1;
    long frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace kv
