#pragma once
// IDs of the logic plug-in: every class, interface and implementation ID it registers carries the
// plug-in's prefix.
#include <cstdint>

#include "inKOVALogicDataIDs.h"

inline constexpr const char* kinKOVALogicPlugInName = "inKOVALogicCS6";

inline constexpr uint32_t kinKOVALogicStartupShutdownImpl = kinKOVALogicPrefix + 0x12;

// The other implementations (with those declared further down, the plug-in's 29; 0x15 and 0x16
// are not used).
inline constexpr uint32_t kinKOVALogicUICmdImpl = kinKOVALogicPrefix + 0x01;
inline constexpr uint32_t kinKOVAPlaceDataImpl = kinKOVALogicPrefix + 0x05;
inline constexpr uint32_t kinKOVALogicPageItemScriptProviderImpl = kinKOVALogicPrefix + 0x09;
inline constexpr uint32_t kinKOVALogicCmdScriptProviderImpl = kinKOVALogicPrefix + 0x0a;
inline constexpr uint32_t kinKOVALogicErrorStringServiceImpl = kinKOVALogicPrefix + 0x0b;
inline constexpr uint32_t kinKOVALogicDocCmdImpl = kinKOVALogicPrefix + 0x0c;
inline constexpr uint32_t kinKOVALogicDocScriptProviderImpl = kinKOVALogicPrefix + 0x0e;
inline constexpr uint32_t kinKOVALogicPageScriptProviderImpl = kinKOVALogicPrefix + 0x13;
inline constexpr uint32_t kinKOVALogicAdornmentImpl = kinKOVALogicPrefix + 0x14;
inline constexpr uint32_t kinKOVALogicDocResponderImpl = kinKOVALogicPrefix + 0x17;
inline constexpr uint32_t kinKOVALogicScriptEventProviderImpl = kinKOVALogicPrefix + 0x19;
inline constexpr uint32_t kinKOVALogicPageItemDataHolderScriptProviderImpl = kinKOVALogicPrefix + 0x1a;
inline constexpr uint32_t kinKOVALogicServiceProviderImpl = kinKOVALogicPrefix + 0x1b;
inline constexpr uint32_t kinKOVALogicResponderImpl = kinKOVALogicPrefix + 0x1c;
inline constexpr uint32_t kinKOVALogicPlaceDataHolderPersistImpl = kinKOVALogicPrefix + 0x1d;
inline constexpr uint32_t kinKOVALogicPlaceDataHolderImpl = kinKOVALogicPrefix + 0x1e;

// The persistent data interfaces' implementations (the interface IDs are in inKOVALogicDataIDs.h).
inline constexpr uint32_t kinKOVAPageItemDataImpl = kinKOVALogicPrefix + 0x02;
inline constexpr uint32_t kinKOVAPageItemDataPersistImpl = kinKOVALogicPrefix + 0x04;
inline constexpr uint32_t kinKOVALogicDocPersistDataImpl = kinKOVALogicPrefix + 0x0d;
inline constexpr uint32_t kinKOVALogicAppPersistDataImpl = kinKOVALogicPrefix + 0x10;

// The plug-in's adornment (class ID), drawn by kinKOVALogicAdornmentImpl.
inline constexpr uint32_t kinKOVALogicAdornmentBoss = kinKOVALogicPrefix + 0x0c;

// Commands (class IDs; the set-data ones are in inKOVALogicDataIDs.h) and their implementations.
inline constexpr uint32_t kinKOVALogicDeleteFileCmdBoss = kinKOVALogicPrefix + 0x0f;
inline constexpr uint32_t kinKOVASetTTExportPrefsCmdBoss = kinKOVALogicPrefix + 0x03;
inline constexpr uint32_t kinKOVASetPageItemDataCmdImpl = kinKOVALogicPrefix + 0x03;
inline constexpr uint32_t kinKOVASetDocDataCmdImpl = kinKOVALogicPrefix + 0x0f;
inline constexpr uint32_t kinKOVASetAppDataCmdImpl = kinKOVALogicPrefix + 0x11;
inline constexpr uint32_t kinKOVALogicDeleteFileCmdImpl = kinKOVALogicPrefix + 0x18;
inline constexpr uint32_t kinKOVASetTTExportPrefsCmdImpl = kinKOVALogicPrefix + 0x08;
inline constexpr uint32_t kinKOVALogicSetPlaceDataHolderCmdImpl = kinKOVALogicPrefix + 0x1f;
inline constexpr uint32_t kinKOVATextImportCmdBoss = kinKOVALogicPrefix + 0x02;
inline constexpr uint32_t kinKOVATextImportCmdImpl = kinKOVALogicPrefix + 0x06;
// The text import command's data.
inline constexpr uint32_t IID_IINKOVATEXTIMPORTDATA = kinKOVALogicPrefix + 0x03;
inline constexpr uint32_t kinKOVATextImportDataImpl = kinKOVALogicPrefix + 0x07;

// The utilities boss's logic interface (asset location).
inline constexpr uint32_t IID_IINKOVALOGICCMD = kinKOVALogicPrefix + 0x00;
