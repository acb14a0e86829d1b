#pragma once
// Plan states as the records of a plan state request: page number, plan ID and plan path (both
// always present, empty ones too); the state and the chosen plan are never sent.
#include <string>
#include <vector>

#include "goxDBAdaptorTemplate.h"
#include "goxPagePlanState.h"
#include "kovaWSH.h"

class PagePlanStateSoapDataAdaptor : public SoapDataAdaptor<goxPagePlanState, obj__PagePlanState> {
public:
    explicit PagePlanStateSoapDataAdaptor(const goxPagePlanState& value);
    void buildData() override;

private:
    std::string planID, planPath;
};

class PagePlanStateArrayHolder : public SoapArrayHolder<goxPagePlanState, obj__PagePlanState> {
public:
    // One adaptor per state, in order; the states must outlive the holder.
    explicit PagePlanStateArrayHolder(const std::vector<goxPagePlanState>& states);
};
