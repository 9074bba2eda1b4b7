// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/heat_panel.hpp"

#include <cmath>

#include "model/format.hpp"
#include "model/messages.hpp"
#include "model/substrate_header.hpp"
#include "ui/field_panel.hpp"

namespace karvento {

namespace {

// A number as the program's windows show them (a decimal point, whatever
// the locale).
std::string German(const char* format, double v) { return FormatGerman(format, v); }

// Shows the value with up to six significant digits followed by the unit of its quantity. For
// example, a current of 12.5 gives "12.5 mA". A quantity outside the three cases gives an empty
// string.
std::string DriveText(OperatingPoint drive)
{
    switch (drive.quantity) {
    case OperatingQuantity::CurrentMilliampere: return German("%.6g", drive.value) + " mA";
    case OperatingQuantity::VoltageVolt: return German("%.6g", drive.value) + " V";
    case OperatingQuantity::PowerMilliwatt: return German("%.6g", drive.value) + " mW";
    }
    return {};
}

// Joins the numbers with single blanks, so {3, 4, 5} gives "3 4 5". An empty list gives an empty
// string.
std::string Widths(const std::vector<int>& widths)
{
    std::string s;
    for (int w : widths) s += (s.empty() ? "" : " ") + std::to_string(w);
    return s;
}

// "25.4x25.4" (also "25,4 × 25,4"), empty for the default, or the drawing
// area; "X; Y" (also "X Y"), empty for centred.
bool ReadSubstrateFields(std::string size, std::string offset, SubstrateArea& area)
{
    // The area is reset on every call, because ReadHeatPanel calls this function a second time
    // with the same area.
    area = SubstrateArea{};
    const auto trim = [](std::string t) {
        // Only blanks are trimmed. A text made only of blanks becomes empty.
        const std::size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
        return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
    };
    const auto replace = [](std::string t, const std::string& from, const std::string& to) {
        // The search resumes after the inserted text, so a replacement that contains from is not
        // replaced again.
        for (std::size_t at = t.find(from); at != std::string::npos; at = t.find(from, at + to.size())) t.replace(at, from.size(), to);
        return t;
    };
    size = trim(size);
    if (size == kDrawingAreaText) {
        area.drawing_area = true;
    } else if (!size.empty()) {
        // "25,4 × 25,4" becomes "25.4x25.4": the multiplication sign is turned into x, the blanks
        // are removed and the comma becomes a point.
        size = replace(replace(replace(size, "\u00d7", "x"), " ", ""), ",", ".");
        const auto pair = ParseMillimetrePair(size, 'x', 1e-6);
        if (!pair) return false;
        area.size_mm = pair;
    }
    offset = trim(offset);
    if (!offset.empty()) {
        // A semicolon becomes a blank, and the text is split at the first blank. "3; 4" becomes "3
        // 4", which splits into "3" and a y that is trimmed to "4".
        offset = replace(offset, ";", " ");
        const std::size_t gap = offset.find(' ');
        if (gap == std::string::npos) return false;
        const auto x = ParseFieldNumber(offset.substr(0, gap)), y = ParseFieldNumber(trim(offset.substr(gap)));
        // Each coordinate must lie between 0 and 1000 mm inclusive. A NaN fails every comparison
        // and is refused.
        if (!x || !y || !(*x >= 0 && *x <= 1000 && *y >= 0 && *y <= 1000)) return false;
        area.offset_mm = std::array<double, 2>{*x, *y};
    }
    return true;
}

}  // namespace

// Every field is read even after a failure, so each bad field gets its own hint. out.input is set
// only when every heat field parses and passes its range check. The drive and the sweep fields are
// read apart from that, and their hints never withhold out.input.
HeatPanelRead ReadHeatPanel(const HeatPanelInput& in)
{
    HeatPanelRead out;
    const auto text = [&](HeatField f) { return in.text[static_cast<std::size_t>(f)]; };
    const auto hint = [&](HeatField f, AnalysisProblem p) { out.hints[static_cast<std::size_t>(f)] = GermanText(p); };
    // Each field on its own, with the check of the analysis for its value.
    HeatInput input;
    // The cell size comes from the caller, not from a field.
    input.cell_size_um = in.cell_size_um;
    bool usable = true;
    const auto number = [&](HeatField f, double& into, AnalysisProblem problem, const UnitSpelling& unit,
                             bool empty_is_zero = false) {
        const std::string t = text(f);
        std::optional<double> v = ParseFieldNumber(t, unit);
        // Only the TCR fields use this. For them a blank or all-space text counts as 0, while any
        // other field left blank gets its hint.
        if (!v && empty_is_zero && t.find_first_not_of(' ') == std::string::npos) v = 0.0;
        if (!v) {
            hint(f, problem);
            usable = false;
            return;
        }
        into = *v;
    };
    number(HeatField::Conductivity, input.substrate.conductivity_w_per_mk, AnalysisProblem::Conductivity, units::kWattPerMetreKelvin);
    number(HeatField::Thickness, input.substrate.thickness_um, AnalysisProblem::Thickness, units::kMicrometre);
    number(HeatField::HeatTransfer, input.substrate.heat_transfer_w_per_m2k, AnalysisProblem::HeatTransfer, units::kWattPerSquareMetreKelvin);
    number(HeatField::Ambient, input.substrate.ambient_c, AnalysisProblem::Ambient, units::kCelsius);
    number(HeatField::Reference, input.reference_c, AnalysisProblem::Reference, units::kCelsius);
    number(HeatField::Tcr1, input.tcr.wid1, AnalysisProblem::Tcr1, units::kPpmPerKelvin, true);
    number(HeatField::Tcr2, input.tcr.wid2, AnalysisProblem::Tcr2, units::kPpmPerKelvin, true);
    // Both adhesive fields report the same problem, AnalysisProblem::Adhesive.
    number(HeatField::AdhesiveThickness, input.substrate.adhesive_thickness_um, AnalysisProblem::Adhesive, units::kMicrometre);
    number(HeatField::AdhesiveConductivity, input.substrate.adhesive_conductivity_w_per_mk, AnalysisProblem::Adhesive,
           units::kWattPerMetreKelvin);
    number(HeatField::TerminationResistance, input.substrate.termination_k_per_w, AnalysisProblem::Termination,
           units::kKelvinPerWatt);
    number(HeatField::TemperatureLimit, input.t_limit_c, AnalysisProblem::TemperatureLimit, units::kCelsius);
    input.substrate.mounting = in.mounting;
    if (!ReadSubstrateFields(text(HeatField::SubstrateSize), text(HeatField::SubstrateOffset), input.substrate.area)) {
        // The text is read again with the offset left empty. If the size alone still fails, the
        // hint goes to the size field, otherwise to the offset field.
        const bool size_bad = !ReadSubstrateFields(text(HeatField::SubstrateSize), "", input.substrate.area);
        hint(size_bad ? HeatField::SubstrateSize : HeatField::SubstrateOffset, AnalysisProblem::SubstrateSize);
        usable = false;
    }
    // The ranges, as the heat analysis checks them: each value alone in
    // inputs that are otherwise fine, so its refusal goes to its field.
    if (usable) {
        const HeatField fields[] = {HeatField::Conductivity,      HeatField::Thickness,
                                    HeatField::HeatTransfer,      HeatField::Ambient,
                                    HeatField::Reference,         HeatField::Tcr1,
                                    HeatField::Tcr2,              HeatField::AdhesiveThickness,
                                    HeatField::AdhesiveConductivity, HeatField::TerminationResistance,
                                    HeatField::TemperatureLimit};
        for (HeatField f : fields) {
            HeatInput alone;
            // A fixed cell size of 100 is used, not the caller's, so that the check judges field f
            // alone.
            alone.cell_size_um = 100;
            switch (f) {
            case HeatField::Conductivity: alone.substrate.conductivity_w_per_mk = input.substrate.conductivity_w_per_mk; break;
            case HeatField::Thickness: alone.substrate.thickness_um = input.substrate.thickness_um; break;
            case HeatField::HeatTransfer: alone.substrate.heat_transfer_w_per_m2k = input.substrate.heat_transfer_w_per_m2k; break;
            case HeatField::Ambient: alone.substrate.ambient_c = input.substrate.ambient_c; break;
            case HeatField::Reference: alone.reference_c = input.reference_c; break;
            case HeatField::Tcr1: alone.tcr.wid1 = input.tcr.wid1; break;
            case HeatField::Tcr2: alone.tcr.wid2 = input.tcr.wid2; break;
            case HeatField::AdhesiveThickness: alone.substrate.adhesive_thickness_um = input.substrate.adhesive_thickness_um; break;
            case HeatField::AdhesiveConductivity:
                alone.substrate.adhesive_conductivity_w_per_mk = input.substrate.adhesive_conductivity_w_per_mk;
                break;
            case HeatField::TerminationResistance: alone.substrate.termination_k_per_w = input.substrate.termination_k_per_w; break;
            case HeatField::TemperatureLimit:
                // Judged against the ambient typed, when that is one.
                alone.t_limit_c = input.t_limit_c;
                // A non-finite ambient, or one at or below -273.15, is not copied. Its own check
                // reports it, and the limit is judged against the default ambient instead.
                if (std::isfinite(input.substrate.ambient_c) && input.substrate.ambient_c > -273.15)
                    alone.substrate.ambient_c = input.substrate.ambient_c;
                break;
            default: break;
            }
            if (const auto problem = CheckHeatInput(alone)) {
                hint(f, *problem);
                usable = false;
            }
        }
    }
    if (usable) out.input = input;

    // Text that does not parse leaves the value at 0. CheckDrive then decides whether that is
    // refused, and the hint is its hint.
    OperatingPoint drive{in.quantity, 0};
    if (const auto v = ParseFieldNumber(text(HeatField::Drive), OperatingSpelling(in.quantity))) drive.value = *v;
    if (const auto problem = CheckDrive(drive)) hint(HeatField::Drive, *problem);
    else out.drive = drive;

    const auto to = ParseFieldNumber(text(HeatField::SweepTo), units::kMilliwatt);
    // The end of the sweep must be finite and above zero, so 0, infinity and NaN are refused.
    if (to && std::isfinite(*to) && *to > 0) out.sweep_to_mw = *to;
    else out.hints[static_cast<std::size_t>(HeatField::SweepTo)] = GermanText(AnalysisProblem::SweepRange);
    const auto n = ParseFieldNumber(text(HeatField::SweepPoints));
    // The number of points must be a whole number from 2 to 1000. "50" passes, while "2.5" and "1"
    // are refused.
    if (n && *n >= 2 && *n <= 1000 && std::floor(*n) == *n) out.sweep_points = static_cast<int>(*n);
    else out.hints[static_cast<std::size_t>(HeatField::SweepPoints)] = GermanText(AnalysisProblem::SweepRange);
    return out;
}

// The line with R kalt always comes first. Runaway with a known largest stable drive returns at
// once, and so does a destroyed film. Without a state or film figures only that first line is
// returned. Runaway with no largest stable drive falls through to the state check.
std::string HeatFiguresText(const HeatResult& result, double r_cold_ohm, OperatingPoint drive, double ambient_c,
                            const std::optional<TemperatureFigures>& film, const std::optional<TemperatureFigures>& zone)
{
    std::string t = "R kalt: " + German("%.6g", r_cold_ohm) + " Ω (alle Zellen bei " + German("%.4g", ambient_c) + " °C)\n";
    if (result.outcome == HeatOutcome::Runaway && result.largest_stable)
        return t + Text(MessageId::HeatRunaway, Language::German, {DriveText(drive), DriveText(*result.largest_stable)}) + "\n";
    if (result.outcome == HeatOutcome::Destroyed)
        return t + Text(MessageId::HeatDestroyed, Language::German, {German("%.4g", result.t_max_c), German("%.4g", kFilmDestroyedC)}) +
               "\n";
    if (!result.state || !film) return t;
    const HeatState& s = *result.state;
    // The change from cold to warm is shown in percent. For example, 100 Ω cold and 103 Ω warm
    // give "+3 %".
    t += "R warm: " + German("%.6g", s.resistance_ohm) + " Ω (" + German("%+.3g", 100 * (s.resistance_ohm / r_cold_ohm - 1)) +
         " %)\n";
    // Amperes and watts are shown as milliamperes and milliwatts.
    t += "Betriebspunkt: " + German("%.4g", s.current_a * 1000) + " mA, " + German("%.4g", s.voltage_v) + " V, " +
         German("%.4g", s.power_w * 1000) + " mW\n";
    t += "T_max: " + German("%.4g", film->t_max_c) + " °C in Zelle (" + std::to_string(film->t_max_column) + ", " +
         std::to_string(film->t_max_row) + ")\n";
    // Above the limit the message is shown. Otherwise the margin, the limit minus the film's
    // T_max, is shown in kelvin.
    if (result.above_limit)
        t += Text(MessageId::HeatAboveLimit, Language::German, {German("%.4g", result.t_max_c), German("%.4g", result.t_limit_c)}) + "\n";
    else
        t += "Abstand zur Grenze " + German("%.4g", result.t_limit_c) + " °C: " + German("%.4g", result.t_limit_c - film->t_max_c) +
             " K\n";
    t += "Schicht: T_mittel " + German("%.4g", film->t_mean_c) + " °C, Gleichmäßigkeit U = " + German("%.3g", film->uniformity) +
         "\n";
    // The zone line is shown only when the zone has at least one cell.
    if (zone && zone->cells > 0)
        t += "Beheizte Zone: T_mittel " + German("%.4g", zone->t_mean_c) + " °C, T_min " + German("%.4g", zone->t_min_c) +
             " °C, U = " + German("%.3g", zone->uniformity) + "\n";
    t += "Gekoppelte Durchläufe: " + std::to_string(result.iterations) + "\n";
    return t;
}

std::string SubstrateText(const HeatInput& in, const SubstrateLayout& l)
{
    // A substrate that is the drawing area has no offset to show, so only its size and its
    // adiabatic edges are named.
    std::string t = l.drawing_area ? "Substrat: Zeichenfläche " + German("%.4g", l.width_mm) + " × " + German("%.4g", l.height_mm) +
                                         " mm, Ränder adiabatisch"
                                   : "Substrat: " + German("%.4g", l.width_mm) + " × " + German("%.4g", l.height_mm) +
                                         " mm, Zeichnung bei " + German("%.4g", l.offset_x_mm) + "; " +
                                         German("%.4g", l.offset_y_mm) + " mm";
    switch (in.substrate.mounting) {
    case Mounting::Air: t += ", freie Luft"; break;
    case Mounting::Sink: t += ", auf Kühlkörper geklebt"; break;
    case Mounting::Board:
        // Only soldering to a board names the number of terminations and their thermal resistance.
        t += ", auf Leiterplatte gelötet (" + std::to_string(l.terminations) + " Anschlussstellen je " +
             German("%.4g", in.substrate.termination_k_per_w) + " K/W)";
        break;
    }
    return t + "\n";
}

bool HeatAlarm(const HeatResult& r)
{
    // Runaway never raises the alarm, and neither does a steady state within the limit.
    return r.outcome == HeatOutcome::Destroyed || (r.outcome == HeatOutcome::Steady && r.above_limit);
}

std::string UniformityText(const UniformityResult& r)
{
    // Every outcome except Improved returns a single sentence at once.
    switch (r.outcome) {
    case UniformityOutcome::NotMeander: return PlainText(MessageId::HeatNotMeander, Language::German);
    case UniformityOutcome::NoImprovement: return PlainText(MessageId::HeatNoBetterWidths, Language::German);
    case UniformityOutcome::Cancelled: return "Abgebrochen.";
    case UniformityOutcome::Refused:
        return r.refusal ? RefusalText(*r.refusal, Language::German) : std::string("Nicht berechenbar.");
    case UniformityOutcome::Runaway:
        return "Die Heizung hat beim Betriebspunkt keinen stabilen Zustand (thermisches Durchgehen).";
    case UniformityOutcome::Improved: break;
    }
    std::string t = "Bahnbreiten in Zellen: " + Widths(r.before.widths) + " → " + Widths(r.after.widths) + "\n";
    bool moved = false;
    // The bridge line appears only when at least one shift is not zero.
    for (int s : r.after.bridge_shifts) moved = moved || s != 0;
    if (moved) t += "Bahnen an den Brücken gekürzt um: " + Widths(r.after.bridge_shifts) + " Zellen\n";
    // The change in U is relative. For example, 0.8 → 0.9 prints "+12.5 %".
    t += "Zone: U = " + German("%.3g", r.zone_before.uniformity) + " → " + German("%.3g", r.zone_after.uniformity) + " (" +
         German("%+.3g", 100 * (r.zone_after.uniformity / r.zone_before.uniformity - 1)) + " %)\n";
    // The change in cold resistance is shown with two significant digits.
    t += "R kalt: " + German("%.6g", r.r_cold_before_ohm) + " → " + German("%.6g", r.r_cold_after_ohm) + " Ω (" +
         German("%+.2g", 100 * (r.r_cold_after_ohm / r.r_cold_before_ohm - 1)) + " %)\n";
    return t;
}

// Gives, for example, "7 von 10 Leistungen berechnet; abgebrochen." The runaway clause appears
// only when the largest stable power is known, and that power is turned from watts into
// milliwatts.
std::string PowerSweepText(const HeatSweep& sweep, int powers)
{
    std::string t = std::to_string(sweep.points.size()) + " von " + std::to_string(powers) + " Leistungen berechnet";
    if (sweep.runaway && sweep.largest_stable_power_w)
        t += "; " + Text(MessageId::HeatSweepRunaway, Language::German,
                         {DriveText({OperatingQuantity::PowerMilliwatt, *sweep.largest_stable_power_w * 1000})});
    if (sweep.cancelled) t += "; abgebrochen";
    return t + ".";
}

}  // namespace karvento
