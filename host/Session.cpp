#include "host/Session.h"

namespace host {

Session& Session::current()
{
    static Session session;
    return session;
}

void Session::addString(const std::string& language, const std::u16string& key, const std::u16string& text)
{
    fStrings[language][key] = text;
}

std::u16string Session::translate(const std::u16string& key) const
{
    auto table = fStrings.find(fLanguage);
    if (table != fStrings.end()) {
        auto it = table->second.find(key);
        if (it != table->second.end())
            return it->second;
    }
    return key;
}

int Session::showAlert(AlertKind kind, const std::u16string& text)
{
    fAlerts.push_back({kind, text, {}, 1});
    return 1;
}

int Session::askQuestion(const std::u16string& text, const std::vector<std::u16string>& buttons, int defaultButton)
{
    int answer = defaultButton;
    if (!fAnswers.empty()) {
        answer = fAnswers.front();
        fAnswers.pop_front();
    }
    fAlerts.push_back({AlertKind::Question, text, buttons, answer});
    return answer;
}

} // namespace host
