#pragma once
// The tree-view node ID of every tree of the UI plug-in: a node's integer path in its tree
// (goxIntPath) and the tree's type. Node IDs are made on the heap and handed to the toolkit, which
// owns them through NodeID. The stream form holds the path only: a node read back keeps its tree
// type (the toolkit reads into the adaptor's generic node, which carries the tree's type).
#include <string>

#include "goxIntPath.h"
#include "host/PMString.h"
#include "host/ui/TreeView.h"

class inKOVAUIIntNodeID : public host::ui::NodeIDClass {
public:
    static constexpr uint32_t kNodeType = 0xa7b11;

    inKOVAUIIntNodeID(const goxIntPath& path, int32_t treeType) : fPath(path), fTreeType(treeType) {}
    ~inKOVAUIIntNodeID() override = default;
    // The root (empty path) of the tree of that type.
    static host::ui::NodeID Create(int32_t treeType) { return host::ui::NodeID(new inKOVAUIIntNodeID(goxIntPath(), treeType)); }
    static host::ui::NodeID Create(const goxIntPath& path, int32_t treeType)
    {
        return host::ui::NodeID(new inKOVAUIIntNodeID(path, treeType));
    }
    // The integer-path node of a host node; null for a foreign node.
    static const inKOVAUIIntNodeID* of(const host::ui::NodeID& node);

    uint32_t GetNodeType() const override { return kNodeType; }
    // Equal tree types by path (goxIntPath::compare), else the smaller tree type first; 0 after
    // the assertion "theNodeID" for a null node.
    int32_t Compare(const host::ui::NodeIDClass* other) const override;
    host::ui::NodeIDClass* Clone() const override { return new inKOVAUIIntNodeID(fPath, fTreeType); }
    void Read(host::IPMStream* stream) override { ReadWrite(stream); }
    void Write(host::IPMStream* stream) const override;
    // "inKOVAUIIntNodeID - tree type: 7 Path: 2, 0, 5, " (every index followed by ", ").
    host::PMString GetDescription() const;
    std::string describe() const override;
    // A 32-bit count, then the indexes; reading empties the path first. Nothing without a stream.
    void ReadWrite(host::IPMStream* stream);

    const goxIntPath& getPath() const { return fPath; }
    // The row of a flat list's node: the path's one element when it is below the row count; -1
    // for any other path.
    int32_t rowIndex(size_t rowCount) const
    {
        return fPath.size() == 1 && fPath[0] >= 0 && static_cast<size_t>(fPath[0]) < rowCount ? fPath[0] : -1;
    }
    int32_t getTreeType() const { return fTreeType; }

    // "Less" for sorting host node IDs; false after the assertion "nodeA" or "nodeB" when either
    // is not an integer-path node.
    struct inKOVAUIIntNodeIDCompare {
        bool operator()(const host::ui::NodeID& a, const host::ui::NodeID& b) const;
    };

private:
    goxIntPath fPath;
    int32_t fTreeType;
};
