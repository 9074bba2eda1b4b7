// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/field_panel.hpp"

#include <charconv>
#include <cmath>

#include "model/format.hpp"

namespace karvento {

namespace {

std::size_t Index(FieldInput f) { return static_cast<std::size_t>(f); }

// Four significant digits; FormatGerman decides the decimal mark.
std::string Number(double v) { return FormatGerman("%.4g", v); }

// A share is a fraction of one: 0.25 becomes 25.000 followed by a percent sign.
std::string Percent(Extended share) { return FormatGerman("%.3Lf %%", share * 100); }

std::string Cell(const HotSpot& h) { return "Zelle (" + std::to_string(h.column) + ", " + std::to_string(h.row) + ")"; }

}  // namespace

std::optional<double> ParseFieldNumber(const std::string& text, const UnitSpelling& unit)
{
    return ParseAmountValue(text, unit, DecimalMarks::PointOrComma);
}

const UnitSpelling& OperatingSpelling(OperatingQuantity q)
{
    // PowerMilliwatt leaves the switch and shares the fallback below, so any value not listed also
    // reads as milliwatts.
    switch (q) {
    case OperatingQuantity::CurrentMilliampere: return units::kMilliampere;
    case OperatingQuantity::VoltageVolt: return units::kVolt;
    case OperatingQuantity::PowerMilliwatt: break;
    }
    return units::kMilliwatt;
}

const UnitSpelling& FieldUnit(FieldInput f, OperatingQuantity q)
{
    // The operating value's unit follows the chosen quantity. Any value of the input enum not
    // listed here falls back to plain numbers.
    switch (f) {
    case FieldInput::CellSize:
    case FieldInput::PeakSize: return units::kMicrometre;
    case FieldInput::OperatingValue: return OperatingSpelling(q);
    case FieldInput::Tcr1:
    case FieldInput::Tcr2: return units::kPpmPerKelvin;
    case FieldInput::PowerLimit: return units::kWattPerMmSquared;
    }
    return units::kPlain;
}

namespace {

// The inputs as numbers, with a hint for each that cannot be used.
struct ParsedInput {
    std::optional<double> cell_size, value, tcr1, tcr2, limit, peak_size;
    std::array<std::string, kFieldInputCount> hints;

    bool Fine(FieldInput f) const { return hints[Index(f)].empty(); }
    // The figures in physical units can be computed.
    bool Physical() const
    {
        // The power limit may be blank, but it must carry no hint. Blank cell size, operating
        // value or peak size leaves the physical figures out.
        return cell_size && value && peak_size && Fine(FieldInput::CellSize) && Fine(FieldInput::OperatingValue) &&
               Fine(FieldInput::PowerLimit) && Fine(FieldInput::PeakSize);
    }
    // Precondition: Physical() is true, because this dereferences cell_size, value and peak_size.
    PhysicalInput ForPhysical(OperatingQuantity quantity) const
    {
        PhysicalInput in{*cell_size, {quantity, *value}, limit};
        in.peak_size_um = *peak_size;
        return in;
    }
};

ParsedInput Parse(const FieldPanelInput& input)
{
    ParsedInput p;
    const auto text = [&](FieldInput f) -> const std::string& { return input.text[Index(f)]; };
    // A field is blank if it holds only spaces and tabs; anything else goes to the parser.
    const auto blank = [&](FieldInput f) { return text(f).find_first_not_of(" \t") == std::string::npos; };
    // A field's number, or a hint for it; empty fields give `empty_value`.
    const auto number = [&](FieldInput f, std::optional<double> empty_value) -> std::optional<double> {
        // Blank fields are not errors: TCRs become 0 ppm/K, and the peak size becomes the
        // PhysicalInput default. Cell size, operating value and limit stay empty.
        if (blank(f)) return empty_value;
        const auto v = ParseFieldNumber(text(f), FieldUnit(f, input.quantity));
        if (!v) p.hints[Index(f)] = "Bitte eine Zahl eingeben, z. B. 2,5.";
        return v;
    };
    p.cell_size = number(FieldInput::CellSize, std::nullopt);
    p.value = number(FieldInput::OperatingValue, std::nullopt);
    p.tcr1 = number(FieldInput::Tcr1, 0.0);
    p.tcr2 = number(FieldInput::Tcr2, 0.0);
    p.limit = number(FieldInput::PowerLimit, std::nullopt);
    p.peak_size = number(FieldInput::PeakSize, PhysicalInput{}.peak_size_um);
    // Range checks of the analysis, as hints at their fields.
    if (p.cell_size && !(*p.cell_size > 0)) p.hints[Index(FieldInput::CellSize)] = GermanText(AnalysisProblem::CellSize);
    if (p.value && !(*p.value > 0)) {
        const AnalysisProblem problem = input.quantity == OperatingQuantity::CurrentMilliampere ? AnalysisProblem::Current
                                        : input.quantity == OperatingQuantity::VoltageVolt     ? AnalysisProblem::Voltage
                                                                                               : AnalysisProblem::Power;
        p.hints[Index(FieldInput::OperatingValue)] = GermanText(problem);
    }
    // A limit of exactly 0 is accepted, unlike the other quantities.
    if (p.limit && !(*p.limit >= 0)) p.hints[Index(FieldInput::PowerLimit)] = GermanText(AnalysisProblem::PowerLimit);
    if (p.peak_size && !(*p.peak_size > 0))
        p.hints[Index(FieldInput::PeakSize)] = GermanText(AnalysisProblem::PeakSize);
    return p;
}

// The averaged peak's lines, and the limit's verdict on the value it is
// taken on.
std::string AveragedLines(const PhysicalFigures& f, const ParsedInput& in, const FieldPanelAveraged& averaged)
{
    const std::string square = Text(MessageId::AveragedOverSquare, Language::German, {Number(*in.peak_size)});
    std::string out;
    bool pending = false;
    // Three cases. Figures are shown once they exist. While the average is computed, the line says
    // so. When computing yielded nothing, the line gives the reason. With no peak and no
    // computation, the line is left out.
    if (f.averaged) {
        const AveragedFigures& a = *f.averaged;
        const std::string over = AveragedSquareText(a, Number(*in.peak_size), Language::German);
        out += "Gemittelte Spitzen-Leistungsdichte: " + Number(a.power_density_w_per_mm2) + " W/mm² ± " +
               FormatGerman("%.2g", a.power_uncertainty) + " (" + over + ")\n";
        out += "Gemittelte Spitzen-Stromdichte: " + Number(a.current_density_a_per_mm) + " A/mm ± " +
               FormatGerman("%.2g", a.current_uncertainty) + " (" + over + ")";
    } else if (averaged.running) {
        pending = true;
        out += "Gemittelte Spitzen-Leistungs- und Stromdichte (" + square + "): werden berechnet …";
    } else if (averaged.peak) {
        out += "Gemittelte Spitzen-Leistungsdichte (" + square + "): keine, " +
               AveragedUnavailableText(averaged.peak, Language::German);
    }
    if (!in.limit) return out;
    if (!out.empty()) out += "\n";
    out += "Grenze " + Number(*in.limit) + " W/mm²";
    // While the average is pending, no verdict is given, so the cell value's verdict is not shown
    // and then overturned.
    if (pending) return out + ": das Urteil folgt mit der gemittelten Spitze.";
    if (!f.within_limit) return out;
    // The verdict names its source: the averaged peak when present, otherwise the cell value.
    out += f.averaged ? " (gemittelte Spitze)" : " (Zellwert bei der Auflösung der Zeichnung)";
    return out + ": " + (*f.within_limit ? "eingehalten" : "ÜBERSCHRITTEN");
}

}  // namespace

std::optional<AveragedPeakOptions> AveragedPeakRequest(const CurrentField* field, const FieldPanelInput& input)
{
    // This parses exactly as ComputeFieldPanel does, so a computation is requested only for the
    // inputs whose figures the panel can show.
    const ParsedInput in = Parse(input);
    if (field == nullptr || !in.Physical()) return std::nullopt;
    return AveragedPeakOptionsFor(in.ForPhysical(input.quantity));
}

FieldPanelView ComputeFieldPanel(const CurrentField* field, const FieldPanelInput& input,
                                 const FieldPanelAveraged& averaged)
{
    const ParsedInput in = Parse(input);
    FieldPanelView view;
    view.hints = in.hints;
    if (field == nullptr) {
        view.figures = "Noch kein Ergebnis: bitte zuerst „Rechnung starten“.";
        return view;
    }

    std::string& out = view.figures;
    // The drive is 1 A, so the dissipated power in watts equals R in ohms (P = I²R).
    out = "Widerstand bei 1 A: R = " + FormatGerman("%.6Lg", field->total_power) + " Ω\n";
    if (field->peak_current) {
        // Per mm of width where the cell size is known, else per cell width.
        const HotSpot& h = *field->peak_current;
        // Example: a peak of 2 A per cell width with 50 µm cells is 2 / 0.05 mm = 40 A/mm.
        const bool per_mm = in.cell_size && *in.cell_size > 0;
        out += "Größte Stromdichte: " +
               (per_mm ? FormatGerman("%.4Lg", h.value / (*in.cell_size / 1000.0L)) + " A/mm bei 1 A"
                       : FormatGerman("%.4Lg", h.value) + " A je Zellbreite") +
               " in " + Cell(h) + ", das " + FormatGerman("%.2Lf", h.ratio_to_mean) +
               "-Fache des Mittels über den stromführenden Film\n";
    }
    if (field->peak_power) {
        const HotSpot& h = *field->peak_power;
        out += "Heißester Punkt (größte Leistungsdichte): " + FormatGerman("%.4Lg", h.value) + " W je Zelle in " + Cell(h) +
               ", das " + FormatGerman("%.2Lf", h.ratio_to_mean) + "-Fache des Mittels über den stromführenden Film\n";
    }
    const auto& share = field->power_share;
    out += "Anteile an der Leistung (= Empfindlichkeit von R): Widerstand 1 " +
           Percent(share[material_code(Material::Wid1)]) + ", Widerstand 2 " +
           Percent(share[material_code(Material::Wid2)]) + "\n";

    // TCR figures need both coefficients to have parsed without hints. Blank coefficients count as
    // 0 and still qualify.
    if (in.tcr1 && in.tcr2 && in.Fine(FieldInput::Tcr1) && in.Fine(FieldInput::Tcr2)) {
        const AnalysisResult<double> tcr = LayoutTcr(*field, {*in.tcr1, *in.tcr2});
        out += tcr ? "Temperaturkoeffizient der Anordnung: " + FormatGerman("%.2f", *tcr) + " ppm/K\n"
                   : std::string(GermanText(tcr.problem())) + "\n";
    }

    // Without valid physical inputs, the panel ends with this prompt. Any hints stay at their
    // fields through view.hints.
    if (!in.Physical()) {
        out += "Mit Zellgröße und Arbeitspunkt folgen Stromdichte und Leistungsdichte in physikalischen Einheiten.";
        return view;
    }
    // The averaged peak computed so far is passed along, so a limit verdict can use it when
    // present.
    const AnalysisResult<PhysicalFigures> f = ToPhysicalUnits(*field, in.ForPhysical(input.quantity), averaged.peak);
    if (!f) {
        out += GermanText(f.problem());
        return view;
    }
    out += "Bei " + Number(*in.value) + " " + OperatingUnit(input.quantity) + " und " + Number(*in.cell_size) +
           " µm Zellgröße: I = " + Number(f->current_a * 1e3) + " mA, U = " + Number(f->voltage_v) +
           " V, P = " + Number(f->power_w * 1e3) + " mW\n";
    out += "Stromdichte bei der Auflösung der Zeichnung: höchstens " + Number(f->peak_current_density_a_per_mm) +
           " A/mm, im Mittel über den stromführenden Film " + Number(f->mean_current_density_a_per_mm) + " A/mm\n";
    out += "Leistungsdichte bei der Auflösung der Zeichnung: höchstens " + Number(f->peak_power_density_w_per_mm2) +
           " W/mm², im Mittel " + Number(f->mean_power_density_w_per_mm2) + " W/mm²";
    // The averaged-peak and limit lines are appended only when AveragedLines produced text.
    if (const std::string lines = AveragedLines(*f, in, averaged); !lines.empty()) out += "\n" + lines;
    return view;
}

}  // namespace karvento
