#pragma once
// Basic identifiers of the stand-in host: object UIDs, class and interface IDs, error codes.
#include <cstdint>

namespace host {

using UID = uint32_t;
using ClassID = uint32_t;
using InterfaceID = uint32_t;
using ErrorCode = int32_t;
// A plug-in's ID: the prefix of its own IDs.
using PluginID = uint32_t;

constexpr UID kInvalidUID = 0;
constexpr ClassID kInvalidClass = 0;

constexpr ErrorCode kSuccess = 0;
constexpr ErrorCode kFailure = 1;
constexpr ErrorCode kCancel = 2;

} // namespace host
