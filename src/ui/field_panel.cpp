// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/field_panel.hpp"

#include <charconv>
#include <cmath>

#include "model/format.hpp"

namespace karvento {

namespace {

std::size_t Index(FieldInput f) { return static_cast<std::size_t>(f); }

std::string Number(double v) { return FormatC("%.4g", v); }

std::string Percent(Extended share) { return FormatC("%.3Lf %%", share * 100); }

std::string Cell(const HotSpot& h) { return "Zelle (" + std::to_string(h.column) + ", " + std::to_string(h.row) + ")"; }

}  // namespace

std::optional<double> ParseFieldNumber(const std::string& text)
{
    std::string s = text;
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    s = s.substr(first, s.find_last_not_of(" \t") - first + 1);
    for (char& c : s)
        if (c == ',') c = '.';
    if (s.find_first_not_of("+-.0123456789eE") != std::string::npos) return std::nullopt;
    if (!s.empty() && s.front() == '+') s.erase(0, 1);
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

FieldPanelView ComputeFieldPanel(const CurrentField* field, const FieldPanelInput& input)
{
    FieldPanelView view;
    const auto text = [&](FieldInput f) -> const std::string& { return input.text[Index(f)]; };
    const auto blank = [&](FieldInput f) { return text(f).find_first_not_of(" \t") == std::string::npos; };
    // A field's number, or a hint for it; empty fields give `empty_value`.
    const auto number = [&](FieldInput f, std::optional<double> empty_value) -> std::optional<double> {
        if (blank(f)) return empty_value;
        const auto v = ParseFieldNumber(text(f));
        if (!v) view.hints[Index(f)] = "Bitte eine Zahl eingeben, z. B. 2,5.";
        return v;
    };

    const auto cell_size = number(FieldInput::CellSize, std::nullopt);
    const auto value = number(FieldInput::OperatingValue, std::nullopt);
    const auto tcr1 = number(FieldInput::Tcr1, 0.0);
    const auto tcr2 = number(FieldInput::Tcr2, 0.0);
    const auto limit = number(FieldInput::PowerLimit, std::nullopt);
    // Range checks of the analysis, as hints at their fields.
    if (cell_size && !(*cell_size > 0)) view.hints[Index(FieldInput::CellSize)] = GermanText(AnalysisProblem::CellSize);
    if (value && !(*value > 0)) {
        const AnalysisProblem p = input.quantity == OperatingQuantity::CurrentMilliampere ? AnalysisProblem::Current
                                  : input.quantity == OperatingQuantity::VoltageVolt       ? AnalysisProblem::Voltage
                                                                                           : AnalysisProblem::Power;
        view.hints[Index(FieldInput::OperatingValue)] = GermanText(p);
    }
    if (limit && !(*limit >= 0)) view.hints[Index(FieldInput::PowerLimit)] = GermanText(AnalysisProblem::PowerLimit);

    if (field == nullptr) {
        view.figures = "Noch kein Ergebnis: bitte zuerst „Rechnung starten“.";
        return view;
    }

    std::string& out = view.figures;
    out = "Widerstand bei 1 A: R = " + FormatC("%.6Lg", field->total_power) + " Ohm\n";
    if (field->peak_current) {
        // Per mm of width where the cell size is known, else per cell width.
        const HotSpot& h = *field->peak_current;
        const bool per_mm = cell_size && *cell_size > 0;
        out += "Größte Stromdichte: " +
               (per_mm ? FormatC("%.4Lg", h.value / (*cell_size / 1000.0L)) + " A/mm bei 1 A"
                       : FormatC("%.4Lg", h.value) + " A je Zellbreite") +
               " in " + Cell(h) + ", das " + FormatC("%.2Lf", h.ratio_to_mean) +
               "-Fache des Mittels über den stromführenden Film\n";
    }
    if (field->peak_power) {
        const HotSpot& h = *field->peak_power;
        out += "Heißester Punkt (größte Leistungsdichte): " + FormatC("%.4Lg", h.value) + " W je Zelle in " + Cell(h) +
               ", das " + FormatC("%.2Lf", h.ratio_to_mean) + "-Fache des Mittels über den stromführenden Film\n";
    }
    const auto& share = field->power_share;
    out += "Anteile an der Leistung (= Empfindlichkeit von R): Widerstand 1 " +
           Percent(share[material_code(Material::Wid1)]) + ", Widerstand 2 " +
           Percent(share[material_code(Material::Wid2)]) + "\n";

    if (tcr1 && tcr2 && view.hints[Index(FieldInput::Tcr1)].empty() && view.hints[Index(FieldInput::Tcr2)].empty()) {
        const AnalysisResult<double> tcr = LayoutTcr(*field, {*tcr1, *tcr2});
        out += tcr ? "Temperaturkoeffizient der Anordnung: " + FormatC("%.2f", *tcr) + " ppm/K\n"
                   : std::string(GermanText(tcr.problem())) + "\n";
    }

    const bool physical_ok = view.hints[Index(FieldInput::CellSize)].empty() &&
                             view.hints[Index(FieldInput::OperatingValue)].empty() &&
                             view.hints[Index(FieldInput::PowerLimit)].empty();
    if (!cell_size || !value || !physical_ok) {
        out += "Mit Zellgröße und Arbeitspunkt folgen Stromdichte und Leistungsdichte in physikalischen Einheiten.";
        return view;
    }
    const AnalysisResult<PhysicalFigures> f =
        ToPhysicalUnits(*field, {*cell_size, {input.quantity, *value}, limit});
    if (!f) {
        out += GermanText(f.problem());
        return view;
    }
    out += "Bei " + Number(*value) + " " + OperatingUnit(input.quantity) + " und " + Number(*cell_size) +
           " µm Zellgröße: I = " + Number(f->current_a * 1e3) + " mA, U = " + Number(f->voltage_v) +
           " V, P = " + Number(f->power_w * 1e3) + " mW\n";
    out += "Stromdichte: höchstens " + Number(f->peak_current_density_a_per_mm) + " A/mm, im Mittel " +
           Number(f->mean_current_density_a_per_mm) + " A/mm (Zellwerte in der Auflösung der Zeichnung; Mittel über "
           "den stromführenden Film)\n";
    out += "Leistungsdichte: höchstens " + Number(f->peak_power_density_w_per_mm2) + " W/mm², im Mittel " +
           Number(f->mean_power_density_w_per_mm2) + " W/mm²";
    if (f->within_limit)
        out += std::string("\nGrenze ") + Number(*limit) + " W/mm²: " +
               (*f->within_limit ? "eingehalten" : "ÜBERSCHRITTEN");
    return view;
}

}  // namespace karvento
