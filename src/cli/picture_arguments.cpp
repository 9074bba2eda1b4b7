// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/picture_arguments.hpp"

namespace karvento::cli {

namespace {

// True only when the option was registered and appeared on the command line; in a build without
// drawing every pointer stays null, so nothing counts as given.
bool Given(const CLI::Option* option) { return option != nullptr && option->count() > 0; }

// --svg and --pdf, beside --png.
void AddVectorOptions(CLI::App& app, PictureArguments& a)
{
    a.svg_option = app.add_option("--svg", a.png.svg_path,
                                  "also draw the drawing area as an SVG picture (vector shapes, the equipotential "
                                  "lines as polylines) with a legend below: R, a scale bar (with --cell-size or the "
                                  "file's pitch) and the operating point (when one is given)")
                       ->type_name("OUT.svg");
    a.pdf_option = app.add_option("--pdf", a.png.pdf_path, "also draw the drawing area as a one-page PDF, like --svg")
                       ->type_name("OUT.pdf");
}

}  // namespace

void PictureArguments::Add(CLI::App& app)
{
    // Without drawing support no option is registered, so these options are unknown to the parser
    // and Check finds nothing given.
    if (!kCanDraw) return;
    png_option = app.add_option("--png", png.path, "also draw the drawing area as a PNG picture")->type_name("OUT.png");
    AddVectorOptions(app, *this);
    AddViewOptions(app);
}

// For a picture with no file of its own: view_only lets the view options pass Check without --png,
// --svg or --pdf, and the default view is set before parsing so that an absent --view keeps
// equipotentials.
void PictureArguments::AddViewOnly(CLI::App& app)
{
    if (!kCanDraw) return;
    view_only = true;
    png.picture.view = "equipotentials";
    AddViewOptions(app);
    // The help texts from AddViewOptions speak of --png, --svg and --pdf, which this mode does not
    // add, so they are replaced.
    view_option->description("view of the picture: regions, network, equipotentials (default) or density");
    dark_option->description("dark colour scheme for the picture");
}

// The IsMember checks make the parser reject any other value, so later code only has to compare
// against the listed strings.
void PictureArguments::AddViewOptions(CLI::App& app)
{
    view_option = app.add_option("--view", png.picture.view,
                                 "view for --png, --svg and --pdf: regions (default), network, equipotentials or "
                                 "density")
                      ->check(CLI::IsMember({"regions", "network", "equipotentials", "density"}));
    dark_option = app.add_flag("--dark", png.picture.dark, "dark colour scheme for --png, --svg and --pdf");
    lines_option = app.add_option("--lines", png.lines,
                                  "equipotential lines for --view equipotentials: 5, 10, 15, 20 or 25 (default: the "
                                  "file's)")
                       ->check(CLI::IsMember({5, 10, 15, 20, 25}));
    AddDensityOptions(app, "--view density");
}

// applies_to is spliced into both help texts: "--view density" when any view can be chosen, "the
// pictures" when density is the only view.
void PictureArguments::AddDensityOptions(CLI::App& app, const std::string& applies_to)
{
    scale_option = app.add_option("--scale", png.picture.scale,
                                  "colour scale for " + applies_to +
                                      ": linear (default, from 0 to the largest value shown) or log (the largest "
                                      "value and up to 4 decades below it)")
                       ->check(CLI::IsMember({"linear", "log"}));
    quantity_option = app.add_option("--quantity", png.picture.quantity,
                                     "what " + applies_to +
                                         " colours the resistance material by: j (default, |J|; the colour bar in "
                                         "A/mm with --cell-size and an operating point, else in A per cell width "
                                         "at 1 A) or power (the power density; in W/mm^2, else in W per cell at "
                                         "1 A); the hot spot of that quantity is outlined")
                          ->check(CLI::IsMember({"j", "power"}));
}

// The view is fixed to density and no --view or --lines is added; their pointers stay null, so the
// view checks in Check always pass.
void PictureArguments::AddDensityOnly(CLI::App& app)
{
    if (!kCanDraw) return;
    png.picture.view = "density";
    png_option = app.add_option("--png", png.path,
                                "also draw the density view as a PNG picture: the resistance material coloured by "
                                "|J| (or by power, --quantity), the hot spot outlined, a colour bar to the right")
                     ->type_name("OUT.png");
    AddVectorOptions(app, *this);
    // --dark is added on its own because AddViewOptions would also bring --view and --lines.
    dark_option = app.add_flag("--dark", png.picture.dark, "dark colour scheme for --png, --svg and --pdf");
    AddDensityOptions(app, "the pictures");
}

// No --lines, --scale or --quantity here; --view may only switch between temperature, the preset
// default, and regions.
void PictureArguments::AddTemperature(CLI::App& app)
{
    if (!kCanDraw) return;
    png.picture.view = "temperature";
    png_option = app.add_option("--png", png.path,
                                "also draw the drawing area as a PNG picture: with --view temperature (the default) "
                                "every cell in the colour of its temperature, the hottest cell outlined, a colour "
                                "bar in degrees Celsius to the right (none at runaway)")
                     ->type_name("OUT.png");
    AddVectorOptions(app, *this);
    view_option = app.add_option("--view", png.picture.view,
                                 "view for --png, --svg and --pdf: temperature (default) or regions")
                      ->check(CLI::IsMember({"temperature", "regions"}));
    dark_option = app.add_flag("--dark", png.picture.dark, "dark colour scheme for --png, --svg and --pdf");
}

// Lists only the options actually given, so CheckOutputs sees exactly the files to be written; an
// explicitly empty path such as --png "" is listed and then refused there as empty.
void PictureArguments::AddOutputs(std::vector<OutputFile>& outputs) const
{
    if (Given(png_option)) outputs.push_back({"--png", png.path});
    if (Given(svg_option)) outputs.push_back({"--svg", png.svg_path});
    if (Given(pdf_option)) outputs.push_back({"--pdf", png.pdf_path});
}

std::optional<std::string> PictureArguments::Check() const
{
    // Order of the checks: first whether a picture is requested at all, then --lines against the
    // view, then --scale and --quantity against the view. Null pointers in the lists never count
    // as given.
    const bool picture = Given(png_option) || Given(svg_option) || Given(pdf_option);
    for (const CLI::Option* option : {view_option, dark_option, lines_option, scale_option, quantity_option})
        if (Given(option) && !picture && !view_only) return option->get_name() + " requires --png, --svg or --pdf";
    if (Given(lines_option) && png.picture.view != "equipotentials")
        return std::string("--lines applies only to --view equipotentials");
    for (const CLI::Option* option : {scale_option, quantity_option})
        if (Given(option) && png.picture.view != "density")
            return option->get_name() + " applies only to --view density";
    return std::nullopt;
}

}  // namespace karvento::cli
