/*
 * Splits a full name in two stages: it cuts the text at blanks, then joins each run of particles
 * to the word after it, and deals out the resulting groups by their number. Counting groups and
 * not words keeps a compound family name whole. The two lookup functions split the name anew on
 * each call and return one part.
 */
#include "platform/engine/NameSplit.h"

#include <vector>

#include "runtime/Text.h"

namespace engine {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isParticle(std::string_view word) {
    static constexpr std::string_view particles[] = {"DE", "DEL", "LA", "LAS", "LOS", "Y"};
    for (auto p : particles)
        if (rt::iequals(word, p)) return true;
    return false;
}

std::string joinWords(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (!out.empty()) out.push_back(' ');
        out += words[i];
    }
    return out;
}

}  // namespace

NameParts splitPersonalName(std::string_view fullName) {
    std::vector<std::string> raw;
    // The loop has no step of its own; the two inner loops move `i` forward.
    for (std::size_t i = 0; i < fullName.size();) {
        while (i < fullName.size() && isBlank(fullName[i])) ++i;
        std::size_t start = i;
        while (i < fullName.size() && !isBlank(fullName[i])) ++i;
        // After trailing blanks `start` is already at the end, and this test keeps an empty word
        // out.
        if (i > start) raw.emplace_back(fullName.substr(start, i - start));
    }
    // Particles wait for the next word and go with it; trailing particles stand alone.
    std::vector<std::string> words;
    std::string pending;
    // "Ana de la Cruz Soto" becomes "Ana", "de la Cruz" and "Soto": three groups, so the father's
    // name is "de la Cruz".
    for (const auto& w : raw) {
        if (!pending.empty()) pending.push_back(' ');
        pending += w;
        if (!isParticle(w)) {
            words.push_back(std::move(pending));
            // A moved-from string has unspecified content, so it must be emptied before the next
            // word is added.
            pending.clear();
        }
    }
    // "Ana de la" ends as "Ana" and "de la", and the latter is then taken as the father's name.
    if (!pending.empty()) words.push_back(std::move(pending));

    NameParts parts;
    const std::size_t k = words.size();
    if (k == 0) return parts;
    if (k == 1) {
        parts.FirstName = words[0];
    } else if (k == 2) {
        parts.FirstName = words[0];
        parts.LastNameFather = words[1];
    } else {
        parts.FirstName = joinWords(words, 0, k - 2);
        parts.LastNameFather = words[k - 2];
        parts.LastNameMother = words[k - 1];
    }
    return parts;
}

std::string GetContactPartName(std::string_view part, std::string_view fullName) {
    const NameParts parts = splitPersonalName(fullName);
    const std::string which = rt::Trim(part);
    if (rt::iequals(which, "FirstName")) return parts.FirstName;
    if (rt::iequals(which, "LastNameFather")) return parts.LastNameFather;
    if (rt::iequals(which, "LastNameMother")) return parts.LastNameMother;
    return {};
}

std::string GetContactValue(std::string_view fullName, std::string_view part) {
    return GetContactPartName(part, fullName);
}

}  // namespace engine
