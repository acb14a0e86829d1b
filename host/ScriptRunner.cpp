/*
 * Runs script source in a fresh Duktape heap and lets it act on host objects through the plug-ins'
 * dictionary. RunFile and RunScript both end in IScriptRunner::run, which records the run, limits
 * nesting and calls evaluate; that installs the globals, compiles, executes and copies the
 * completion value out before the heap goes. Script classes become prototypes whose functions hold
 * an index into the dictionary's bindings and meet in dispatchCall. Native functions keep C++ work
 * in an inner call that only notes an error in RunState, and raise it once that call has returned.
 * ScriptHost holds the records, the depth and the settings shared by nested runs.
 */
#include "host/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <duktape.h>

#include "host/DocumentCommands.h"
#include "host/HostText.h"
#include "host/Session.h"
#include "host/scripting/ScriptDispatch.h"

namespace host {

namespace scriptRunnerDetail {

// The engine's strings are CESU-8: UTF-8 in which each UTF-16 unit, surrogates too, is encoded on
// its own. Host text goes in unit by unit and comes back the same way.
std::string toEngineText(const std::u16string& text)
{
    // Takes one to three bytes per unit, so the size reserved is only a lower bound. U+00E9
    // becomes C3 A9. U+1F600 is the pair D83D DE00 and becomes six bytes, ED A0 BD ED B8 80, where
    // plain UTF-8 would use four.
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text) {
        const auto c = static_cast<uint32_t>(unit);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

// Decodes the engine's three-byte surrogates and also ordinary four-byte UTF-8, because
// raisePending hands the engine messages in UTF-8 and these come back through here. A byte that
// starts no complete sequence gives one U+FFFD and moves on by one byte, so malformed input is
// kept visible and the loop still ends.
std::u16string fromEngineText(const char* text, size_t size)
{
    std::u16string out;
    out.reserve(size);
    size_t i = 0;
    // Tests the bound before reading, so a sequence cut off at the end of the text falls through
    // to the replacement branch instead of reading past it.
    auto continuation = [&](size_t at) { return at < size && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80; };
    while (i < size) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
        } else if ((b & 0xe0) == 0xc0 && continuation(i + 1)) {
            out += static_cast<char16_t>(((b & 0x1f) << 6) | (text[i + 1] & 0x3f));
            i += 2;
        } else if ((b & 0xf0) == 0xe0 && continuation(i + 1) && continuation(i + 2)) {
            out += static_cast<char16_t>(((b & 0x0f) << 12) | ((text[i + 1] & 0x3f) << 6) | (text[i + 2] & 0x3f));
            i += 3;
        } else if ((b & 0xf8) == 0xf0 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
            // The one form that can stand for a character above U+FFFF by itself; appendUTF16 adds
            // it, as it may need two units.
            const char32_t c = ((b & 0x07) << 18) | ((text[i + 1] & 0x3f) << 12) | ((text[i + 2] & 0x3f) << 6) |
                               (text[i + 3] & 0x3f);
            HostText::appendUTF16(out, c);
            i += 4;
        } else {
            out += u'\ufffd';
            ++i;
        }
    }
    return out;
}

// Coerces the value in place: afterwards the stack slot holds a string, not the original value.
// Callers that still need the value's properties must read them first. A toString that throws does
// not unwind from here, as duk_safe_to_lstring turns that error into the text.
std::u16string stringAt(duk_context* ctx, duk_idx_t index)
{
    duk_size_t size = 0;
    const char* text = duk_safe_to_lstring(ctx, index, &size);
    return fromEngineText(text, size);
}

// What the native functions of one heap reach: the host, the run's record, the dictionary they
// were made from, and the error to raise once a native function's C++ objects are gone.
struct RunState {
    ScriptHost* host = nullptr;
    uint64_t record = 0;
    // Functions in the heap store binding indexes, which mean something only for the dictionary of
    // this generation; dispatchCall compares it before it uses one.
    uint64_t generation = 0;
    ErrorCode pendingCode = kSuccess;
    std::string pendingMessage;
};

// The pointer sits in the global stash under a key starting with byte FF, which Duktape hides from
// script code. It is null when nothing was stored. The RunState belongs to IScriptRunner::run and
// outlives the heap, so the heap never frees it.
RunState* runState(duk_context* ctx)
{
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, "\xff" "run");
    auto* run = static_cast<RunState*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return run;
}

void setPending(RunState& run, ErrorCode code, const std::string& message)
{
    // The message is copied into the run because the strings and exceptions it was built from are
    // gone when raisePending reads it. A later error overwrites an earlier one.
    run.pendingCode = code;
    run.pendingMessage = message;
}

// Raises the run's pending error as an Error whose `number` is its code. Called only from frames
// that hold no C++ objects: raising unwinds past them without destructors. Without a C source
// position, the error's line is the script's.
duk_ret_t raisePending(duk_context* ctx, RunState& run)
{
    // The message goes through "%s" so that a percent sign in it is text and not a format
    // directive.
    duk_push_error_object_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "%s", run.pendingMessage.c_str());
    // runError reads this property back as the run's error code, and a script that catches the
    // error can read it too.
    duk_push_int(ctx, run.pendingCode);
    duk_put_prop_string(ctx, -2, "number");
    // duk_throw does not return; the return statement only satisfies the function's type.
    return duk_throw(ctx);
}

// ---- Script objects in the heap ----
// A script object is a plain object with hidden fields (its database, the database's identity,
// its UID and its script class) whose prototype serves its class's elements.

void pushPrototype(duk_context* ctx, ScriptID objectClass);

// Pushes exactly one value. A list of one object becomes a script object; any other size becomes
// an array, so an empty list is an empty array and three objects are an array of three. Each
// element is wrapped as a script of a single reference, which ends the recursion after one level.
void pushScriptObject(duk_context* ctx, const IScript& object)
{
    const UIDList& objects = object.GetUIDList();
    if (objects.size() != 1) {
        duk_idx_t array = duk_push_array(ctx);
        for (size_t i = 0; i < objects.size(); ++i) {
            pushScriptObject(ctx, IScript(object.GetObjectType(), objects.GetRef(i)));
            duk_put_prop_index(ctx, array, static_cast<duk_uarridx_t>(i));
        }
        return;
    }
    Database* db = objects.GetDataBase();
    duk_idx_t at = duk_push_object(ctx);
    duk_push_pointer(ctx, db);
    // The literal is split because "d" is a hex digit and would otherwise be read as part of the
    // \xff escape; the other hidden keys are written the same way.
    duk_put_prop_string(ctx, at, "\xff" "d");
    // Kept as a script number, a double, which is exact up to 2^53. A null database is stored with
    // identity 0.
    duk_push_number(ctx, static_cast<double>(db ? db->identity() : 0));
    duk_put_prop_string(ctx, at, "\xff" "i");
    duk_push_uint(ctx, objects[0]);
    duk_put_prop_string(ctx, at, "\xff" "u");
    duk_push_uint(ctx, object.GetObjectType());
    duk_put_prop_string(ctx, at, "\xff" "c");
    // The prototype is pushed last and consumed by duk_set_prototype, which leaves the new object
    // on top for the caller.
    pushPrototype(ctx, object.GetObjectType());
    duk_set_prototype(ctx, at);
}

// The script object at the index into `out`; false for a value that is none.
bool readScriptObject(duk_context* ctx, duk_idx_t index, IScript& out)
{
    // The hidden UID field is what marks a script object. The lookup follows the prototype chain,
    // so an object made with Object.create(app) counts as one too.
    if (!duk_is_object(ctx, index) || !duk_has_prop_string(ctx, index, "\xff" "u"))
        return false;
    // A negative index counts from the top and would name another slot after the first push below.
    index = duk_normalize_index(ctx, index);
    duk_get_prop_string(ctx, index, "\xff" "d");
    auto* db = static_cast<Database*>(duk_get_pointer(ctx, -1));
    duk_get_prop_string(ctx, index, "\xff" "i");
    const auto identity = static_cast<uint64_t>(duk_get_number(ctx, -1));
    duk_get_prop_string(ctx, index, "\xff" "u");
    const UID uid = duk_get_uint(ctx, -1);
    duk_get_prop_string(ctx, index, "\xff" "c");
    const ScriptID objectClass = duk_get_uint(ctx, -1);
    duk_pop_n(ctx, 4);
    // A database whose identity differs is another one at a reused address: no object of it.
    const bool same = db && Session::current().isOpen(db) && db->identity() == identity;
    // An object of a closed or replaced database still reads as a script object, but with a null
    // database, so true here does not promise a live target. The stored pointer may dangle, which
    // is why isOpen has to confirm the address before identity() is called through it.
    out = IScript(objectClass, UIDRef(same ? db : nullptr, uid));
    return true;
}

// Pushes exactly one value for each kind, which the callers rely on when they store the result by
// a relative index. Lists recurse and keep their order.
void pushData(duk_context* ctx, const ScriptData& data)
{
    switch (data.GetKind()) {
    case ScriptData::Kind::Boolean: {
        int16_t value = 0;
        data.GetBoolean(&value);
        // Only the value 1 is true; any other number in the boolean reads as false.
        duk_push_boolean(ctx, value == 1);
        return;
    }
    case ScriptData::Kind::String: {
        PMString value;
        data.GetPMString(value);
        // Sent with an explicit length, so a zero unit inside the text does not end it.
        const std::string text = toEngineText(value.text());
        duk_push_lstring(ctx, text.data(), text.size());
        return;
    }
    case ScriptData::Kind::Real: {
        double value = 0;
        data.GetPMReal(&value);
        duk_push_number(ctx, value);
        return;
    }
    case ScriptData::Kind::List: {
        ScriptListData list;
        data.GetList(list);
        duk_idx_t array = duk_push_array(ctx);
        for (size_t i = 0; i < list.size(); ++i) {
            pushData(ctx, list[i]);
            duk_put_prop_index(ctx, array, static_cast<duk_uarridx_t>(i));
        }
        return;
    }
    case ScriptData::Kind::Object: pushScriptObject(ctx, *data.QueryObject()); return;
    case ScriptData::Kind::Empty: break;
    }
    // A value that is none (no document, no page): null. A call that returns nothing gives
    // undefined instead (pushReturn).
    duk_push_null(ctx);
}

// Converts a script value to host data; false (with the reason) for one that cannot reach the
// host. Nothing in the conversion raises an engine error: an engine error unwinds C frames without
// running C++ destructors, so the value stack is grown with duk_check_stack before each push, each
// array element is read in a protected call of its own (its getter may run script code that
// throws), lists nest at most kMaxListDepth deep and a list that holds itself is refused.
constexpr int kMaxListDepth = 32;

// Lives in convertValue's frame, outside the protected call, so its destructors run even when the
// engine unwinds that call. `index` must be absolute, and `ok` tells a refused value from a
// converted one.
struct Conversion {
    duk_idx_t index = 0;
    ScriptData data;
    std::string error;
    bool ok = true;
};

// Reads element `udata` of the array below the top (the only argument) and leaves it as the result.
duk_ret_t readElementProtected(duk_context* ctx, void* udata)
{
    // Works on a copy of the array, which the protected call consumes, and returns one value: the
    // element, or undefined for a hole.
    duk_get_prop_index(ctx, -1, *static_cast<duk_uarridx_t*>(udata));
    return 1;
}

// Recurses through arrays; `open` holds the arrays on the path from the outermost one down to this
// value. Null and undefined are refused here, also inside a list, so [1, null] fails as a whole,
// while dispatchCall leaves out a null argument before it gets this far.
bool toData(duk_context* ctx, duk_idx_t index, ScriptData& out, std::string& error, std::vector<void*>& open)
{
    switch (duk_get_type(ctx, index)) {
    case DUK_TYPE_BOOLEAN: out.SetBoolean(duk_get_boolean(ctx, index) ? 1 : 0); return true;
    case DUK_TYPE_NUMBER: out.SetPMReal(duk_get_number(ctx, index)); return true;
    case DUK_TYPE_STRING: {
        duk_size_t size = 0;
        // Reads the string without coercing, so the value on the stack is unchanged.
        const char* text = duk_get_lstring(ctx, index, &size);
        out.SetPMString(PMString(fromEngineText(text, size)));
        return true;
    }
    case DUK_TYPE_OBJECT: {
        // Covers the four fields that readScriptObject pushes and the array copy and element of
        // the loop below. duk_check_stack answers false when it cannot grow the stack, where a
        // plain push would raise.
        if (!duk_check_stack(ctx, 8)) {
            error = "the value is too large to pass to the host";
            return false;
        }
        IScript object;
        if (readScriptObject(ctx, index, object)) {
            out.SetObject(std::make_shared<IScript>(object));
            return true;
        }
        if (!duk_is_array(ctx, index))
            break;
        // Arrays are told apart by their heap address. Since only those being converted are in
        // `open`, the same list may appear twice side by side, as in [a, a]; only a list found
        // inside itself is refused.
        void* self = duk_get_heapptr(ctx, index);
        if (std::find(open.begin(), open.end(), self) != open.end()) {
            error = "a list that holds itself cannot be passed to the host";
            return false;
        }
        // The outermost list arrives with `open` empty, so 32 levels pass and the 33rd is refused.
        if (static_cast<int>(open.size()) >= kMaxListDepth) {
            error = "lists nested more than " + std::to_string(kMaxListDepth) + " deep cannot be passed to the host";
            return false;
        }
        // Made absolute so that it keeps naming this array while copies and elements are pushed
        // above it.
        index = duk_normalize_index(ctx, index);
        ScriptListData list;
        // Read once: an element that a getter removes during the loop reads as undefined and is
        // refused, and elements added meanwhile are ignored.
        const duk_size_t length = duk_get_length(ctx, index);
        list.resize(length);
        open.push_back(self);
        bool ok = true;
        for (duk_size_t i = 0; i < length && ok; ++i) {
            duk_uarridx_t at = static_cast<duk_uarridx_t>(i);
            duk_dup(ctx, index);
            // The call replaces the array copy with one value, the element or the error thrown
            // while reading it, so the single pop below fits both outcomes.
            if (duk_safe_call(ctx, readElementProtected, &at, 1, 1) != DUK_EXEC_SUCCESS) {
                error = HostText::toUTF8(stringAt(ctx, -1));
                ok = false;
            } else {
                ok = toData(ctx, -1, list[i], error, open);
            }
            duk_pop(ctx);
        }
        // Taken off before the result is looked at, so `open` is balanced on failure as well.
        open.pop_back();
        if (!ok)
            return false;
        out.SetList(list);
        return true;
    }
    default: break;
    }
    error = "a value of this kind cannot be passed to the host";
    return false;
}

// Shares the value stack frame of convertValue, which is why an absolute index from there is valid
// here. A refusal is reported in the Conversion and not raised. Returning 0 leaves undefined in
// the one result slot that the caller asked for.
duk_ret_t convertProtected(duk_context* ctx, void* udata)
{
    auto* conversion = static_cast<Conversion*>(udata);
    std::vector<void*> open;
    conversion->ok = toData(ctx, conversion->index, conversion->data, conversion->error, open);
    return 0;
}

// Converts the value at the index in a protected call: false with the reason when it cannot be
// converted.
bool convertValue(duk_context* ctx, duk_idx_t index, ScriptData& out, std::string& error)
{
    Conversion conversion;
    // Inside the protected call further values lie on the stack, so an index relative to the top
    // is resolved now.
    conversion.index = duk_normalize_index(ctx, index);
    if (!duk_check_stack(ctx, 4)) {
        error = "the value is too large to pass to the host";
        return false;
    }
    // One result is requested, hence exactly one value to pop on both paths: the error, or the
    // undefined of a normal return.
    if (duk_safe_call(ctx, convertProtected, &conversion, 0, 1) != DUK_EXEC_SUCCESS) {
        error = HostText::toUTF8(stringAt(ctx, -1));
        duk_pop(ctx);
        return false;
    }
    duk_pop(ctx);
    if (!conversion.ok) {
        error = conversion.error;
        return false;
    }
    // `out` is written only on success; after a failure it holds what the caller put there.
    out = std::move(conversion.data);
    return true;
}

// ---- Calls ----

std::string describeElement(const scripting::Binding& binding, ScriptID objectClass)
{
    const std::string className = scripting::Dictionary::current().className(objectClass);
    // Chooses the article by the first letter: "page" gives "a page", "image" gives "an image". An
    // empty class name yields a zero character here, which is not found, and so gets "a".
    const char* article = std::string("aeiou").find(className[0]) != std::string::npos ? "an" : "a";
    return "'" + binding.element->name + "' of " + article + " " + className;
}

// The message of a failed call: the code's text, with the element (and the parameter) named for
// the host's own codes.
std::string callFailure(ErrorCode code, const scripting::Binding& binding, const IScript& target,
                        const IScriptRequestData& request, const std::string& failure)
{
    // Builds the message in order: the code's text, the element or parameter in parentheses, then
    // ": " and the detail if there is one. Codes other than those tested get no parenthesis.
    std::string message = HostText::toUTF8(scriptErrorText(code));
    if (code == kScriptErrorNotServed || code == kScriptErrorReadOnly || code == kScriptErrorProviderFailed) {
        message += " (" + describeElement(binding, target.GetObjectType()) + ")";
    } else if (code == kScriptErrorWrongParameterType && request.GetErrorParameter() != 0) {
        // The ID as text stands in when the element lists no parameter with that ID.
        std::string parameter = scriptIDText(request.GetErrorParameter());
        for (const ScriptParameterInfo& info : binding.element->parameters)
            if (info.id == request.GetErrorParameter())
                parameter = info.name;
        message += " (parameter '" + parameter + "' of '" + binding.element->name + "')";
    }
    if (!failure.empty())
        message += ": " + failure;
    return message;
}

// Pushes what the call returned: nothing is undefined; the first value of each target, one target
// its value, several an array of them.
void pushReturn(duk_context* ctx, const IScriptRequestData& request)
{
    // Keeps the first entry of each target in order of appearance. Entries (A, 1), (A, 2), (B, 3)
    // give [1, 3], while (A, 1), (A, 2) give plain 1, so a script sees an array only for several
    // targets or a value that is itself a list.
    std::vector<const IScriptRequestData::ReturnEntry*> firsts;
    for (const IScriptRequestData::ReturnEntry& entry : request.GetReturnData()) {
        const bool seen = std::any_of(firsts.begin(), firsts.end(),
                                      [&](const auto* first) { return first->target == entry.target; });
        if (!seen)
            firsts.push_back(&entry);
    }
    if (firsts.empty()) {
        duk_push_undefined(ctx);
    } else if (firsts.size() == 1) {
        pushData(ctx, firsts[0]->data);
    } else {
        duk_idx_t array = duk_push_array(ctx);
        for (size_t i = 0; i < firsts.size(); ++i) {
            pushData(ctx, firsts[i]->data);
            duk_put_prop_index(ctx, array, static_cast<duk_uarridx_t>(i));
        }
    }
}

// The call of the current function's element on `this`: 1 with the result pushed, 0 for a put,
// -1 with the run's pending error set. Raises nothing itself.
int dispatchCall(duk_context* ctx, RunState& run, IScriptRequestData::Access access)
{
    try {
        // Taken before anything is pushed, as the stack's top equals the argument count only on
        // entry.
        const duk_idx_t nargs = duk_get_top(ctx);
        duk_push_current_function(ctx);
        // The binding index that pushElementFunction stored on the function being called.
        duk_get_prop_string(ctx, -1, "\xff" "b");
        const size_t index = duk_get_uint(ctx, -1);
        duk_pop_2(ctx);
        scripting::Dictionary& dictionary = scripting::Dictionary::current();
        // A handler or provider may change the dictionary while the script runs, after which an
        // old index could name another element. The generation is compared first, so a stale index
        // is never looked up.
        if (dictionary.generation() != run.generation || index >= dictionary.bindings().size()) {
            setPending(run, kScriptErrorNotServed, "the plug-ins changed while the script ran");
            return -1;
        }
        const scripting::Binding& binding = dictionary.bindings()[index];
        IScript target;
        duk_push_this(ctx);
        const bool isObject = readScriptObject(ctx, -1, target);
        duk_pop(ctx);
        // Happens when a method is taken off its object and called alone, or an accessor is called
        // on a foreign value.
        if (!isObject) {
            setPending(run, kScriptErrorBadValue, "'" + binding.element->name + "' used on a value that is no script object");
            return -1;
        }
        IScriptRequestData request(access);
        // A function taken from one class's prototype and called on an object of another class
        // reaches the provider only when the dictionary binds the element to it on that class.
        const scripting::Binding* bound = dictionary.find(target.GetObjectType(), binding.element->id);
        if (!bound || bound->provider != binding.provider) {
            setPending(run, kScriptErrorNotServed, callFailure(kScriptErrorNotServed, binding, target, request, {}));
            return -1;
        }
        std::string error;
        if (access == IScriptRequestData::Access::Method) {
            const auto& parameters = binding.element->parameters;
            // Arguments are matched to parameters by position, and surplus ones are ignored. With
            // three parameters, f(1, null, 2) sets the first and the third. A required one left
            // out is not noticed here; callElement decides about it.
            for (duk_idx_t i = 0; i < nargs && i < static_cast<duk_idx_t>(parameters.size()); ++i) {
                if (duk_is_null_or_undefined(ctx, i))
                    continue;  // an omitted argument is absent
                ScriptData data;
                if (!convertValue(ctx, i, data, error)) {
                    setPending(run, kScriptErrorBadValue,
                               "argument '" + parameters[i].name + "' of '" + binding.element->name + "': " + error);
                    return -1;
                }
                request.SetRequestData(parameters[i].id, data);
            }
        } else if (access == IScriptRequestData::Access::Put && nargs > 0 && !duk_is_null_or_undefined(ctx, 0)) {
            // The new value travels under the element's own ID. Assigning null or undefined sends
            // the request without a value.
            ScriptData data;
            if (!convertValue(ctx, 0, data, error)) {
                setPending(run, kScriptErrorBadValue, "value of '" + binding.element->name + "': " + error);
                return -1;
            }
            request.SetRequestData(binding.element->id, data);
        }
        // Read from the host for each call, so a change to the list applies from the next call on.
        for (ScriptID failing : run.host->failingExtractions())
            request.FailExtraction(failing);
        std::string failure;
        const ErrorCode code = scripting::callElement(binding, request, target, failure);
        if (code != kSuccess) {
            // The request's own error text is used only when callElement gave no detail.
            if (failure.empty())
                failure = request.GetErrorText();
            setPending(run, code, callFailure(code, binding, target, request, failure));
            return -1;
        }
        if (access == IScriptRequestData::Access::Put)
            return 0;
        pushReturn(ctx, request);
        return 1;
    } catch (const std::exception& failure) {
        // A C++ exception must not travel through the engine's frames, so it is turned into a
        // pending error here and raised by the caller.
        setPending(run, kScriptErrorProviderFailed, std::string("the host failed: ") + failure.what());
    }
    return -1;
}

// The results of dispatchCall serve as Duktape return counts: 1 returns the pushed value, 0 gives
// undefined. raisePending comes after dispatchCall has returned, when its strings and requests are
// already destroyed; raising inside it would skip their destructors.
duk_ret_t callMethod(duk_context* ctx)
{
    RunState* run = runState(ctx);
    const int outcome = dispatchCall(ctx, *run, IScriptRequestData::Access::Method);
    return outcome < 0 ? raisePending(ctx, *run) : outcome;
}

// The getter behind each property, made with no arguments; it keeps the same split between call
// and raise as callMethod.
duk_ret_t getProperty(duk_context* ctx)
{
    RunState* run = runState(ctx);
    const int outcome = dispatchCall(ctx, *run, IScriptRequestData::Access::Get);
    return outcome < 0 ? raisePending(ctx, *run) : outcome;
}

// The setter behind each property. It returns 0 on success because the language ignores a setter's
// result.
duk_ret_t putProperty(duk_context* ctx)
{
    RunState* run = runState(ctx);
    const int outcome = dispatchCall(ctx, *run, IScriptRequestData::Access::Put);
    return outcome < 0 ? raisePending(ctx, *run) : 0;
}

// An element that the object's class lacks: an error naming it and the class.
int unservedElement(duk_context* ctx, RunState& run)
{
    try {
        duk_push_current_function(ctx);
        // The name is stored on the function itself, as an element outside the class has no
        // binding index to look it up by.
        duk_get_prop_string(ctx, -1, "\xff" "n");
        const std::string name = duk_get_string(ctx, -1) ? duk_get_string(ctx, -1) : "";
        duk_pop_2(ctx);
        IScript target;
        duk_push_this(ctx);
        // The result is ignored on purpose of the message alone: if `this` is no script object,
        // `target` keeps its default and the class name comes from that.
        readScriptObject(ctx, -1, target);
        duk_pop(ctx);
        const std::string className = scripting::Dictionary::current().className(target.GetObjectType());
        const char* article = std::string("aeiou").find(className[0]) != std::string::npos ? "an" : "a";
        setPending(run, kScriptErrorNotServed,
                   HostText::toUTF8(scriptErrorText(kScriptErrorNotServed)) + " ('" + name + "' of " + article + " " +
                       className + ")");
    } catch (const std::exception& failure) {
        setPending(run, kScriptErrorNotServed, failure.what());
    }
    return -1;
}

// Serves as getter and setter of the base accessors, so reading and assigning an element that the
// class lacks both raise.
duk_ret_t unservedFunction(duk_context* ctx)
{
    RunState* run = runState(ctx);
    unservedElement(ctx, *run);
    return raisePending(ctx, *run);
}

// Leaves the function on the stack with the index in a hidden field. An index, not a pointer, is
// kept so that dispatchCall can check it against the current dictionary.
void pushElementFunction(duk_context* ctx, duk_c_function function, duk_idx_t nargs, size_t binding)
{
    duk_push_c_function(ctx, function, nargs);
    duk_push_uint(ctx, static_cast<duk_uint_t>(binding));
    duk_put_prop_string(ctx, -2, "\xff" "b");
}

// The base of every prototype: each element name of the dictionary as an accessor that fails
// naming it, so that an element a class lacks is an error, not undefined.
void pushUnservedBase(duk_context* ctx)
{
    duk_push_global_stash(ctx);
    // A value is pushed whether or not the key exists: on a hit the stash beneath it is removed,
    // otherwise the undefined is popped and the base is built.
    if (duk_get_prop_string(ctx, -1, "\xff" "base")) {
        duk_remove(ctx, -2);
        return;
    }
    duk_pop(ctx);
    duk_idx_t base = duk_push_object(ctx);
    for (const std::string& name : scripting::Dictionary::current().allNames()) {
        duk_push_lstring(ctx, name.data(), name.size());
        // Makes two function objects, one for the getter and one for the setter, each carrying the
        // name.
        for (int i = 0; i < 2; ++i) {
            duk_push_c_function(ctx, unservedFunction, DUK_VARARGS);
            duk_push_lstring(ctx, name.data(), name.size());
            duk_put_prop_string(ctx, -2, "\xff" "n");
        }
        // Consumes the key, getter and setter, which must lie in that order. Enumerable is not
        // set, so these names stay out of for-in loops.
        duk_def_prop(ctx, base, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER | DUK_DEFPROP_SET_CONFIGURABLE);
    }
    // The stack is stash, base, copy: the copy goes into the stash at -3, then the stash is
    // removed and the base remains on top.
    duk_dup(ctx, base);
    duk_put_prop_string(ctx, -3, "\xff" "base");
    duk_remove(ctx, -2);
}

// The prototype of a script class: its methods as functions and its properties as accessors, made
// once per heap.
void pushPrototype(duk_context* ctx, ScriptID objectClass)
{
    // A hidden key per class: class 7 gives "proto7" after the FF byte. At most 10 digits follow,
    // 17 bytes with the terminator, which fits.
    char key[32];
    std::snprintf(key, sizeof key, "\xff" "proto%u", static_cast<unsigned>(objectClass));
    duk_push_global_stash(ctx);
    if (duk_get_prop_string(ctx, -1, key)) {
        duk_remove(ctx, -2);
        return;
    }
    duk_pop(ctx);
    duk_idx_t proto = duk_push_object(ctx);
    // The class's own elements are defined on `proto`, in front of this base, so they hide the
    // failing accessors of the same names.
    pushUnservedBase(ctx);
    duk_set_prototype(ctx, proto);
    scripting::Dictionary& dictionary = scripting::Dictionary::current();
    for (const auto& [name, index] : dictionary.elementsOf(objectClass)) {
        const scripting::Binding& binding = dictionary.bindings()[index];
        duk_push_lstring(ctx, name.data(), name.size());
        if (binding.element->type == ScriptElementInfo::Type::Method) {
            pushElementFunction(ctx, callMethod, DUK_VARARGS, index);
            // Not writable and not enumerable: assigning to a method does not replace it, and
            // for-in does not list it.
            duk_def_prop(ctx, proto, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_CONFIGURABLE);
        } else {
            // The getter must be pushed before the setter. Every property gets both; whether it
            // may be written is found out when the put is dispatched.
            pushElementFunction(ctx, getProperty, 0, index);
            pushElementFunction(ctx, putProperty, 1, index);
            duk_def_prop(ctx, proto,
                         DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER | DUK_DEFPROP_SET_CONFIGURABLE |
                             DUK_DEFPROP_SET_ENUMERABLE);
        }
    }
    duk_dup(ctx, proto);
    duk_put_prop_string(ctx, -3, key);
    duk_remove(ctx, -2);
}

// ---- The run's other globals ----

bool recordLine(duk_context* ctx, RunState& run)
{
    // The line is all arguments as text, joined by one space: print("a", 1) records "a 1", and
    // print() records an empty line.
    const duk_idx_t count = duk_get_top(ctx);
    std::u16string line;
    for (duk_idx_t i = 0; i < count; ++i) {
        if (i > 0)
            line += u' ';
        line += stringAt(ctx, i);
    }
    run.host->recordLine(run.record, line);
    return true;
}

duk_ret_t recordFunction(duk_context* ctx)
{
    RunState* run = runState(ctx);
    // Exactly one value makes the line, so record() without an argument records "undefined".
    duk_set_top(ctx, 1);
    if (run)
        recordLine(ctx, *run);
    return 0;
}

duk_ret_t printFunction(duk_context* ctx)
{
    RunState* run = runState(ctx);
    if (run)
        recordLine(ctx, *run);
    return 0;
}

// 1: an answer was pushed, 0: no handler, -1: the handler failed (pending error).
int callHandler(duk_context* ctx, RunState& run)
{
    try {
        // Works on a copy, so a handler that replaces the host's handler while it runs does not
        // destroy itself.
        const ScriptHost::CallHandler handler = run.host->callHandler();
        if (!handler)
            return 0;
        // The function is installed with two arguments, so both slots exist; one left out arrives
        // as the text "undefined".
        const std::u16string answer = handler(stringAt(ctx, 0), stringAt(ctx, 1));
        const std::string text = toEngineText(answer);
        duk_push_lstring(ctx, text.data(), text.size());
        return 1;
    } catch (const std::exception& failure) {
        setPending(run, kScriptErrorProviderFailed, std::string("host call failed: ") + failure.what());
    } catch (...) {
        // Reached for a thrown value not derived from std::exception, which must not pass through
        // the engine either.
        setPending(run, kScriptErrorProviderFailed, "host call failed");
    }
    return -1;
}

// With no handler set, the outcome 0 makes the script's call answer undefined rather than fail.
duk_ret_t callFunction(duk_context* ctx)
{
    RunState* run = runState(ctx);
    if (!run)
        return 0;
    const int outcome = callHandler(ctx, *run);
    return outcome < 0 ? raisePending(ctx, *run) : outcome;
}

// Duktape does not allow its fatal handler to return, as the heap is no longer usable, so the
// process ends here.
void fatalError(void*, const char* message)
{
    std::fprintf(stderr, "script engine fatal error: %s\n", message ? message : "");
    std::fflush(stderr);
    std::abort();
}

// Accepts letters, digits, "_" and "$" with no leading digit: "x1" and "$" pass, "1x", "a-b" and
// the empty name do not. The casts are needed because the ctype functions are undefined for
// negative char values.
bool isIdentifier(const std::string& name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; });
}

// Bundles what installGlobals needs, since a protected call passes a single pointer.
struct SetupData {
    RunState* run = nullptr;
    const RunScriptParams* params = nullptr;
};

// Installs the globals of a run (in a protected call).
duk_ret_t installGlobals(duk_context* ctx, void* udata)
{
    auto* setup = static_cast<SetupData*>(udata);
    // Stores the run where runState looks for it, before any function that depends on it is
    // created.
    duk_push_global_stash(ctx);
    duk_push_pointer(ctx, setup->run);
    duk_put_prop_string(ctx, -2, "\xff" "run");
    duk_pop(ctx);

    duk_push_global_object(ctx);
    // `record` and `call` are installed twice, as members of `host` and as plain globals, with the
    // same behaviour.
    duk_push_object(ctx);
    duk_push_c_function(ctx, recordFunction, 1);
    duk_put_prop_string(ctx, -2, "record");
    duk_push_c_function(ctx, callFunction, 2);
    duk_put_prop_string(ctx, -2, "call");
    duk_put_prop_string(ctx, -2, "host");
    duk_push_c_function(ctx, recordFunction, 1);
    duk_put_prop_string(ctx, -2, "record");
    duk_push_c_function(ctx, callFunction, 2);
    duk_put_prop_string(ctx, -2, "call");
    duk_push_c_function(ctx, printFunction, DUK_VARARGS);
    duk_put_prop_string(ctx, -2, "print");
    pushScriptObject(ctx, IScript(kScriptApplication, Session::current().GetSessionWorkspace()));
    duk_put_prop_string(ctx, -2, "app");
    // Arguments come last, so one named like a global above, for example "app", replaces it for
    // this run.
    for (const auto& [name, value] : setup->params->GetArguments()) {
        pushData(ctx, value);
        duk_put_prop_lstring(ctx, -2, name.data(), name.size());
    }
    duk_pop(ctx);
    return 0;
}

// The error at the top of the stack: its code (`number`, else kScriptErrorRun), its message and
// its line.
struct RunError {
    ErrorCode code = kScriptErrorRun;
    std::u16string text;     // as recorded: the error's text with its line
    std::u16string message;  // the error's message
    int32_t line = -1;
};

// Expects the error on top and leaves one value there. A thrown value that is no Error, as in
// throw "x", keeps the default code and line -1, and "x" becomes both text and message.
RunError runError(duk_context* ctx)
{
    RunError error;
    if (duk_is_error(ctx, -1)) {
        duk_get_prop_string(ctx, -1, "lineNumber");
        if (duk_is_number(ctx, -1))
            error.line = duk_get_int(ctx, -1);
        duk_pop(ctx);
        duk_get_prop_string(ctx, -1, "number");
        // A failed run never answers the success code, whatever the error's number says.
        if (duk_is_number(ctx, -1) && duk_get_int(ctx, -1) != kSuccess)
            error.code = duk_get_int(ctx, -1);
        duk_pop(ctx);
        duk_get_prop_string(ctx, -1, "message");
        if (duk_is_string(ctx, -1))
            error.message = stringAt(ctx, -1);
        duk_pop(ctx);
    }
    // Must follow the property reads, since stringAt turns the error on the stack into a string.
    error.text = stringAt(ctx, -1);
    if (error.message.empty())
        error.message = error.text;
    if (error.line >= 0 && error.text.find(u"(line ") == std::u16string::npos)
        error.text += u" (line " + HostText::fromUTF8(std::to_string(error.line)) + u")";
    return error;
}

// Evaluates the source in a heap of its own. On success the completion value goes into the
// parameters' request data; on failure the error.
bool evaluate(const std::string& source, const std::string& fileName, RunState& run, RunScriptParams& params,
              const std::shared_ptr<IScriptRequestData>& result, const std::shared_ptr<IScript>& target,
              RunError& error)
{
    // Names are checked before a heap exists, so this exit has nothing to destroy.
    for (const auto& argument : params.GetArguments()) {
        if (!isIdentifier(argument.first)) {
            error = {kScriptErrorBadValue, u"invalid argument name \"" + HostText::fromUTF8(argument.first) + u"\"",
                     {}, -1};
            error.message = error.text;
            return false;
        }
    }
    // The null arguments select the engine's default memory functions; only the fatal handler is
    // the host's.
    duk_context* ctx = duk_create_heap(nullptr, nullptr, nullptr, nullptr, fatalError);
    if (!ctx) {
        error.text = error.message = u"the script engine could not start";
        return false;
    }
    bool ok = false;
    SetupData setup{&run, &params};
    if (duk_safe_call(ctx, installGlobals, &setup, 0, 1) != DUK_EXEC_SUCCESS) {
        error = runError(ctx);
    } else {
        // Drops the one result slot of the protected call, leaving an empty stack for the
        // compilation.
        duk_pop(ctx);
        // The compile call takes the file name from the top of the stack and uses it in its
        // errors.
        duk_push_string(ctx, fileName.c_str());
        if (duk_pcompile_lstring_filename(ctx, 0, source.data(), source.size()) != 0) {
            error = runError(ctx);
        } else if (duk_pcall(ctx, 0) != DUK_EXEC_SUCCESS) {
            error = runError(ctx);
        } else {
            ok = true;
            // The completion value is that of the last expression evaluated. Undefined adds no
            // return data.
            if (!duk_is_undefined(ctx, -1)) {
                ScriptData value;
                std::string why;
                // A value the host cannot take is returned as its text instead of failing a run
                // that succeeded: a plain object gives "[object Object]", and null gives "null".
                if (!convertValue(ctx, -1, value, why))
                    value = ScriptData::string(stringAt(ctx, -1));
                result->AppendReturnData(target.get(), scriptID("rslt"), value);
            }
        }
    }
    // Each path after the heap's creation arrives here. The result and the error are already
    // copied into host types, so nothing kept points into the heap.
    duk_destroy_heap(ctx);
    return ok;
}

bool endsWith(const std::string& text, const std::string& end)
{
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the ending. Case matters.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string fileName(const std::string& path)
{
    // "a/b.jsx" gives "b.jsx"; a path without a slash is returned whole.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace scriptRunnerDetail

// Keeps the "JavaScript" manager in execution state 1 while any run is active.
struct ScriptRunScope {
    explicit ScriptRunScope(ScriptHost& host) : fHost(host)
    {
        // Counts the runs now executing; IScriptRunner::run reads the count to limit nesting.
        ++fHost.fDepth;
        setState(1);
    }
    ~ScriptRunScope()
    {
        // A nested run that ends leaves the state at 1; only the outermost one sets it back to 0.
        if (--fHost.fDepth == 0)
            setState(0);
    }
    ScriptRunScope(const ScriptRunScope&) = delete;
    ScriptRunScope& operator=(const ScriptRunScope&) = delete;

    static void setState(int32_t state)
    {
        for (ScriptManager& manager : Session::current().scriptManagers()) {
            if (manager.language == kJavaScriptLanguage)
                manager.state = state;
        }
    }
    ScriptHost& fHost;
};

ScriptHost& ScriptHost::current()
{
    static ScriptHost host;
    return host;
}

// Hands back the handler that was in place, so the caller can restore it later.
ScriptHost::CallHandler ScriptHost::setCallHandler(CallHandler handler)
{
    CallHandler before = std::move(fCallHandler);
    fCallHandler = std::move(handler);
    return before;
}

// Leaves the depth, the active list and the next run number as they are: runs in progress still
// unwind correctly, and numbers keep rising, which the search in run() depends on.
void ScriptHost::reset()
{
    fScriptsFolder = IDFile();
    fRunnerAvailable = true;
    fCallHandler = nullptr;
    clearRuns();
    fRunLimit = kDefaultRunLimit;
    fFailingExtractions.clear();
}

// Removes the records of active runs as well, so code that adds to a record has to look it up and
// accept finding none.
void ScriptHost::clearRuns()
{
    fRuns.clear();
}

void ScriptHost::setRunLimit(size_t limit)
{
    fRunLimit = limit;
    // Applied at once, so a lower limit drops old records without waiting for the next run to end.
    trimRuns();
}

const ScriptRunRecord* ScriptHost::run(uint64_t number) const
{
    // Binary search works because records are appended with rising numbers and removal keeps their
    // order. Null means the number was never used or its record was dropped. The pointer leads
    // into fRuns and ends with the record.
    auto found = std::lower_bound(fRuns.begin(), fRuns.end(), number,
                                  [](const ScriptRunRecord& record, uint64_t n) { return record.number < n; });
    return found != fRuns.end() && found->number == number ? &*found : nullptr;
}

void ScriptHost::recordLine(uint64_t run, const std::u16string& line)
{
    // A line for a record that was cleared during the run is dropped silently.
    if (ScriptRunRecord* kept = record(run))
        kept->records.push_back(line);
}

void ScriptHost::trimRuns()
{
    // Goes from the oldest record on and steps over active ones, so the count may stay above the
    // limit. With a limit of 2 and runs 5, 6, 7 of which 5 is active, 6 is erased and 5 and 7
    // remain.
    auto at = fRuns.begin();
    while (fRuns.size() > fRunLimit && at != fRuns.end()) {
        if (std::find(fActive.begin(), fActive.end(), at->number) != fActive.end())
            ++at;
        else
            at = fRuns.erase(at);
    }
}

ErrorCode IScriptRunner::run(const std::string& source, const std::string& file, RunScriptParams& params,
                             std::u16string error) const
{
    namespace detail = scriptRunnerDetail;
    ScriptHost& host = ScriptHost::current();
    ScriptRunRecord record;
    record.file = file;
    record.showError = params.GetShowErrorAlert();
    record.invokeDebugger = params.GetInvokeDebugger();
    // The depth before this run is counted: 0 for an outermost run, 1 for one started by its
    // script.
    record.depth = host.fDepth;
    const uint64_t number = host.fNextRun++;
    record.number = number;
    // Stored before the script starts, since lines are recorded into it by number during the run.
    host.fRuns.push_back(std::move(record));
    // The record stays while the run is active; the oldest finished ones go beyond the limit.
    struct Active {
        ScriptHost& host;
        Active(ScriptHost& h, uint64_t n) : host(h) { host.fActive.push_back(n); }
        ~Active()
        {
            // pop_back removes the right number because runs nest: the last one started ends
            // first. This destructor runs at return, after the error has been written into the
            // record, so trimming cannot take the record away too early.
            host.fActive.pop_back();
            host.trimRuns();
        }
    } active(host, number);

    // Everything a former run left in the parameters is replaced, so they can be used again.
    params.fResult = std::make_shared<IScriptRequestData>();
    params.fTarget = std::make_shared<IScript>(kScriptApplication, Session::current().GetSessionWorkspace());
    params.fErrorCode = kSuccess;
    params.fErrorMessage.clear();
    params.fErrorLine = -1;
    detail::RunError failure;
    // A problem found by RunFile comes in as `error` and takes the same path as a script failure,
    // so it too is recorded and, if asked for, shown. No script code runs in this case or the
    // next.
    if (!error.empty()) {
        failure.code = kFailure;
        // The depth counts runs already executing, so kMaxScriptRunDepth nested runs are accepted
        // and the next one is refused.
        failure.text = failure.message = error;
    } else if (host.fDepth >= kMaxScriptRunDepth) {
        failure.code = kScriptErrorTooDeep;
        failure.text = failure.message = scriptErrorText(kScriptErrorTooDeep) + u" (more than " +
                                         HostText::fromUTF8(std::to_string(kMaxScriptRunDepth)) + u" runs)";
    } else {
        ScriptRunScope scope(host);
        // Takes the dictionary's generation at the start, against which each later call is
        // compared.
        detail::RunState state{&host, number, scripting::Dictionary::current().generation(), kSuccess, {}};
        if (detail::evaluate(source, detail::fileName(file.empty() ? "script" : file), state, params, params.fResult,
                             params.fTarget, failure))
            return kSuccess;
    }
    // Looked up again by number, not held as a pointer from before, because the script may have
    // started runs or cleared the records.
    if (ScriptRunRecord* kept = host.record(number))
        kept->error = failure.text;
    // Keeps the parameters from showing success after a failed run.
    params.fErrorCode = failure.code != kSuccess ? failure.code : kScriptErrorRun;
    // The parameters get the bare message with the line apart, while the record and the alert use
    // the text that includes the line.
    params.fErrorMessage = failure.message;
    params.fErrorLine = failure.line;
    if (params.GetShowErrorAlert()) {
        const std::u16string where = file.empty() ? u"script" : HostText::fromUTF8(detail::fileName(file));
        Session::current().showAlert(AlertKind::Error, where + u": " + failure.text);
    }
    // The return value tells only that the run failed; the specific code is in the parameters.
    return kFailure;
}

ErrorCode IScriptRunner::RunFile(RunScriptParams& params) const
{
    namespace detail = scriptRunnerDetail;
    const std::string& path = fFile.GetPath();
    // Cleared so that an old value is not reported as the reason. A stream need not set errno, in
    // which case EIO is used below.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!in)
        return run({}, path, params,
                   u"cannot read the script file \"" + HostText::fromUTF8(path) + u"\": " +
                       HostText::fromUTF8(std::strerror(errno != 0 ? errno : EIO)));
    text << in.rdbuf();  // an empty file reads as nothing and runs as nothing
    // Tested after opening, so an unreadable .jsxbin file reports the read error and not its kind.
    if (detail::endsWith(path, ".jsxbin"))
        return run({}, path, params, u"a compiled script cannot be run");
    // The file's bytes are taken as UTF-8 and encoded anew for the engine. The full path goes into
    // the record; run() passes only its last part to the engine.
    return run(detail::toEngineText(HostText::fromUTF8(text.str())), path, params, {});
}

ErrorCode IScriptRunner::RunScript(const std::u16string& script, RunScriptParams& params) const
{
    // The empty file name makes the engine and the alert call the source "script".
    return run(scriptRunnerDetail::toEngineText(script), {}, params, {});
}

// The caller owns the runner. Null is a normal answer when the host has runners switched off, so
// it must be checked.
std::unique_ptr<IScriptRunner> IScriptEngine::QueryScriptRunner() const
{
    if (!ScriptHost::current().runnerAvailable())
        return nullptr;
    return std::make_unique<IScriptRunner>();
}

const IScriptEngine* ScriptManager::QueryDefaultEngine() const
{
    // One engine object is shared by all managers and lives until the program ends; the caller
    // does not own it. Languages other than JavaScript have none.
    static const IScriptEngine engine;
    return language == kJavaScriptLanguage ? &engine : nullptr;
}

ErrorCode ScriptUtils::GetScriptsFolder(IDFile& folder, int32_t) const
{
    // `folder` is left untouched on failure, and the integer argument has no effect.
    const IDFile& scripts = ScriptHost::current().scriptsFolder();
    if (scripts.IsEmpty())
        return kFailure;
    folder = scripts;
    return kSuccess;
}

std::unique_ptr<IScriptRunner> ScriptUtils::QueryScriptRunner(const IDFile& file) const
{
    // The file itself is not looked at here; one that cannot be read is reported by RunFile.
    if (!ScriptHost::current().runnerAvailable())
        return nullptr;
    return std::make_unique<IScriptRunner>(file);
}

const ScriptManager* ScriptUtils::QueryScriptManager(int32_t language) const
{
    // Returns the first manager of that language as a pointer into the session's own list, which
    // the caller must not delete. Null when there is none.
    for (const ScriptManager& manager : Session::current().scriptManagers())
        if (manager.language == language)
            return &manager;
    return nullptr;
}

const ScriptInfoManager* ScriptUtils::QueryScriptInfoManager(const ScriptRequestContext& context) const
{
    // A single shared manager, handed out only for a JavaScript context and not owned by the
    // caller.
    static const ScriptInfoManager manager;
    return context.language == kJavaScriptLanguage ? &manager : nullptr;
}

} // namespace host
