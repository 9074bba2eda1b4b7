// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/completion.hpp"

#include <vector>

namespace karvento::cli {

namespace {

// What follows an option on the command line.
enum class Value { None, Choice, OutputFile, Other };

// An option in the empty group counts as hidden, as --completion in karvento-cli is, and is never
// offered for completion.
bool Hidden(const CLI::Option* option) { return option->get_group().empty(); }

// The set of an IsMember check, from the type name CLI11 shows in the help
// ("TEXT:{regions,network}"); empty when there is none.
std::vector<std::string> Choices(const CLI::Option* option)
{
    // The set is the text between ":{" and the last "}", split at each comma with no trimming:
    // "TEXT:{regions,network}" gives "regions" and "network".
    const std::string type = option->get_type_name();
    const std::size_t open = type.find(":{");
    const std::size_t close = type.rfind('}');
    std::vector<std::string> choices;
    if (open == std::string::npos || close == std::string::npos || close < open) return choices;
    std::string item;
    for (std::size_t k = open + 2; k < close; ++k) {
        if (type[k] == ',') {
            choices.push_back(item);
            item.clear();
        } else {
            item += type[k];
        }
    }
    choices.push_back(item);
    return choices;
}

Value ValueOf(const CLI::Option* option)
{
    // A flag takes no value, so the word after it is completed as usual.
    if (option->get_expected_min() == 0) return Value::None;
    if (!Choices(option).empty()) return Value::Choice;
    const std::string type = option->get_type_name();
    // Type names such as "OUT.csv" (given to --levels) or "-|OUT" mark an output, whose value is
    // completed as any file name.
    if (type.rfind("OUT", 0) == 0 || type.rfind("-|OUT", 0) == 0) return Value::OutputFile;
    return Value::Other;
}

std::string Names(const CLI::Option* option)
{
    std::string names;
    // Short names come before long ones, each with its dashes and separated by a space, e.g. "-h
    // --help".
    for (const std::string& s : option->get_snames()) names += (names.empty() ? "-" : " -") + s;
    for (const std::string& l : option->get_lnames()) names += (names.empty() ? "--" : " --") + l;
    return names;
}

std::string Joined(const std::vector<std::string>& words, const char* separator)
{
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : separator) + w;
    return text;
}

// A case pattern of option names: "-h --help" as "-h|--help".
std::string Pattern(const std::vector<std::string>& names)
{
    // Entries are joined with "|" and the spaces inside each entry become "|" too, so {"-o --out",
    // "--levels"} gives "-o|--out|--levels".
    std::string p = Joined(names, "|");
    for (char& c : p)
        if (c == ' ') c = '|';
    return p;
}

// The lines completing the words of one app (no subcommands below it),
// indented by `indent`: the value of the option before the cursor, else an
// option name or FILE.
std::string AppCase(const CLI::App& app, const std::string& indent)
{
    std::vector<std::string> options, outputs, others;
    // The word before the cursor is checked first: after an option that takes a value, only that
    // value is completed and the function returns.
    std::string text = indent + "case $prev in\n";
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_positional() || Hidden(option)) continue;
        options.push_back(Names(option));
        switch (ValueOf(option)) {
        case Value::None: break;
        case Value::Choice:
            // Each option with a fixed set gets a branch of its own, since its words differ from
            // every other option's.
            text += indent + "    " + Pattern({Names(option)}) + ")\n";
            text += indent + "        _karvento_words '" + Joined(Choices(option), " ") + "'; return ;;\n";
            break;
        case Value::OutputFile: outputs.push_back(Names(option)); break;
        case Value::Other: others.push_back(Names(option)); break;
        }
    }
    if (!outputs.empty()) text += indent + "    " + Pattern(outputs) + ")\n" + indent + "        _karvento_files; return ;;\n";
    // Options taking numbers or other free text return with nothing to offer.
    if (!others.empty()) text += indent + "    " + Pattern(others) + ")\n" + indent + "        return ;;\n";
    text += indent + "esac\n";
    // With no value pending, a word starting with "-" completes the option names, and any other
    // word completes FILE as .kvt files and folders.
    text += indent + "if [[ $cur == -* ]]; then\n";
    text += indent + "    _karvento_words '" + Joined(options, " ") + "'\n";
    text += indent + "else\n";
    text += indent + "    _karvento_files kvt\n";
    text += indent + "fi\n";
    return text;
}

}  // namespace

std::string BashCompletionFunction(const CLI::App& app, const std::string& function_name)
{
    std::vector<const CLI::App*> subcommands;
    // The filter accepts every subcommand, so all registered subcommands are listed, not just
    // those a parse has seen.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) subcommands.push_back(sub);
    std::string text = function_name + "()\n{\n";
    text += "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n";
    // A program without subcommands, such as karvento-solve, completes its own options directly.
    if (subcommands.empty()) return text + AppCase(app, "    ") + "}\n";

    std::vector<std::string> names;
    for (const CLI::App* sub : subcommands) names.push_back(sub->get_name());
    text += "    local command='' i\n";
    // The subcommand is the first earlier word that names one; until there is one, `command` stays
    // empty.
    text += "    for ((i = 1; i < COMP_CWORD; i++)); do\n";
    text += "        case ${COMP_WORDS[i]} in\n";
    text += "            " + Joined(names, "|") + ") command=${COMP_WORDS[i]}; break ;;\n";
    text += "        esac\n";
    text += "    done\n";
    text += "    case $command in\n";
    std::vector<std::string> top;
    for (const CLI::Option* option : app.get_options())
        if (!option->get_positional() && !Hidden(option)) top.push_back(Names(option));
    // Before a subcommand is given, a dash completes the top-level options and anything else
    // completes the subcommand names.
    text += "    '')\n";
    text += "        if [[ $cur == -* ]]; then _karvento_words '" + Joined(top, " ") + "'; else _karvento_words '" +
            Joined(names, " ") + "'; fi ;;\n";
    // Each subcommand's branch holds its AppCase, indented one level deeper.
    for (const CLI::App* sub : subcommands) text += "    " + sub->get_name() + ")\n" + AppCase(*sub, "        ") + "        ;;\n";
    text += "    esac\n}\n";
    return text;
}

std::string BashCompletionScript(const std::vector<std::pair<std::string, const CLI::App*>>& programs)
{
    std::string text =
        "# Bash completion of karvento-cli and karvento-solve, made by `karvento-cli --completion bash`\n"
        "# from the programs' own option definitions.\n"
        "\n"
        "# The words of $1 that start with the word under the cursor.\n"
        "_karvento_words()\n"
        "{\n"
        "    local IFS=$' \\t\\n'\n"
        "    mapfile -t COMPREPLY < <(compgen -W \"$1\" -- \"$cur\")\n"
        "}\n"
        "\n"
        "# File names: with $1, those ending in .$1 and folders; else any.\n"
        "_karvento_files()\n"
        "{\n"
        "    compopt -o filenames 2>/dev/null\n"
        "    if [[ -n ${1-} ]]; then\n"
        "        mapfile -t COMPREPLY < <(compgen -f -X \"!*.$1\" -- \"$cur\"; compgen -d -- \"$cur\")\n"
        "    else\n"
        "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
        "    fi\n"
        "}\n";
    for (const auto& [command, app] : programs) {
        // The function name is "_" plus the command with dashes as underscores: "karvento-cli"
        // gives "_karvento_cli".
        std::string function = "_" + command;
        for (char& c : function)
            if (c == '-') c = '_';
        // Each function is followed by the `complete -F` line that binds it to its command.
        text += "\n" + BashCompletionFunction(*app, function) + "complete -F " + function + " " + command + "\n";
    }
    return text;
}

}  // namespace karvento::cli
