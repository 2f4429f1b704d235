#pragma once

#include <span>
#include <string>

#include "demo_catalogue.hpp"

namespace korvi::demo {

// The bodies of the service's replies, in its shapes: JSON for the package and flow lists, OData
// Atom XML for the rest. `base` is the tenant's URL, which the replies name their links by.

// The package list.
[[nodiscard]] std::string packages_json(const DemoCatalogue& catalogue, const std::string& base);
// The flows of one package.
[[nodiscard]] std::string flows_json(const DemoCatalogue& catalogue, const DemoPackage& package,
                                     const std::string& base);
// The entry of one flow.
[[nodiscard]] std::string flow_entry_atom(const DemoCatalogue& catalogue, const DemoFlow& flow,
                                          const std::string& base);
// The externalised parameters of one flow.
[[nodiscard]] std::string configurations_atom(const DemoCatalogue& catalogue, const DemoFlow& flow,
                                              const std::string& base);
// The resources of one flow.
[[nodiscard]] std::string resources_atom(const DemoCatalogue& catalogue, const DemoFlow& flow,
                                         const std::string& base);
// The service endpoints with their entry points expanded: one for each flow with an HTTP-style
// sender.
[[nodiscard]] std::string service_endpoints_atom(const DemoCatalogue& catalogue,
                                                 const std::string& base);
// A feed of message processing log entries, in the order given.
[[nodiscard]] std::string logs_atom(std::span<const DemoLogEntry* const> entries,
                                    const std::string& base);
// The service document of the API root.
[[nodiscard]] std::string service_document(const std::string& base);
// The OData error document that a refused request gets.
[[nodiscard]] std::string error_json(std::string_view code, std::string_view message);

}  // namespace korvi::demo
