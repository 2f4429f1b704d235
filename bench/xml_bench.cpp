// Parse time of the XML document tree against expat's own parse of the same text, without
// handlers, over a 20 MB process document of the shape the flow archives carry.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <string>

#include "xml/document.hpp"

namespace {

// Writes a header, then repeats one message flow with two properties until the text reaches
// 20,000,000 bytes, then closes the root. The size is checked before each block, so the text ends
// less than one block past that mark.
std::string process_document() {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<bpmn2:definitions xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\""
      " xmlns:ifl=\"http:///com.sap.ifl.model/Ifl.xsd\" id=\"Definitions_1\">\n";
  for (int i = 0; xml.size() < 20'000'000; ++i) {
    const std::string id = std::to_string(i);
    xml += "    <bpmn2:messageFlow id=\"MessageFlow_" + id + "\" sourceRef=\"Participant_" + id +
           "\" targetRef=\"StartEvent_" + id +
           "\">\n"
           "        <bpmn2:extensionElements>\n"
           "            <ifl:property>\n"
           "                <key>ComponentType</key>\n"
           "                <value>HTTPS</value>\n"
           "            </ifl:property>\n"
           "            <ifl:property>\n"
           "                <key>address</key>\n"
           "                <value>/orders/" +
           id +
           "</value>\n"
           "            </ifl:property>\n"
           "        </bpmn2:extensionElements>\n"
           "    </bpmn2:messageFlow>\n";
  }
  return xml + "</bpmn2:definitions>\n";
}

// The text is built once, on the first call, and outside every timed loop.
const std::string& document_text() {
  static const std::string text = process_document();
  return text;
}

// Expat alone, given the text in pieces of `state.range(0)` bytes.
void BM_ExpatOnly(benchmark::State& state) {
  // The view stays valid because it refers to the static string.
  const std::string_view text = document_text();
  const auto piece = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
    // substr clamps the last piece to what remains. Only the piece that reaches the end is marked
    // final. With 1<<20, about 20 MB gives 20 calls, the last one shorter. With 1<<30, the single
    // piece covers the whole text.
    for (std::size_t offset = 0; offset < text.size(); offset += piece) {
      const std::string_view part = text.substr(offset, piece);
      benchmark::DoNotOptimize(XML_Parse(parser, part.data(), static_cast<int>(part.size()),
                                         offset + part.size() == text.size()));
    }
    XML_ParserFree(parser);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_XmlDocument(benchmark::State& state) {
  const std::string& text = document_text();
  for (auto _ : state) {
    // The tree is built and destroyed in every iteration, so freeing it is timed too.
    // DoNotOptimize on the node count keeps the parse from being dropped.
    const korvi::XmlDocument document = korvi::XmlDocument::parse(text);
    benchmark::DoNotOptimize(document.node_count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The two piece sizes compare feeding expat in 1 MiB steps against feeding it everything in one
// call.
BENCHMARK(BM_ExpatOnly)->Arg(1 << 20)->Arg(1 << 30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlDocument)->Unit(benchmark::kMillisecond);

}  // namespace
