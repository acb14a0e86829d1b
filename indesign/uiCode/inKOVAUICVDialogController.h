#pragma once
// The openers of the choose dialog over the publication tree: a publication, a version to make
// current, a page plan, or versions to mount with a drop. Each opens its dialog modally with the
// purpose's title; `getUserCancelled` tells whether the last one was confirmed and applied.
//
// The publication tree the dialog chooses from is not part of the plug-in yet: the dialogs open
// with their stand-in layouts, nothing can be chosen in them, and every opener answers as after
// Cancel. A stand-in chooser can be installed in their place (the tests' and the demo's user).
#include <vector>

#include "goxIntPath.h"
#include "goxKOVAObjectRef.h"
#include "goxObjectDetail.h"
#include "goxPagePlanState.h"
#include "goxPlaceData.h"

class inKOVAUICVDialogController {
public:
    // What a chooser does for each purpose, as the openers below describe it.
    class Chooser {
    public:
        virtual ~Chooser() = default;
        virtual void openChooseVersion() = 0;
        virtual void openChoosePublication(goxObjectDetail* publication) = 0;
        virtual bool openChoosePlan(const goxKOVAObjectRef& object, goxPagePlanState& state) = 0;
        virtual bool openChooseMountVersion(goxPlaceData& placeData, const std::vector<goxIntPath>& paths) = 0;
        virtual bool getUserCancelled() = 0;
    };
    // Installs a chooser (borrowed; null: the dialogs again); the one installed before.
    static Chooser* install(Chooser* chooser);

    // Dialog 4320, preselecting the facade's current version; a confirmed choice becomes current.
    static void openChooseVersion();
    // Dialog 4320, preselecting the publication; a confirmed choice is copied into it.
    static void openChoosePublication(goxObjectDetail* publication);
    // Dialog 4320 showing the plans below the object; a confirmed plan is written into the state.
    // True when the state's plan ID changed.
    static bool openChoosePlan(const goxKOVAObjectRef& object, goxPagePlanState& state);
    // Dialog 4321, preselecting the paths; true when a choice was applied to the place data.
    static bool openChooseMountVersion(goxPlaceData& placeData, const std::vector<goxIntPath>& paths);
    // True when the last choose dialog was confirmed and applied, false after Cancel.
    static bool getUserCancelled();
    // Whether a choice made in the choose dialogs can be applied at all: only with a chooser
    // installed (the stand-in dialogs apply nothing, as after Cancel).
    static bool canApplyChoices();
};
