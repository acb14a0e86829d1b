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
constexpr InterfaceID IID_ISTORYLIST = 0x238;              // on the document: its stories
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
constexpr ClassID kCharStrandBoss = 0x235;   // character attribute strand
constexpr ClassID kTaggedTextExportProviderBoss = 0x8a14;
constexpr InterfaceID IID_IEXPORTPROVIDER = 0x16317;       // on the export provider
constexpr ClassID kTaggedTextImportProviderBoss = 0x8a01;     // made with CreateObject
constexpr InterfaceID IID_IIMPORTPROVIDER = 0x7301;         // on the import provider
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

// ---- Documents: opening, saving, closing, windows ----
constexpr ClassID kOpenDocCmdBoss = 0xe05;
constexpr ClassID kSaveDocCmdBoss = 0xe06;
constexpr InterfaceID IID_IDOCUMENTCOMMANDS = 0x16309;   // utility: commands on whole documents (save)
constexpr InterfaceID IID_IOPENFILECMDDATA = 0x730b;
constexpr InterfaceID IID_IDOCUMENTUTILS = 0x15f;        // utility: a document's file handler
constexpr InterfaceID IID_IPRESENTATIONLIST = 0x16436;   // on the document: the windows showing it
constexpr InterfaceID IID_IGLOBALRECOMPOSE = 0x253;      // on the document: recompose its stories
constexpr InterfaceID IID_ISCRIPTUTILS = 0x7715;         // utility: the script managers
constexpr ClassID kPresentationListImpl = 0x16437;

// ---- Layout model: documents, spreads, pages, sections, layers, page items ----
// Interfaces
constexpr InterfaceID IID_ILAYERLIST = 0x301;
constexpr InterfaceID IID_IDOCUMENTLAYER = 0x302;
constexpr InterfaceID IID_ISPREADLAYER = 0x303;
constexpr InterfaceID IID_INEWLAYERCMDDATA = 0x304;
constexpr InterfaceID IID_IDUPLICATELAYERCMDDATA = 0x30a;
constexpr InterfaceID IID_ISPREADLIST = 0x501;
constexpr InterfaceID IID_ISPREAD = 0x502;
constexpr InterfaceID IID_IPAGECMDDATA = 0x504;
constexpr InterfaceID IID_IDOCSETUPCMDDATA = 0x50e;
constexpr InterfaceID IID_IDUPLICATESPREADCMDDATA = 0x50f;
constexpr InterfaceID IID_IPAGECOLUMNSCMDDATA = 0x511;
constexpr InterfaceID IID_IMARGINS = 0x513;
constexpr InterfaceID IID_ICOLUMNS = 0x514;
constexpr InterfaceID IID_IPAGESETUPPREFS = 0x515;
constexpr InterfaceID IID_INEWSPREADCMDDATA = 0x516;
constexpr InterfaceID IID_IPAGELIST = 0x52c;
constexpr InterfaceID IID_IBINDINGLOCATION = 0x530;
constexpr InterfaceID IID_IAPPLYMASTERCMDDATA = 0x533;
constexpr InterfaceID IID_ICOPYCMDDATA = 0xf01;
constexpr InterfaceID IID_IBOOLDATA = 0x1003;
constexpr InterfaceID IID_IUIDDATA = 0x1004;
constexpr InterfaceID IID_IMEASUREMENTSYSTEM = 0x1203;
constexpr InterfaceID IID_IMASTERSPREADLIST = 0x1401;
constexpr InterfaceID IID_IMASTERSPREAD = 0x1402;
constexpr InterfaceID IID_IMASTERPAGE = 0x1407;
constexpr InterfaceID IID_IGRAPHICFRAMEDATA = 0x16cd;
constexpr InterfaceID IID_IPATHGEOMETRY = 0x16cf;
constexpr InterfaceID IID_IGRAPHICSTYLE = 0x16d0;        // stroke weight, fill swatch and tint
constexpr InterfaceID IID_ISWATCHLIST = 0x16100;
constexpr InterfaceID IID_ISWATCH = 0x16101;
constexpr InterfaceID IID_ILOCKPOSITION = 0x2c19;
constexpr InterfaceID IID_IBOUNDSCMDDATA = 0x2c1d;
constexpr InterfaceID IID_ITRANSFORMCMDDATA = 0x2c28;
constexpr InterfaceID IID_ISECTION = 0x4c01;
constexpr InterfaceID IID_IMULTICOLUMNTEXTFRAME = 0xca12;  // a text frame: its spline's first child
constexpr InterfaceID IID_ISECTIONLIST = 0x4c02;
constexpr InterfaceID IID_ISECTIONCMDDATA = 0x4c03;
constexpr InterfaceID IID_IDATAEXCHANGEHANDLER = 0x7505;
// Utilities (found through Utils<T>)
constexpr InterfaceID IID_ILAYERUTILS = 0x30c;
constexpr InterfaceID IID_ILAYOUTUTILS = 0x832;
constexpr InterfaceID IID_IMASTERITEMUTILS = 0x1413;
constexpr InterfaceID IID_ISWATCHUTILS = 0x16108;
constexpr InterfaceID IID_IGRAPHICATTRUTILS = 0x16d9;
constexpr InterfaceID IID_IPAGEITEMTYPEUTILS = 0x2c38;
constexpr InterfaceID IID_IPATHUTILS = 0x2c39;
constexpr InterfaceID IID_ITRANSFORMFACADE = 0x2c59;
constexpr InterfaceID IID_IBOUNDSUTILS = 0x2c5a;
constexpr InterfaceID IID_ISECTIONUTILS = 0x4c0c;
// Units of measure, by class
constexpr ClassID kPointsBoss = 0x1201;
constexpr ClassID kPicasBoss = 0x1202;
constexpr ClassID kInchesBoss = 0x1204;
constexpr ClassID kMillimetersBoss = 0x1205;
// Classes of layout objects
constexpr ClassID kGroupItemBoss = 0x401;
constexpr ClassID kSplineItemBoss = 0x6201;
constexpr ClassID kDataExchangeHandlerBoss = 0xf01;
constexpr ClassID kSpreadBoss = 0x5101;
constexpr ClassID kPageBoss = 0x5102;
constexpr ClassID kMasterSpreadBoss = 0x5103;
constexpr ClassID kDocumentLayerBoss = 0x5104;
constexpr ClassID kSpreadLayerBoss = 0x5105;
constexpr ClassID kSectionBoss = 0x5106;
constexpr ClassID kSwatchBoss = 0x5107;
constexpr ClassID kButtonItemBoss = 0x5108;
constexpr ClassID kMultiStateObjectBoss = 0x5109;
// Layout commands
constexpr ClassID kNewLayerCmdBoss = 0x304;
constexpr ClassID kShowLayerCmdBoss = 0x308;
constexpr ClassID kRenameLayerCmdBoss = 0x309;
constexpr ClassID kMoveToLayerCmdBoss = 0x30a;
constexpr ClassID kDeleteLayerCmdBoss = 0x30b;
constexpr ClassID kLockLayerCmdBoss = 0x30d;
constexpr ClassID kDuplicateLayerCmdBoss = 0x318;
constexpr ClassID kDocSetupCmdBoss = 0x502;
constexpr ClassID kNewSpreadCmdBoss = 0x505;
constexpr ClassID kDeleteSpreadCmdBoss = 0x506;
constexpr ClassID kNewPageCmdBoss = 0x508;
constexpr ClassID kDeletePageCmdBoss = 0x509;
constexpr ClassID kSetPageColumnsCmdBoss = 0x50d;
constexpr ClassID kDuplicateSpreadCmdBoss = 0x52a;
constexpr ClassID kMoveToSpreadCmdBoss = 0x541;
constexpr ClassID kDeleteCmdBoss = 0xf02;
constexpr ClassID kCopyCmdBoss = 0xf0c;
constexpr ClassID kSetBoundingBoxCmdBoss = 0x2c26;
constexpr ClassID kTransformPageItemsCmdBoss = 0x2c44;
constexpr ClassID kModifySectionSettingsCmdBoss = 0x4c04;
constexpr ClassID kNewPageItemCmdBoss = 0x5110;
constexpr ClassID kSetFillColorCmdBoss = 0x5111;
constexpr ClassID kSetFillTintCmdBoss = 0x5112;
constexpr ClassID kSetMasterPageCmdBoss = 0x5114;
constexpr InterfaceID IID_INEWPAGEITEMCMDDATA = 0x5120;
// ---- end of the layout model ----

// ---- Structure, tables and graphics ----
// Structure (XML elements, tags)
constexpr InterfaceID IID_IIDXMLELEMENT = 0xbf01;        // an element: tag, attributes, parent, children, content
constexpr InterfaceID IID_IXMLTAG = 0xbf02;              // a tag: its name
constexpr InterfaceID IID_IXMLTAGLIST = 0xbf03;          // on the document: tags and the root element
constexpr InterfaceID IID_ISTORYSTRUCTURE = 0xbf05;      // on a story: the ranges of its elements
constexpr InterfaceID IID_IXMLREFERENCEDATA = 0xbf08;    // on stories, table models, page items
constexpr InterfaceID IID_IXMLUTILS = 0xbf1d;
constexpr InterfaceID IID_IXMLIMPORTOPTIONS = 0xbf27;
constexpr InterfaceID IID_IXMLELEMENTCOMMANDS = 0xbf30;
constexpr InterfaceID IID_IXMLATTRIBUTECOMMANDS = 0xbf3c;
constexpr InterfaceID IID_IXMLTAGCOMMANDS = 0xbf3d;
constexpr InterfaceID IID_IIMPORTXMLDATA = 0xbf60;
constexpr InterfaceID IID_IPMUNKNOWNDATA = 0x1018;       // a command's data that carries one object
constexpr ClassID kXMLElementBoss = 0xbf10;
constexpr ClassID kXMLTagBoss = 0xbf11;
constexpr ClassID kImportXMLFileCmdBoss = 0xbf0d;
constexpr ClassID kImportXMLDataBoss = 0xbf9c;
constexpr ClassID kCreateElementCmdBoss = 0xbf40;
constexpr ClassID kMoveElementCmdBoss = 0xbf41;
constexpr ClassID kDeleteElementCmdBoss = 0xbf42;
constexpr ClassID kSetElementTagCmdBoss = 0xbf43;
constexpr ClassID kXMLAttributeCmdBoss = 0xbf44;
constexpr ClassID kCreateTagCmdBoss = 0xbf47;
// Tables
constexpr ClassID kTableModelBoss = 0xb608;
constexpr ClassID kTableFrameBoss = 0xb651;
constexpr InterfaceID IID_ITABLEATTRINT = 0xb602;        // value interfaces of table attributes
constexpr InterfaceID IID_ITABLEATTRREAL = 0xb614;
constexpr InterfaceID IID_ITABLEATTRUID = 0xb61c;
constexpr InterfaceID IID_ITABLEMODEL = 0xb606;
constexpr InterfaceID IID_ITABLEATTRACCESSOR = 0xb612;
constexpr InterfaceID IID_ITABLEGEOMETRY = 0xb61e;
constexpr InterfaceID IID_ITABLEUTILS = 0xb624;
constexpr InterfaceID IID_ITABLEFRAME = 0xb62e;
constexpr InterfaceID IID_ITABLECOMMANDS = 0xb63b;
constexpr InterfaceID IID_ITABLETEXTCONTAINER = 0xb64f;
constexpr InterfaceID IID_ITABLELAYOUT = 0xb65f;
constexpr InterfaceID IID_ISTORYTABLES = 0xb6f0;         // on a story: its tables in anchor order
// Table attributes, by class
constexpr ClassID kRowAttrHeightBoss = 0xb60c;
constexpr ClassID kCellAttrLeftInsetBoss = 0xb62b;
constexpr ClassID kCellAttrTopInsetBoss = 0xb62c;
constexpr ClassID kCellAttrRightInsetBoss = 0xb62d;
constexpr ClassID kCellAttrBottomInsetBoss = 0xb62e;
constexpr ClassID kCellAttrFillColorBoss = 0xb63d;
constexpr ClassID kCellAttrFillTintBoss = 0xb63e;
constexpr ClassID kCellAttrRotationBoss = 0xb675;
constexpr ClassID kCellAttrVertJustificationBoss = 0xb677;
constexpr ClassID kRowAttrAutoGrowBoss = 0xb69f;
constexpr ClassID kRowAttrKeepWithNextBoss = 0xb6a1;
constexpr ClassID kCellAttrTextDirectionBoss = 0xb6e1;
constexpr ClassID kTableAttrStrokeOrderBoss = 0x1040e;
// Stroke types
constexpr ClassID kSolidPathStrokerBoss = 0x5a29;
constexpr ClassID kDashedPathStrokerBoss = 0x5a2a;
constexpr ClassID kDottedPathStrokerBoss = 0x5a2b;
// A stroke type of a later host version, whose class lies above 16 bits.
constexpr ClassID kWavyPathStrokerBoss = 0x12345;
// Table commands
constexpr ClassID kInsertTableCmdBoss = 0xb700;
constexpr ClassID kInsertRowsCmdBoss = 0xb701;
constexpr ClassID kDeleteRowsCmdBoss = 0xb702;
constexpr ClassID kResizeRowsCmdBoss = 0xb703;
constexpr ClassID kResizeColsCmdBoss = 0xb704;
constexpr ClassID kMergeCellsCmdBoss = 0xb705;
constexpr ClassID kApplyCellOverridesCmdBoss = 0xb706;
constexpr ClassID kApplyRowOverridesCmdBoss = 0xb707;
constexpr ClassID kApplyTableOverridesCmdBoss = 0xb708;
constexpr ClassID kApplyCellStrokesCmdBoss = 0xb709;
constexpr ClassID kConvertRowsCmdBoss = 0xb70a;
constexpr ClassID kDeleteTableCmdBoss = 0xb70b;
constexpr InterfaceID IID_ITABLESTYLEUTILS = 0x20301;  // utility: a document's table style
// Graphics and links
constexpr InterfaceID IID_IPLACEPIDATA = 0x2c02;
constexpr InterfaceID IID_ITRANSFORM = 0x2c07;
constexpr InterfaceID IID_IITEMLOCKDATA = 0x2c50;
constexpr InterfaceID IID_IIMPORTRESOURCECMDDATA = 0x7307;
constexpr InterfaceID IID_IIMAGEDATA = 0x7310;           // on an image item: its native size
constexpr InterfaceID IID_ILINKMANAGER = 0x8c41;         // on the document: links and resources
constexpr InterfaceID IID_ILINKOBJECT = 0x8c42;          // on a linked item: its link
constexpr InterfaceID IID_ILINKINTERFACE = 0x8c3c;       // a link's object and resource (computed)
constexpr InterfaceID IID_ILINK = 0x8c52;                // on a link: its item and its resource's path
constexpr InterfaceID IID_ILINKUTILS = 0x8c4d;
constexpr InterfaceID IID_ILINKFACADE = 0x8c57;
constexpr InterfaceID IID_IURIUTILS = 0x16204;
constexpr ClassID kImportResourceCmdBoss = 0x7304;
constexpr ClassID kImageItemBoss = 0x7311;
constexpr ClassID kPlacedNonGraphicItemBoss = 0x7312;
constexpr ClassID kRemoveFromHierarchyCmdBoss = 0x2c1a;
constexpr ClassID kPlaceItemInGraphicFrameCmdBoss = 0x2c20;
constexpr ClassID kSendToBackCmdBoss = 0x2c77;
constexpr ClassID kRelinkCmdBoss = 0x8c60;
constexpr ClassID kUpdateLinksCmdBoss = 0x8c61;
constexpr ClassID kLinkBoss = 0x8c50;
// ---- end of structure, tables and graphics ----
// ---- Text frames, threading and inline items ----
constexpr ClassID kMultiColumnItemBoss = 0xca13;  // the text frame: first child of its spline
constexpr ClassID kFrameItemBoss = 0x18e;          // one column of a text frame
constexpr ClassID kInlineBoss = 0x262;             // an inline object, anchored at a U+FFFC
constexpr InterfaceID IID_IPARCEL = 0x18f;         // a column's text parcel
constexpr InterfaceID IID_IFRAMELIST = 0x240;      // on the story: its text frames in thread order
constexpr InterfaceID IID_IFRAMELISTCOMPOSER = 0x241;
constexpr InterfaceID IID_IINLINEDATA = 0x254;     // on the inline object: its story
constexpr InterfaceID IID_ITEXTCOLUMNSIZER = 0x256;  // a text frame's columns
constexpr InterfaceID IID_IOWNEDITEM = 0x282;      // on the inline object: its anchor
constexpr InterfaceID IID_ITEXTFRAMECMDDATA = 0xca14;
constexpr ClassID kTextLinkCmdBoss = 0x213;
constexpr ClassID kTextUnlinkCmdBoss = 0x214;
constexpr ClassID kChangeInlineCmdBoss = 0x20a;  // anchors a parentless item at a U+FFFC
constexpr ClassID kNewTextFrameCmdBoss = 0xca15;
constexpr ClassID kTextFrameOptionsCmdBoss = 0xca16;  // columns, gutter, fixed width, insets
// ---- end of text frames ----

// ---- Story options, thread dictionaries, text utilities, text wrap, arranging, wax ----
constexpr InterfaceID IID_ISTORYOPTIONS = 0x257;               // on the story: options frames made for it take
constexpr InterfaceID IID_ITEXTSTORYTHREADDICT = 0x26c;        // on the story and on its tables
constexpr InterfaceID IID_ITEXTSTORYTHREADDICTHIER = 0x2ff;    // on the story: its dictionaries in a chain
constexpr InterfaceID IID_ITEXTUTILS = 0x28a;                  // utility: text frames of page items
constexpr InterfaceID IID_ITEXTOBJECTUTILS = 0x28b;            // utility: the inline objects of a range
constexpr InterfaceID IID_ITEXTINSETUTILS = 0x620b;            // utility: the insets of a frame's text
constexpr InterfaceID IID_ITEXTWRAPUTILS = 0x3734;             // utility: text wrap of lists of items
constexpr InterfaceID IID_ITEXTWRAPSETTINGS = 0x3735;          // on splines and images
constexpr ClassID kSetIgnoreTextWrapCmdBoss = 0x3736;           // bool data: the items ignore text wrap
constexpr ClassID kCopyTextWrapCmdBoss = 0x3737;                // the first item's wrap to the others
constexpr ClassID kStandOffPageItemBoss = 0x3738;               // a text-wrap contour, selectable
constexpr ClassID kSendBackwardCmdBoss = 0x2c76;                // one place back in the stacking order
constexpr InterfaceID IID_IPARCELLIST = 0x191;                 // on a text frame: its columns
constexpr InterfaceID IID_IWAXSTRAND = 0x247;                  // on the story: its composed lines
constexpr InterfaceID IID_IWAXGLYPHS = 0x24e;                  // glyph data of a wax run
constexpr InterfaceID IID_ITEXTPARCELLIST = 0x276;             // on a text frame: the text of its columns
constexpr InterfaceID IID_ITEXTPARCELLISTCOMPOSER = 0x28f;     // on a text frame: composes through a column
constexpr ClassID kOwnedItemStrandBoss = 0x208;               // the story's owned item strand
constexpr ClassID kTextTargetBoss = 0x2c0;                    // a story range that suites work on
constexpr InterfaceID IID_ITEXTSTRAND = 0x208;                // run lengths of a strand
constexpr InterfaceID IID_IATTRIBUTESTRAND = 0x20a;           // styles and overrides of a strand
constexpr InterfaceID IID_IOWNEDITEMSTRAND = 0x215;           // objects anchored in the text
constexpr InterfaceID IID_ITEXTTARGET = 0x27e;
constexpr InterfaceID IID_IPARASTYLESUITE = 0x2b2;            // on a text target: its paragraph style
// ---- end of story options to wax ----

} // namespace host
