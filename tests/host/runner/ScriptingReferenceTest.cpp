// The scripting reference (docs/scripting.md) keeps up with the script dictionary: every method
// and property that scripts see once the logic plug-in is loaded is named there, as
// `OBJECT.NAME(` for a method and `OBJECT.NAME` for a property, OBJECT being how the reference
// writes the object that carries it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "host/PlugInManager.h"
#include "host/Session.h"
#include "host/scripting/ScriptDispatch.h"
#include "support/TempHome.h"

namespace ScriptingReferenceTest {

TEST(ScriptingReference, NamesEveryMethodAndPropertyOfTheScriptDictionary)
{
    TempHome home;
    host::PlugInManager& plugIns = host::Session::current().plugIns();
    std::string error;
    ASSERT_TRUE(plugIns.load(KOVA_LOGIC_PLUGIN, error)) << error;
    std::ifstream in(KOVA_SOURCE_DIR "/docs/scripting.md");
    const std::string reference((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(reference.empty());

    // How the reference writes each class's objects.
    const std::map<std::string, std::string> objects = {
        {"application", "app."},          {"KOVA logic object", "app.kovaLogic."}, {"KOVA event object", "app.kovaEvent."},
        {"document", "document."},        {"page", "page."},                       {"page item", "pageItem."},
        {"text frame", "textFrame."},     {"graphic frame", "graphicFrame."},      {"group", "group."},
        {"button", "button."},            {"multi-state object", "multiState."}};
    host::scripting::Dictionary& dictionary = host::scripting::Dictionary::current();
    size_t methods = 0;
    for (const host::scripting::Binding& binding : dictionary.bindings()) {
        if (!binding.element)
            continue;
        const std::string className = dictionary.className(binding.objectClass);
        const auto object = objects.find(className);
        ASSERT_NE(object, objects.end()) << "a class the reference has no name for: " << className;
        const bool method = binding.element->type == host::ScriptElementInfo::Type::Method;
        methods += method;
        const std::string named = "`" + object->second + binding.element->name + (method ? "(" : "");
        EXPECT_NE(reference.find(named), std::string::npos) << "docs/scripting.md does not name " << named;
    }
    EXPECT_GT(methods, 20u);
    plugIns.unloadAll();
}

}  // namespace ScriptingReferenceTest
