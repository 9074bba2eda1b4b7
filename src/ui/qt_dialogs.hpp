// SPDX-License-Identifier: GPL-3.0-or-later
// The Dialogs interface in Qt: German message boxes centred on the screen,
// the file dialogs, the print dialog of the report, and showing and hiding
// the text, progress and analysis windows.
#pragma once

#include <QMessageBox>
#include <memory>

#include "ui/controls.hpp"

namespace karvento {

class AnalysisWindow;
class ExplanationWindow;
class ProgressWindow;

// A message box as the program shows it: title "Warnung", "Fehler" or
// "Informationen" with the matching icon, the buttons "OK", or "&Ja" and
// "&Nein" ("&Ja" the default, "&Nein" for Escape), or those and "Abbrechen"
// (then for Escape), centred on the screen when shown.
std::unique_ptr<QMessageBox> BuildMessageBox(MessageKind kind, const std::string& text, MessageButtons buttons,
                                             QWidget* parent);

class QtDialogs : public Dialogs {
public:
    QtDialogs(QWidget* main_window, ExplanationWindow* explanation_window, ProgressWindow* progress_window)
        : main_window_(main_window), explanation_window_(explanation_window), progress_window_(progress_window)
    {
    }
    // The analysis window, once it exists.
    void SetAnalysisWindow(AnalysisWindow* analysis) { analysis_ = analysis; }

    Answer Message(MessageKind kind, const std::string& text, MessageButtons buttons) override;
    Answer MessageWithDetail(MessageKind kind, const std::string& text, const std::string& detail,
                             MessageButtons buttons) override;
    std::optional<std::string> AskOpenFileName() override;
    std::optional<std::string> AskSaveFileName(const std::string& suggestion) override;
    std::optional<std::string> AskExportFileName(const std::string& suggestion) override;
    std::optional<std::string> AskReportFileName(const std::string& suggestion) override;
    std::optional<std::string> PrintReport(const ReportPage& page) override;
    std::optional<AnalysisState> Analysis() override;
    void ShowExplanation() override;
    void HideExplanation() override;
    void ShowProgress() override;
    void HideProgress() override;
    void CloseMainWindow() override;
    void ShowAnalysis() override;
    void ResultChanged() override;
    void DocumentChanged() override;
    void SetClipboardText(const std::string& text) override;
    std::optional<std::string> AskText(const std::string& title, const std::string& label,
                                       const std::string& value) override;
    std::optional<RectangleInput> AskRectangle(const RectangleInput& start) override;

private:
    QWidget* main_window_;
    ExplanationWindow* explanation_window_;
    ProgressWindow* progress_window_;
    AnalysisWindow* analysis_ = nullptr;
    bool analysis_shown_ = false;
};

}  // namespace karvento
