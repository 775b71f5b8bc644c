// 1,000 profiles: how long the browser screen's profile picker and the profiles screen take to
// redraw after a change, from the change to the next painted frame (GTK, cairo renderer, Xvfb).
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include <chrono>
#include <memory>

#include "app/app_context.h"
#include "features/browser/browser_screen.h"
#include "features/profiles/profiles_screen.h"

using namespace pelmora;

namespace {

// The index makes passport number and first name distinct. Index -1 gives "M9999999", one digit
// shorter than "M10000000" for index 0, so the extra profile never repeats a number of the stored
// ones. The id stays unset here; callers read ids back from the provider's list.
PassportProfile profileNo(int i) {
    PassportProfile p;
    p.passportNo = "M" + std::to_string(10000000 + i);
    p.issuingCountry = "KOR";
    p.nationality = "KOR";
    p.firstName = "TRAVELLER " + std::to_string(i);
    p.lastName = "KESSLOW";
    p.gender = i % 2 ? "F" : "M";
    p.dateOfBirth = "1990-01-01";
    return p;
}

// A window showing one screen over a store of `count` profiles.
struct Stage {
    // Declared first, so destroyed last: the screen is built with this context and must not
    // outlive it.
    AppContext ctx;
    Gtk::Window window;
    std::unique_ptr<Gtk::Widget> screen;

    Stage(int count, bool profilesScreen) {
        for (int i = 0; i < count; ++i) ctx.state.profilesProvider().add(profileNo(i));
        window.set_default_size(1200, 900);
        if (profilesScreen) screen = std::make_unique<ProfilesScreen>(ctx, [](const std::string&) {});
        else screen = std::make_unique<BrowserScreen>(ctx, [](const std::string&) {});
        window.set_child(*screen);
        window.present();
        // The first layout and paint happen here, so they stay out of the timed loops.
        paintedFrame();
    }
    ~Stage() {
        // The window lets go of the screen before the widget is deleted, while both still exist.
        window.unset_child();
        screen.reset();
    }
    // Runs the loop until the window has painted a frame after this call.
    void paintedFrame() {
        // A widget has a frame clock only once it is realized, so the window must have been
        // presented before this call.
        GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(window.gobj()));
        bool painted = false;
        // The swapped connection hands the flag's address to the handler as its first argument, so
        // the lambda needs no capture.
        gulong id = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](bool* p) { *p = true; }), &painted);
        // Asks for a frame even when nothing changed; without it the blocking loop below could
        // wait forever.
        window.queue_draw();
        while (!painted) g_main_context_iteration(nullptr, TRUE);
        // The handler writes to a local variable, so it must be gone before this function returns.
        g_signal_handler_disconnect(clock, id);
    }
    std::string idAt(int i) { return ctx.state.profilesProvider().get()->at(static_cast<std::size_t>(i))->id; }
};

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A change of the active profile (a tap on a row, a pick in the picker): every watcher redraws.
void switchActive(benchmark::State& st, bool profilesScreen) {
    Stage stage(static_cast<int>(st.range(0)), profilesScreen);
    int i = 0;
    double handlerMs = 0;
    for (auto _ : st) {
        const auto t0 = Clock::now();
        // The index wraps at the profile count: 30 iterations over 10 profiles visit each one
        // three times, over 1,000 only the first 30. Neighbouring picks always differ, so the
        // active id changes from one iteration to the next.
        stage.ctx.state.activeProfileIdProvider().set(stage.idAt(i++ % static_cast<int>(st.range(0))));
        const auto t1 = Clock::now();
        stage.paintedFrame();
        handlerMs += ms(t1 - t0);
        st.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    // The mean time inside set() alone, with whatever runs synchronously in it. The wait for the
    // frame is part of the reported iteration time only.
    st.counters["redraw_ms"] = handlerMs / static_cast<double>(st.iterations());
}

// A profile added (created from a passport) and then removed.
void addAndRemove(benchmark::State& st, bool profilesScreen) {
    Stage stage(static_cast<int>(st.range(0)), profilesScreen);
    double handlerMs = 0;
    for (auto _ : st) {
        const auto t0 = Clock::now();
        stage.ctx.state.profilesProvider().add(profileNo(-1));
        const auto t1 = Clock::now();
        stage.paintedFrame();
        const auto t2 = Clock::now();
        const auto list = stage.ctx.state.profilesProvider().get();
        // Takes the last entry as the one just added, so this relies on add() appending. The list
        // is then back at its starting size for the next iteration.
        stage.ctx.state.profilesProvider().remove(list->back()->id);
        const auto t3 = Clock::now();
        stage.paintedFrame();
        handlerMs += ms(t1 - t0) + ms(t3 - t2);
        // One iteration holds two changes and two frames, so 12 ms in total is reported as 6 ms
        // per change.
        st.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count() / 2);
    }
    st.counters["redraw_ms"] = handlerMs / static_cast<double>(2 * st.iterations());
}

void BM_ProfilesScreen_SwitchActive(benchmark::State& st) { switchActive(st, true); }
void BM_BrowserScreenPicker_SwitchActive(benchmark::State& st) { switchActive(st, false); }
void BM_ProfilesScreen_AddRemove(benchmark::State& st) { addAndRemove(st, true); }
void BM_BrowserScreenPicker_AddRemove(benchmark::State& st) { addAndRemove(st, false); }

}  // namespace

// Manual time makes the library report the values given to SetIterationTime. The sizes 10 and
// 1,000 show how the cost grows with the list.
BENCHMARK(BM_ProfilesScreen_SwitchActive)->Arg(10)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BrowserScreenPicker_SwitchActive)->Arg(10)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ProfilesScreen_AddRemove)->Arg(10)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_BrowserScreenPicker_AddRemove)->Arg(10)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

int main(int argc, char** argv) {
    gtk_init();
    // Needed because no Gtk::Application is created here, which would otherwise set up the gtkmm
    // wrappers before the first widget.
    Gtk::init_gtkmm_internals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
