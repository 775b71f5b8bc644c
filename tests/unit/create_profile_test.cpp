/*
 * Drives the create-profile flow of BrowserScreenState, from picking an image through the
 * recogniser run and the review in the editor to the stored, activated profile. Fakes stand in for
 * the file dialog, the recogniser process, the stores and the view. A test sets what the dialog
 * and the recogniser will answer, runs `_createProfile`, then checks the profile list, the active
 * id, the status text and what the view recorded. Tests that must act in the middle of a reading
 * use a runner whose results they settle by hand, and pump the loop between steps.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/completion.h"
#include "features/browser/browser_screen_state.h"
#include "support/fake_browser_view.h"
#include "support/fakes.h"
#include "support/run_loop.h"

using namespace pelmora;
using namespace pelmora::test;

namespace {

// Holds each recogniser run until the test settles it.
class GatedProcessRunner : public ProcessRunner {
public:
    // `calls[i]` and `pending[i]` belong to the same run: both grow together, with no suspension
    // in between.
    std::vector<std::vector<std::string>> calls;
    std::vector<Completion<ProcessResult>> pending;
    // The time limit is ignored, so a held run ends when the test resolves it and not before.
    Task<ProcessResult> run(std::vector<std::string> argv, std::optional<std::chrono::milliseconds>) override {
        calls.push_back(argv);
        pending.emplace_back();
        // The copy matters: a second run's `emplace_back` may move the vector's elements while
        // this coroutine is suspended, and a reference would then dangle. Resolving `pending[i]`
        // still wakes the copy.
        auto gate = pending.back();
        co_return co_await gate;
    }
};

// A page whose machine-readable lines prove every field (the nationality is under no check digit).
std::string mrzPage(const std::string& surname) {
    // The surname goes in unpadded, so the first line is three characters shorter for FIRST than
    // for ERIKSSON. The second line is fixed: the birth date 740812 is followed by its check digit
    // 2, from weights 7, 3, 1 repeated: 49+12+0+56+3+2 = 122, and 122 mod 10 = 2.
    return "P<SWE" + surname + "<<ANNA<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<\n"
           "L898902C36SWE7408122F1204159ZE184226B<<<<<10\n";
}

// `state` is declared last, so the fixture lets go of it before `view`, `platform` and `scope`,
// which its constructor was given.
struct Fixture : ::testing::Test {
    StateScope scope;
    PlatformServices platform;
    FakeBrowserView view;
    std::shared_ptr<FakeFileDialog> dialog = std::make_shared<FakeFileDialog>();
    std::shared_ptr<FakeProcessRunner> runner = std::make_shared<FakeProcessRunner>();
    std::shared_ptr<BrowserScreenState> state;

    // The services must be in `platform` before `make()` hands it to the state.
    void SetUp() override {
        platform.fileDialog = dialog;
        platform.processes = runner;
        platform.keyValueStores = std::make_shared<FakeKeyValueStore>();
        platform.secrets = std::make_shared<FakeSecretStore>();
        make();
    }
    // Call this again after putting another service object into `platform`, as the tests with a
    // gated runner do. Changing a fake in place, such as `dialog->answer`, needs no rebuild.
    void make() { state = std::make_shared<BrowserScreenState>(scope, platform, view); }
    // Starts Create profile on /photos/x.png and holds the reader until the test answers;
    // `done` turns true when the flow ends.
    std::shared_ptr<GatedProcessRunner> startHeldReading(bool& done) {
        auto gated = std::make_shared<GatedProcessRunner>();
        platform.processes = gated;
        make();
        dialog->answer = "/photos/x.png";
        // The lambda captures nothing on purpose: its closure dies with this statement, while
        // parameters live on in the coroutine frame. The state is passed by value to keep it
        // alive; `done` is a reference, so the caller's flag must outlive the flow. If
        // `_createProfile` throws, the flag stays false and the caller's wait for it fails.
        spawn([](std::shared_ptr<BrowserScreenState> s, bool& d) -> Task<void> {
            co_await s->_createProfile();
            d = true;
        }(state, done));
        return gated;
    }
    // Includes the profile that is there from the start (`seed-1`), so one successful creation
    // gives 2.
    std::size_t count() const { return state->profiles()->size(); }
};

}  // namespace

TEST_F(Fixture, OffersImagesOnly) {
    runTask(state->_createProfile());
    ASSERT_EQ(dialog->calls.size(), 1u);
    ASSERT_EQ(dialog->calls[0].size(), 1u);
    EXPECT_EQ(dialog->calls[0][0].label, "images");
    EXPECT_EQ(dialog->calls[0][0].extensions, (std::vector<std::string>{"jpg", "jpeg", "png", "heic"}));
}

TEST_F(Fixture, CancelChangesNothing) {
    dialog->answer = std::nullopt;
    auto before = state->profiles();
    auto active = state->activeProfileId();
    runTask(state->_createProfile());
    EXPECT_EQ(state->profiles(), before);
    EXPECT_EQ(state->activeProfileId(), active);
    // Cancelling the file dialog leaves "Ready", unlike cancelling the later review, which ends in
    // "No profile created".
    EXPECT_EQ(state->status(), "Ready");
    EXPECT_TRUE(view.toasts.empty());
    EXPECT_TRUE(runner->calls.empty());
}

TEST_F(Fixture, GoodReadingAddsAndActivatesOneProfile) {
    dialog->answer = "/photos/passport.heic";
    std::vector<std::string> statuses;
    // The status passes through "Reading passport image..." while the recogniser runs.
    runner->respond = [&, page = mrzPage("ERIKSSON")](const std::vector<std::string>&) {
        // Sampled from inside the run, because the flow has replaced this text by the time
        // `runTask` returns.
        statuses.push_back(state->status());
        return ProcessResult{0, page, ""};
    };
    runTask(state->_createProfile());
    ASSERT_EQ(count(), 2u);
    auto added = state->profiles()->back();
    EXPECT_EQ(added->lastName, "ERIKSSON");
    EXPECT_FALSE(added->id.empty());
    EXPECT_EQ(state->activeProfileId(), added->id);
    EXPECT_EQ(statuses, std::vector<std::string>{"Reading passport image..."});
    EXPECT_EQ(state->status(), "Created profile from passport image");
    EXPECT_TRUE(view.toasts.empty());
    ASSERT_EQ(runner->calls.size(), 1u);
    // The image path is the last argument of the recogniser's command line.
    EXPECT_EQ(runner->calls[0].back(), "/photos/passport.heic");
    EXPECT_EQ(runner->timeLimits, (std::vector<std::optional<std::chrono::milliseconds>>{std::chrono::seconds(60)}));
}

TEST_F(Fixture, SameImageTwiceGivesTwoProfiles) {
    dialog->answer = "/photos/p.jpg";
    runner->respond = [](const std::vector<std::string>&) { return ProcessResult{0, mrzPage("ERIKSSON"), ""}; };
    runTask(state->_createProfile());
    runTask(state->_createProfile());
    ASSERT_EQ(count(), 3u);
    auto list = state->profiles();
    // Index 0 is the seeded profile, so the two runs stored theirs at 1 and 2. Equal content must
    // still get distinct ids, or activating one could not be told from activating the other.
    EXPECT_NE((*list)[1]->id, (*list)[2]->id);
    EXPECT_EQ(state->activeProfileId(), (*list)[2]->id);
}

// An unread page is no "UNKNOWN UNKNOWN" profile: the editor asks to check every field, and a
// Save that the empty fields refuse adds nothing.
TEST_F(Fixture, UnreadableTextOpensTheEditorToCheckEveryField) {
    dialog->answer = "/photos/blank.png";
    // Exit code 0 with no text counts as a reading that found nothing, so it leads to the editor
    // and not to a failure toast.
    runner->respond = [](const std::vector<std::string>&) { return ProcessResult{0, "", ""}; };
    runTask(state->_createProfile());
    ASSERT_EQ(view.editors.size(), 1u);
    EXPECT_EQ(view.editors[0].editor.notice(), "The passport's machine-readable lines could not be read; check every field");
    EXPECT_EQ(count(), 1u);
    EXPECT_EQ(state->activeProfileId(), std::optional<std::string>("seed-1"));
    EXPECT_EQ(state->status(), "No profile created");
}

TEST_F(Fixture, FailuresLeaveProfilesAloneAndSayWhy) {
    struct Row {
        std::string name;
        std::function<ProcessResult(const std::vector<std::string>&)> respond;
        std::string toast;
    };
    // A non-zero exit code puts stderr in the toast, trailing newline included, and leaves out
    // stdout; with empty stderr the toast stops after "OCR failed: ". An error on starting shows
    // its own message without that prefix, while a timeout's message is replaced by fixed wording.
    // The last row exits with 0 and still fails, since the byte 0xff cannot occur in UTF-8.
    std::vector<Row> rows{
        {"unloadable image", [](auto&) { return ProcessResult{2, "ERR:LOAD\n", "cannot read x.png\n"}; },
         "Could not parse passport image: Exception: OCR failed: cannot read x.png\n"},
        {"recogniser cannot start",
         [](auto&) -> ProcessResult { throw std::runtime_error("Failed to execute child process (No such file)"); },
         "Could not parse passport image: Failed to execute child process (No such file)"},
        {"recogniser crashed", [](auto&) { return ProcessResult{139, "P<UTOERIK", ""}; },
         "Could not parse passport image: Exception: OCR failed: "},
        {"recogniser stopped at its time limit",
         [](auto&) -> ProcessResult { throw ProcessTimedOut("still running"); },
         "Could not parse passport image: Exception: OCR failed: no result within 60 s; the recogniser was stopped"},
        {"recogniser printed bytes that are not text", [](auto&) { return ProcessResult{0, "\xff\xfeP<UTO\x80", ""}; },
         "Could not parse passport image: Exception: OCR failed: the recogniser's output is not UTF-8 text"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one state and one view, so the toast of the row before must go, or the
        // exact comparison below would see two.
        view.toasts.clear();
        dialog->answer = "/photos/x.png";
        runner->respond = row.respond;
        auto before = state->profiles();
        auto active = state->activeProfileId();
        runTask(state->_createProfile());
        EXPECT_EQ(state->profiles(), before);
        EXPECT_EQ(state->activeProfileId(), active);
        EXPECT_EQ(state->status(), "Profile creation failed");
        EXPECT_EQ(view.toasts, std::vector<std::string>{row.toast});
    }
}

TEST_F(Fixture, FailureAfterTheScreenLeftShowsNoMessage) {
    bool done = false;
    auto gated = startHeldReading(done);
    // Waits until the recogniser has been called, so that leaving happens during the reading and
    // not before it starts.
    ASSERT_TRUE(pumpUntil([&] { return gated->pending.size() == 1; }));
    state->leave();
    gated->pending[0].resolve(ProcessResult{2, "ERR:LOAD", "gone"});
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // The status is still updated after leaving; the toast is what gets held back.
    EXPECT_EQ(state->status(), "Profile creation failed");
    EXPECT_TRUE(view.toasts.empty());
}

TEST_F(Fixture, OverlappingRunsEachStoreTheirOwnProfile) {
    auto gated = std::make_shared<GatedProcessRunner>();
    platform.processes = gated;
    make();
    int finished = 0;
    auto start = [&](std::string path) {
        // Both runs share one dialog, so the second `start` overwrites this answer. The path
        // checks further down show that the first run had already taken its own.
        dialog->answer = path;
        spawn([](std::shared_ptr<BrowserScreenState> s, int& n) -> Task<void> {
            co_await s->_createProfile();
            ++n;
        }(state, finished));
    };
    start("/photos/first.jpg");
    start("/photos/second.jpg");
    ASSERT_TRUE(pumpUntil([&] { return gated->pending.size() == 2; }));
    EXPECT_EQ(gated->calls[0].back(), "/photos/first.jpg");
    EXPECT_EQ(gated->calls[1].back(), "/photos/second.jpg");
    EXPECT_EQ(state->status(), "Reading passport image...");

    // The second reading finishes first; each run stores its own result.
    gated->pending[1].resolve(ProcessResult{0, mrzPage("SECOND"), ""});
    // Run 0 is still waiting here, so the new entry can only come from run 1.
    ASSERT_TRUE(pumpUntil([&] { return finished == 1; }));
    ASSERT_EQ(count(), 2u);
    EXPECT_EQ(state->profiles()->back()->lastName, "SECOND");
    EXPECT_EQ(state->activeProfileId(), state->profiles()->back()->id);

    gated->pending[0].resolve(ProcessResult{0, mrzPage("FIRST"), ""});
    ASSERT_TRUE(pumpUntil([&] { return finished == 2; }));
    ASSERT_EQ(count(), 3u);
    // Profiles are appended in the order the readings finish, giving seed, SECOND, FIRST, and the
    // active one is the last to finish, not the last started.
    EXPECT_EQ(state->profiles()->back()->lastName, "FIRST");
    EXPECT_EQ(state->activeProfileId(), state->profiles()->back()->id);
    EXPECT_EQ(state->status(), "Created profile from passport image");
}

TEST_F(Fixture, TheReviewShowsWhereEachFieldCameFromAndSavesTheCorrection) {
    dialog->answer = "/photos/p.jpg";
    runner->respond = [](const std::vector<std::string>&) { return ProcessResult{0, mrzPage("ERIKSON"), ""}; };
    std::string statusWhileReviewing;
    // Plays the traveller: it is called with the filled-in editor, and what it returns is what the
    // flow stores.
    view.editorAnswer = [&](ProfileEditorModel& e) {
        statusWhileReviewing = state->status();
        e.setText(ProfileField::lastName, "ERIKSSON");  // the traveller mends a misread name
        e.addPhone("+46 70 123 45 67");
        return e.result(localToday());
    };
    runTask(state->_createProfile());
    ASSERT_EQ(view.editors.size(), 1u);
    const auto& review = view.editors[0].editor;
    EXPECT_EQ(view.editors[0].title, "Check the passport reading");
    EXPECT_EQ(review.mark(ProfileField::passportNo), FieldMark::Proven);
    EXPECT_EQ(review.mark(ProfileField::dateOfBirth), FieldMark::Proven);
    // A passport's machine-readable lines carry no date of issue, so even a perfect reading leaves
    // this field for the traveller.
    EXPECT_EQ(review.mark(ProfileField::dateOfIssue), FieldMark::NotFound);
    EXPECT_EQ(review.notice(), "");
    EXPECT_EQ(statusWhileReviewing, "Reading passport image...");
    ASSERT_EQ(count(), 2u);
    auto added = state->profiles()->back();
    EXPECT_EQ(added->lastName, "ERIKSSON");
    EXPECT_EQ(added->phones(), std::vector<std::string>{"+46 70 123 45 67"});
    EXPECT_EQ(state->activeProfileId(), added->id);
    EXPECT_EQ(state->status(), "Created profile from passport image");
}

TEST_F(Fixture, CancellingTheReviewAddsNothing) {
    dialog->answer = "/photos/p.jpg";
    runner->respond = [](const std::vector<std::string>&) { return ProcessResult{0, mrzPage("ERIKSSON"), ""}; };
    // An empty optional is the editor's cancel. The reading itself is good, so this answer alone
    // keeps the profile out.
    view.editorAnswer = [](ProfileEditorModel&) { return std::optional<PassportProfile>(); };
    auto before = state->profiles();
    runTask(state->_createProfile());
    EXPECT_EQ(view.editors.size(), 1u);
    EXPECT_EQ(state->profiles(), before);
    EXPECT_EQ(state->activeProfileId(), std::optional<std::string>("seed-1"));
    EXPECT_EQ(state->status(), "No profile created");
    EXPECT_TRUE(view.toasts.empty());
}

TEST_F(Fixture, AReadingThatEndsAfterTheScreenLeftOpensNoEditor) {
    bool done = false;
    auto gated = startHeldReading(done);
    ASSERT_TRUE(pumpUntil([&] { return gated->pending.size() == 1; }));
    state->leave();
    gated->pending[0].resolve(ProcessResult{0, mrzPage("ERIKSSON"), ""});
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // A good reading normally opens the editor, so its absence shows that the flow checks for a
    // left screen after the recogniser returns.
    EXPECT_TRUE(view.editors.empty());
    EXPECT_EQ(count(), 1u);
}
