// Time of extract_adapters over a 20 MB flow document against expat's bare parse of the same
// text, and the peak heap that the extraction holds, as a multiple of the document size.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "adapters/adapter_extraction.hpp"

// Every heap block of the process goes through these, expat's included, so that the peak counts
// all that the extraction holds.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);
extern "C" void __libc_free(void* block);

namespace {

// Bytes held by live blocks, measured by usable size, which can exceed the size that was asked
// for.
std::atomic<std::size_t> heap_in_use{0};
// The highest value heap_in_use has reached since BM_ExtractAdapters last reset it.
std::atomic<std::size_t> heap_peak{0};

// Adds a new block's usable size to the total, then raises the peak. A failed
// compare_exchange_weak reloads `peak`, so the loop ends once this total is stored or another
// thread has stored a higher one. A null block is returned uncounted, so a failed allocation
// changes nothing.
void* counted(void* block) {
  if (block == nullptr) return block;
  // Compound assignment on the atomic returns the new value, so `now` is the total including this
  // block.
  const std::size_t now = heap_in_use += malloc_usable_size(block);
  std::size_t peak = heap_peak.load();
  while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
  }
  return block;
}

// Null is skipped because free(nullptr) is allowed and holds nothing.
void uncount(void* block) {
  if (block != nullptr) heap_in_use -= malloc_usable_size(block);
}

}  // namespace

// Defining these C symbols in the program routes the process's allocations through the counting
// wrappers into glibc's own allocator.
extern "C" void* malloc(std::size_t size) { return counted(__libc_malloc(size)); }
extern "C" void* calloc(std::size_t count, std::size_t size) {
  return counted(__libc_calloc(count, size));
}
extern "C" void* realloc(void* block, std::size_t size) {
  // The old usable size must be read before the call, because a moved block can no longer be
  // measured afterwards.
  const std::size_t old_size = block == nullptr ? 0 : malloc_usable_size(block);
  void* moved = __libc_realloc(block, size);
  // When the call fails with a nonzero size, the old block is still held, so the counts stay as
  // they were. A null result with size 0 falls through instead: the old size is taken off and
  // nothing is added.
  if (moved == nullptr && size != 0) return nullptr;
  // The old size is removed before the new one is counted. A block resized in place is therefore
  // counted once, at its new usable size.
  heap_in_use -= old_size;
  return counted(moved);
}
// The block is uncounted first, since its usable size cannot be read once it is freed.
extern "C" void free(void* block) {
  uncount(block);
  __libc_free(block);
}

namespace {

// Builds one indented ifl:property element. For example, key "a", value "b" and no pad give
// "<ifl:property>\n    <key>a</key>\n    <value>b</value>\n</ifl:property>\n". An empty value
// gives "<value/>" instead.
std::string property(const std::string& key, const std::string& value, const std::string& pad) {
  return pad + "<ifl:property>\n" + pad + "    <key>" + key + "</key>\n" + pad +
         (value.empty() ? "    <value/>\n" : "    <value>" + value + "</value>\n") + pad +
         "</ifl:property>\n";
}

// Even indexes give "EndpointSender" and odd ones "EndpointRecevier". Because the latter does not
// contain "Receiver", the odd flows get their side from their direction property.
std::string participant(int index) {
  const std::string type = index % 2 == 0 ? "EndpointSender" : "EndpointRecevier";
  return "        <bpmn2:participant id=\"Participant_" + std::to_string(index) + "\" ifl:type=\"" +
         type + "\" name=\"System " + std::to_string(index) +
         "\">\n            <bpmn2:extensionElements>\n" +
         property("enableBasicAuthentication", "false", "                ") +
         property("ifl:type", type, "                ") +
         "            </bpmn2:extensionElements>\n        </bpmn2:participant>\n";
}

// Even flows run from the participant to StartEvent_<index> and are senders. Odd flows run from
// ServiceTask_<index> to the participant and are receivers.
std::string message_flow(int index) {
  const bool sender = index % 2 == 0;
  const std::string id = std::to_string(index);
  std::string flow =
      "        <bpmn2:messageFlow id=\"MessageFlow_" + id + "\" name=\"HTTP\" " +
      (sender ? "sourceRef=\"Participant_" + id + "\" targetRef=\"StartEvent_" + id
              : "sourceRef=\"ServiceTask_" + id + "\" targetRef=\"Participant_" + id) +
      "\">\n            <bpmn2:extensionElements>\n";
  const std::string pad = "                ";
  flow += property("ComponentType", sender ? "HTTPS" : "HTTP", pad);
  // The empty description becomes "<value/>", so this value element has no text child.
  flow += property("Description", "", pad);
  flow += property("address", "https://system" + id + ".example.test/orders?id=" + id, pad);
  flow += property("TransportProtocol", "HTTP", pad);
  flow += property("MessageProtocol", "None", pad);
  flow += property("direction", sender ? "Sender" : "Receiver", pad);
  // The escaped markup reaches the reader as entity references, which are decoded into character
  // data.
  flow += property("mapping", "&lt;row&gt;&lt;cell&gt;" + id + "&lt;/cell&gt;&lt;/row&gt;", pad);
  flow += property("cmdVariantUri",
                   "ctype::AdapterVariant/cname::sap:HTTP/tp::HTTP/mp::None/direction::" +
                       std::string(sender ? "Sender" : "Receiver") + "/version::1.9.0",
                   pad);
  return flow + "            </bpmn2:extensionElements>\n        </bpmn2:messageFlow>\n";
}

// A collaboration of thousands of participants and message flows, with a diagram edge per flow.
std::string flow_document() {
  // The three parts are built apart because participants precede flows in the collaboration, while
  // the edges belong in the diagram after it.
  std::string participants;
  std::string flows;
  std::string edges;
  int count = 0;
  // The size is checked before each group is added, so the parts end a little past 20,000,000
  // bytes, and `count` ends as the number of groups.
  while (participants.size() + flows.size() + edges.size() < 20'000'000) {
    participants += participant(count);
    flows += message_flow(count);
    edges += "            <bpmndi:BPMNEdge bpmnElement=\"MessageFlow_" + std::to_string(count) +
             "\" id=\"BPMNEdge_" + std::to_string(count) +
             "\">\n                <di:waypoint x=\"100.0\" xsi:type=\"dc:Point\" y=\"150.0\"/>\n"
             "            </bpmndi:BPMNEdge>\n";
    ++count;
  }
  // The ifl prefix is bound to the same namespace the flow extension elements use.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><bpmn2:definitions"
         " xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\""
         " xmlns:bpmndi=\"http://www.omg.org/spec/BPMN/20100524/DI\""
         " xmlns:dc=\"http://www.omg.org/spec/DD/20100524/DC\""
         " xmlns:di=\"http://www.omg.org/spec/DD/20100524/DI\""
         " xmlns:ifl=\"http:///com.sap.ifl.model/Ifl.xsd\""
         " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" id=\"Definitions_1\">\n"
         "    <bpmn2:collaboration id=\"Collaboration_1\" name=\"Default Collaboration\">\n" +
         participants + flows +
         "    </bpmn2:collaboration>\n    <bpmndi:BPMNDiagram id=\"BPMNDiagram_1\">\n"
         "        <bpmndi:BPMNPlane bpmnElement=\"Collaboration_1\" id=\"BPMNPlane_1\">\n" +
         edges + "        </bpmndi:BPMNPlane>\n    </bpmndi:BPMNDiagram>\n</bpmn2:definitions>";
}

// The text is built once, on the first call. Each benchmark calls this before its timed loop, so
// building the text is never timed.
const std::string& document_text() {
  static const std::string text = flow_document();
  return text;
}

// Expat with namespace processing and no handlers, over the whole text at once.
void BM_ExpatBareParse(benchmark::State& state) {
  const std::string& text = document_text();
  for (auto _ : state) {
    // Namespace processing is on, so expanded names are joined by the \x01 separator. The parser
    // is created and freed inside the loop, so that cost is timed too.
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
    // The whole text is passed in one final call. DoNotOptimize keeps the status, so the call
    // cannot be dropped.
    benchmark::DoNotOptimize(
        XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE));
    XML_ParserFree(parser);
  }
  // Reports throughput as document bytes per second over all iterations.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ExtractAdapters(benchmark::State& state) {
  const std::string& text = document_text();
  std::size_t adapters = 0;
  std::size_t peak = 0;
  for (auto _ : state) {
    // Setting the peak to the current total makes `heap_peak - before` the most this extraction
    // held at once.
    const std::size_t before = heap_in_use.load();
    heap_peak = before;
    // The returned vector is destroyed at the end of this statement. Its storage has already
    // reached the peak by then.
    adapters = korvi::extract_adapters(text).size();
    // The largest peak over all iterations is kept.
    peak = std::max(peak, heap_peak.load() - before);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["document_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["adapters"] = static_cast<double>(adapters);
  // For example, a 60,000,000-byte peak over a 20,000,000-byte document reads 3.0.
  state.counters["peak_heap_per_document_byte"] =
      static_cast<double>(peak) / static_cast<double>(text.size());
}

BENCHMARK(BM_ExpatBareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractAdapters)->Unit(benchmark::kMillisecond);

}  // namespace
