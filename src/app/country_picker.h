#pragma once
#include <gtkmm.h>

#include <string>
#include <vector>

namespace pelmora {

struct CountryChoice {
    std::string code;  // as the passport's machine-readable lines write it: "CHN", "D", "XXA"
    std::string name;
};

// A button showing the chosen country's name that opens a list searchable by name or code.
class CountryPicker : public Gtk::MenuButton {
public:
    explicit CountryPicker(std::vector<CountryChoice> choices);
    // A code the list lacks is shown as it is, so a stored value is never hidden.
    void setCode(const std::string& code);
    const std::string& code() const { return code_; }
    sigc::signal<void(const std::string&)>& signalChosen() { return chosen_; }

private:
    std::string nameOf(const std::string& code) const;
    void choose(const std::string& code);

    std::vector<CountryChoice> choices_;
    std::string code_;
    Gtk::Label label_;
    Gtk::Popover popover_;
    Gtk::SearchEntry search_;
    Gtk::ListView list_;
    Glib::RefPtr<Gtk::StringFilter> filter_;
    Glib::RefPtr<Gtk::FilterListModel> filtered_;
    sigc::signal<void(const std::string&)> chosen_;
};

}  // namespace pelmora
