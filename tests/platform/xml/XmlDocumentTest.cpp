// The safe XML reader: paths of unprefixed steps, attributes by position, and documents that try
// to reach outside files or expand entities.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/xml/XmlDocument.h"

namespace {

// Flattens the attributes of the element at the path into "name=text;" pairs in the order the
// reader lists them. A path that matches nothing gives "none", so it can be told from an element
// without attributes, which gives an empty string.
std::string attributesOf(const xml::XmlDocument& doc, const char* path) {
    auto e = doc.selectSingleNode(path);
    if (!e) return "none";
    std::string out;
    for (const auto& a : e->attributes()) out += a.baseName + "=" + a.text + ";";
    return out;
}

TEST(XmlDocument, PathStepsMatchElementsWrittenWithoutPrefix) {
    xml::XmlDocument doc;
    // The prefixed p:B stands before the plain B, so a reader that ignored prefixes would stop at
    // it and return x=1 instead of y=2.
    ASSERT_TRUE(doc.loadText(R"(<?xml version="1.0"?>
<!-- comment --><A xmlns:p="urn:p"><p:B x="1"/><B y="2"><C z="3"/></B></A>)"));
    EXPECT_EQ(attributesOf(doc, "/A/B"), "y=2;");
    EXPECT_EQ(attributesOf(doc, "/A/B/C"), "z=3;");
    EXPECT_EQ(attributesOf(doc, "/B"), "none");  // absolute: B is not the root
    EXPECT_EQ(attributesOf(doc, "/a"), "none");  // names keep their case
    EXPECT_EQ(attributesOf(doc, "A"), "none");   // only absolute paths
    // The empty step between the two slashes does not search descendants as XPath would; it
    // matches nothing.
    EXPECT_EQ(attributesOf(doc, "/A//B"), "none");
}

TEST(XmlDocument, AttributesComeInOrderWithBaseNamesAndResolvedText) {
    xml::XmlDocument doc;
    // One element covers three points: the xmlns:xsi declaration is not listed as an attribute,
    // xsi:a comes out as plain a, and both character references and predefined entities are
    // already resolved (&#65; reads A).
    ASSERT_TRUE(doc.loadText(R"(<R xmlns:xsi="urn:x" b="x &amp; y" xsi:a="&#65;" c="&quot;q&quot;"/>)"));
    EXPECT_EQ(attributesOf(doc, "/R"), "b=x & y;a=A;c=\"q\";");
}

TEST(XmlDocument, EntitiesAreNotSubstitutedAndNothingOutsideIsRead) {
    const auto dir = std::filesystem::temp_directory_path() / "xmldoc_test";
    // create_directories accepts a directory that already exists, so a leftover from an earlier
    // run does no harm.
    std::filesystem::create_directories(dir);
    const auto secret = dir / "secret.txt";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a parser could open it.
    std::ofstream(secret) << "SECRETO";
    const auto dtd = dir / "evil.dtd";
    // Were this DTD read, R would gain a default attribute d, which would show up in the attribute
    // list checked below.
    std::ofstream(dtd) << "<!ATTLIST R d CDATA \"SECRETO\">";

    xml::XmlDocument internal;
    ASSERT_TRUE(internal.loadText(R"(<!DOCTYPE R [<!ENTITY e "expandido">]><R a="&e;">&e;</R>)"));
    // The first semicolon belongs to the reference &e;, kept as written; the second is the
    // separator that attributesOf adds.
    EXPECT_EQ(attributesOf(internal, "/R"), "a=&e;;");

    xml::XmlDocument external;
    ASSERT_TRUE(external.loadText("<!DOCTYPE R SYSTEM \"file://" + dtd.string() + "\">\n<R a=\"1\"/>"));
    EXPECT_EQ(attributesOf(external, "/R"), "a=1;");  // the DTD's default attribute never arrives

    xml::XmlDocument content;
    // The result of loadText is not checked: the test accepts a refusal as well as a load, as long
    // as the file's text does not reach the attributes.
    content.loadText("<!DOCTYPE R [<!ENTITY x SYSTEM \"file://" + secret.string() + "\">]><R a=\"&x;\">&x;</R>");
    EXPECT_EQ(attributesOf(content, "/R").find("SECRETO"), std::string::npos);

    xml::XmlDocument network;
    // The entity points to a port of the local machine, so the test depends on no outside network.
    network.loadText(R"(<!DOCTYPE R [<!ENTITY n SYSTEM "http://127.0.0.1:9/x">]><R>&n;</R>)");
    EXPECT_EQ(attributesOf(network, "/R").find("SECRETO"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(XmlDocument, ADocumentTypeIsRefusedBeforeAnyOfItIsRead) {
    const auto dir = std::filesystem::temp_directory_path() / "xmldoc_doctype";
    std::filesystem::create_directories(dir);
    const auto secret = dir / "secret.txt";
    std::ofstream(secret) << "SECRETO";
    // Four places where a DOCTYPE can lead the parser on: an internal entity, an external one, a
    // parameter entity used inside the subset itself, and an external subset. The third would be
    // fetched while the DOCTYPE is still being read, before the root element.
    const std::string cases[] = {
        R"(<!DOCTYPE R [<!ENTITY e "expandido">]><R a="&e;"/>)",
        "<!DOCTYPE R [<!ENTITY x SYSTEM \"file://" + secret.string() + "\">]><R a=\"&x;\"/>",
        R"(<!DOCTYPE R [<!ENTITY % p SYSTEM "http://127.0.0.1:9/x.dtd"> %p;]><R/>)",
        R"(<!DOCTYPE R SYSTEM "http://127.0.0.1:9/r.dtd"><R/>)",
    };
    for (const std::string& bytes : cases) {
        xml::XmlDocument doc;
        // Must come before loadText, since it governs the load that follows. Without this call a
        // document with an internal entity does load, as the test above shows.
        doc.refuseDocumentType();
        EXPECT_FALSE(doc.loadText(bytes)) << bytes;
        // The message has to name the DOCTYPE, which tells this refusal from an ordinary syntax
        // error.
        EXPECT_NE(doc.error().find("DOCTYPE"), std::string::npos) << doc.error();
        EXPECT_FALSE(doc.selectSingleNode("/R"));
    }
    // The same setting still takes a document that has an XML declaration and no DOCTYPE.
    xml::XmlDocument plain;
    plain.refuseDocumentType();
    EXPECT_TRUE(plain.loadText("<?xml version=\"1.0\"?><R a=\"1\"/>"));
    std::filesystem::remove_all(dir);
}

TEST(XmlDocument, PrefixedStepsMatchByNamespaceWhateverPrefixTheFileUses) {
    // A prefix used in a path stands for a list of namespaces: a c: step matches an element of
    // urn:c3 or of urn:c2.
    const xml::XmlNamespaces ns{{"c", {"urn:c3", "urn:c2"}}, {"t", {"urn:t"}}};
    struct Case {
        const char* name;
        const char* xml;
        const char* path;
        const char* expected;
    };
    // A prefixed step compares the namespace and ignores the prefix written in the file; a plain
    // step asks for an element written without prefix, even under a default namespace. In "every
    // branch" the first B has no C, so the search has to go on to the second B to find w=9.
    const Case cases[] = {
        {"own prefix", R"(<c:A xmlns:c="urn:c3"><c:B v="1"/></c:A>)", "/c:A/c:B", "v=1;"},
        {"other prefix", R"(<ns2:A xmlns:ns2="urn:c3"><ns2:B v="2"/></ns2:A>)", "/c:A/c:B", "v=2;"},
        {"second namespace", R"(<x:A xmlns:x="urn:c2"><x:B v="3"/></x:A>)", "/c:A/c:B", "v=3;"},
        {"default namespace", R"(<A xmlns="urn:c3"><B v="4"/></A>)", "/c:A/c:B", "v=4;"},
        {"default namespace, plain steps", R"(<A xmlns="urn:c3"><B v="5"/></A>)", "/A/B", "v=5;"},
        {"plain step, prefixed element", R"(<c:A xmlns:c="urn:c3"><c:B v="6"/></c:A>)", "/A/B", "none"},
        {"another namespace", R"(<c:A xmlns:c="urn:other"><c:B v="7"/></c:A>)", "/c:A/c:B", "none"},
        {"unknown prefix", R"(<c:A xmlns:c="urn:c3"/>)", "/z:A", "none"},
        {"mixed", R"(<c:A xmlns:c="urn:c3" xmlns:q="urn:t"><B><q:T u="8"/></B></c:A>)", "/c:A/B/t:T", "u=8;"},
        {"every branch", R"(<A><B/><!-- x --><B><C w="9"/></B></A>)", "/A/B/C", "w=9;"},
        {"letter case", R"(<A><b v="1"/></A>)", "/A/B", "none"},
    };
    for (const Case& c : cases) {
        xml::XmlDocument doc;
        ASSERT_TRUE(doc.loadText(c.xml)) << c.name;
        auto e = doc.selectSingleNode(c.path, ns);
        // Same text form as attributesOf, built here because that helper passes no namespaces to
        // selectSingleNode.
        std::string got = "none";
        if (e) {
            got.clear();
            for (const auto& a : e->attributes()) got += a.baseName + "=" + a.text + ";";
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(XmlDocument, ChildrenAreElementsOnly) {
    xml::XmlDocument doc;
    // Whitespace, a comment, a processing instruction and loose text stand between the elements;
    // none of them may appear among the children.
    ASSERT_TRUE(doc.loadText("<A>\n  <B n=\"1\"/>\n  <!-- nota --><?pi x?>text<C n=\"2\"/><B n=\"3\"/></A>"));
    auto a = doc.selectSingleNode("/A");
    ASSERT_TRUE(a);
    std::string got;
    for (const auto& c : a->children()) {
        got += c.baseName();
        // The views are turned into strings before they are joined, because operator+ does not
        // join two string_views.
        c.eachAttribute(
            [&](std::string_view name, std::string_view text) { got += std::string(name) + std::string(text); });
        got += ";";
    }
    EXPECT_EQ(got, "Bn1;Cn2;Bn3;");
    // Counts by name: of the three children, C is left out.
    EXPECT_EQ(a->countChildren("B"), 2);
}

TEST(XmlDocument, BadInputIsRefusedWithAMessage) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The png case passes its length of 16 because the bytes contain NULs, where a string built
    // from the bare literal would end. In "wrong encoding" the bytes contradict the declared
    // UTF-8.
    const Case cases[] = {
        {"empty", ""},
        {"truncated", "<R a=\"1\"><B>"},
        {"wrong encoding", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><R a=\"\xE1\xE9\"/>")},
        {"png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"two roots", "<R/><S/>"},
    };
    for (const Case& c : cases) {
        xml::XmlDocument doc;
        EXPECT_FALSE(doc.loadText(c.bytes)) << c.name;
        EXPECT_FALSE(doc.error().empty()) << c.name;
        // A failed load leaves no partial tree to query, not even for the truncated file, whose
        // root had been opened.
        EXPECT_FALSE(doc.selectSingleNode("/R")) << c.name;
    }
    // A file that cannot be opened follows the same contract as bad bytes: false and a message.
    xml::XmlDocument missing;
    EXPECT_FALSE(missing.load("/nonexistent/file.xml"));
    EXPECT_FALSE(missing.error().empty());
}

TEST(XmlDocument, FilesAboveTheLimitAreRefusedBeforeParsing) {
    const auto path = std::filesystem::temp_directory_path() / "xmldoc_big.xml";
    // The file takes 2009 bytes: 6 before the run of x, 2000 of them and 3 after. That is above
    // the limit of 1000 given below.
    std::ofstream(path) << "<R a=\"" << std::string(2000, 'x') << "\"/>";
    xml::XmlDocument doc;
    EXPECT_FALSE(doc.load(path.string(), 1000));
    // The same file loads under the default limit, so the refusal above came from its size and not
    // its content; the object also takes a new load after a failed one.
    EXPECT_TRUE(doc.load(path.string()));
    std::filesystem::remove(path);
}

}  // namespace
