#pragma once
// The logic plug-in's IDs that the UI plug-in uses as well: the persistent data interfaces on the
// session workspace, documents, pages and frames, and the commands that set them. Both plug-ins
// are built from this one header, so the IDs cannot drift apart.
#include <cstdint>

inline constexpr uint32_t kinKOVALogicPrefix = 0xa7a00;

// Persistent data interfaces.
inline constexpr uint32_t IID_IINKOVAPAGEITEMDATA = kinKOVALogicPrefix + 0x01;
inline constexpr uint32_t IID_IINKOVALOGICDOCPERSISTDATA = kinKOVALogicPrefix + 0x05;
inline constexpr uint32_t IID_IINKOVALOGICAPPPERSISTDATA = kinKOVALogicPrefix + 0x06;
inline constexpr uint32_t IID_IINKOVALOGICPLACEDATAHOLDER = kinKOVALogicPrefix + 0x08;
// Place data in memory (drag data, the UI's place command).
inline constexpr uint32_t IID_IINKOVAPLACEDATA = kinKOVALogicPrefix + 0x02;

// The set-data commands (class IDs); each carries the data interface of what it sets.
inline constexpr uint32_t kinKOVASetPageItemDataCmdBoss = kinKOVALogicPrefix + 0x01;
inline constexpr uint32_t kinKOVASetDocDataCmdBoss = kinKOVALogicPrefix + 0x08;
inline constexpr uint32_t kinKOVASetAppDataCmdBoss = kinKOVALogicPrefix + 0x09;
inline constexpr uint32_t kinKOVALogicSetPlaceDataHolderCmdBoss = kinKOVALogicPrefix + 0x13;
