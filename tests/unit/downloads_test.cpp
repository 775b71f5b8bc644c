#include <gtest/gtest.h>

#include "platform/unavailable_services.h"
#include "support/browser_state_harness.h"
#include "support/fakes.h"
#include "support/run_loop.h"

using namespace pelmora;

namespace {

struct Fixture {
    test::BrowserStateHarness screen{"https://tdac.immigration.go.th/arrival-card/"};
    std::shared_ptr<test::FakeFileDialog> dialog = std::make_shared<test::FakeFileDialog>();
    std::shared_ptr<test::FakeDownload> download = std::make_shared<test::FakeDownload>("TDAC-confirmation.pdf");
    Fixture() { screen.platform.fileDialog = dialog; }
    std::string displayName() { return screen.state->activeProfile()->displayName(); }
};

}  // namespace

TEST(Download, AsksWhereToSaveInTheTravellersFolderWithTheSuggestedName) {
    Fixture f;
    f.dialog->saveAnswer = "/tmp/chosen/arrival.pdf";
    test::runTask(f.screen.state->_saveDownload(f.download));
    ASSERT_EQ(f.dialog->saveCalls.size(), 1u);
    EXPECT_EQ(f.dialog->saveCalls[0].first, "TDAC-confirmation.pdf");
    const std::string folder = f.dialog->saveCalls[0].second;
    const std::string tail = "/Pelmora/" + f.displayName();
    ASSERT_GE(folder.size(), tail.size());
    EXPECT_EQ(folder.substr(folder.size() - tail.size()), tail);
    EXPECT_EQ(f.download->savedTo, "/tmp/chosen/arrival.pdf");
    EXPECT_FALSE(f.download->cancelled);
    EXPECT_EQ(f.screen.state->status(), "Downloading arrival.pdf");
}

TEST(Download, ProgressThenTheEndInTheStatusAndAToastThatOpensTheFile) {
    Fixture f;
    f.dialog->saveAnswer = "/tmp/chosen/arrival.pdf";
    test::runTask(f.screen.state->_saveDownload(f.download));
    f.download->events.progress(0.421);
    EXPECT_EQ(f.screen.state->status(), "Downloading arrival.pdf: 42%");
    f.download->events.finished();
    EXPECT_EQ(f.screen.state->status(), "Saved arrival.pdf");
    EXPECT_EQ(f.screen.view.fileToasts,
              (std::vector<std::pair<std::string, std::string>>{{"Saved arrival.pdf", "/tmp/chosen/arrival.pdf"}}));
}

TEST(Download, AFailureSaysWhy) {
    Fixture f;
    f.dialog->saveAnswer = "/tmp/chosen/arrival.pdf";
    test::runTask(f.screen.state->_saveDownload(f.download));
    f.download->events.failed("Connection terminated unexpectedly");
    EXPECT_EQ(f.screen.state->status(), "Download of arrival.pdf failed: Connection terminated unexpectedly");
    EXPECT_TRUE(f.screen.view.fileToasts.empty());
}

TEST(Download, ACancelledDialogCancelsTheDownload) {
    Fixture f;
    test::runTask(f.screen.state->_saveDownload(f.download));
    EXPECT_TRUE(f.download->cancelled);
    EXPECT_FALSE(f.download->savedTo);
    EXPECT_EQ(f.screen.state->status(), "Download of TDAC-confirmation.pdf cancelled");
}

TEST(Download, NoDialogToAskCancelsTheDownloadAndSaysWhy) {
    Fixture f;
    f.screen.platform.fileDialog = unavailableFileDialog();
    test::runTask(f.screen.state->_saveDownload(f.download));
    EXPECT_TRUE(f.download->cancelled);
    EXPECT_FALSE(f.download->savedTo);
    EXPECT_EQ(f.screen.state->status(),
              "Could not save TDAC-confirmation.pdf: file dialog unavailable: its plug-in did not register");
}

TEST(Download, EventsAfterTheScreenIsLeftTouchNothing) {
    Fixture f;
    f.dialog->saveAnswer = "/tmp/chosen/arrival.pdf";
    test::runTask(f.screen.state->_saveDownload(f.download));
    f.screen.state->leave();
    f.download->events.finished();
    EXPECT_EQ(f.screen.state->status(), "Downloading arrival.pdf");
    EXPECT_TRUE(f.screen.view.fileToasts.empty());
}

// The folder is named after outside text (a passport read from a photo).
struct FolderRow {
    const char* name;
    const char* displayName;
    const char* folderTail;
};

class DownloadFolder : public ::testing::TestWithParam<FolderRow> {};

TEST_P(DownloadFolder, IsOneFolderUnderPelmora) {
    const std::string folder = Downloads::folderFor(GetParam().displayName);
    const std::string tail = GetParam().folderTail;
    ASSERT_GE(folder.size(), tail.size());
    EXPECT_EQ(folder.substr(folder.size() - tail.size()), tail) << folder;
}

INSTANTIATE_TEST_SUITE_P(Rows, DownloadFolder,
                         ::testing::Values(FolderRow{"Plain", "AB123 \u2022 MARIA LUISA DELA CRUZ",
                                                     "/Pelmora/AB123 \u2022 MARIA LUISA DELA CRUZ"},
                                           FolderRow{"Slashes", "../../etc \u2022 A/B", "/Pelmora/.._.._etc \u2022 A_B"},
                                           FolderRow{"DotDot", "..", "/Pelmora/_"},
                                           FolderRow{"NoProfile", "", "/Downloads/Pelmora"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A receipt downloaded on the form just filled "as" a traveller of the trip is that traveller's,
// whoever the active profile is; on another site it is the active traveller's again.
TEST(Download, OnATripsFormItGoesToTheTravellerJustFilled) {
    Fixture f;
    auto& scope = f.screen.scope;
    PassportProfile other = seedProfile();
    other.passportNo = "533401872";
    other.firstName = "OLIVER";
    other.lastName = "HARGREAVE";
    scope.profilesProvider().add(other);
    const std::string otherId = scope.profilesProvider().get()->back()->id;
    Trip trip;
    trip.name = "Bangkok";
    trip.travellers = {"seed-1", otherId};
    scope.activeTripIdProvider().set(scope.tripsProvider().save(trip)->id);
    f.screen.state->groupFill().markFilled(otherId, "https://tdac.immigration.go.th/arrival-card/");

    f.dialog->saveAnswer = "/tmp/chosen/arrival.pdf";
    test::runTask(f.screen.state->_saveDownload(f.download));
    ASSERT_EQ(f.dialog->saveCalls.size(), 1u);
    EXPECT_EQ(f.dialog->saveCalls[0].second, Downloads::folderFor("533401872 \u2022 OLIVER HARGREAVE"));

    test::openBeforeWebView(*f.screen.state, "https://tm30.immigration.go.th/tm30/");
    test::runTask(f.screen.state->_saveDownload(std::make_shared<test::FakeDownload>("receipt.pdf")));
    ASSERT_EQ(f.dialog->saveCalls.size(), 2u);
    EXPECT_EQ(f.dialog->saveCalls[1].second, Downloads::folderFor(f.displayName()));
}
