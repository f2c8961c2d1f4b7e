// The safe XML reader: paths of unprefixed steps, attributes by position, and documents that try
// to reach outside files or expand entities.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/xml/XmlDocument.h"

namespace {

std::string attributesOf(const xml::XmlDocument& doc, const char* path) {
    auto e = doc.selectSingleNode(path);
    if (!e) return "none";
    std::string out;
    for (const auto& a : e->attributes()) out += a.baseName + "=" + a.text + ";";
    return out;
}

TEST(XmlDocument, PathStepsMatchElementsWrittenWithoutPrefix) {
    xml::XmlDocument doc;
    ASSERT_TRUE(doc.loadText(R"(<?xml version="1.0"?>
<!-- comment --><A xmlns:p="urn:p"><p:B x="1"/><B y="2"><C z="3"/></B></A>)"));
    EXPECT_EQ(attributesOf(doc, "/A/B"), "y=2;");
    EXPECT_EQ(attributesOf(doc, "/A/B/C"), "z=3;");
    EXPECT_EQ(attributesOf(doc, "/B"), "none");      // absolute: B is not the root
    EXPECT_EQ(attributesOf(doc, "/a"), "none");      // names keep their case
    EXPECT_EQ(attributesOf(doc, "A"), "none");       // only absolute paths
    EXPECT_EQ(attributesOf(doc, "/A//B"), "none");
}

TEST(XmlDocument, AttributesComeInOrderWithBaseNamesAndResolvedText) {
    xml::XmlDocument doc;
    ASSERT_TRUE(doc.loadText(R"(<R xmlns:xsi="urn:x" b="x &amp; y" xsi:a="&#65;" c="&quot;q&quot;"/>)"));
    EXPECT_EQ(attributesOf(doc, "/R"), "b=x & y;a=A;c=\"q\";");
}

TEST(XmlDocument, EntitiesAreNotSubstitutedAndNothingOutsideIsRead) {
    const auto dir = std::filesystem::temp_directory_path() / "xmldoc_test";
    std::filesystem::create_directories(dir);
    const auto secret = dir / "secret.txt";
    std::ofstream(secret) << "SECRETO";
    const auto dtd = dir / "evil.dtd";
    std::ofstream(dtd) << "<!ATTLIST R d CDATA \"SECRETO\">";

    xml::XmlDocument internal;
    ASSERT_TRUE(internal.loadText(R"(<!DOCTYPE R [<!ENTITY e "expandido">]><R a="&e;">&e;</R>)"));
    EXPECT_EQ(attributesOf(internal, "/R"), "a=&e;;");

    xml::XmlDocument external;
    ASSERT_TRUE(external.loadText("<!DOCTYPE R SYSTEM \"file://" + dtd.string() + "\">\n<R a=\"1\"/>"));
    EXPECT_EQ(attributesOf(external, "/R"), "a=1;");  // the DTD's default attribute never arrives

    xml::XmlDocument content;
    content.loadText("<!DOCTYPE R [<!ENTITY x SYSTEM \"file://" + secret.string() + "\">]><R a=\"&x;\">&x;</R>");
    EXPECT_EQ(attributesOf(content, "/R").find("SECRETO"), std::string::npos);

    xml::XmlDocument network;
    network.loadText(R"(<!DOCTYPE R [<!ENTITY n SYSTEM "http://127.0.0.1:9/x">]><R>&n;</R>)");
    EXPECT_EQ(attributesOf(network, "/R").find("SECRETO"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(XmlDocument, BadInputIsRefusedWithAMessage) {
    struct Case {
        const char* name;
        std::string bytes;
    };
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
        EXPECT_FALSE(doc.selectSingleNode("/R")) << c.name;
    }
    xml::XmlDocument missing;
    EXPECT_FALSE(missing.load("/nonexistent/file.xml"));
    EXPECT_FALSE(missing.error().empty());
}

TEST(XmlDocument, FilesAboveTheLimitAreRefusedBeforeParsing) {
    const auto path = std::filesystem::temp_directory_path() / "xmldoc_big.xml";
    std::ofstream(path) << "<R a=\"" << std::string(2000, 'x') << "\"/>";
    xml::XmlDocument doc;
    EXPECT_FALSE(doc.load(path.string(), 1000));
    EXPECT_TRUE(doc.load(path.string()));
    std::filesystem::remove(path);
}

}  // namespace
