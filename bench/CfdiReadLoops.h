// The timed loops the CFDi reader benchmarks share: every file read into a document record, and
// every file only parsed, so that the two readers' figures compare the same work.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cfdi/LoadXML.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "platform/xml/XmlDocument.h"

namespace bench {

// Reads each file into a record; `needOriginal`: a file whose original string stays empty counts
// as not read.
inline void loadEachFile(benchmark::State& state, const std::vector<std::string>& paths, bool needOriginal) {
    std::int64_t lines = 0;
    for (auto _ : state) {
        for (const std::string& path : paths) {
            model::clsDocument doc;
            if (!cfdi::LoadXMLFile(doc, path) || (needOriginal && doc.CadenaOriginal.empty()))
                state.SkipWithError("a file was not read");
            lines += doc.DocumentItems()->Count();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paths.size()));
    state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
}

inline void parseEachFile(benchmark::State& state, const std::vector<std::string>& paths) {
    for (auto _ : state) {
        for (const std::string& path : paths) {
            xml::XmlDocument parser;
            if (!parser.load(path)) state.SkipWithError("a file was not parsed");
            benchmark::DoNotOptimize(parser.loaded());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paths.size()));
}

}  // namespace bench
