/*
 * Builds a flow archive for tests with a manifest, a parameters file and the given document under
 * flow_document_folder, in that order. Each entry is deflated and written with a data descriptor,
 * so its local header holds zeros for the CRC and the sizes.
 */
#include "support/flow_archive.hpp"

#include "loopback/zip_writer.hpp"

namespace korvi::test {

std::string make_flow_archive(const std::string& document, const std::string& document_name) {
  const auto entry = [](const std::string& name, const std::string& content) {
    return TestZipEntry{
        .name = name, .content = content, .method = 8, .flags = 0x0800, .data_descriptor = true};
  };
  return make_test_zip({entry("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"),
                        entry("src/main/resources/parameters.prop", "#\n"),
                        entry(flow_document_folder + document_name, document)});
}

}  // namespace korvi::test
