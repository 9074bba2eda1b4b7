// The desktop program: the shared state, the three windows, the dialogs
// and the main window's behaviour, wired together.
#pragma once

#include <memory>

#include "model/state.hpp"
#include "ui/form1_window.hpp"
#include "ui/form2_window.hpp"
#include "ui/main_form_logic.hpp"
#include "ui/qt_dialogs.hpp"

namespace karvento {

class Program {
public:
    // Message boxes and windows go through `dialogs` when given (tests),
    // otherwise through the real Qt dialogs. Needs a QApplication.
    explicit Program(Dialogs* dialogs = nullptr);

    // Shows the main window, measures its frame and runs the start-up
    // handler; the window then shows the empty grid (or closes on its first
    // paint when the screen is refused). A requested outer size (from
    // --size) takes the place of the screen's.
    void Start(int requested_width = 0, int requested_height = 0);

    State& state() { return *state_; }
    Form1Window& form1() { return form1_; }
    Form2Window& form2() { return form2_; }
    Form3Window& form3() { return form3_; }
    MainFormLogic& logic() { return logic_; }

private:
    std::unique_ptr<State> state_;
    Form1Window form1_;
    Form2Window form2_;
    Form3Window form3_;
    QtDialogs qt_dialogs_;
    MainFormLogic logic_;
};

}  // namespace karvento
