#pragma once
// The text table: every string the player reads, by key, in English and
// Russian. A missing text falls back to English, then to the key itself, so a
// forgotten entry shows up on screen instead of crashing or going blank.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class Translation {
public:
    // Reads <folder>/en.json and <folder>/ru.json (flat objects key -> text),
    // replacing what was loaded before. A missing or malformed file leaves that
    // language empty. True when English has at least one text.
    bool load(const std::string& folder);

    // "ru", "ru_RU", "ru-RU" select Russian; anything unknown selects English.
    void set_language(std::string lang);
    const std::string& language() const { return language_; }

    std::string tr(std::string_view key) const;

    // "ru" when the user's preferred locale is Russian, else "en".
    static std::string system_language();
    // The first of the preferred locales that the game speaks, else "en".
    static std::string pick_language(const std::vector<std::string>& preferred);

private:
    using Table = std::map<std::string, std::string, std::less<>>;
    static Table read_table(const std::string& path);
    const Table* table_for(std::string_view lang) const;

    Table en_, ru_;
    std::string language_ = "en";
};

}  // namespace plat
