#include "profiles_cli.h"

#include "core/completion.h"
#include "core/spawn.h"
#include "features/profiles/profiles_command.h"

namespace pelmora {
namespace {

// Reads a stream to its end without blocking the loop: the remote end may write slowly.
Task<std::string> readToEnd(Glib::RefPtr<Gio::InputStream> in) {
    std::string text;
    for (;;) {
        Completion<Glib::RefPtr<Glib::Bytes>> chunk;
        in->read_bytes_async(65536, [in, chunk](Glib::RefPtr<Gio::AsyncResult>& res) mutable {
            try {
                chunk.resolve(in->read_bytes_finish(res));
            } catch (...) {
                chunk.fail(std::current_exception());
            }
        });
        auto bytes = co_await chunk;
        gsize size = 0;
        const auto* data = static_cast<const char*>(bytes->get_data(size));
        if (size == 0) break;
        text.append(data, size);
    }
    co_return text;
}

Task<void> run(Glib::RefPtr<Gio::Application> app, Glib::RefPtr<Gio::ApplicationCommandLine> cl,
               std::vector<std::string> args, AppContext& ctx, ProfileSession& session,
               std::optional<int>& localStatus) {
    int status = 1;
    try {
        co_await session.open();
        ProfilesCommand::Io io;
        io.out = [cl](const std::string& s) { cl->print(s); };
        io.err = [cl](const std::string& s) { cl->printerr(s); };
        io.readInput = [cl](std::string source) -> Task<std::string> {
            if (source == "-") {
                auto in = cl->get_stdin();
                if (!in) throw std::runtime_error("no standard input");
                co_return co_await readToEnd(in);
            }
            auto file = cl->create_file_for_arg(source);
            co_return co_await readToEnd(file->read());
        };
        ProfilesCommand command(ctx.state);
        status = co_await command.run(std::move(args), io);
    } catch (const std::exception& e) {
        cl->printerr(std::string("pelmora profiles: ") + e.what() + "\n");
    }
    cl->set_exit_status(status);
    if (!cl->is_remote()) localStatus = status;
    app->release();
}

}  // namespace

bool profilesArgumentsWellFormed(const std::vector<std::string>& args) {
    if (args.size() == 1) return args[0] == "list" || args[0] == "export";
    if (args.size() == 2) return args[0] == "add" || args[0] == "remove";
    return false;
}

void runProfilesCommandLine(const Glib::RefPtr<Gio::Application>& app,
                            const Glib::RefPtr<Gio::ApplicationCommandLine>& cl, AppContext& ctx,
                            ProfileSession& session, std::optional<int>& localStatus) {
    int n = 0;
    char** raw = cl->get_arguments(n);
    std::vector<std::string> args(raw + std::min(n, 2), raw + n);  // after "pelmora profiles"
    g_strfreev(raw);
    app->hold();  // a process started for the command alone stays until it is done
    spawn(run(app, cl, std::move(args), ctx, session, localStatus), "profiles command");
}

}  // namespace pelmora
