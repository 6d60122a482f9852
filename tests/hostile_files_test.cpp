// Special and hostile files wherever the game reads or writes one itself: a FIFO with no
// writer, an endless device, symbolic links to each, a folder and a file larger than any the
// game takes. Each is refused at once with its reason; none blocks, none is read whole.

#include "policy/start_folder.h"
#include "replay/file_bytes.h"
#include "replay/kept_games.h"
#include "replay/replay.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t limit = 1024 * 1024;

struct Hostile {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason;
};

const Hostile hostileFiles[] = {
    {"fifo", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
     "it is not a regular file"},
    {"endless device", [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
     "it is not a regular file"},
    {"link to a fifo",
     [](const std::string& path) {
         ASSERT_EQ(mkfifo((path + ".target").c_str(), 0600), 0);
         fs::create_symlink(path + ".target", path);
     },
     "it is not a regular file"},
    {"folder", [](const std::string& path) { fs::create_directory(path); },
     "it is not a regular file"},
    {"link to a folder",
     [](const std::string& path) {
         fs::create_directory(path + ".target");
         fs::create_symlink(path + ".target", path);
     },
     "it is not a regular file"},
    // Sparse: 200 MB claimed, nothing written.
    {"200 MB",
     [](const std::string& path) { fs::resize_file((std::ofstream(path), path), 200u << 20); },
     "it is larger than 1048576 bytes"},
};

class HostileFiles : public ::testing::Test {
  protected:
    HostileFiles() {
        folder =
            (fs::temp_directory_path() / ("hostile-files-" + std::to_string(getpid()))).string();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~HostileFiles() override { fs::remove_all(folder); }
    std::string folder;
};

TEST_F(HostileFiles, theReaderRefusesEachAtOnceWithItsReason) {
    for (const Hostile& hostile : hostileFiles) {
        const std::string path = folder + "/" + hostile.name;
        hostile.make(path);
        std::string bytes = "left over";
        std::string reason;
        EXPECT_EQ(readFileBytes(path, limit, bytes, reason), FileRead::refused) << hostile.name;
        EXPECT_EQ(reason, hostile.reason) << hostile.name;
        EXPECT_EQ(bytes, "") << hostile.name;
    }
    std::string bytes;
    std::string reason;
    EXPECT_EQ(readFileBytes(folder + "/none", limit, bytes, reason), FileRead::missing);
    std::ofstream(folder + "/small") << "twelve bytes";
    EXPECT_EQ(readFileBytes(folder + "/small", limit, bytes, reason), FileRead::whole);
    EXPECT_EQ(bytes, "twelve bytes");
    EXPECT_EQ(readFileBytes(folder + "/small", 11, bytes, reason), FileRead::refused);
    EXPECT_EQ(reason, "it is larger than 11 bytes");
}

// A game's start takes the sprites' digests for its replay: a hostile sprite gets digest 0
// (the sprite loader then refuses it with its own message).
TEST_F(HostileFiles, aSpritesDigestIsZeroAtOnce) {
    for (const Hostile& hostile : hostileFiles) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        hostile.make(folder + "/Ship.bmp");
        const std::vector<SpriteDigest> digests = currentSpriteDigests(folder);
        ASSERT_EQ(digests.size(), 5u);
        EXPECT_EQ(digests[0].name, "Ship.bmp");
        EXPECT_EQ(digests[0].digest, 0u) << hostile.name;
    }
}

TEST_F(HostileFiles, theKeptFolderNamesEachAndGoesOn) {
    for (const Hostile& hostile : hostileFiles) {
        const std::string path = folder + "/single-" + hostile.name + ".replay";
        hostile.make(path);
    }
    std::string complaints;
    const KeptLists lists = readKeptGames(folder, complaints);
    EXPECT_TRUE(lists.best.empty());
    // Three named, the rest counted.
    EXPECT_NE(complaints.find("single-200 MB.replay: it is larger than 134217728 bytes\n"),
              std::string::npos)
        << complaints;
    EXPECT_NE(complaints.find("single-endless device.replay: it is not a regular file\n"),
              std::string::npos)
        << complaints;
    EXPECT_NE(complaints.find("sternregen: skipping 3 more kept games that are no replay\n"),
              std::string::npos)
        << complaints;
}

// --record and its FILE.2, FILE.3: only a regular file is replaced, and a new one only where
// its folder may be written to; the special file stays as it was.
TEST_F(HostileFiles, aRecordingReplacesOnlyARegularFile) {
    for (const Hostile& hostile : hostileFiles) {
        const std::string path = folder + "/" + hostile.name;
        hostile.make(path);
        const bool regular = std::string(hostile.name) == "200 MB";
        EXPECT_EQ(unwritablePathReason(path), regular ? "" : "it is not a regular file")
            << hostile.name;
        std::string error;
        EXPECT_EQ(writeFileWhole(path, "replay", error), regular) << hostile.name;
        if (!regular) {
            EXPECT_EQ(error, path + ": it is not a regular file");
        }
    }
    EXPECT_TRUE(fs::is_symlink(folder + "/endless device"));
    EXPECT_EQ(fs::read_symlink(folder + "/endless device"), "/dev/zero");
    EXPECT_EQ(unwritablePathReason(folder + "/new.replay"), "");
    EXPECT_EQ(unwritablePathReason(folder + "/none/new.replay"),
              folder + "/none: No such file or directory");
    // Whatever is left in the folder is the test's own: no temporary file stays behind.
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

TEST(StartFolder, aRelativePathBelongsToTheFolderThePlayerStartedIn) {
    struct Case {
        const char* path;
        const char* startFolder;
        const char* opened;
    };
    const Case cases[] = {
        {"match.replay", "/home/p/spiele", "/home/p/spiele/match.replay"},
        {"sub/run.replay", "/home/p/", "/home/p/sub/run.replay"},
        {"../run.replay", "/home/p", "/home/p/../run.replay"},
        {"/tmp/run.replay", "/home/p", "/tmp/run.replay"},
        {"run.replay", nullptr, "run.replay"},
        {"run.replay", "", "run.replay"},
        {"run.replay", "relative", "run.replay"},
        {"", "/home/p", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fromStartFolder(c.path, c.startFolder), c.opened) << c.path;
    }
}

} // namespace
