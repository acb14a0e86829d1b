/*
 * Passes a widget's events on to a second handler found on the same widget, so that a subclass
 * replaces single reactions and leaves the rest as they were. Each public method takes the same
 * two steps: it asks queryDelegate for the handler, then makes the call of the same name on it
 * with the same argument and hands back the result, or gives false when there is none. Nothing is
 * stored between calls, so the methods need no order among themselves.
 */
#include "inKOVAUIDelegateEH.h"

#include "inKOVAUIID.h"

// Null comes back in three cases: no widget, nothing under the interface ID, or an object there
// that is no EventHandler, which the dynamic_cast turns into null. The handler found must be
// another object than this one; if it were this one, every forwarded call would call itself
// without end.
host::ui::EventHandler* inKOVAUIDelegateEH::queryDelegate() const
{
    host::ui::Widget* widget = GetWidget();
    return widget ? dynamic_cast<host::ui::EventHandler*>(widget->queryInterface(IID_IINKOVADELEGATEEVENTHANDLER))
                  : nullptr;
}

// The call on the delegate is virtual, so its most derived Activate runs. A delegate that answers
// true gives true here; a widget without one gives false and no code of the host runs.
bool inKOVAUIDelegateEH::Activate(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->Activate(event) : false;
}

bool inKOVAUIDelegateEH::Deactivate(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->Deactivate(event) : false;
}

bool inKOVAUIDelegateEH::Suspend(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->Suspend(event) : false;
}

// Suspend and Resume each look the delegate up for themselves, so the pair reaches one and the
// same handler only while the widget keeps it.
bool inKOVAUIDelegateEH::Resume(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->Resume(event) : false;
}

// The lookup is repeated for every single move, so anything added to queryDelegate is paid for at
// that rate.
bool inKOVAUIDelegateEH::MouseMove(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->MouseMove(event) : false;
}

bool inKOVAUIDelegateEH::MouseDrag(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->MouseDrag(event) : false;
}

// A subclass that swallows the press without calling this method still lets LButtonUp through to
// the delegate, which then sees a release with no press. Override the two together when the
// delegate must see neither.
bool inKOVAUIDelegateEH::LButtonDn(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->LButtonDn(event) : false;
}

bool inKOVAUIDelegateEH::RButtonDn(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->RButtonDn(event) : false;
}

bool inKOVAUIDelegateEH::MButtonDn(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->MButtonDn(event) : false;
}

bool inKOVAUIDelegateEH::LButtonUp(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->LButtonUp(event) : false;
}

bool inKOVAUIDelegateEH::RButtonUp(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->RButtonUp(event) : false;
}

bool inKOVAUIDelegateEH::MButtonUp(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->MButtonUp(event) : false;
}

// Multiple clicks are not turned into LButtonDn calls here; each count has its own method, and an
// override of LButtonDn does not cover them.
bool inKOVAUIDelegateEH::ButtonDblClk(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->ButtonDblClk(event) : false;
}

bool inKOVAUIDelegateEH::ButtonTrplClk(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->ButtonTrplClk(event) : false;
}

bool inKOVAUIDelegateEH::ButtonQuadClk(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->ButtonQuadClk(event) : false;
}

bool inKOVAUIDelegateEH::ButtonQuintClk(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->ButtonQuintClk(event) : false;
}

bool inKOVAUIDelegateEH::MouseWheel(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->MouseWheel(event) : false;
}

bool inKOVAUIDelegateEH::ControlCmd(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->ControlCmd(event) : false;
}

// KeyDown, KeyCmd and KeyUp are forwarded independently: a true from one does not keep the others
// from the delegate.
bool inKOVAUIDelegateEH::KeyDown(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->KeyDown(event) : false;
}

bool inKOVAUIDelegateEH::KeyCmd(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->KeyCmd(event) : false;
}

bool inKOVAUIDelegateEH::KeyUp(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->KeyUp(event) : false;
}

bool inKOVAUIDelegateEH::GetKeyFocus(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->GetKeyFocus(event) : false;
}

bool inKOVAUIDelegateEH::GiveUpKeyFocus(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->GiveUpKeyFocus(event) : false;
}

// Here false is an answer and not just "not handled": without a delegate the widget says it will
// not let the key focus go.
bool inKOVAUIDelegateEH::WillingToGiveUpKeyFocus()
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->WillingToGiveUpKeyFocus() : false;
}

bool inKOVAUIDelegateEH::SuspendKeyFocus()
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->SuspendKeyFocus() : false;
}

bool inKOVAUIDelegateEH::ResumeKeyFocus()
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->ResumeKeyFocus() : false;
}

// Without a delegate the widget reports that it cannot have the key focus, so a subclass used that
// way must override this to be focusable.
bool inKOVAUIDelegateEH::CanHaveKeyFocus()
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->CanHaveKeyFocus() : false;
}

bool inKOVAUIDelegateEH::WantsTabKeyFocus()
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->WantsTabKeyFocus() : false;
}

// This is the event handler's Update, which takes an event; it has nothing to do with the
// observers' Update, which takes a change and a subject.
bool inKOVAUIDelegateEH::Update(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->Update(event) : false;
}

bool inKOVAUIDelegateEH::PlatformEvent(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->PlatformEvent(event) : false;
}

// As in the other methods, the version inherited from CEventHandler is not called, not even when
// the delegate is missing.
bool inKOVAUIDelegateEH::CallSysEventHandler(host::ui::Event* event)
{
    host::ui::EventHandler* delegate = queryDelegate();
    return delegate ? delegate->CallSysEventHandler(event) : false;
}
