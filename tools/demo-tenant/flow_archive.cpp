/*
 * Packs a flow design into a zip laid out like an exported integration flow. The zip holds fixed
 * manifest and project text, one parameter line per adapter, a generated script and schema, and
 * the flow document from make_flow_document. make_flow_archive steers the archive toward a
 * requested byte size: it rebuilds the document a few times and rescales the document's target
 * each round from how large the compressed result came out. The output depends only on the design,
 * the size and the seed.
 */
#include "flow_archive.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "loopback/zip_writer.hpp"
#include "random_text.hpp"

namespace korvi::demo {
namespace {

// Zip compression method 8 is deflate, and every entry uses it.
constexpr std::uint16_t deflated = 8;
// There are three rounds of rebuilding and rescaling, and the third archive is returned as it is.
constexpr int sizing_rounds = 3;

[[nodiscard]] std::string manifest(const FlowDesign& design) {
  return fmt::format(
      "Manifest-Version: 1.0\r\nBundle-ManifestVersion: 2\r\nBundle-Name: {0}\r\n"
      "Bundle-SymbolicName: {0}; singleton:=true\r\nBundle-Version: 1.0.0\r\n"
      "SAP-BundleType: IntegrationFlow\r\nSAP-NodeType: IFLMAP\r\nSAP-RuntimeProfile: iflmap\r\n"
      "Import-Package: com.sap.esb.application.services.cxf.interceptor,com.sap.esb.security,"
      "com.sap.it.op.agent.api,com.sap.it.op.agent.collector.camel,com.sap.it.op.agent.collector"
      ".cxf,com.sap.it.op.agent.mpl,javax.jms,javax.jws,javax.wsdl,javax.xml.bind.annotation,"
      "javax.xml.namespace,javax.xml.ws,org.apache.camel;version=\"2.8\",org.apache.camel.builder;"
      "version=\"2.8\",org.apache.camel.builder.xml;version=\"2.8\",org.apache.camel.component."
      "cxf,org.apache.camel.model;version=\"2.8\",org.apache.camel.processor;version=\"2.8\","
      "org.apache.camel.spring;version=\"2.8\",org.apache.cxf.binding,org.apache.cxf.endpoint,"
      "org.osgi.service.blueprint;version=\"[1.0.0,2.0.0)\"\r\nOrigin-Bundle-Name: {0}\r\n"
      "Origin-Bundle-SymbolicName: {0}\r\n\r\n",
      design.name);
}

[[nodiscard]] std::string project_file(const FlowDesign& design) {
  return fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><projectDescription>\n   <name>{}</name>\n"
      "   <comment/>\n   <projects/>\n   <buildSpec>\n      <buildCommand>\n"
      "         <name>org.eclipse.jdt.core.javabuilder</name>\n         <arguments/>\n"
      "      </buildCommand>\n   </buildSpec>\n   <natures>\n"
      "      <nature>org.eclipse.jdt.core.javanature</nature>\n"
      "      <nature>com.sap.ide.ifl.project.support.project.nature</nature>\n"
      "      <nature>com.sap.ide.ifl.bsn</nature>\n   </natures>\n</projectDescription>\n",
      design.name);
}

[[nodiscard]] std::string parameters(const FlowDesign& design) {
  std::string text = "#Store generated parameters\n";
  for (const DesignAdapter& adapter : design.adapters) {
    // Example: system ERP gives ERP_Address=https\://ERP.example.com/api, with the colon escaped
    // by a backslash as properties files expect.
    text += fmt::format("{0}_Address=https\\://{0}.example.com/api\n", adapter.system);
  }
  return text;
}

// A script of the flow, as the archives carry them beside the flow document.
[[nodiscard]] std::string script(RandomText& random) {
  std::string text =
      "import com.sap.gateway.ip.core.customdev.util.Message\n\n"
      "def Message processData(Message message) {\n    def body = message.getBody(String)\n";
  // Each of the 60 lines draws two words and two tokens, so the script's content follows the seed.
  for (int line = 0; line < 60; ++line) {
    text += fmt::format("    def {}{} = message.getProperty(\"{}_{}\") ?: \"{}\"\n", random.word(),
                        line, random.word(), random.token(8), random.token(16));
  }
  text += "    message.setBody(body)\n    return message\n}\n";
  return text;
}

// A schema of the flow's payload.
[[nodiscard]] std::string schema(RandomText& random) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xsd:schema "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n  <xsd:element name=\"Message\">\n"
      "    <xsd:complexType>\n      <xsd:sequence>\n";
  // Fifty elements with random names, each with minOccurs 0 or 1.
  for (int element = 0; element < 50; ++element) {
    text +=
        fmt::format("        <xsd:element name=\"{}{}{}\" type=\"xsd:string\" minOccurs=\"{}\"/>\n",
                    random.word(), random.word(), random.token(6), random.below(2));
  }
  text += "      </xsd:sequence>\n    </xsd:complexType>\n  </xsd:element>\n</xsd:schema>\n";
  return text;
}

[[nodiscard]] std::string archive_of(const FlowDesign& design, const std::string& document,
                                     std::uint64_t seed) {
  // Script and schema draw from this one stream, script first, because a braced list evaluates
  // left to right. That order keeps the bytes the same for the same seed.
  RandomText random(seed);
  const std::string folder = "src/main/resources/";
  return test::make_test_zip({
      {.name = "META-INF/MANIFEST.MF", .content = manifest(design), .method = deflated},
      {.name = ".project", .content = project_file(design), .method = deflated},
      {.name = "metainfo.prop",
       .content = "#Store metainfo properties\ndescription=\n",
       .method = deflated},
      {.name = folder + "parameters.prop", .content = parameters(design), .method = deflated},
      {.name = folder + "parameters.propdef",
       .content = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><parameters>"
                  "<param_references/></parameters>",
       .method = deflated},
      {.name = folder + "script/script1.groovy", .content = script(random), .method = deflated},
      {.name = folder + "xsd/" + design.name + ".xsd",
       .content = schema(random),
       .method = deflated},
      {.name = folder + "scenarioflows/integrationflow/" + design.name + ".iflw",
       .content = document,
       .method = deflated},
  });
}

}  // namespace

FlowArchive make_flow_archive(const FlowDesign& design, std::size_t archive_size,
                              std::uint64_t seed) {
  // The archive grows nearly in proportion to the document: scale the document a few times.
  std::size_t document_size = archive_size * 4;
  FlowArchive archive;
  // Example: for 10240 bytes the first document aims at 40960. If that zip comes out at 8192
  // bytes, the scale is 1.25, and the next document aims at 1.25 times the real size of the last
  // one.
  for (int round = 0; round < sizing_rounds; ++round) {
    const std::string document = make_flow_document(design, document_size, seed);
    archive = {archive_of(design, document, seed), document.size()};
    const double scale =
        static_cast<double>(archive_size) / static_cast<double>(archive.zip.size());
    // The target stays at least 1. make_flow_document still writes one step, so a tiny target just
    // yields the smallest document.
    document_size = std::max<std::size_t>(
        1, static_cast<std::size_t>(static_cast<double>(document.size()) * scale));
  }
  // The last round is returned, not the round that came closest to the target.
  return archive;
}

}  // namespace korvi::demo
