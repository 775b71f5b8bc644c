#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/task.h"
#include "features/profiles/profile.h"
#include "features/profiles/profile_providers.h"

namespace pelmora {

// One line of profile input: the profile, or what is wrong with it.
struct ProfileLine {
    int number = 0;
    std::optional<PassportProfile> profile;
    std::string error;  // "line N: field F: ..." when there is no profile
};

// JSON lines, one profile per line, as `pelmora passport` prints them (its "image", "text",
// "mrzProven" and "sources" are skipped); blank lines are skipped too.
std::vector<ProfileLine> parseProfileLines(std::string_view text);

// `pelmora profiles list|add FILE|-|remove ID|export` against the shared profile state, so a
// running window sees every change. Exit status 0, 1 when something failed, 2 for a usage error.
class ProfilesCommand {
public:
    struct Io {
        std::function<void(const std::string&)> out, err;
        // FILE's or (for "-") standard input's text; throws when it cannot be read.
        std::function<Task<std::string>(std::string)> readInput;
    };
    explicit ProfilesCommand(StateScope& state) : state_(state) {}
    Task<int> run(std::vector<std::string> args, Io io);

    static constexpr const char* kUsage =
        "usage: pelmora profiles list              one JSON line per profile\n"
        "       pelmora profiles add FILE.json|-   add the profiles of FILE (JSON lines; - reads stdin)\n"
        "       pelmora profiles remove ID         remove a profile, its cookies and its saved logins\n"
        "       pelmora profiles export            every profile in full, as JSON lines on stdout\n";

private:
    Task<int> add(std::string source, Io io);
    Task<int> remove(std::string id, Io io);
    StateScope& state_;
};

}  // namespace pelmora
