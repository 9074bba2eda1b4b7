// SPDX-License-Identifier: GPL-3.0-or-later
#include <dlfcn.h>

#include <filesystem>

#include "cli/drawings.hpp"
#include "cli/pictures.hpp"

namespace karvento::cli {

namespace {

// The entry point `symbol` of the module `file` beside the program (the
// build tree) or where it is installed; nullptr, and why, when there is none.
void* LoadModule(const char* file, const char* symbol, const char* what, std::string& reason)
{
    namespace fs = std::filesystem;
    // Nothing else passes ec into a throwing overload, so the filesystem calls below report their
    // failures through it.
    std::error_code ec;
    // The program's own path comes from the /proc/self/exe link, so the search is relative to the
    // running binary and not to the current directory.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        reason = "cannot find the program's folder: " + ec.message();
        return nullptr;
    }
    const fs::path folder = program.parent_path();
    // Starting empty lets an empty reason after the loop mean that no candidate existed; a failed
    // dlopen or a missing symbol leaves its own text, and the last such failure is the one
    // reported.
    reason.clear();
    for (const fs::path& candidate :
         {folder / file, folder / KARVENTO_PICTURES_FROM_BIN / file}) {
        if (!fs::exists(candidate, ec)) continue;
        // RTLD_NOW resolves every symbol while loading, so a module with unresolved symbols fails
        // here, with dlerror's text, and not during drawing.
        void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reason = ::dlerror();
            continue;
        }
        if (void* entry = ::dlsym(handle, symbol)) return entry;
        reason = std::string("the ") + what + " module has no entry point";
    }
    if (reason.empty()) reason = std::string("the ") + what + " module " + file + " is not installed beside the program";
    return nullptr;
}

}  // namespace

const PicturesModule* LoadPicturesModule(std::string& reason)
{
    using Entry = const PicturesModule* (*)();
    void* entry = LoadModule("libkarvento_pictures.so", "karvento_pictures_module", "picture", reason);
    // The entry is called at once, and the module table it returns is the result.
    return entry ? reinterpret_cast<Entry>(entry)() : nullptr;
}

const DrawingsModule* LoadDrawingsModule(std::string& reason)
{
    using Entry = const DrawingsModule* (*)();
    void* entry = LoadModule("libkarvento_drawings.so", "karvento_drawings_module", "drawing", reason);
    return entry ? reinterpret_cast<Entry>(entry)() : nullptr;
}

}  // namespace karvento::cli
