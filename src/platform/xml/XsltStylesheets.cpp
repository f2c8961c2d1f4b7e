#include "platform/xml/XsltStylesheets.h"

#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>

#include "runtime/Error.h"

namespace xml {

namespace {

namespace fs = std::filesystem;

// The folder the stylesheet being compiled or run may read from (its own).
thread_local std::string readableFolder;
// What libxslt reported while this thread compiled or ran a stylesheet, kept for the error raised.
thread_local std::string reported;

void collectReport(void*, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (reported.size() < 2048) reported += line;
}

// The last line libxslt reported, for the error's description.
std::string lastReport() {
    std::string_view r = reported;
    while (!r.empty() && r.back() == '\n') r.remove_suffix(1);
    const auto nl = r.rfind('\n');
    return std::string(nl == std::string_view::npos ? r : r.substr(nl + 1));
}

bool insideReadableFolder(const char* value) {
    if (!value || readableFolder.empty()) return false;
    std::string_view v(value);
    if (v.rfind("file://", 0) == 0) v.remove_prefix(7);
    if (v.find("://") != std::string_view::npos) return false;  // any other scheme
    std::error_code ec;
    const fs::path file = fs::weakly_canonical(fs::path(std::string(v)), ec);
    if (ec) return false;
    const std::string f = file.string();
    return f.size() > readableFolder.size() && f.compare(0, readableFolder.size(), readableFolder) == 0 &&
           f[readableFolder.size()] == '/';
}

int readFileCheck(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* value) {
    return insideReadableFolder(value) ? 1 : 0;
}

// No network, no writes, reads only inside the stylesheet's folder. Handed to each transformation;
// while a stylesheet compiles they are also libxslt's default ones (those that guard the loading
// of its includes), and only then: libxslt keeps one default for the whole process, which other
// code in the process may use with stylesheets of its own.
xsltSecurityPrefsPtr securityPrefs() {
    static xsltSecurityPrefsPtr prefs = [] {
        xsltSecurityPrefsPtr p = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_FILE, readFileCheck);
        return p;
    }();
    return prefs;
}

// libxslt's process-wide defaults (security preferences, error reporting) set to ours while a
// stylesheet compiles, and given back as they were afterwards. Used under the cache's lock.
class CompileDefaults {
public:
    CompileDefaults()
        : prefs_(xsltGetDefaultSecurityPrefs()), error_(xsltGenericError), errorContext_(xsltGenericErrorContext) {
        xsltSetDefaultSecurityPrefs(securityPrefs());
        xsltSetGenericErrorFunc(nullptr, collectReport);
    }
    ~CompileDefaults() {
        xsltSetDefaultSecurityPrefs(prefs_);
        xsltSetGenericErrorFunc(errorContext_, error_);
    }
    CompileDefaults(const CompileDefaults&) = delete;
    CompileDefaults& operator=(const CompileDefaults&) = delete;

private:
    xsltSecurityPrefsPtr prefs_;
    xmlGenericErrorFunc error_;
    void* errorContext_;
};

// Sets the readable folder for the current thread while it lives.
struct ReadableFolder {
    explicit ReadableFolder(std::string folder) {
        readableFolder = std::move(folder);
        reported.clear();
    }
    ~ReadableFolder() { readableFolder.clear(); }
    ReadableFolder(const ReadableFolder&) = delete;
    ReadableFolder& operator=(const ReadableFolder&) = delete;
};

struct Compiled {
    xsltStylesheetPtr style = nullptr;
    std::string folder;
};

std::mutex cacheMutex;
std::map<std::string, Compiled, std::less<>>& cache() {
    static auto* compiled = new std::map<std::string, Compiled, std::less<>>();  // kept to the end
    return *compiled;
}

[[noreturn]] void unreadable(const std::string& path, const std::string& why) {
    rt::raise(rt::err::PathFileAccess, "No se pudo leer la hoja de transformación '" + path + "': " + why);
}

// The stylesheet of the path, compiled on first use. The stylesheet itself is parsed as every XML
// file here is: no network, no entity substitution, no DTD loading.
const Compiled& compiled(const std::string& xsltPath) {
    std::lock_guard lock(cacheMutex);
    if (auto found = cache().find(xsltPath); found != cache().end()) return found->second;
    std::error_code ec;
    if (!fs::is_regular_file(xsltPath, ec)) unreadable(xsltPath, "el archivo no existe");
    Compiled c;
    c.folder = fs::weakly_canonical(fs::path(xsltPath), ec).parent_path().string();
    const CompileDefaults defaults;
    ReadableFolder folder(c.folder);
    xmlDocPtr doc = xmlReadFile(xsltPath.c_str(), nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA);
    if (!doc) unreadable(xsltPath, "no es XML bien formado");
    c.style = xsltParseStylesheetDoc(doc);  // owns doc from here on
    if (!c.style) {
        xmlFreeDoc(doc);
        unreadable(xsltPath, ("no es una hoja de transformación válida (" + lastReport() + ")").c_str());
    }
    return cache().emplace(xsltPath, std::move(c)).first->second;
}

std::string trimmed(const xmlChar* text, int length) {
    std::string_view v(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!v.empty() && blank(v.front())) v.remove_prefix(1);
    while (!v.empty() && blank(v.back())) v.remove_suffix(1);
    return std::string(v);
}

}  // namespace

std::string XsltStylesheets::transform(void* nativeDocument, const std::string& xsltPath) {
    const Compiled& c = compiled(xsltPath);
    auto doc = static_cast<xmlDocPtr>(nativeDocument);
    if (!doc) rt::raise(rt::err::ObjectVariableNotSet, "No hay documento XML que transformar");
    ReadableFolder folder(c.folder);
    xsltTransformContextPtr ctxt = xsltNewTransformContext(c.style, doc);
    if (!ctxt) rt::raise(rt::err::AutomationError, "No se pudo preparar la transformación de '" + xsltPath + "'");
    xsltSetCtxtSecurityPrefs(securityPrefs(), ctxt);
    xsltSetTransformErrorFunc(ctxt, nullptr, collectReport);
    xmlDocPtr result = xsltApplyStylesheetUser(c.style, doc, nullptr, nullptr, nullptr, ctxt);
    const bool failed = !result || ctxt->state != XSLT_STATE_OK;
    xsltFreeTransformContext(ctxt);
    if (failed) {
        if (result) xmlFreeDoc(result);
        rt::raise(rt::err::AutomationError, "La transformación con '" + xsltPath + "' falló: " + lastReport());
    }
    xmlChar* text = nullptr;
    int length = 0;
    const int saved = xsltSaveResultToString(&text, &length, result, c.style);
    xmlFreeDoc(result);
    if (saved != 0) {
        xmlFree(text);
        rt::raise(rt::err::AutomationError, "No se pudo escribir el resultado de '" + xsltPath + "'");
    }
    std::string out = text ? trimmed(text, length) : std::string();
    xmlFree(text);
    return out;
}

int XsltStylesheets::compiledCount() {
    std::lock_guard lock(cacheMutex);
    return static_cast<int>(cache().size());
}

}  // namespace xml
