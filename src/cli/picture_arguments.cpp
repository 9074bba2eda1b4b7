// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/picture_arguments.hpp"

namespace karvento::cli {

namespace {

bool Given(const CLI::Option* option) { return option != nullptr && option->count() > 0; }

}  // namespace

void PictureArguments::Add(CLI::App& app)
{
    if (!kCanDraw) return;
    png_option = app.add_option("--png", png.path, "also draw the drawing area as a PNG picture")->type_name("OUT.png");
    view_option =
        app.add_option("--view", png.picture.view, "view for --png: regions (default), network, equipotentials or density")
            ->check(CLI::IsMember({"regions", "network", "equipotentials", "density"}))
            ->needs(png_option);
    dark_option = app.add_flag("--dark", png.picture.dark, "dark colour scheme for --png")->needs(png_option);
    lines_option = app.add_option("--lines", png.lines,
                                  "equipotential lines for --png --view equipotentials: 5, 10, 15, 20 or 25 (default: "
                                  "the file's)")
                       ->check(CLI::IsMember({5, 10, 15, 20, 25}))
                       ->needs(png_option);
    scale_option = app.add_option("--scale", png.picture.scale,
                                  "colour scale for --png --view density: linear (default, from 0 to the largest |J|) "
                                  "or log (the largest |J| and up to 4 decades below it)")
                       ->check(CLI::IsMember({"linear", "log"}))
                       ->needs(png_option);
}

void PictureArguments::AddDensityOnly(CLI::App& app)
{
    if (!kCanDraw) return;
    png.picture.view = "density";
    png_option = app.add_option("--png", png.path,
                                "also draw the density view as a PNG picture: the resistance material coloured by "
                                "|J|, the hot spot outlined, a colour bar to the right")
                     ->type_name("OUT.png");
    dark_option = app.add_flag("--dark", png.picture.dark, "dark colour scheme for --png")->needs(png_option);
    scale_option = app.add_option("--scale", png.picture.scale,
                                  "colour scale for --png: linear (default, from 0 to the largest |J|) or log (the "
                                  "largest |J| and up to 4 decades below it)")
                       ->check(CLI::IsMember({"linear", "log"}))
                       ->needs(png_option);
}

void PictureArguments::AddOutputs(std::vector<OutputFile>& outputs) const
{
    if (Given(png_option)) outputs.push_back({"--png", png.path});
}

std::optional<std::string> PictureArguments::Check() const
{
    if (Given(lines_option) && png.picture.view != "equipotentials")
        return std::string("--lines applies only to --view equipotentials");
    if (Given(scale_option) && png.picture.view != "density")
        return std::string("--scale applies only to --view density");
    return std::nullopt;
}

}  // namespace karvento::cli
