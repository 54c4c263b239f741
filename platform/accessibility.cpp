/*
 * Turns captions into the text an assistive tool reads and ties a caption to the control it names.
 * NameBy stores the cleaned caption as the control's name; SpokenName prefers a stored name and
 * falls back to a caption.
 */
#include "platform/accessibility.h"

#include "platform/controls.h"

namespace platform {

std::string WithoutAccessKey(std::string_view caption) {
    std::string text;
    text.reserve(caption.size());
    for (std::size_t k = 0; k < caption.size(); ++k) {
        // "&" shows the next character underlined; "&&" shows one "&".
        if (caption[k] == '&' && ++k == caption.size()) break;
        text += caption[k];
    }
    return text;
}

std::string CaptionAsName(std::string_view caption) {
    std::string name = WithoutAccessKey(caption);
    std::size_t end = name.find_last_not_of(' ');
    // One final dash goes, then the second search drops the blanks before it: "Mines - " becomes
    // "Mines ", then "Mines".
    if (end != std::string::npos && name[end] == '-') name.erase(end);
    end = name.find_last_not_of(' ');
    name.erase(end == std::string::npos ? 0 : end + 1);
    return name;
}

void NameBy(Control& control, Label& caption) {
    // Both links are set before the name, since SetAccessibleName can notify the backend, which
    // may then read them.
    control.label_ = &caption;
    caption.labelFor_ = &control;
    control.SetAccessibleName(CaptionAsName(caption.Caption()));
}

std::string SpokenName(const Control& control) {
    // A number is read with its name, where a screen reader reads first: "Время: 42".
    if (IsNumber(control.AccessibleRole()) && !control.AccessibleValue().empty()) {
        if (control.AccessibleName().empty()) return control.AccessibleValue();
        return control.AccessibleName() + ": " + control.AccessibleValue();
    }
    if (!control.AccessibleName().empty()) return control.AccessibleName();
    // A label naming another control loses its dash too, matching the name NameBy gave.
    if (auto* label = dynamic_cast<const Label*>(&control))
        return control.AccessibleLabelFor() ? CaptionAsName(label->Caption()) : WithoutAccessKey(label->Caption());
    if (auto* form = dynamic_cast<const Form*>(&control)) return form->Caption();
    return {};
}

}  // namespace platform
