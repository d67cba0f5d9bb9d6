#pragma once
// The version that the settings file and both record files carry in their first field;
// older versions are converted at start.
#include <cstdint>

constexpr int16_t CurrentVersion = 11;
