// The in-grid search: one keystroke over 200,000 products (the product-key list and the
// product-name list), the list refilled with the matches' texts, against a plain loop of
// std::string::find over the same upper-cased texts filling the same list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "editor/GridSearch.h"
#include "runtime/Text.h"

namespace {

// Compares the indexed search behind the grid's lists with a plain substring scan, over one shared
// catalogue of made-up products. Catalogue fills the two GridSearch objects and, from the same
// strings, the parallel vectors that the scan reads. Each timed iteration answers one typed text
// in the name list and one in the key list, refilling the same output vector.
constexpr int kProducts = 200000;

const char* const kColours[] = {"rojo", "azul", "verde", "blanco", "negro", "café", "gris", "ñandú"};
const char* const kKinds[] = {"Tornillo", "Tuerca", "Arandela", "Clavo", "Taquete", "Pija"};

struct Catalogue {
    Catalogue() {
        std::vector<editor::SearchEntry> keyEntries, nameEntries;
        keyEntries.reserve(kProducts);
        nameEntries.reserve(kProducts);
        // Keys run from K-100000 to K-299999. The name parts cycle at different lengths: n = 112
        // gives "Taquete rojo 112 mm (caja con 32)", which holds both words of the typed name.
        for (int n = 0; n < kProducts; ++n) {
            const std::string key = "K-" + std::to_string(100000 + n);
            const std::string name = std::string(kKinds[n % 6]) + " " + kColours[n % 8] + " " +
                                     std::to_string(n % 997) + " mm (caja con " + std::to_string(10 + n % 90) + ")";
            keyEntries.push_back({key, key, n + 1});
            nameEntries.push_back({name, name, n + 1});
            // Upper-casing is done here, outside the timing, so the plain loop pays only for its
            // finds.
            upperKeys.push_back(rt::UCase(key));
            upperNames.push_back(rt::UCase(name));
            keys.push_back(key);
            names.push_back(name);
        }
        keySearch.setEntries(std::move(keyEntries));
        nameSearch.setEntries(std::move(nameEntries));
    }
    editor::GridSearch keySearch, nameSearch;
    std::vector<std::string> keys, names, upperKeys, upperNames;
};

// Built on the first call and shared by both benchmarks. They call it before their loops, so the
// building is not timed.
const Catalogue& catalogue() {
    static const Catalogue c;
    return c;
}

// The typed texts of one keystroke in each list.
constexpr const char* kTypedName = "rojo 12";
constexpr const char* kTypedKey = "k-12";

// Clearing keeps the vector's capacity, so later refills mostly pay for the search and for copying
// the texts.
void refill(const editor::GridSearch& search, const char* typed, std::vector<std::string>& list) {
    list.clear();
    for (const editor::SearchEntry* e : search.find(typed)) list.push_back(e->text);
}

void BM_GridSearchKeystroke(benchmark::State& state) {
    const Catalogue& c = catalogue();
    std::vector<std::string> list;
    for (auto _ : state) {
        refill(c.nameSearch, kTypedName, list);
        benchmark::DoNotOptimize(list.data());
        refill(c.keySearch, kTypedKey, list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_GridSearchKeystroke)->Unit(benchmark::kMillisecond);

// Keeps a text when every word occurs in it, in whatever order, and stops at the first word
// missing. upper and texts must be parallel: the match is made on upper[i], but texts[i] is what
// goes in the list. An empty word list would keep everything.
void plainLoop(const std::vector<std::string>& upper, const std::vector<std::string>& texts,
               const std::vector<std::string>& words, std::vector<std::string>& list) {
    list.clear();
    for (std::size_t i = 0; i < upper.size(); ++i) {
        bool all = true;
        for (const std::string& w : words)
            if (upper[i].find(w) == std::string::npos) {
                all = false;
                break;
            }
        if (all) list.push_back(texts[i]);
    }
}

void BM_PlainFindLoop(benchmark::State& state) {
    const Catalogue& c = catalogue();
    // The typed texts, already split and upper-cased by hand to suit the upper-cased vectors.
    // "K-12" matches the 10,000 keys from K-120000 to K-129999.
    const std::vector<std::string> nameWords{"ROJO", "12"};
    const std::vector<std::string> keyWords{"K-12"};
    std::vector<std::string> list;
    for (auto _ : state) {
        plainLoop(c.upperNames, c.names, nameWords, list);
        benchmark::DoNotOptimize(list.data());
        plainLoop(c.upperKeys, c.keys, keyWords, list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_PlainFindLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
