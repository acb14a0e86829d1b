#pragma once
// The asset options: how a dragged asset is sized in its frame (a size option and its value),
// kept with the asset options panel and edited there through a drop-down of options with one value
// field per entry. The structure tree's drag source reads them into the place data it builds.
#include <cstdint>

#include "host/IPMStream.h"
#include "host/ui/Widget.h"
#include "inKOVAUIID.h"

class IinKOVAAssetOptions : public host::ui::WidgetInterface {
public:
    static constexpr host::InterfaceID kIID = kinKOVAUIPrefix + 0x04;
    virtual void setSizeOption(int32_t option) = 0;
    virtual int32_t getSizeOption() const = 0;
    virtual void setOptionValue(double value) = 0;
    virtual double getOptionValue() const = 0;
};

// Persistent: the size option as a 32-bit integer, then the value as a 64-bit floating-point
// number. A setter given the current value does nothing; otherwise it marks the data dirty first.
class inKOVAAssetOptionsPersist : public IinKOVAAssetOptions {
public:
    void setSizeOption(int32_t option) override;
    int32_t getSizeOption() const override { return fSizeOption; }
    void setOptionValue(double value) override;
    double getOptionValue() const override { return fOptionValue; }
    void ReadWrite(host::IPMStream& stream);
    // Marked by a change since the last write (the host's PreDirty).
    bool isDirty() const { return fDirty; }

private:
    int32_t fSizeOption = 4;
    double fOptionValue = 0.0;
    bool fDirty = false;
};

// On the asset options panel: child 0 is the drop-down of size options, child i the value field of
// entry i - 1. The panel shows the stored option's entry and field, and stores what the user picks
// and types.
class inKOVAAssetOptionsObserver : public host::ui::CObserver {
public:
    // The size option each drop-down entry stands for.
    static constexpr int32_t kEntryOptions[] = {0, 1, 5, 3, 4};
    // The entry of a stored size option (the inverse of the table); -1 for an option no entry has.
    static int32_t entryOfOption(int32_t option);

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID message, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;
    // Shows the value field of child n and hides the others (nothing with fewer than two children).
    void showWidget(int32_t child);
    // Puts the value into child i's field, redrawn, without notifying.
    void setWidgetValue(int32_t child, double value);
};
