// The generation of "Saldos iniciales con XML ": the rows of both tabs of the dialog made into the
// company's opening state, first "Ingresos" then "Egresos". Each row with an open part (or every
// row, with generate-all) becomes a business document through GenerateXMLDocSAT, each in its own
// transaction; per tab one "Saldos iniciales" operation settles the paid parts of the documents
// generated, with one payment row, its mirror and a log line per document, all in one
// transaction. Rows that get no document may give their counterpart and products and leave the
// register. Loading files, the status text and event processing stay outside every transaction.
//
//   SaldosInicialesGeneration run(form, SaldosGenerationOptions::issued(false, true, false));
//   run.cutOff = date;
//   if (run.Generate()) reset();  // the summary was shown
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "registration/GenerateXMLDocSAT.h"
#include "runtime/Variant.h"

namespace model {
class clsDocument;
}

namespace accounting {

class SaldosInicialesForm;

// The run's flags, from the boxes of the options dialog of its kind of XML.
struct SaldosGenerationOptions {
    bool generateAll = false;
    bool createParty = false;
    bool useNoIdentificacion = false;
    bool createProducts = false;

    // Issued XML: products always found by their key.
    static SaldosGenerationOptions issued(bool generaDocumentos, bool crearReceptor, bool crearProducto);
    // Received XML: generate-all implies the party; products are always created.
    static SaldosGenerationOptions received(bool usarNoIdentificacion, bool generaDocumentos, bool crearEmisor);
};

// What the dialog shows of a run: its status text and progress bar. step() is also the moment to
// let the window process its events; it is never called inside a transaction.
class SaldosGenerationProgress {
public:
    virtual ~SaldosGenerationProgress() = default;
    virtual void show(const std::string& text, std::int32_t maximum) = 0;
    virtual void step(const std::string& text, std::int32_t value) = 0;
    virtual void hide() = 0;
};

class SaldosInicialesGeneration {
public:
    static constexpr const char* kTitle = "Saldos iniciales";
    static constexpr const char* kDescription = "Saldos iniciales";

    SaldosInicialesGeneration(SaldosInicialesForm& form, SaldosGenerationOptions options);

    // The modules chosen for received income and expense XML (0: none chosen).
    std::int32_t ModuleIngreso = 0;
    std::int32_t ModuleEgreso = 0;
    // The cut-off date: the operations' and payments' date.
    rt::Variant cutOff;
    // Where the run shows its progress; none: nothing shown.
    SaldosGenerationProgress* progress = nullptr;
    // The document generation's context for this run (its module choices are asked once).
    registration::GenerateRun run;

    // True when the run reached its summary (shown as a message titled "Saldos iniciales"). False
    // when the document types were missing, a row failed to load under generate-all, or a step
    // failed (shown under "Saldos iniciales"); what was stored before stays.
    bool Generate();
    // Whether the run got past the checks of its first pass (it may have changed the register).
    bool started() const noexcept { return started_; }

    // "Elementos generados: " and the counters, lines ending CR LF.
    std::string summary() const;

    std::int32_t Empresas = 0;
    std::int32_t Documentos = 0;
    std::int32_t Pagos = 0;
    std::int32_t Cobros = 0;

private:
    bool pass(int tab);
    bool typesMissing(int tab) const;
    void bookOpeningOperation(int tab, const std::vector<std::shared_ptr<model::clsDocument>>& generated,
                              double settled);

    SaldosInicialesForm& form_;
    SaldosGenerationOptions options_;
    bool started_ = false;
};

}  // namespace accounting
