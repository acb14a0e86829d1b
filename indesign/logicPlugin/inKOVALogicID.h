#pragma once
// IDs of the logic plug-in: every class, interface and implementation ID it registers carries the
// plug-in's prefix.
#include <cstdint>

inline constexpr uint32_t kinKOVALogicPrefix = 0xa7a00;
inline constexpr const char* kinKOVALogicPlugInName = "inKOVALogicCS6";

inline constexpr uint32_t kinKOVALogicStartupShutdownImpl = kinKOVALogicPrefix + 0x12;
