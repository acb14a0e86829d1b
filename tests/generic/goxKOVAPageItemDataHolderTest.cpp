/*
 * Checks the page item data holder as a record that is written to a KOVAPAGEDATA element and read
 * back, and the rules its setters and getters apply on top of the stored members. A well-filled
 * holder from fullHolder() feeds the text, reset and equality tests; smaller ones are built on the
 * spot for versions, scales, contexts and workspaces. Text goes out through toString() and comes
 * in through the constructor or fromString(), and equality tells whether anything was lost on the
 * way. The last test also depends on the message cache of goxLog, which it measures before and
 * after the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "goxDBInterface.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxLog.h"

namespace goxKOVAPageItemDataHolderTest {

namespace {

using Holder = goxKOVAPageItemDataHolder;

// Gives the members values that differ from their defaults, so a key lost in writing or reading
// shows up as inequality. The version set and the cell origins stay empty, which keeps the text to
// a single element without children.
Holder fullHolder()
{
    Holder h;
    h.objectRef = goxKOVAObjectRef(L"P1", L"Product");
    h.attribID = goxAttribID(L"attr", 2, goxTransformation::ID(L"thumb"));
    h.attribID.setSourceRef(goxAttribID::SourceRefID(L"src"), L"nf");
    h.rootObjectRef = goxKOVAObjectRef(L"R1", L"Publication");
    h.rootVersion = L"rv";
    h.parentObjectRef = goxKOVAObjectRef(L"PP", L"Product");
    h.keepWithNext = h.deleteIfNoContent = h.fitHeightToContent = h.multiAcross = true;
    h.maxDistance = 12.5;
    h.gap = 0.25;
    h.sectionID = -3;
    h.groupAlign = 2;
    h.frameType = Holder::PRICE_LOCATION;
    h.frameOrder = 4;
    h.statusRecord = 9;
    h.noteID = L"n1";
    h.frameID = L"f1";
    h.imageAlignment = 5;
    h.alignMountBottom = h.rightToLeft = true;
    h.templateContextID = goxContextID(L"tc");
    h.masterVersionContextID = goxContextID(L"mc");
    h.workspaceID = goxWorkspaceID(L"w");
    h.overrideWorkspaceID = goxWorkspaceID(L"ow");
    h.masterVersionObjectID = L"mv";
    h.setLockState(true);
    h.setCanSplit(2);
    const double scale = 250, maxScale = 300;
    // The order of these two calls matters. The first stores 300 as the maximum scale, the second
    // stores 250 as the fixed scale and leaves FIXED_SCALE as the option; swapped, the option
    // would end as SCALE_TO_FRAME and the text would no longer show ASO 9.
    h.setAssetSizeOption(Holder::SCALE_TO_FRAME, &maxScale);
    h.setAssetSizeOption(Holder::FIXED_SCALE, &scale);
    return h;
}

goxReference origin(int32_t type, const std::wstring& object)
{
    goxReference r;
    r.refType = type;
    r.object = goxKOVAObjectRef(object, L"Product");
    r.attribute = goxAttribID(L"price", 1, goxTransformation::ID());
    return r;
}

}  // namespace

TEST(PageItemDataHolder, DefaultHolder)
{
    const Holder h;
    // Members that are zero, false or empty write no key. Only the default scale of 100 and option
    // 4 remain.
    EXPECT_EQ(h.toString(), L"<KOVAPAGEDATA AS=\"100\" ASO=\"4\" />");
    EXPECT_EQ(Holder(h.toString()), h);
    EXPECT_DOUBLE_EQ(h.getAssetScale(), 0.0);  // option 4 uses the maximum scale, not set
}

TEST(PageItemDataHolder, FullHolderText)
{
    const Holder h = fullHolder();
    // Keys come out sorted by character code, not in order of assignment, which puts "NID" before
    // "Nth". The text is therefore the same for equal holders and can be compared as a whole.
    EXPECT_EQ(h.toString(),
              L"<KOVAPAGEDATA A=\"attr\" AMB=\"1\" AMS=\"300\" AS=\"250\" ASO=\"9\" C=\"tc\" CS=\"2\" D=\"1\" DS=\"src\" "
              L"FH=\"1\" FID=\"f1\" FO=\"4\" FT=\"12\" GA=\"2\" GAP=\"0.25\" IA=\"5\" IL=\"1\" KWN=\"1\" MAA=\"1\" "
              L"MAX=\"12.5\" MC=\"mc\" MO=\"mv\" NF=\"nf\" NID=\"n1\" Nth=\"2\" O=\"P1\" OT=\"Product\" OW=\"ow\" "
              L"PO=\"PP\" POT=\"Product\" RO=\"R1\" ROT=\"Publication\" RTL=\"1\" RV=\"rv\" SID=\"-3\" SR=\"9\" "
              L"TFM=\"thumb\" W=\"w\" />");
    const Holder back(h.toString());
    EXPECT_EQ(back, h);
    EXPECT_TRUE(back.isLocked());
    EXPECT_DOUBLE_EQ(back.getAssetScale(), 250.0);

    Holder big;
    big.gap = 1234567;
    // Doubles are written with six significant digits. 1234567 becomes 1.23457e+06, so the last
    // digit is gone and such a gap does not come back exactly.
    EXPECT_NE(big.toString().find(L"GAP=\"1.23457e+06\""), std::wstring::npos);
}

TEST(PageItemDataHolder, VersionsAndCellOrigins)
{
    Holder h;
    // Given as V2, V1 but written as V1, V2, since the set keeps its own order.
    h.appliedVersions = {L"V2", L"V1"};
    goxTable::Row::Cell cell;
    cell.addReference(origin(3, L"77"));
    goxReference targeted = origin(1, L"78");
    // An attribute reference with a target adds three keys to its CELLREF: AR for the reference
    // and TO and TOT for the target object. The first origin has none, so they are absent there.
    targeted.attribute.setAttributeRefWithTarget(
        goxAttribID::AttributeRefID(L"ref", goxKOVAObjectRef(L"9", L"Asset")));
    cell.addReference(targeted);
    h.setCellOrigins(cell);
    EXPECT_EQ(h.toString(),
              L"<KOVAPAGEDATA AS=\"100\" ASO=\"4\" ><VERS O=\"V1\" /><VERS O=\"V2\" />"
              L"<CELLREF A=\"price\" O=\"77\" OT=\"Product\" PN=\"1\" RT=\"3\" />"
              L"<CELLREF A=\"price\" AR=\"ref\" O=\"78\" OT=\"Product\" PN=\"1\" RT=\"1\" TO=\"9\" TOT=\"Asset\" />"
              L"</KOVAPAGEDATA>");
    const Holder back(h.toString());
    EXPECT_EQ(back, h);
    // Without an MO key the master version can only be derived from the applied versions, and two
    // of them give no single answer, so the result is empty.
    EXPECT_EQ(back.getMasterVersionObjectID(), L"");
    // Must hold before cellOrigins[1] is read below.
    ASSERT_EQ(back.cellOrigins.size(), 2u);
    EXPECT_EQ(back.cellOrigins[1].attribute.getAttributeRef().getTargetObject(), goxKOVAObjectRef(L"9", L"Asset"));

    // What the text form does not keep makes the read-back holder differ.
    Holder positions = h;
    positions.cellOrigins[0].startPos = 4;
    EXPECT_NE(Holder(positions.toString()), positions);
    Holder assets = h;
    // Even one empty asset entry is enough to make the holders differ, because CELLREF has no key
    // for assets.
    assets.cellOrigins[0].assets.emplace_back();
    EXPECT_NE(Holder(assets.toString()), assets);

    // Cell origins replace what was there.
    h.setCellOrigins(goxTable::Row::Cell());
    EXPECT_TRUE(h.cellOrigins.empty());
}

TEST(PageItemDataHolder, HandWrittenTextInAnotherOrder)
{
    // Keys may come in any order, and line breaks between children do no harm. The VERS without an
    // O key adds no version, and the unknown child is skipped along with its O value.
    const Holder h(L"<KOVAPAGEDATA W=\"w\" ASO=\"5\" Nth=\"3\" A=\"a\" O=\"1\" CS=\"1\" AS=\"42\" "
                   L"NF=\"Limit to Section Object Types\" DS=\"s\">"
                   L"\n  <VERS O=\"B\"/>\n  <VERS/>\n  <junk O=\"x\" />\n  <VERS O=\"A\"></VERS><VERS O=\"C\" />\n"
                   L"</KOVAPAGEDATA>");
    EXPECT_EQ(h.workspaceID.getID(), L"w");
    EXPECT_EQ(h.assetSizeOption, Holder::FIXED_SCALE_FIT_FRAME);
    EXPECT_DOUBLE_EQ(h.assetScale, 42.0);
    EXPECT_EQ(h.attribID.getPriceNumber(), 3);
    // The node filter is translated on reading: the text given above comes back under another
    // name. Writing this holder again would therefore not reproduce the original NF value.
    EXPECT_EQ(h.attribID.getSourceRef().getNodeFilter(), L"Sections Only - Sort by Section Name");
    EXPECT_EQ(h.objectRef.getObjectID(), L"1");
    EXPECT_TRUE(h.objectRef.getObjectTypeID().empty());
    EXPECT_EQ(h.canSplit, 1);
    // A child not in the empty-element form reaches to the next "/>" and swallows "C".
    EXPECT_EQ(h.appliedVersions, (Holder::VersionSet{L"A", L"B"}));
    EXPECT_EQ(h.getMasterVersionObjectID(), L"");
}

TEST(PageItemDataHolder, AbsentAndUnreadableKeys)
{
    // An empty text, a cut-off tag and one without its opening bracket yield no keys at all. The
    // fourth is well formed but holds values that cannot be used: a split mode of 3, a section ID
    // that is no number and a lock flag spelled as a word.
    for (const wchar_t* text : {L"", L"<K", L"KOVAPAGEDATA />", L"<KOVAPAGEDATA CS=\"3\" SID=\"x\" IL=\"true\" />"}) {
        // Starts from a full holder, so a member that fromString() failed to reset would still
        // show its old value.
        Holder h = fullHolder();
        h.appliedVersions = {L"v"};
        h.cellOrigins = {origin(1, L"1")};
        h.fromString(text);
        EXPECT_EQ(h.assetSizeOption, 0) << text;  // absent reads as zero, not as the default
        EXPECT_EQ(h.assetScale, 0.0);
        EXPECT_EQ(h.canSplit, 0);
        EXPECT_EQ(h.sectionID, 0);
        EXPECT_FALSE(h.isLocked());
        EXPECT_TRUE(h.attribID.empty());
        EXPECT_TRUE(h.workspaceID.empty());
        EXPECT_TRUE(h.appliedVersions.empty());
        EXPECT_TRUE(h.cellOrigins.empty());
    }
    // Split modes outside 0 to 2 read as 0, while 2 itself is kept.
    EXPECT_EQ(Holder(L"<KOVAPAGEDATA CS=\"-1\" />").canSplit, 0);
    EXPECT_EQ(Holder(L"<KOVAPAGEDATA CS=\"2\" />").canSplit, 2);
}

TEST(PageItemDataHolder, ZeroScalesAreNotWritten)
{
    Holder h;
    h.setAssetSizeOption(Holder::FIT_WIDTH_FIT_FRAME);
    h.assetScale = 0;
    // With both scales at zero, neither they nor the option reach the text. Reading it back gives
    // option 0 by the rule that absent keys read as zero, not option 4 as in a new holder.
    EXPECT_EQ(h.toString(), L"<KOVAPAGEDATA />");
    const Holder back(h.toString());
    EXPECT_EQ(back.assetSizeOption, 0);
    EXPECT_EQ(back.assetScale, 0.0);
    EXPECT_DOUBLE_EQ(back.getAssetScale(), 0.0);
}

TEST(PageItemDataHolder, AssetScaleRules)
{
    // Each setting starts from assetScale 33 and assetMaxScale 66; the scale that does not go
    // with the option is never touched.
    const struct {
        Holder::AssetSizeOption option;
        // The scale handed in, followed by what both members must hold afterwards. 5 and 500 are
        // kept, while 4.99, 700 and NAN are refused. A refused value turns into 100 for the fixed
        // scale options but into 0 for the options that use the maximum scale.
        double scale;
        double assetScale;
        double assetMaxScale;
    } cases[] = {
        {Holder::FIXED_SCALE, 700, 100, 66},
        {Holder::FIXED_SCALE, 4.99, 100, 66},
        {Holder::FIXED_SCALE, NAN, 100, 66},
        {Holder::FIXED_SCALE_FIT_FRAME, 5, 5, 66},
        {Holder::FIXED_SCALE_FIT_FRAME, 500, 500, 66},
        {Holder::FIT_WIDTH, 700, 33, 0},
        {Holder::FIT_WIDTH, 250, 33, 250},
        {Holder::SCALE_TO_FRAME_FIT_FRAME, NAN, 33, 0},
    };
    for (const auto& c : cases) {
        Holder h;
        h.assetScale = 33;
        h.assetMaxScale = 66;
        h.setAssetSizeOption(c.option, &c.scale);
        EXPECT_EQ(h.assetSizeOption, c.option);
        EXPECT_EQ(h.assetScale, c.assetScale) << c.option << " " << c.scale;
        EXPECT_EQ(h.assetMaxScale, c.assetMaxScale) << c.option << " " << c.scale;
    }

    Holder h;
    h.assetScale = 2;
    h.setAssetSizeOption(Holder::FIXED_SCALE_FIT_FRAME);
    EXPECT_DOUBLE_EQ(h.assetScale, 2.0);  // no scale given: only the option changes
    // The stored 2 stays as it is, but the getter replaces a fixed scale below the lower limit by
    // 100.
    EXPECT_DOUBLE_EQ(h.getAssetScale(), 100.0);
    h.assetScale = 900;
    EXPECT_DOUBLE_EQ(h.getAssetScale(), 900.0);  // no upper test when reading
    h.setAssetSizeOption(Holder::FIT_HEIGHT);
    h.assetMaxScale = 0;
    // Options that use the maximum scale report 0 when none is set; the 100 used for a fixed scale
    // does not apply, and the 900 still in assetScale is ignored.
    EXPECT_DOUBLE_EQ(h.getAssetScale(), 0.0);

    h.setCanSplit(2);
    EXPECT_EQ(h.getCanSplit(), 2);
    // An invalid mode resets to 0. It is neither clamped to 2 nor ignored, as the 2 set just
    // before would reveal.
    h.setCanSplit(5);
    EXPECT_EQ(h.getCanSplit(), 0);
    h.setCanSplit(-1);
    EXPECT_EQ(h.getCanSplit(), 0);

    // Not-a-number scales compare unequal to everything.
    Holder a, b;
    a.assetMaxScale = b.assetMaxScale = NAN;
    EXPECT_NE(a, b);
}

TEST(PageItemDataHolder, ContextAndWorkspaceFallbacks)
{
    Holder h;
    h.masterVersionContextID = goxContextID(L"X");
    // The template context wins when present; the master version context is only the fallback.
    EXPECT_EQ(h.getContextID().getID(), L"X");
    h.templateContextID = goxContextID(L"T");
    EXPECT_EQ(h.getContextID().getID(), L"T");

    // Three steps decide the workspace: the override, then the holder's own, then the main
    // workspace. Each assignment below adds a stronger source and must change the answer.
    EXPECT_EQ(h.getWorkspaceID().getID(), L"Main");
    // Both calls must return a reference to the same object, not to a fresh one each time.
    EXPECT_EQ(&goxDBInterface::getMainWorkspaceID(), &goxDBInterface::getMainWorkspaceID());
    h.workspaceID = goxWorkspaceID(L"w");
    EXPECT_EQ(h.getWorkspaceID().getID(), L"w");
    h.overrideWorkspaceID = goxWorkspaceID(L"o");
    EXPECT_EQ(h.getWorkspaceID().getID(), L"o");

    // These setters return whether the value changed, so the same call repeated gives false.
    // Setting an empty ID over a filled one counts as a change too.
    EXPECT_TRUE(h.setTemplateContextID(goxContextID(L"T2")));
    EXPECT_FALSE(h.setTemplateContextID(goxContextID(L"T2")));
    EXPECT_TRUE(h.setMasterVersionContextID(goxContextID()));
    EXPECT_FALSE(h.setMasterVersionContextID(goxContextID()));
    EXPECT_TRUE(h.setWorkspaceID(goxWorkspaceID(L"w2")));
    EXPECT_FALSE(h.setWorkspaceID(goxWorkspaceID(L"w2")));
    EXPECT_TRUE(h.setOverrideWorkspaceID(goxWorkspaceID()));
    EXPECT_FALSE(h.setOverrideWorkspaceID(goxWorkspaceID()));
}

TEST(PageItemDataHolder, VersionInformation)
{
    const goxContextID mc(L"mc"), tc(L"tc");
    const goxWorkspaceID ws(L"ws");
    Holder h;
    h.appliedVersions = {L"V1", L"V2"};
    // True because the master version, contexts and workspace were still unset. The applied
    // versions already contain V1, so the set is left alone and V2 stays in it.
    EXPECT_TRUE(h.setVersionInformation(L"V1", mc, ws, tc));
    EXPECT_EQ(h.appliedVersions, (Holder::VersionSet{L"V1", L"V2"}));
    EXPECT_FALSE(h.setVersionInformation(L"V1", mc, ws, tc));
    EXPECT_EQ(h.masterVersionObjectID, L"V1");
    EXPECT_EQ(h.workspaceID, ws);

    Holder single;
    single.appliedVersions = {L"V2"};
    // With exactly one applied version and no master version stored, that version serves as the
    // answer.
    EXPECT_EQ(single.getMasterVersionObjectID(), L"V2");
    single.masterVersionObjectID = L"V1";
    single.masterVersionContextID = mc;
    single.workspaceID = ws;
    single.templateContextID = tc;
    // The four values match already, so the set alone causes the change: it lacks V1 and is
    // replaced by {V1}, which drops V2.
    EXPECT_TRUE(single.setVersionInformation(L"V1", mc, ws, tc));
    EXPECT_EQ(single.appliedVersions, (Holder::VersionSet{L"V1"}));

    Holder empty;
    EXPECT_TRUE(empty.setVersionInformation(L"", mc, ws, tc));
    // An empty version ID is still put into the set. It is written as a VERS without a key, which
    // the reader skips, so it does not survive the round trip.
    EXPECT_EQ(empty.appliedVersions, (Holder::VersionSet{L""}));
    EXPECT_NE(empty.toString().find(L"<VERS />"), std::wstring::npos);
    EXPECT_TRUE(Holder(empty.toString()).appliedVersions.empty());

    Holder copy;
    copy.overrideWorkspaceID = goxWorkspaceID(L"keep");
    Holder source = h;
    source.overrideWorkspaceID = goxWorkspaceID(L"effective");
    copy.setVersionInformation(source);
    // Copying takes the source's effective workspace, here its override rather than "ws", and
    // stores it as the plain workspace. The receiver's own override is not touched and still wins
    // in getWorkspaceID().
    EXPECT_EQ(copy.workspaceID.getID(), L"effective");
    EXPECT_EQ(copy.overrideWorkspaceID.getID(), L"keep");
    EXPECT_EQ(copy.appliedVersions, h.appliedVersions);
    EXPECT_EQ(copy.masterVersionObjectID, L"V1");
    EXPECT_EQ(copy.masterVersionContextID, mc);
    EXPECT_EQ(copy.templateContextID, tc);

    // Clears the applied versions together with the master version, and returns false once nothing
    // is left to clear.
    EXPECT_TRUE(copy.eraseVersionInformation());
    EXPECT_TRUE(copy.appliedVersions.empty());
    EXPECT_TRUE(copy.masterVersionObjectID.empty());
    EXPECT_FALSE(copy.eraseVersionInformation());

    Holder noWorkspace;
    copy.setVersionInformation(noWorkspace);
    // The fallback is stored as a real value: a source without any workspace leaves "Main" in the
    // member itself.
    EXPECT_EQ(copy.workspaceID.getID(), L"Main");
}

TEST(PageItemDataHolder, EqualityCoversEveryMember)
{
    const Holder base = fullHolder();
    // Each entry alters one member to something other than its value in fullHolder(). A new member
    // that takes part in equality needs an entry here, and its new value must differ from that
    // base, or the test fails for the wrong reason.
    std::vector<std::function<void(Holder&)>> changes = {
        [](Holder& h) { h.appliedVersions.insert(L"x"); },
        [](Holder& h) { h.objectRef.setObjectTypeID(L"Asset"); },
        [](Holder& h) { h.attribID.setValueMode(1); },
        [](Holder& h) { h.rootObjectRef = goxKOVAObjectRef(); },
        [](Holder& h) { h.rootVersion = L"x"; },
        [](Holder& h) { h.parentObjectRef = goxKOVAObjectRef(); },
        [](Holder& h) { h.keepWithNext = false; },
        [](Holder& h) { h.deleteIfNoContent = false; },
        [](Holder& h) { h.fitHeightToContent = false; },
        [](Holder& h) { h.multiAcross = false; },
        [](Holder& h) { h.maxDistance = 1; },
        [](Holder& h) { h.gap = 1; },
        [](Holder& h) { h.sectionID = 1; },
        [](Holder& h) { h.groupAlign = 1; },
        [](Holder& h) { h.frameType = Holder::FURNITURE; },
        [](Holder& h) { h.frameOrder = 1; },
        [](Holder& h) { h.statusRecord = 1; },
        [](Holder& h) { h.noteID = L"x"; },
        [](Holder& h) { h.frameID = L"x"; },
        [](Holder& h) { h.imageAlignment = 1; },
        [](Holder& h) { h.alignMountBottom = false; },
        [](Holder& h) { h.rightToLeft = false; },
        [](Holder& h) { h.templateContextID = goxContextID(); },
        [](Holder& h) { h.masterVersionContextID = goxContextID(); },
        [](Holder& h) { h.workspaceID = goxWorkspaceID(); },
        [](Holder& h) { h.overrideWorkspaceID = goxWorkspaceID(); },
        [](Holder& h) { h.cellOrigins.push_back(goxReference()); },
        [](Holder& h) { h.masterVersionObjectID = L"x"; },
        [](Holder& h) { h.setLockState(false); },
        [](Holder& h) { h.canSplit = 1; },
        [](Holder& h) { h.assetSizeOption = Holder::FIT_HEIGHT; },
        [](Holder& h) { h.assetScale = 1; },
        [](Holder& h) { h.assetMaxScale = 1; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // A fresh copy per round, so that a difference comes from one change alone and the printed
        // index names the member.
        Holder changed = base;
        changes[i](changed);
        EXPECT_FALSE(changed == base) << i;
    }
}

TEST(PageItemDataHolder, TermPropertyAndModeAreReportedAndDropped)
{
    Holder h;
    h.attribID = goxAttribID::Factory::createPriceCurrency(goxUserTypeDetail::ID(L"Price1"));
    h.attribID.setValueMode(2);
    // The log is shared with whatever ran earlier, so only the growth in messages can be tested.
    const size_t before = goxLog::it()->getCachedMessages().size();
    const std::wstring text = h.toString();
    EXPECT_EQ(text.find(L"TP="), std::wstring::npos);
    EXPECT_EQ(text.find(L"VM="), std::wstring::npos);
    EXPECT_NE(text.find(L"A=\"Price1\""), std::wstring::npos);
    const auto& cached = goxLog::it()->getCachedMessages();
    // Besides the count, this secures the two entries read from the end below. The term property
    // is reported first and the mode second.
    ASSERT_EQ(cached.size(), before + 2);
    EXPECT_NE(std::next(cached.rbegin())->message.find("termproperty should be empty."), std::string::npos);
    EXPECT_NE(cached.back().message.find("mode should be empty."), std::string::npos);
}

} // namespace goxKOVAPageItemDataHolderTest
