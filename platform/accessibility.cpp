/*
 * Works out the name an assistive tool reads for a control, from the name it was given or from a
 * caption stripped of its access key marks.
 */
#include "platform/accessibility.h"

#include "platform/controls.h"

namespace platform {

std::string WithoutAccessKey(std::string_view caption) {
    std::string text;
    text.reserve(caption.size());
    // "R&&D&" gives "R&D": each "&" is skipped and the character after it kept, and a last lone
    // "&" is dropped.
    for (std::size_t k = 0; k < caption.size(); ++k) {
        // "&" shows the next character underlined; "&&" shows one "&".
        if (caption[k] == '&' && ++k == caption.size()) break;
        text += caption[k];
    }
    return text;
}

// The links are set first, so a backend told of the new name already finds them.
void NameBy(Control& control, Label& caption) {
    control.label_ = &caption;
    caption.labelFor_ = &control;
    control.SetAccessibleName(WithoutAccessKey(caption.Caption()));
}

std::string SpokenName(const Control& control) {
    if (!control.AccessibleName().empty()) return control.AccessibleName();
    if (auto* label = dynamic_cast<const Label*>(&control)) return WithoutAccessKey(label->Caption());
    if (auto* form = dynamic_cast<const Form*>(&control)) return form->Caption();
    return {};
}

}  // namespace platform
