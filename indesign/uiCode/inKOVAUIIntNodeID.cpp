/*
 * Gives a tree node its identity: nodes are recognised, ordered, streamed and described by tree
 * type and index path. Both comparisons order by type first and by path within a type, and Read
 * and Write share ReadWrite, which asks the stream for its direction.
 */
#include "inKOVAUIIntNodeID.h"

#include "goxLogMessage.h"

namespace inKOVAUIIntNodeIDLocal {

const char* const kCompareCategory = "inKOVAUI::inKOVAUIIntNodeID";

} // namespace inKOVAUIIntNodeIDLocal

const inKOVAUIIntNodeID* inKOVAUIIntNodeID::of(const host::ui::NodeID& node)
{
    if (node.GetNodeType() != kNodeType)
        return nullptr;
    // The type number is the quick test; the cast still yields null if another class uses the same
    // number.
    return dynamic_cast<const inKOVAUIIntNodeID*>(node.Get());
}

int32_t inKOVAUIIntNodeID::Compare(const host::ui::NodeIDClass* other) const
{
    const auto* node = dynamic_cast<const inKOVAUIIntNodeID*>(other);
    if (goxLog::it()->isOn(goxLog::debug, inKOVAUIIntNodeIDLocal::kCompareCategory))
        goxTraceFlow::method(GOX_SITE, inKOVAUIIntNodeIDLocal::kCompareCategory, "Compare 'this': %s with: %s\n", describe().c_str(),
                             node ? node->describe().c_str() : "");
    if (!node) {
        goxAssert::method(GOX_SITE, "theNodeID");
        return 0;
    }
    if (fTreeType == node->fTreeType)
        return fPath.compare(node->fPath);
    return fTreeType < node->fTreeType ? -1 : 1;
}

void inKOVAUIIntNodeID::Write(host::IPMStream* stream) const
{
    // The stream form is written from a copy: writing never changes the node.
    inKOVAUIIntNodeID copy(fPath, fTreeType);
    // ReadWrite is not const because it also reads, so a const method cannot call it on this
    // object.
    copy.ReadWrite(stream);
}

void inKOVAUIIntNodeID::ReadWrite(host::IPMStream* stream)
{
    if (!stream)
        return;
    if (stream->IsWriting()) {
        int32_t count = static_cast<int32_t>(fPath.size());
        stream->XferInt32(count);
        for (int32_t i = 0; i < count; ++i) {
            int32_t index = fPath[static_cast<size_t>(i)];
            stream->XferInt32(index);
        }
        return;
    }
    // A short or damaged stream leaves the path empty rather than cut.
    fPath = goxIntPath();
    int32_t count = 0;
    stream->XferInt32(count);
    goxIntPath read;
    // The state is tested before each index, so a damaged, huge count stops at the first failed
    // transfer. A negative count makes no pass and gives the empty path.
    for (int32_t i = 0; i < count && stream->GetStreamState() == host::IPMStream::kStreamGood; ++i) {
        int32_t index = 0;
        stream->XferInt32(index);
        read.push_back(index);
    }
    // The last transfer may have failed after the loop's final test, so the state is checked once
    // more before the path is taken over.
    if (stream->GetStreamState() == host::IPMStream::kStreamGood)
        fPath = read;
}

std::string inKOVAUIIntNodeID::describe() const
{
    std::string out = "inKOVAUIIntNodeID - tree type: " + std::to_string(fTreeType) + " Path: ";
    for (int32_t index : fPath)
        out += std::to_string(index) + ", ";
    return out;
}

host::PMString inKOVAUIIntNodeID::GetDescription() const
{
    return host::PMString(describe().c_str());
}

bool inKOVAUIIntNodeID::inKOVAUIIntNodeIDCompare::operator()(const host::ui::NodeID& a, const host::ui::NodeID& b) const
{
    const inKOVAUIIntNodeID* nodeA = of(a);
    const inKOVAUIIntNodeID* nodeB = of(b);
    if (!nodeA) {
        goxAssert::method(GOX_SITE, "nodeA");
        return false;
    }
    if (!nodeB) {
        goxAssert::method(GOX_SITE, "nodeB");
        return false;
    }
    // Strictly less: equal nodes give false in both directions, as sorting requires.
    if (nodeA->fTreeType == nodeB->fTreeType)
        return nodeA->fPath.compare(nodeB->fPath) < 0;
    return nodeA->fTreeType < nodeB->fTreeType;
}
