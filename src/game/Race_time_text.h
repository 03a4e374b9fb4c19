#pragma once
// Race times as the HUD and the results show them: minutes, seconds and hundredths,
// "{0:#0}:{1:00}.{2:00}" (83.456 s is "1:23.45").
#include <string>

std::string Race_time_text(float seconds);
