// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-ins for the toolkit: controls that only remember what they were
// told, and dialogs that answer from a script and record what was shown.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/controls.hpp"
#include "ui/main_window_layout.hpp"

namespace karvento::test {

// The last values the logic set for one control. item -1 means no list item is chosen. text holds
// what was typed and takes precedence in Text().
struct FakeControl {
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    std::string caption;
    std::string tooltip;
    Colour colour{};
    int item = -1;
    std::vector<Colour> item_colours;
    std::string text;   // typed into a list
    int left = 0, top = 0, width = 0, height = 0;
};

class FakeControls : public Controls {
public:
    // Starts every control with its design caption and item index, so Text() returns the design's
    // item text before the logic has set anything.
    FakeControls()
    {
        for (const ControlDesign& design : MainWindowControls()) {
            (*this)[design.id].caption = design.caption;
            (*this)[design.id].item = design.item_index;
        }
    }

    FakeControl& operator[](Control c) { return controls[static_cast<std::size_t>(c)]; }

    void SetWindowCaption(const std::string& caption) override { window_caption = caption; }
    void PlaceWindow(int left, int top, int width, int height) override
    {
        window_left = left;
        window_top = top;
        client_width = width;
        client_height = height;
    }
    void SetBounds(Control c, int left, int top, int width, int height) override
    {
        FakeControl& f = (*this)[c];
        f.left = left;
        f.top = top;
        f.width = width;
        f.height = height;
    }
    void SetEnabled(Control c, bool enabled) override { (*this)[c].enabled = enabled; }
    void SetVisible(Control c, bool visible) override { (*this)[c].visible = visible; }
    void SetCaption(Control c, const std::string& caption) override { (*this)[c].caption = caption; }
    void SetColour(Control c, Colour colour) override { (*this)[c].colour = colour; }
    void SetToolTip(Control c, const std::string& text) override { (*this)[c].tooltip = text; }
    void SetChecked(Control c, bool checked) override { (*this)[c].checked = checked; }
    void SetAreaToolTip(const std::string& text) override { area_tooltip = text; }
    int ItemIndex(Control c) const override { return controls[static_cast<std::size_t>(c)].item; }
    // Choosing an item clears typed text, and SetText sets the item to -1, so the two never both
    // hold a value. After Type(c, "100"), Text gives "100" until an item is chosen again.
    void SetItemIndex(Control c, int index) override
    {
        (*this)[c].item = index;
        (*this)[c].text.clear();
    }
    // What was typed, else the chosen item's text.
    std::string Text(Control c) const override
    {
        const FakeControl& f = controls[static_cast<std::size_t>(c)];
        const std::vector<std::string>& items = DesignOf(c).items;
        // If no text was typed and the item lies outside the design's list, the empty text comes
        // back.
        if (!f.text.empty() || f.item < 0 || f.item >= static_cast<int>(items.size())) return f.text;
        return items[static_cast<std::size_t>(f.item)];
    }
    void SetText(Control c, const std::string& text) override
    {
        (*this)[c].item = -1;
        (*this)[c].text = text;
    }
    void SetAreaCursor(AreaCursor c) override { cursor = c; }
    void SetItemColour(Control c, int index, Colour colour) override
    {
        auto& colours = (*this)[c].item_colours;
        // The vector grows to index + 1, so colours set out of order leave default Colour entries
        // in the gaps.
        if (colours.size() <= static_cast<std::size_t>(index)) colours.resize(static_cast<std::size_t>(index) + 1);
        colours[static_cast<std::size_t>(index)] = colour;
    }
    // The user types into a list.
    void Type(Control c, const std::string& text) { SetText(c, text); }

    std::array<FakeControl, kControlCount> controls{};
    std::string window_caption;
    std::string area_tooltip;
    AreaCursor cursor = AreaCursor::Normal;
    int client_width = -1, client_height = -1, window_left = -1, window_top = -1;
};

struct ShownMessage {
    MessageKind kind;
    std::string text;
    MessageButtons buttons;
    std::string detail = {};
};

class ScriptedDialogs : public Dialogs {
public:
    // Never takes from the answer script. It answers Ok to an Ok-only box and No to any question.
    Answer MessageWithDetail(MessageKind kind, const std::string& text, const std::string& detail,
                             MessageButtons buttons) override
    {
        messages.push_back({kind, text, buttons, detail});
        // The callback runs after the message is recorded, so it already finds the message in
        // messages.
        if (on_message) on_message(messages.back());
        return buttons == MessageButtons::Ok ? Answer::Ok : Answer::No;
    }
    Answer Message(MessageKind kind, const std::string& text, MessageButtons buttons) override
    {
        // Ok-only boxes answer Ok without taking from the script. Questions take answers in order.
        // A question with the script empty fails the test and is answered No.
        messages.push_back({kind, text, buttons});
        if (on_message) on_message(messages.back());
        if (buttons == MessageButtons::Ok) return Answer::Ok;
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text;
            return Answer::No;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> AskOpenFileName() override { return NextFileName("open"); }
    std::optional<std::string> AskSaveFileName(const std::string& suggestion) override
    {
        suggestions.push_back(suggestion);
        return NextFileName("save");
    }
    std::optional<std::string> AskExportFileName(const std::string& suggestion) override
    {
        suggestions.push_back(suggestion);
        return NextFileName("export");
    }
    std::optional<std::string> AskReportFileName(const std::string& suggestion) override
    {
        suggestions.push_back(suggestion);
        return NextFileName("report");
    }
    // An empty print_failure stands for a print that went through. Otherwise the string is
    // returned as printing's answer.
    std::optional<std::string> PrintReport(const ReportPage& page) override
    {
        printed.push_back(page);
        return print_failure;
    }
    std::optional<AnalysisState> Analysis() override { return analysis; }
    void ShowExplanation() override { explanation_visible = true; }
    void HideExplanation() override { explanation_visible = false; }
    void ShowProgress() override
    {
        progress_visible = true;
        ++progress_shows;
        // The callback runs with progress_visible already set, so it sees the window as up.
        if (on_show_progress) on_show_progress();
    }
    void HideProgress() override { progress_visible = false; }
    void CloseMainWindow() override { ++close_requests; }
    void ShowAnalysis() override { ++analysis_shows; }
    void ResultChanged() override { ++result_changes; }
    void DocumentChanged() override { ++document_changes; }
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    // Text dialogs take their answer from the same file_names queue as the file dialogs, so a test
    // must queue names in the order the dialogs appear.
    std::optional<std::string> AskText(const std::string&, const std::string&, const std::string& value) override
    {
        asked_values.push_back(value);
        return NextFileName("text");
    }
    std::optional<RectangleInput> AskRectangle(const RectangleInput& start) override
    {
        rectangle_start = start;
        // An unscripted rectangle dialog fails the test and returns no rectangle. The start values
        // are kept either way.
        if (rectangles.empty()) {
            ADD_FAILURE() << "unexpected rectangle dialog";
            return std::nullopt;
        }
        const std::optional<RectangleInput> r = rectangles.front();
        rectangles.pop_front();
        return r;
    }

    // The dialog kind is recorded before the queue is checked, so file_dialogs counts even
    // unscripted dialogs. A queued std::nullopt is returned unchanged.
    std::optional<std::string> NextFileName(const char* dialog)
    {
        file_dialogs.push_back(dialog);
        if (file_names.empty()) {
            ADD_FAILURE() << "unexpected file dialog: " << dialog;
            return std::nullopt;
        }
        const std::optional<std::string> name = file_names.front();
        file_names.pop_front();
        return name;
    }

    std::vector<ShownMessage> messages;
    std::function<void(const ShownMessage&)> on_message;  // runs while the box is open
    std::deque<Answer> answers;          // answers to Yes/No questions, in order
    std::deque<std::optional<std::string>> file_names;  // what the file dialogs return, in order
    std::vector<std::string> file_dialogs;              // the file dialogs shown: open, save, export, report
    std::vector<std::string> suggestions;               // the names they offered
    std::function<void()> on_show_progress; // runs while the progress window is up
    bool explanation_visible = false;
    bool progress_visible = false;
    int progress_shows = 0;
    int analysis_shows = 0;
    int result_changes = 0;
    int document_changes = 0;
    int close_requests = 0;
    std::string clipboard;
    std::vector<std::string> asked_values;              // the values the text dialogs started with
    std::deque<std::optional<RectangleInput>> rectangles;  // what the rectangle dialogs return
    std::optional<RectangleInput> rectangle_start;
    std::vector<ReportPage> printed;            // the reports handed to the print dialog
    std::optional<std::string> print_failure;   // what printing answers
    std::optional<AnalysisState> analysis;      // what the analysis window holds
};

}  // namespace karvento::test
