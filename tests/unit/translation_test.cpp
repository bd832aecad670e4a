// The text table: current language first, then English, then the key; broken
// or missing files never crash and never blank out the other language.
#include "platform/services/translation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using plat::Translation;

namespace {

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/translation_test_XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable array rather than a
        // pointer to a literal.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
    }
    void TearDown() override { fs::remove_all(folder); }
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // test loads it. Opening also empties an existing file, which the tests that rewrite one rely
    // on.
    void write(const std::string& file, const std::string& text) { std::ofstream(folder + "/" + file, std::ios::binary) << text; }
    // COINS is left out of the Russian file on purpose, to exercise the fallback to English.
    void write_both() {
        write("en.json", R"({"PLAY":"Play","COINS":"Coins","CONTINUE":"Continue?"})");
        write("ru.json", R"({"PLAY":"Играть","CONTINUE":"Продолжить?"})");
    }
    std::string folder;
};

struct Lookup {
    const char* language;
    const char* key;
    const char* expected;
};

TEST_F(TranslationTest, CurrentLanguageThenEnglishThenKey) {
    write_both();
    Translation t;
    ASSERT_TRUE(t.load(folder));
    const Lookup cases[] = {
        {"ru", "PLAY", "Играть"},
        {"ru", "COINS", "Coins"},          // not translated yet: English
        {"ru", "NO_SUCH_KEY", "NO_SUCH_KEY"},
        {"en", "PLAY", "Play"},
        {"en", "NO_SUCH_KEY", "NO_SUCH_KEY"},
        {"de", "PLAY", "Play"},            // a language the game doesn't speak
        {"", "CONTINUE", "Continue?"},
        {"ru_RU.UTF-8", "CONTINUE", "Продолжить?"},
        {"RU-ru", "PLAY", "Играть"},
    };
    // The table is loaded once; set_language alone changes what a lookup finds. The last two rows
    // show that region, encoding and letter case do not matter.
    for (const Lookup& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " / " + c.key);
        t.set_language(c.language);
        EXPECT_EQ(t.tr(c.key), c.expected);
    }
}

TEST_F(TranslationTest, UnknownLanguageBecomesEnglish) {
    Translation t;
    EXPECT_EQ(t.language(), "en");
    t.set_language("ru");
    EXPECT_EQ(t.language(), "ru");
    // "russian" and "r" make sure the language part has to match as a whole, not merely begin
    // alike.
    for (const char* lang : {"de", "fr_FR", "", "russian", "r"}) {
        // Going back to Russian first makes the "en" below proof of a switch, not a leftover from
        // the previous round.
        t.set_language("ru");
        t.set_language(lang);
        EXPECT_EQ(t.language(), "en") << lang;
    }
}

TEST_F(TranslationTest, BrokenFilesAreIgnored) {
    // Each case damages one file; whatever is still readable keeps working.
    struct Case {
        const char* what;
        const char* en;
        const char* ru;
        // What load() returns, which follows the English file alone: a broken Russian file still
        // gives true, and a broken English one gives false although the Russian texts were read.
        bool english_loads;
        const char* ru_play;  // what "PLAY" reads in Russian
    } cases[] = {
        {"russian not JSON", R"({"PLAY":"Play"})", "{\"PLAY\": \"Игр", true, "Play"},
        {"russian is an array", R"({"PLAY":"Play"})", R"(["Играть"])", true, "Play"},
        {"english not JSON", "not json at all", R"({"PLAY":"Играть"})", false, "Играть"},
        {"english empty file", "", R"({"PLAY":"Играть"})", false, "Играть"},
        {"both broken", "{", "}", false, "PLAY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("en.json", c.en);
        write("ru.json", c.ru);
        // A new table for each case, so no text from the case before can hide a failure.
        Translation t;
        EXPECT_EQ(t.load(folder), c.english_loads);
        t.set_language("ru");
        EXPECT_EQ(t.tr("PLAY"), c.ru_play);
    }
}

TEST_F(TranslationTest, NonTextValuesAreSkipped) {
    // Both files are valid JSON, so load succeeds and only the unusable entries drop out. Russian
    // PLAY is 17 and falls back to "Play"; COUNT has no text in either language and reads as its
    // key.
    write("en.json", R"({"PLAY":"Play","COUNT":3,"NESTED":{"A":"b"},"NOTHING":null})");
    write("ru.json", R"({"PLAY":17})");
    Translation t;
    ASSERT_TRUE(t.load(folder));
    t.set_language("ru");
    EXPECT_EQ(t.tr("PLAY"), "Play");
    EXPECT_EQ(t.tr("COUNT"), "COUNT");
    EXPECT_EQ(t.tr("NESTED"), "NESTED");
    EXPECT_EQ(t.tr("NOTHING"), "NOTHING");
}

TEST_F(TranslationTest, MissingFolderLeavesKeys) {
    Translation t;
    EXPECT_FALSE(t.load(folder + "/nowhere"));
    t.set_language("ru");
    EXPECT_EQ(t.tr("PLAY"), "PLAY");
}

TEST_F(TranslationTest, ReloadReplacesOldTexts) {
    write_both();
    Translation t;
    ASSERT_TRUE(t.load(folder));
    t.set_language("ru");
    write("en.json", R"({"PLAY":"Go"})");
    // Russian stays the current language, so an old "Играть" kept by the second load would win
    // over the new "Go".
    fs::remove(folder + "/ru.json");
    ASSERT_TRUE(t.load(folder));
    EXPECT_EQ(t.language(), "ru");
    EXPECT_EQ(t.tr("PLAY"), "Go");       // the old Russian text is gone
    EXPECT_EQ(t.tr("COINS"), "COINS");  // and so is the old English one
}

// The order of the player's list decides: "de" is passed over and "ru" taken ahead of "en", while
// {"en", "ru"} gives "en". An empty list, or one with no spoken language, gives English.
TEST(TranslationLanguage, PicksFirstSpokenPreference) {
    struct Case {
        std::vector<std::string> preferred;
        const char* expected;
    } cases[] = {
        {{"ru"}, "ru"},
        {{"ru_RU"}, "ru"},
        {{"de", "ru", "en"}, "ru"},
        {{"en", "ru"}, "en"},
        {{"uk", "de"}, "en"},
        {{}, "en"},
    };
    for (const Case& c : cases) EXPECT_EQ(Translation::pick_language(c.preferred), c.expected) << c.preferred.size();
}

TEST(TranslationLanguage, SystemLanguageFollowsTheLocale) {
    // SDL reads the locale from these on Linux; each is put back afterwards.
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    // nullopt marks a variable that was not set, as opposed to one set to empty text, so each can
    // be put back exactly. The value is copied because getenv's pointer may not outlive unsetenv.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* v : vars) {
        const char* cur = std::getenv(v);
        saved.emplace_back(v, cur ? std::optional<std::string>(cur) : std::nullopt);
        // The other variables can outrank LANG, so one left set would hide the values tried below.
        unsetenv(v);
    }
    struct Case {
        const char* lang;
        const char* expected;
    } cases[] = {{"ru_RU.UTF-8", "ru"}, {"de_DE.UTF-8", "en"}, {"en_GB.UTF-8", "en"}};
    for (const Case& c : cases) {
        setenv("LANG", c.lang, 1);
        // EXPECT rather than ASSERT, since a failure that left the test here would skip restoring
        // the environment.
        EXPECT_EQ(Translation::system_language(), c.expected) << c.lang;
    }
    for (auto& [name, value] : saved) {
        if (value) setenv(name.c_str(), value->c_str(), 1); else unsetenv(name.c_str());
    }
}

}  // namespace
