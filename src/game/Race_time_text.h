#pragma once
// How every screen writes a race time: minutes without a leading zero, then seconds and
// hundredths with two digits each (83.456 s is "1:23.45", no time yet is "0:00.00").
#include <string>

std::string Race_time_text(float seconds);
