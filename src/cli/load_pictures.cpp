// SPDX-License-Identifier: GPL-3.0-or-later
#include <dlfcn.h>

#include <filesystem>

#include "cli/pictures.hpp"

namespace karvento::cli {

const PicturesModule* LoadPicturesModule(std::string& reason)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        reason = "cannot find the program's folder: " + ec.message();
        return nullptr;
    }
    const fs::path folder = program.parent_path();
    reason.clear();
    for (const fs::path& candidate :
         {folder / "libkarvento_pictures.so", folder / KARVENTO_PICTURES_FROM_BIN / "libkarvento_pictures.so"}) {
        if (!fs::exists(candidate, ec)) continue;
        void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reason = ::dlerror();
            continue;
        }
        using Entry = const PicturesModule* (*)();
        if (auto entry = reinterpret_cast<Entry>(::dlsym(handle, "karvento_pictures_module"))) return entry();
        reason = "the picture module has no entry point";
    }
    if (reason.empty()) reason = "the picture module libkarvento_pictures.so is not installed beside the program";
    return nullptr;
}

}  // namespace karvento::cli
