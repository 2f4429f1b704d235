#include "xml/events.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/thrown_error.hpp"

namespace korvi {
namespace {

// Every event as one line, text pieces joined; the error, if any, as the last line.
class EventTrace : public XmlEventHandler {
 public:
  void start_element(const XmlName& name, const XmlAttributes& attributes) override {
    trace_ += "<" + std::string(name.local_name());
    attributes.for_each([&](const XmlName& attribute, std::string_view value) {
      trace_ += " " + std::string(attribute.local_name()) + "=" + std::string(value);
    });
    trace_ += ">\n";
  }
  void end_element() override { trace_ += "</>\n"; }
  void characters(std::string_view text) override { trace_ += "#" + std::string(text) + "\n"; }
  void comment(std::string_view text) override { trace_ += "!" + std::string(text) + "\n"; }
  void processing_instruction(std::string_view target, std::string_view data) override {
    trace_ += "?" + std::string(target) + " " + std::string(data) + "\n";
  }

  std::string trace_;
};

template <typename Read>
std::string trace_of(Read&& read) {
  EventTrace trace;
  const std::string error = test::thrown_error([&] { read(trace); });
  return trace.trace_ + error;
}

// A document of about `size` bytes whose last line holds `ending`.
std::string large_document(std::size_t size, const std::string& ending) {
  std::string text = "<?xml version=\"1.0\"?>\n<feed xmlns:d=\"urn:d\">";
  for (int index = 0; text.size() < size; ++index) {
    text += "<entry n=\"" + std::to_string(index) + "\"><d:v>text &amp; <![CDATA[more]]></d:v>" +
            "<!-- c --><?p d?></entry>\n";
  }
  return text + ending;
}

// A text handed over is read in one call after it moved into the reader piece by piece; the
// events, and the message and position of an error, are those of the text read in place.
TEST(ReadTakenXmlTextEvents, ReportsWhatReadingTheTextInPlaceReports) {
  const std::vector<std::string> texts = {
      "",
      "<a x='1'>t<b/><!--c--><?p d?></a>",
      "<a><m:b/></a>",
      "<!DOCTYPE a><a/>",
      "<a>\n<b></a>",
      "<a>",
      large_document((std::size_t{17} << 20) + 3, "</feed>"),
      large_document(std::size_t{9} << 20, "<entry></feed>"),
      large_document(std::size_t{4} << 20, "<x:entry/></feed>"),
  };
  for (const std::string& text : texts) {
    const std::string in_place =
        trace_of([&](XmlEventHandler& handler) { read_xml_text_events(text, handler); });
    const std::string taken =
        trace_of([&](XmlEventHandler& handler) { read_taken_xml_text_events(text, handler); });
    EXPECT_TRUE(taken == in_place)
        << text.substr(0, 60) << "\n"
        << taken.substr(taken.size() - std::min<std::size_t>(200, taken.size()));
  }
}

TEST(ReadTakenXmlTextEvents, GivesTheErrorsPositionInALargeText) {
  const std::string text = large_document(std::size_t{9} << 20, "<entry></feed>");
  EventTrace trace;
  const std::string error = test::thrown_error([&] { read_taken_xml_text_events(text, trace); });
  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  EXPECT_EQ(error, "mismatched tag at line " + std::to_string(lines + 1) + " column 10");
}

}  // namespace
}  // namespace korvi
