/*
 * Default-constructs the weather block with every byte cleared, reserved and padding bytes
 * included, before the pressure is set.
 */
#include "fsinterface/newweather.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<NewWeather>, "written to the simulator byte for byte");

NewWeather::NewWeather()
{
    std::memset(static_cast<void*>(this), 0, sizeof(NewWeather));
    Press = 16208; // 1013 hPa x 16
}
