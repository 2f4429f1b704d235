#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flow_archive.hpp"
#include "flow_document.hpp"

namespace korvi::demo {

// The size of the generated tenant.
struct DemoOptions {
  std::size_t packages = 4;
  std::size_t flows = 5;                 // per package
  std::size_t archive_size = 10 * 1024;  // bytes of each flow archive, roughly
  std::size_t logs = 200;                // message processing log entries
};

// One integration flow of a package.
struct DemoFlow {
  std::string id;  // also the flow name of its message processing logs
  std::string name;
  std::string version;
  std::string package_id;
  std::size_t design = 0;  // index into DemoCatalogue::designs and ::archives
};

struct DemoPackage {
  std::string id;
  std::string name;
  std::string vendor;
  std::string mode;  // "EDIT_ALLOWED" or "READ_ONLY"
  std::vector<DemoFlow> flows;
};

// One message processing log entry.
struct DemoLogEntry {
  std::string guid;
  const DemoFlow* flow = nullptr;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;  // 0 while the message is still processing
  std::string_view status;
};

// The whole generated tenant; the log entries run from the oldest to the newest.
struct DemoCatalogue {
  std::vector<DemoPackage> packages;
  std::vector<FlowDesign> designs;
  std::vector<FlowArchive> archives;
  std::vector<DemoLogEntry> logs;
  std::int64_t created_ms = 0;
};

// The tenant that `options` describe, its newest log entry shortly before `now_ms`. The same
// options always give the same packages, flows and archives.
[[nodiscard]] DemoCatalogue make_demo_catalogue(const DemoOptions& options, std::int64_t now_ms);

// The flow of this id and version ("active" stands for any version); null when there is none.
[[nodiscard]] const DemoFlow* find_flow(const DemoCatalogue& catalogue, std::string_view id,
                                        std::string_view version);

// The first sender and the first receiver system of a design, empty when it has none.
[[nodiscard]] std::string_view first_system(const FlowDesign& design, AdapterSide side);

}  // namespace korvi::demo
