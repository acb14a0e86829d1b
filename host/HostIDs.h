#pragma once
// IDs of the host's own classes and interfaces. Where the system names a host ID, that value is used.
#include "host/HostTypes.h"

namespace host {

// Interfaces
constexpr InterfaceID IID_IDOCUMENT = 0xe02;
constexpr InterfaceID IID_ISTRINGDATA = 0x1007;
constexpr InterfaceID IID_IHIERARCHY = 0x2c04;
constexpr InterfaceID IID_IGEOMETRY = 0x16c8;
constexpr InterfaceID IID_ISTYLEINFO = 0x218;
constexpr InterfaceID IID_ISTYLEGROUPHIERARCHY = 0xca0b;
constexpr InterfaceID IID_ISTYLEGROUPMANAGER = 0xca0c;
constexpr InterfaceID IID_ISERVEREDITION = 0x1dbff;

// Classes
constexpr ClassID kDocBoss = 0xe01;
constexpr ClassID kDocWorkspaceBoss = 0x1702;
constexpr ClassID kSessionWorkspaceBoss = 0x1703;
constexpr ClassID kStyleGroupBoss = 0xca01;
constexpr ClassID kParaStyleBoss = 0x219;
constexpr ClassID kFunctionCmdBoss = 0x1100;

} // namespace host
