// Reading the converter's XML form of a SAT portal listing of 5,000 CFDi (eleven labelled lines
// each, four entries a page) into entries: the file read, the converter's document type line
// dropped, the parse without DTD or entities, every line's text matched against the ten labels,
// dates and totals converted (`loadListingXml` + `readSatListing`), beside a raw libxml2 walk of
// the same file: xmlReadFile, then every line of every page taken as text.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/PdfToHtml.h"
#include "platform/xml/XmlDocument.h"
#include "registration/SatListingReader.h"
#include "runtime/UserFile.h"

namespace {

namespace fs = std::filesystem;

// A synthetic listing is generated in memory, written once to a temporary file and read by both
// benchmarks, so they work on identical bytes. Each pass starts from the file on disk, which puts
// reading and parsing inside the measured time. The checks rely on the generator's shape: 5,000
// entries of 11 non-empty lines, 55,000 in all. Adding or removing a line per entry means changing
// the factor in the raw walk as well.
constexpr int kEntries = 5000;

std::string listingXml() {
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE pdf2xml SYSTEM \"pdf2xml.dtd\">\n\n"
        "<pdf2xml producer=\"poppler\" version=\"22.12.0\">\n";
    int top = 0;
    // Adds 17 to top before writing it, so a page's lines stand at 17, 34 and so on up to 748 for
    // the 44th.
    const auto line = [&](const std::string& text) {
        x += "<text top=\"" + std::to_string(top += 17) + "\" left=\"60\" width=\"355\" height=\"12\" font=\"0\">" +
             text + "</text>\n";
    };
    for (int n = 0; n < kEntries; ++n) {
        // Every fourth entry opens a page and closes the one before: n = 4 ends page 1 and starts
        // page 2. The first entry has none to close, and the last page is closed by the return,
        // which gives 1,250 pages.
        if (n % 4 == 0) {
            if (n > 0) x += "</page>\n";
            x += "<page number=\"" + std::to_string(n / 4 + 1) +
                 "\" position=\"absolute\" top=\"0\" left=\"0\" height=\"1263\" width=\"918\">\n"
                 "\t<fontspec id=\"0\" size=\"14\" family=\"Helvetica\" color=\"#000000\"/>\n";
            top = 0;
        }
        char uuid[40];
        // The fixed part has 24 characters and the number is padded to 12, so the result is always
        // 36 long and fits the buffer with its terminator; n = 42 ends in 000000000042.
        std::snprintf(uuid, sizeof uuid, "7B1E4A20-5C3D-4E6F-8A90-%012d", n);
        line(std::string("Folio Fiscal: ") + uuid);
        line("RFC Emisor: ATM950301PQ5");
        // This label occurs twice per entry, for issuer and receiver, and only its place after the
        // matching RFC line tells them apart. The order of these calls is therefore part of the
        // data.
        line("Nombre o Razón Social: ACEROS Y TORNILLOS DE MEXICO");
        line("RFC Receptor: AAA010101AAA");
        line("Nombre o Razón Social: FERRETERIA LA DEMOSTRACION");
        line("Fecha Emisión: 2024-03-05T10:00:00");
        line("Fecha Certificación: 2024-03-05T10:05:00");
        line("PAC que Certificó: SAT970701NN3");
        line("Total: $" + std::to_string(1000 + n) + ",408.00");
        line("Efecto del Comprobante: Ingreso");
        // Entries 0, 7, 14 and so on are cancelled, 715 of the 5,000, so both states occur.
        line(n % 7 == 0 ? "Estado del Comprobante: Cancelado" : "Estado del Comprobante: Vigente");
    }
    return x + "</page>\n</pdf2xml>\n";
}

const std::string& listingFile() {
    static const std::string path = [] {
        const fs::path p = fs::temp_directory_path() / ("bench_sat_listing_" + std::to_string(::getpid()) + ".xml");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anyone gets the path. The process id in the name keeps simultaneous runs apart.
        std::ofstream(p, std::ios::binary) << listingXml();
        return p.string();
    }();
    return path;
}

void BM_ReadSatListing(benchmark::State& state) {
    const std::string& path = listingFile();
    for (auto _ : state) {
        const std::string text = rt::readUserFile(path, engine::kPdfXmlMaxBytes);
        xml::XmlDocument doc;
        std::string error;
        if (!registration::loadListingXml(doc, text, error)) state.SkipWithError(error.c_str());
        const auto entries = registration::readSatListing(doc, 0);
        if (entries.size() != kEntries) state.SkipWithError("entries lost");
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ReadSatListing)->Unit(benchmark::kMillisecond);

void BM_RawLibxml2Walk(benchmark::State& state) {
    const std::string& path = listingFile();
    for (auto _ : state) {
        // No option asks for the DTD, so the pdf2xml.dtd named in the document type line is not
        // loaded, and XML_PARSE_NONET rules out network access.
        xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        std::size_t lines = 0;
        std::string text;
        for (xmlNodePtr page = xmlDocGetRootElement(doc)->children; page; page = page->next) {
            // The line breaks between elements are text nodes in the tree and have to be passed
            // over.
            if (page->type != XML_ELEMENT_NODE) continue;
            for (xmlNodePtr line = page->children; line; line = line->next) {
                if (line->type != XML_ELEMENT_NODE) continue;
                // Returns a newly allocated string that the caller must release with xmlFree.
                xmlChar* content = xmlNodeGetContent(line);
                text.assign(content ? reinterpret_cast<const char*>(content) : "");
                xmlFree(content);
                // The fontspec element of each page also gets this far, but it has no text and so
                // does not count as a line.
                lines += text.empty() ? 0 : 1;
            }
        }
        xmlFreeDoc(doc);
        if (lines != 11u * kEntries) state.SkipWithError("lines lost");
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_RawLibxml2Walk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
