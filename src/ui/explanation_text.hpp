// SPDX-License-Identifier: GPL-3.0-or-later
// The text of the explanation window, section by section: the task, the
// input (with the red warning about the electrodes after it), the method,
// pastes and dimensions, the workspace, files and the history, the
// analyses, an application and the screen.
#pragma once

#include <string>
#include <vector>

namespace karvento {

struct ExplanationSection {
    std::string title;
    std::vector<std::string> paragraphs;
    bool warning = false;   // shown in red
};

const std::vector<ExplanationSection>& ExplanationSections();

}  // namespace karvento
