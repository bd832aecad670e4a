// Saves handed over with write_later() behave the same whether a writer
// thread writes them or, as in a web build without threads, the caller
// writes them at once: the newest text wins, reads see it, flush() ends,
// a kept-aside file is made durable, and the folder holds exactly the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/services/storage.h"
#include "tests/unit/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class StorageWriter : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        root = test_support::make_temp_folder("storage_writer");
        ASSERT_FALSE(root.empty());
    }
    void TearDown() override { test_support::remove_temp_folder(root); }
    std::string on_disk(const std::string& name) const {
        std::ifstream in(fs::path(root) / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    int entries() const {
        int n = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(root)) ++n;
        return n;
    }
    std::string root;
};

TEST_P(StorageWriter, TheNewestSaveWinsAndReachesTheDisk) {
    plat::Storage s(root, GetParam());
    for (int i = 0; i < 50; ++i) s.write_later("save.json", "{\"coins\":" + std::to_string(i) + "}");
    EXPECT_EQ(s.read("save.json").value_or(""), "{\"coins\":49}");  // before the disk has it, too
    EXPECT_TRUE(s.flush());
    EXPECT_FALSE(s.unsaved("save.json"));
    EXPECT_EQ(on_disk("save.json"), "{\"coins\":49}");
    EXPECT_EQ(s.writes_requested(), 50);
    EXPECT_EQ(entries(), 1) << "a temporary file was left behind";
}

TEST_P(StorageWriter, KeepingAsideThenSavingLeavesBothFilesAndFlushEnds) {
    {
        std::ofstream(fs::path(root) / "save.json") << "not the game's data";
    }
    plat::Storage s(root, GetParam());
    std::string kept;
    ASSERT_TRUE(s.keep_aside("save.json", "unreadable", &kept));
    EXPECT_TRUE(s.flush());  // the rename made durable before anything else is asked
    s.write_later("save.json", "{}");
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(on_disk(kept), "not the game's data");
    EXPECT_EQ(on_disk("save.json"), "{}");
    EXPECT_EQ(entries(), 2);
}

TEST_P(StorageWriter, ASaveThatCannotBeWrittenStaysReadableAndIsTriedAgain) {
    const std::string folder = root + "/user";
    ASSERT_TRUE(plat::Storage::ensure_dir(folder));
    plat::Storage s(folder, GetParam());
    fs::remove_all(folder);  // the folder is gone: every write fails
    s.write_later("save.json", "{\"coins\":7}");
    EXPECT_FALSE(s.flush());
    EXPECT_GE(s.take_failures(), 1);
    EXPECT_TRUE(s.unsaved("save.json"));
    EXPECT_EQ(s.read("save.json").value_or(""), "{\"coins\":7}");
    ASSERT_TRUE(plat::Storage::ensure_dir(folder));  // back: the next flush writes it
    EXPECT_TRUE(s.flush());
    EXPECT_FALSE(s.unsaved("save.json"));
}

INSTANTIATE_TEST_SUITE_P(Writers, StorageWriter, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "OnItsThread" : "AtOnce"; });

}  // namespace
