// SPDX-License-Identifier: GPL-3.0-or-later
// The Dialogs interface in Qt: German message boxes centred on the screen,
// and showing and hiding the text and progress windows.
#pragma once

#include <QMessageBox>
#include <memory>

#include "ui/controls.hpp"

namespace karvento {

class AnalysisWindow;
class Form2Window;
class Form3Window;

// A message box as the program shows it: title "Warnung", "Fehler" or
// "Informationen" with the matching icon, the buttons "OK", or "&Ja" and
// "&Nein" ("&Ja" the default, "&Nein" for Escape), or those and "Abbrechen"
// (then for Escape), centred on the screen when shown.
std::unique_ptr<QMessageBox> BuildMessageBox(MessageKind kind, const std::string& text, MessageButtons buttons,
                                             QWidget* parent);

class QtDialogs : public Dialogs {
public:
    QtDialogs(QWidget* form1, Form2Window* form2, Form3Window* form3) : form1_(form1), form2_(form2), form3_(form3) {}
    // The analysis window, once it exists.
    void SetAnalysisWindow(AnalysisWindow* analysis) { analysis_ = analysis; }

    Answer Message(MessageKind kind, const std::string& text, MessageButtons buttons) override;
    std::optional<std::string> AskOpenFileName() override;
    std::optional<std::string> AskSaveFileName(const std::string& suggestion) override;
    std::optional<std::string> AskExportFileName(const std::string& suggestion) override;
    void ShowForm2() override;
    void HideForm2() override;
    void ShowForm3() override;
    void HideForm3() override;
    void CloseForm1() override;
    void ShowAnalysis() override;
    void ResultChanged() override;

private:
    QWidget* form1_;
    Form2Window* form2_;
    Form3Window* form3_;
    AnalysisWindow* analysis_ = nullptr;
};

}  // namespace karvento
