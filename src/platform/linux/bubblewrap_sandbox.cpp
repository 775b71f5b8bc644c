#include "platform/linux/bubblewrap_sandbox.h"

#include <algorithm>
#include <filesystem>

namespace pelmora {

std::vector<std::string> BubblewrapSandbox::wrap(const std::vector<std::string>& argv,
                                                 const std::vector<std::string>& readable) const {
    std::vector<std::string> out{program_,     "--unshare-all", "--die-with-parent", "--new-session",
                                 "--cap-drop", "ALL",           "--ro-bind",         "/usr",
                                 "/usr",       "--proc",        "/proc",             "--dev",
                                 "/dev",       "--ro-bind-try", "/etc/ld.so.cache",  "/etc/ld.so.cache",
                                 "--chdir",    "/"};
    // Merged /usr keeps these as links into /usr; older systems have them as folders.
    std::vector<std::string> linkedTops;
    for (const char* top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
        std::error_code ec;
        auto status = std::filesystem::symlink_status(top, ec);
        if (ec || !std::filesystem::exists(status)) continue;
        if (std::filesystem::is_symlink(status)) {
            out.insert(out.end(), {"--symlink", std::filesystem::read_symlink(top, ec).string(), top});
            linkedTops.emplace_back(top);
        } else {
            out.insert(out.end(), {"--ro-bind", top, top});
        }
    }
    auto bind = [&](const std::string& path) {
        std::error_code ec;
        auto absolute = std::filesystem::absolute(path, ec).string();
        if (ec) return;
        // The sandbox has these as on the host, and bubblewrap cannot mount on a path that runs
        // through a link (/bin/sh where /bin links into /usr).
        auto within = [&](const std::string& top) { return absolute.starts_with(top + "/"); };
        if (within("/usr") || std::ranges::any_of(linkedTops, within)) return;
        out.insert(out.end(), {"--ro-bind-try", absolute, absolute});
    };
    if (!argv.empty()) bind(argv[0]);
    for (const auto& path : readable) bind(path);
    out.push_back("--");
    out.insert(out.end(), argv.begin(), argv.end());
    return out;
}

}  // namespace pelmora
