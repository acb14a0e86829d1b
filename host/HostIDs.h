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

// Text: stories, styles, Tagged Text and composition.
constexpr ClassID kTextStoryBoss = 0x201;
constexpr InterfaceID IID_ITEXTMODEL = 0x202;
constexpr InterfaceID IID_ISTORYLIST = 0x2a0;              // on the document: its stories
constexpr InterfaceID IID_ITEXTATTRIBUTES = 0x21b;          // attributes of a style or a story
constexpr InterfaceID IID_ICHARSTYLEGROUPMANAGER = 0xca0d;  // on the workspace: character styles
constexpr InterfaceID IID_ITEXTMODELCMDS = 0x2fe;           // makes the text commands of a story
constexpr InterfaceID IID_ITTEXPORTPREFS = 0x8b01;          // on the session workspace
constexpr InterfaceID IID_IHYPERLINKTABLE = 0x13501;        // on the document
constexpr InterfaceID IID_IRANGEDATA = 0x1015;
constexpr InterfaceID IID_IINTDATA = 0x1002;
constexpr ClassID kCharStyleBoss = 0x21a;
constexpr ClassID kCharStyleGroupBoss = 0xca02;
constexpr ClassID kParaStrandBoss = 0x236;   // paragraph attribute strand
constexpr ClassID kCharStrandBoss = 0x237;   // character attribute strand
constexpr ClassID kTaggedTextExportProviderBoss = 0x8a14;
constexpr ClassID kTaggedTextImportProviderBoss = 0x8a15;
// Text commands.
constexpr ClassID kInsertTextCmdBoss = 0x2e0;
constexpr ClassID kDeleteTextCmdBoss = 0x2e1;
constexpr ClassID kPasteTextCmdBoss = 0x2e2;
constexpr ClassID kApplyTextStyleCmdBoss = 0x2e3;
constexpr ClassID kApplyTextAttributesCmdBoss = 0x2e4;
constexpr ClassID kNewStoryCmdBoss = 0x2e5;
constexpr ClassID kLockStoryCmdBoss = 0x2e6;
constexpr ClassID kSetTextAttributesCmdBoss = 0x2e7;  // a style's or story's own attributes
constexpr ClassID kCreateParaStyleCmdBoss = 0x20c;
constexpr ClassID kCreateCharStyleCmdBoss = 0x20d;
constexpr ClassID kInsertBreakCmdBoss = 0x29c;
constexpr ClassID kDeleteUIDCmdBoss = 0x246;  // deletes the stories of its item list

} // namespace host
