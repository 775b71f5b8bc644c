/*
 * Runs the list, export, add and remove verbs on the shared StateScope, ending with 0 for success,
 * 1 for failed work and 2 for wrong usage. Results go to io.out as one JSON object per line and
 * messages to io.err, so the output can be read by another program. For add, the input is split by
 * parseProfileLines and each good line is stored on its own, so a bad line does not undo the
 * others.
 */
#include "features/profiles/profiles_command.h"

#include <nlohmann/json.hpp>

#include "core/calendar.h"
#include "core/text.h"
#include "features/profiles/profile_json.h"

namespace pelmora {
namespace {

// Indent -1 keeps the object on one line, and the replace handler substitutes invalid UTF-8 where
// dump would otherwise throw.
std::string dumpLine(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// The fields a traveller's record cannot do without; dates must be real when given.
void check(const PassportProfile& p) {
    // Throws the same type as the JSON reader, so parseProfileLines reports both kinds of failure
    // in one place.
    if (trim(p.passportNo).empty()) throw ProfileJsonError("passportNo", "a passport number is needed");
    if (trim(p.lastName).empty() && trim(p.firstName).empty())
        throw ProfileJsonError("lastName", "a surname or a given name is needed");
    // Wrapping the plain strings as optionals lets one loop test all three dates. An empty value
    // passes, which leaves an empty expiry for the store's add() to fill in.
    const std::pair<const char*, const std::optional<std::string>> dates[] = {
        {"dateOfBirth", p.dateOfBirth}, {"dateOfIssue", p.dateOfIssue}, {"dateOfExpiry", p.dateOfExpiry}};
    for (const auto& [field, value] : dates)
        if (value && !value->empty() && !parseIsoDate(*value))
            throw ProfileJsonError(field, "\"" + *value + "\" is not a date of the form YYYY-MM-DD");
}

}  // namespace

// Gives one entry per non-blank line, with either a profile or an error. Blank lines are still
// counted: "A", a blank line and "B" give entries numbered 1 and 3, matching what an editor shows.
std::vector<ProfileLine> parseProfileLines(std::string_view text) {
    std::vector<ProfileLine> lines;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        const std::string raw = trim(text.substr(0, end));
        // Without a newline the rest was the last line, and the empty view ends the loop. A
        // newline at the very end adds no extra line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (raw.empty()) continue;
        ProfileLine line{number, std::nullopt, {}};
        const std::string where = "line " + std::to_string(number) + ": ";
        try {
            auto j = nlohmann::json::parse(raw);
            // Tested before profileFromJson, which would report the key only as an unknown field.
            if (j.is_object() && j.contains("error"))
                throw ProfileJsonError("error", "this passport was not read: " +
                                                    (j["error"].is_string() ? j["error"].get<std::string>() : ""));
            // These keys may stand beside the profile fields; other unknown keys fail the line.
            auto p = profileFromJson(j, {"image", "text", "mrzProven", "sources"});
            // Runs before the assignment, so a line that fails has no profile, which is how add()
            // recognises it.
            check(p);
            line.profile = std::move(p);
        } catch (const ProfileJsonError& e) {
            line.error = where + (e.field().empty() ? "" : "field " + e.field() + ": ") + e.what();
        } catch (const nlohmann::json::exception&) {
            line.error = where + "not a JSON object";
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The argument count is tested with the verb, so a surplus or missing argument falls through to
// the usage text.
Task<int> ProfilesCommand::run(std::vector<std::string> args, Io io) {
    const std::string verb = args.empty() ? "" : args[0];
    auto& profiles = state_.profilesProvider();
    // E.g. that nothing will be saved: the caller must not think otherwise.
    if (auto notice = state_.profileRepositoryProvider()->notice()) io.err(*notice + "\n");
    if (verb == "list" && args.size() == 1) {
        const auto active = state_.activeProfileIdProvider().get();
        for (const auto& p : *profiles.get()) {
            nlohmann::ordered_json j;
            j["id"] = p->id;
            j["displayName"] = p->displayName();
            j["nationality"] = p->nationality;
            j["dateOfExpiry"] = p->dateOfExpiry;
            // An unset active id compares unequal to every string, so no profile is then marked
            // active.
            j["active"] = active == p->id;
            io.out(dumpLine(j));
        }
        co_return 0;
    }
    if (verb == "export" && args.size() == 1) {
        for (const auto& p : *profiles.get()) io.out(dumpLine(profileToJson(*p)));
        co_return 0;
    }
    if (verb == "add" && args.size() == 2) co_return co_await add(args[1], io);
    if (verb == "remove" && args.size() == 2) co_return co_await remove(args[1], io);
    io.err(kUsage);
    co_return 2;
}

Task<int> ProfilesCommand::add(std::string source, Io io) {
    std::string text;
    try {
        text = co_await io.readInput(source);
    } catch (const std::exception& e) {
        io.err(std::string("cannot read ") + source + ": " + e.what() + "\n");
        co_return 1;
    }
    int failed = 0;
    for (const auto& line : parseProfileLines(text)) {
        if (!line.profile) {
            ++failed;
            io.err(line.error + "\n");
            continue;
        }
        state_.profilesProvider().add(*line.profile);
        nlohmann::ordered_json j;
        j["line"] = line.number;
        // The store makes the id, so it is read back from the list that add() has just published.
        // This relies on the repository appending new profiles at the end.
        j["id"] = state_.profilesProvider().get()->back()->id;
        io.out(dumpLine(j));
    }
    // 1 means at least one line failed, not that nothing was stored; running the same input again
    // would add its good lines a second time under new ids.
    co_return failed == 0 ? 0 : 1;
}

Task<int> ProfilesCommand::remove(std::string id, Io io) {
    auto& profiles = state_.profilesProvider();
    // Checked first because removeWithData does not report an unknown id: it would still emit the
    // signal and call the eraser.
    if (!resolveActiveProfile(profiles.get(), id)) {
        io.err("no profile has the id " + id + "\n");
        co_return 1;
    }
    try {
        // Awaited, unlike the controller's remove(), so the exit code can tell whether the erasing
        // succeeded.
        co_await profiles.removeWithData(id);
    } catch (const std::exception& e) {
        io.err("removed " + id + ", but its cookies or saved logins could not all be deleted: " + e.what() + "\n");
        co_return 1;
    }
    co_return 0;
}

}  // namespace pelmora
