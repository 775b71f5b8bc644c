// A traveller's saved documents: the files of their download folder, newest first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "features/profiles/traveller_documents.h"

using namespace pelmora;
namespace fs = std::filesystem;

TEST(TravellerDocuments, FilesOfTheFolderNewestFirstWithoutFoldersOrUnfinishedDownloads) {
    const std::string name = "TR7730215 \u2022 HARUKA MORISAWA";
    const fs::path folder = travellerFolder(name);
    // The first expectation needs the folder to be absent, whatever an earlier run left.
    fs::remove_all(folder);
    EXPECT_TRUE(travellerDocuments(name).empty()) << "no folder yet";
    fs::create_directories(folder / "inner");
    // One reading of the clock serves all three files, so their ages differ by exactly the seconds
    // listed.
    const auto now = fs::file_time_type::clock::now();
    // The unfinished download is the newest, so it would come first if it were listed. The other
    // two are written oldest first, the reverse of the expected order.
    const std::pair<const char*, int> files[] = {
        {"TDAC-confirmation.pdf", -60}, {"TM30-receipt.pdf", -10}, {"half.pdf.download", 0}};
    for (const auto& [file, age] : files) {
        std::ofstream(folder / file) << "x";
        // Set after the stream has closed, because writing would renew the time.
        fs::last_write_time(folder / file, now + std::chrono::seconds(age));
    }
    EXPECT_EQ(travellerDocuments(name), (std::vector<std::string>{(folder / "TM30-receipt.pdf").string(),
                                                                  (folder / "TDAC-confirmation.pdf").string()}));
    fs::remove_all(folder);
}

// A name that is a path of its own stays one folder inside Pelmora's.
TEST(TravellerDocuments, ANameNeverLeavesThePelmoraFolder) {
    const std::string base = travellerFolder("");
    for (const char* name : {"../../etc", "a/b", ".."}) {
        const std::string folder = travellerFolder(name);
        // rfind from position 0 tests for a prefix. The next two lines look past the base and its
        // slash: no further slash means one folder, and ".." would climb out without any slash.
        EXPECT_EQ(folder.rfind(base + "/", 0), 0u) << name;
        EXPECT_EQ(folder.find('/', base.size() + 1), std::string::npos) << name;
        EXPECT_NE(folder.substr(base.size() + 1), "..") << name;
    }
}
