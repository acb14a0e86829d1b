#pragma once
// The plug-in's page item adornment: on screen only, a locked frame gets a thin grey outline; on a
// template document (data level 1 or above 3), with adornments switched on in the preferences, a
// frame bound to a server attribute but to no object gets a small label with the attribute's ID
// at its top left corner. No state.
#include "host/Adornments.h"

class inKOVALogicAdornment : public host::IAdornmentShape {
public:
    static constexpr int32_t kDrawOrder = 0x100;

    int32_t GetDrawOrderBits() const override { return kDrawOrder; }
    void DrawAdornment(const host::UIDRef& shape, int32_t drawOrder, host::GraphicsData* graphics, int32_t flags) override;
    host::PMRect GetPaintedAdornmentBounds(const host::UIDRef& shape, int32_t drawOrder, const host::PMRect& itemBounds,
                                           const host::PMMatrix& innerToView) override;
    host::PMRect GetPrintedAdornmentBounds(const host::UIDRef& shape, int32_t drawOrder, const host::PMRect& itemBounds,
                                           const host::PMMatrix& innerToView) override;
    void AddToContentInkBounds(const host::UIDRef&, host::PMRect&) override {}
    double GetPriority() const override { return 0.0; }
    void Inval(const host::UIDRef&, int32_t) override {}
    bool WillPrint() const override { return false; }
    bool WillDraw(const host::UIDRef&, int32_t, int32_t) const override { return false; }
    bool HitTest(const host::UIDRef&, int32_t, const host::PMRect&) const override { return false; }

    // Whether the adornment belongs on the page item: frames of types 1 to 3, and 4 and 5 when
    // admitted.
    static bool adornmentApplies(const host::UIDRef& item, bool admitGroupsAndInlines);

    static std::unique_ptr<host::IAdornmentShape> make() { return std::make_unique<inKOVALogicAdornment>(); }
};
