/*
 * Builds the whole demo tenant in memory from a few options. It makes a fixed list of flow designs
 * and one archive per design. It then makes numbered packages whose flows refer to designs by
 * index, and a run of message processing log entries that point at those flows.
 * make_demo_catalogue fills these parts in that order, because the logs take the addresses of
 * flows inside the finished packages. Every choice comes from package and flow numbers or from
 * fixed seeds, while the log times hang off now_ms. find_flow and first_system are lookups over
 * the result.
 */
#include "demo_catalogue.hpp"

#include <fmt/format.h>

#include <array>

#include "random_text.hpp"

namespace korvi::demo {
namespace {

// Base seed: each archive takes this plus its design index, and the logs take this plus one.
constexpr std::uint64_t catalogue_seed = 20240501;
// Gap between consecutive log start times. It is larger than the jitter of under 30 s added to
// each start, so the entries stay in ascending order.
constexpr std::int64_t log_spacing_ms = 37'000;
constexpr std::size_t read_only_every = 10;

// Package n takes topic (n - 1) mod 10, so package 11 reuses Orders.
constexpr std::array<std::string_view, 10> topics = {
    "Orders",   "Invoices",  "Shipments", "Customers", "Products",
    "Payments", "Employees", "Suppliers", "Inventory", "Pricing"};
// Flow f of package n takes verb (n + f) mod 6.
constexpr std::array<std::string_view, 6> verbs = {"Replicate", "Sync",      "Send",
                                                   "Receive",   "Transform", "Archive"};

using enum AdapterSide;

// Flows refer to these designs by position, so reordering the list changes which archive and
// adapters each flow gets.
[[nodiscard]] std::vector<FlowDesign> flow_designs() {
  return {
      {"Webshop_Orders",
       {{"HTTPS", sender, "HTTPS", "None", "Webshop"},
        {"SOAP", receiver, "HTTP", "SOAP 1.x", "ERP"},
        {"Mail", receiver, "SMTP", "None", "Mailbox"}}},
      {"Partner_Files",
       {{"SFTP", sender, "SFTP", "File", "PartnerSFTP"},
        {"SFTP", receiver, "SFTP", "File", "ArchiveSFTP"},
        {"HTTP", receiver, "HTTP", "None", "Tracker"}}},
      {"IDoc_Replication",
       {{"IDOC", sender, "HTTP", "IDoc SOAP", "ERP"},
        {"HCIOData", receiver, "HTTP", "OData V2", "SalesCloud"},
        {"SuccessFactors", receiver, "HTTP", "OData V2", "SuccessFactors"}}},
      {"Timer_Export",
       {{"HTTP", receiver, "HTTP", "None", "Warehouse"},
        {"HTTP", receiver, "HTTP", "None", "Analytics"}}},
      {"Event_Bridge",
       {{"AMQP", sender, "TCP", "AMQP1.0", "EventMesh"},
        {"JMS", receiver, "Not Applicable", "Not Applicable", "Queue"},
        {"ProcessDirect", receiver, "Not Applicable", "Not Applicable", "Dispatcher"}}},
      {"Legacy_Gateway",
       {{"SOAP", sender, "HTTP", "SOAP 1.x", "Legacy"},
        {"RFC", receiver, "RFC", "Synchronous RFC", "ECC"},
        {"AS2", receiver, "HTTP", "AS2", "Retailer"},
        {"Mail", receiver, "SMTP", "None", "Mailbox"}}},
  };
}

// Every tenth package is read-only. With 2 to 9 packages the last one is read-only too. For count
// 4 only package 4 is read-only, for count 12 only package 10, and a single package stays
// editable.
[[nodiscard]] bool read_only(std::size_t number, std::size_t count) {
  if (number % read_only_every == 0) return true;
  return count >= 2 && count < read_only_every && number == count;
}

[[nodiscard]] DemoPackage make_package(std::size_t number, const DemoOptions& options,
                                       std::size_t design_count) {
  // Numbers start at 1, hence the minus one before wrapping into the topic list.
  const std::string_view topic = topics[(number - 1) % topics.size()];
  // Package 1 becomes id DemoOrders01 with name "Orders integration 1". Every third package gets
  // an empty vendor.
  DemoPackage package{fmt::format("Demo{}{:02}", topic, number),
                      fmt::format("{} integration {}", topic, number),
                      number % 3 == 0 ? "" : "Demo Vendor",
                      read_only(number, options.packages) ? "READ_ONLY" : "EDIT_ALLOWED",
                      {}};
  // Example: package 1, flow 1 gets verb Send (index 2), id Orders_Send_01_01, version 1.0.2 and
  // design (7 + 1) mod 6 = 2.
  for (std::size_t flow = 1; flow <= options.flows; ++flow) {
    const std::string_view verb = verbs[(number + flow) % verbs.size()];
    package.flows.push_back({fmt::format("{}_{}_{:02}_{:02}", topic, verb, number, flow),
                             fmt::format("{} {} {}.{}", verb, topic, number, flow),
                             fmt::format("1.0.{}", (number + flow) % 5), package.id,
                             (number * 7 + flow) % design_count});
  }
  return package;
}

[[nodiscard]] std::string_view log_status(RandomText& random) {
  // Out of 100 rolls: 85 completed, 7 failed, 4 retry, 2 processing and 2 escalated.
  const std::uint64_t roll = random.below(100);
  if (roll < 85) return "COMPLETED";
  if (roll < 92) return "FAILED";
  if (roll < 96) return "RETRY";
  if (roll < 98) return "PROCESSING";
  return "ESCALATED";
}

[[nodiscard]] std::vector<DemoLogEntry> make_logs(const std::vector<DemoPackage>& packages,
                                                  std::size_t count, std::int64_t now_ms) {
  // These are pointers into the packages' flow vectors, so the entries stay valid only while those
  // vectors are neither changed nor moved to new storage.
  std::vector<const DemoFlow*> flows;
  for (const DemoPackage& package : packages) {
    for (const DemoFlow& flow : package.flows) flows.push_back(&flow);
  }
  std::vector<DemoLogEntry> logs;
  // With no flows there is nothing to point at, so no entries are made whatever count asks for.
  if (flows.empty()) return logs;
  RandomText random(catalogue_seed + 1);
  // Entry i starts at first + i × 37 s plus under 30 s. With count 200 the oldest starts about 2 h
  // 3 min before now, and the newest at least 7 s before now.
  const std::int64_t first = now_ms - static_cast<std::int64_t>(count) * log_spacing_ms;
  logs.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    const std::int64_t start = first + static_cast<std::int64_t>(index) * log_spacing_ms +
                               static_cast<std::int64_t>(random.below(30'000));
    const std::string_view status = log_status(random);
    // An end of 0 marks a message still processing. Every other entry ends 40 to 4039 ms after it
    // starts.
    const std::int64_t end =
        status == "PROCESSING" ? 0 : start + 40 + static_cast<std::int64_t>(random.below(4'000));
    // Each entry draws its flow uniformly from all flows of all packages.
    logs.push_back(
        {"AG" + random.token(26), flows[random.below(flows.size())], start, end, status});
  }
  return logs;
}

}  // namespace

DemoCatalogue make_demo_catalogue(const DemoOptions& options, std::int64_t now_ms) {
  DemoCatalogue catalogue;
  // Designs come first, because packages size their design index by them, and logs come last,
  // because they point into catalogue.packages.
  catalogue.designs = flow_designs();
  for (std::size_t index = 0; index < catalogue.designs.size(); ++index) {
    catalogue.archives.push_back(
        make_flow_archive(catalogue.designs[index], options.archive_size, catalogue_seed + index));
  }
  for (std::size_t number = 1; number <= options.packages; ++number) {
    catalogue.packages.push_back(make_package(number, options, catalogue.designs.size()));
  }
  catalogue.logs = make_logs(catalogue.packages, options.logs, now_ms);
  // 90 days is 7,776,000,000 ms, more than an int holds, hence the 64-bit literal.
  catalogue.created_ms = now_ms - 90LL * 24 * 3600 * 1000;
  return catalogue;
}

const DemoFlow* find_flow(const DemoCatalogue& catalogue, std::string_view id,
                          std::string_view version) {
  for (const DemoPackage& package : catalogue.packages) {
    for (const DemoFlow& flow : package.flows) {
      // A version of "active" accepts the first flow with this id, in package order.
      if (flow.id == id && (flow.version == version || version == "active")) return &flow;
    }
  }
  return nullptr;
}

std::string_view first_system(const FlowDesign& design, AdapterSide side) {
  for (const DesignAdapter& adapter : design.adapters) {
    // The returned view refers into the design's adapter, so it is valid only as long as the
    // design is.
    if (adapter.side == side) return adapter.system;
  }
  return {};
}

}  // namespace korvi::demo
