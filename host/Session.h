#pragma once
// The stand-in host's application: string tables, recorded alerts and questions (never blocking;
// answers are set in advance by a test or by the runner).
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace host {

enum class AlertKind { Error, Warning, Information, Question };

struct AlertRecord {
    AlertKind kind;
    std::u16string text;
    std::vector<std::u16string> buttons;  // empty for plain alerts
    int answer;                           // the button chosen, 1-based; 1 for plain alerts
};

class Session {
public:
    static Session& current();

    // String tables: key to localised text in the current user-interface language.
    void setLanguage(const std::string& language) { fLanguage = language; }
    const std::string& language() const { return fLanguage; }
    void addString(const std::string& language, const std::u16string& key, const std::u16string& text);
    // The translation of a key; a key without an entry translates to itself.
    std::u16string translate(const std::u16string& key) const;

    // Alerts and questions. A plain alert is recorded and answers 1. A question takes the next
    // queued answer, or the default button when none is queued.
    int showAlert(AlertKind kind, const std::u16string& text);
    int askQuestion(const std::u16string& text, const std::vector<std::u16string>& buttons, int defaultButton);
    void queueAnswer(int button) { fAnswers.push_back(button); }
    const std::vector<AlertRecord>& alerts() const { return fAlerts; }
    void clearAlerts() { fAlerts.clear(); fAnswers.clear(); }

private:
    std::string fLanguage = "en";
    std::map<std::string, std::map<std::u16string, std::u16string>> fStrings;
    std::vector<AlertRecord> fAlerts;
    std::deque<int> fAnswers;
};

} // namespace host
