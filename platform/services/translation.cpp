/*
 * Turns locale names and text keys into what the player reads. load() fills an English and a
 * Russian table from JSON, set_language() settles on one of the two codes, and tr() then searches
 * the table of that language, next the English one. Locale names from the game and from the system
 * pass through the same reduction to a lower-case base code, so both paths accept the same
 * spellings.
 */
#include "platform/services/translation.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>

namespace plat {

namespace {

// "ru_RU.UTF-8" -> "ru"
std::string base_language(std::string_view lang) {
    std::string out;
    for (char c : lang) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        // tolower() is undefined for negative values, so a byte above 127 has to become unsigned
        // first.
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// A language added here also needs its own table in load() and a branch in table_for(), which
// gives English for any code but "ru".
bool spoken(const std::string& lang) { return lang == "en" || lang == "ru"; }

}  // namespace

Translation::Table Translation::read_table(const std::string& path) {
    Table table;
    std::ifstream in(path, std::ios::binary);
    if (!in) return table;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return table;  // also covers a parse error (discarded value)
    for (auto it = j.begin(); it != j.end(); ++it) {
        // A number, list or nested object is skipped, so its key counts as missing and tr() falls
        // back.
        if (it.value().is_string()) table[it.key()] = it.value().get<std::string>();
    }
    return table;
}

bool Translation::load(const std::string& folder) {
    en_ = read_table(folder + "/en.json");
    ru_ = read_table(folder + "/ru.json");
    return !en_.empty();
}

void Translation::set_language(std::string lang) {
    std::string base = base_language(lang);
    language_ = spoken(base) ? base : "en";
}

const Translation::Table* Translation::table_for(std::string_view lang) const {
    return lang == "ru" ? &ru_ : &en_;
}

std::string Translation::tr(std::string_view key) const {
    for (const Table* t : {table_for(language_), &en_}) {
        if (auto it = t->find(key); it != t->end()) return it->second;
    }
    return std::string(key);
}

std::string Translation::pick_language(const std::vector<std::string>& preferred) {
    for (const std::string& p : preferred) {
        std::string base = base_language(p);
        if (spoken(base)) return base;
    }
    return "en";
}

std::string Translation::system_language() {
    std::vector<std::string> preferred;
#if SDL_VERSION_ATLEAST(2, 0, 14)
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the array with an entry whose language is null, and one SDL_free() releases the
        // whole list.
        for (SDL_Locale* l = locales; l->language; ++l) preferred.emplace_back(l->language);
        SDL_free(locales);
    }
#endif
    return pick_language(preferred);
}

}  // namespace plat
