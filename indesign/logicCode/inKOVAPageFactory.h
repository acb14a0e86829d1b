#pragma once
// The host layer's answers to goxPageFactory: the objects generic code needs but only the host
// layer can make. Stateless; installed when the logic plug-in starts.
#include "goxPageFactory.h"

class inKOVAPageFactory final : public goxPageFactory::Implementation {
public:
    // The process-wide instance that start-up installs.
    static inKOVAPageFactory& instance();

    // A new inKOVAProgressBar with that title.
    std::unique_ptr<goxKOVAProgressBar> createProgressBar(const std::wstring& title) override;
    // A new goxPageItemAssetNew over a new inKOVAPageItemAssetNewHelper with nothing set yet.
    std::unique_ptr<goxPageItemAssetNew> createAssetPageItem() override;
    // A new inKOVACommandSequence named by the key.
    std::unique_ptr<goxKOVACommandSequence> createCommandSequence(const std::wstring& key, bool abortable) override;
};
